/*
 * Edits a planned operation, starting from a blank entry, an existing plan or a register
 * operation. FormShow sorts out which code to load, fills the periods, then lets the base class
 * prepare Ecri, which ClasseEcri makes a TEcriPlan. AfficheEcri and RecupereEcri carry the
 * schedule's description between the fields and that object, and ControleSaisie refuses missing or
 * duplicate names. The duplicate searches move the shared table of dmEcheanc, whose current record
 * is then read. After a save the schedules are refreshed, and the window may stay open for another
 * entry.
 */
#include "EcriPlan.h"

#include "EcriModel.h"
#include "Refresh.h"
#include "base/Format.h"
#include "base/NumberMask.h"
#include "data/Codes.h"
#include "data/DmEcheanc.h"
#include "dossier/DmDossier.h"
#include "ecri/EcriOper.h"
#include "ecri/EcriPlan.h"
#include "ecri/LibEch.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/Dates.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Reads the record on which tEcheanc stands at the time of the call, so it means something only
// just after one of the two finders has succeeded.
const auto kPlanTrouve = [] {
    return std::pair{dmEcheanc->tEcheanc.Code->AsInteger(), dmEcheanc->tEcheanc.Lib->AsString()};
};
const TDoublon kPlanLib{w_RechEcheancLib, kPlanTrouve};
const TDoublon kPlanAbrev{w_RechEcheancAbrev, kPlanTrouve};

// The cast is not checked at run time: it relies on ClasseEcri creating nothing but TEcriPlan
// objects for this dialog.
TEcriPlan& Plan(TEcri& Ecri) {
    return static_cast<TEcriPlan&>(Ecri);
}

} // namespace

TfEcriPlan::TfEcriPlan(QWidget* parent) : TfAncEcri(parent) {
    auto* description = new QGroupBox(QStringLiteral("Description du paiement"), this);
    auto* g = new QGridLayout(description);
    eLibEch = new QLineEdit(description);
    eLibEch->setObjectName(QStringLiteral("eLibEch"));
    eLibEch->setMaxLength(80);
    eAbrevEch = new QLineEdit(description);
    eAbrevEch->setObjectName(QStringLiteral("eAbrevEch"));
    eAbrevEch->setMaxLength(5);
    MajusculesALaSaisie(eAbrevEch);
    sneNbEch = new TKlevNumericEdit(description);
    sneNbEch->setObjectName(QStringLiteral("sneNbEch"));
    // The count and the end date may both stay blank; RecupereEcri then stores no value, which
    // differs from a count of 0.
    sneNbEch->SetNullAllowed(true);
    sneNbEch->SetDisplayFormat(QStringLiteral("####"));
    sdeDtFinEch = new TKlevDateEdit(description);
    sdeDtFinEch->setObjectName(QStringLiteral("sdeDtFinEch"));
    sdeDtFinEch->SetDateKind(sdkDDMMYYYY);
    sdeDtFinEch->SetCheckDate(true);
    sdeDtFinEch->SetNullAllowed(true);
    sdeDtFinEch->SetClock(Aujourdhui);
    cbPeriodEch = new QComboBox(description);
    cbPeriodEch->setObjectName(QStringLiteral("cbPeriodEch"));
    cbAutoSai =
        new QCheckBox(QStringLiteral("Saisir automatiquement dans les comptes à échéance"), description);
    cbAutoSai->setObjectName(QStringLiteral("cbAutoSai"));
    const auto etiquette = [description](const QString& texte, QWidget* buddy) {
        auto* l = new QLabel(texte, description);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(etiquette(QStringLiteral("&Libellé:"), eLibEch), 0, 0);
    g->addWidget(eLibEch, 0, 1);
    g->addWidget(etiquette(QStringLiteral("A&bréviation:"), eAbrevEch), 0, 2);
    g->addWidget(eAbrevEch, 0, 3);
    g->addWidget(etiquette(QStringLiteral("Pé&riodicité:"), cbPeriodEch), 1, 0);
    g->addWidget(cbPeriodEch, 1, 1);
    g->addWidget(etiquette(QStringLiteral("Echéances &restantes:"), sneNbEch), 1, 2);
    g->addWidget(sneNbEch, 1, 3);
    g->addWidget(etiquette(QStringLiteral("Valable &jusqu'au:"), sdeDtFinEch), 2, 0);
    g->addWidget(sdeDtFinEch, 2, 1);
    g->addWidget(cbAutoSai, 3, 0, 1, 4);
    principal->insertWidget(0, description);
    // Chains the description's fields in reading order and ends on cbCpteDeb, so that Tab goes on
    // into the base class's fields.
    QWidget* precedent = nullptr;
    for (QWidget* champ : std::initializer_list<QWidget*>{eLibEch, eAbrevEch, cbPeriodEch, sneNbEch,
                                                          sdeDtFinEch, cbAutoSai, cbCpteDeb}) {
        if (precedent)
            setTabOrder(precedent, champ);
        precedent = champ;
    }
}

std::unique_ptr<TEcri> TfEcriPlan::ClasseEcri(int Code) const {
    return std::make_unique<TEcriPlan>(Code);
}

// The periods of the program's code list that give a next occurrence (codes 1 to 9), each item with
// its code, none selected.
void TfEcriPlan::RemplitPeriodes() {
    cbPeriodEch->clear();
    TableCodiv& t = dmDossier->tCodiv;
    for (t.First(); !t.Eof(); t.Next()) {
        // toInt gives 0 for a text that is not a number, so such codes are dropped by the same
        // test as 0.
        const int code = t.Code->AsString().trimmed().toInt();
        if (t.Cle->AsString() == QLatin1String("PER") && code >= 1)
            cbPeriodEch->addItem(t.Lib->AsString(), code);
    }
    cbPeriodEch->setCurrentIndex(-1);
}

void TfEcriPlan::FormShow() {
    SablierActif sablier;
    // The periods must be there before AfficheEcri runs: its findData would find nothing in an
    // empty list and leave the period unselected.
    RemplitPeriodes();
    int source = 0;
    if (DepuisOper) {
        // CodeEcri names a register operation here, not a plan. It is set aside and cleared so
        // that the base class does not take it for the code of a planned operation; CodePlan is
        // cleared too, which also makes SujetAide choose the page for a new one.
        source = CodeEcri;
        CodePlan = 0;
        CodeEcri = 0;
    } else if (!DepuisModele) {
        CodeEcri = CodePlan;
    }
    TfAncEcri::FormShow();
    // The base class has already displayed a blank plan, so the fields are filled again once the
    // register operation has been copied into Ecri. TypeEcri follows the source, which may be a
    // transfer.
    if (DepuisOper) {
        TEcriOper operation(source);
        Ecri->CopieEcri(operation);
        TypeEcri = Ecri->Type;
        AfficheEcri(false);
    }
    // A copy still carries its source's Echeanc at this point, so it takes the second branch and
    // gets a copy title; ControleSaisie clears the code later.
    const bool nouveau = Plan(*Ecri).Echeanc == 0;
    if (nouveau) {
        setWindowTitle(DepuisOper ? QStringLiteral("Planifier une opération bancaire")
                                  : QStringLiteral("Nouvelle opération bancaire planifiée"));
        LibOrig.clear();
        AbrevOrig.clear();
    } else {
        const bool virement = Ecri->Type == kTypeVirement;
        setWindowTitle(virement ? (Copie ? QStringLiteral("Copier le virement planifié")
                                         : QStringLiteral("Modifier le virement planifié"))
                                : (Copie ? QStringLiteral("Copier l'opération bancaire planifiée")
                                         : QStringLiteral("Modifier l'opération bancaire planifiée")));
        AbrevOrig = Plan(*Ecri).Abrev;
        LibOrig = Plan(*Ecri).Lib;
    }
    cbPointCred->hide();
    eLibEch->setFocus();
    if (!nouveau)
        bModele->hide();
}

void TfEcriPlan::pcEcriChange() {
    TfAncEcri::pcEcriChange();
    // Both reconciliation boxes are hidden again after the base method, here and in AfficheEcri,
    // since a plan is never reconciled and the base class manages their display by page.
    cbPointDeb->hide();
    cbPointCred->hide();
}

void TfEcriPlan::AfficheEcri(bool Garde) {
    TfAncEcri::AfficheEcri(Garde);
    cbPointDeb->hide();
    cbPointCred->hide();
    // With Garde set, the description already typed is left as it is and only the base class's
    // part is displayed.
    if (Garde)
        return;
    const TEcriPlan& plan = Plan(*Ecri);
    eLibEch->setText(plan.Lib);
    eAbrevEch->setText(plan.Abrev);
    cbPeriodEch->setCurrentIndex(cbPeriodEch->findData(plan.Period));
    cbAutoSai->setChecked(plan.AutoSai);
    sdeDtFinEch->setText(plan.Dtfin ? plan.Dtfin->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    sneNbEch->setText(plan.Nbech ? QString::number(*plan.Nbech) : QString());
}

void TfEcriPlan::RecupereEcri() {
    TfAncEcri::RecupereEcri();
    TEcriPlan& plan = Plan(*Ecri);
    // Whatever the base method has read, a plan holds no reconciliation date; below, the debit
    // date is cleared and the state forced to effective for the same reason.
    plan.Dtpoint.reset();
    plan.DtpointD.reset();
    plan.DtpointC.reset();
    plan.Lib = eLibEch->text().trimmed();
    plan.Abrev = eAbrevEch->text().trimmed().toUpper();
    plan.Period = cbPeriodEch->currentIndex() < 0 ? 0 : cbPeriodEch->currentData().toInt();
    plan.AutoSai = cbAutoSai->isChecked();
    plan.Dtfin = sdeDtFinEch->text().trimmed().isEmpty() ? std::nullopt
                                                         : std::optional<QDate>(sdeDtFinEch->GetDateTime());
    // Decimals are cut, not rounded: 3.7 gives 3.
    plan.Nbech = sneNbEch->text().trimmed().isEmpty()
                     ? std::nullopt
                     : std::optional<int>(int(std::trunc(sneNbEch->GetAsDouble())));
    // The limit day itself counts as due: with a limit of 10 March, a plan dated 10 March is due
    // and one dated 11 March is future.
    plan.EtatEch = DateLimiteEcheance() >= plan.Dt ? kEchDue : kEchFuture;
    plan.Dtdeb.reset();
    plan.Etat = kEtatEffective;
}

void TfEcriPlan::ControleSaisie() {
    const QString lib = eLibEch->text().trimmed();
    const QString abrev = eAbrevEch->text().trimmed().toUpper();
    eLibEch->setText(lib);
    eAbrevEch->setText(abrev);
    if (lib.isEmpty())
        Refuse(eLibEch, QStringLiteral("Le libellé de l'opération bancaire planifiée est obligatoire"));
    if (abrev.isEmpty())
        Refuse(eAbrevEch, QStringLiteral("L'abréviation de l'opération bancaire planifiée est obligatoire"));
    // A copy is a new record: its source's label counts as taken.
    const int code = Copie ? 0 : Plan(*Ecri).Echeanc;
    // An unchanged label is not searched when editing. A copy is searched even if unchanged, with
    // code 0, so that finding its own source counts as a duplicate.
    if ((Copie || lib != LibOrig) && EstDoublon(kPlanLib, lib, code))
        Refuse(eLibEch,
               base::Format(QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre opération "
                                           "bancaire planifiée"),
                            {lib}));
    // The message names the other plan through kPlanTrouve, which works because the search has
    // just left the table on it; no other search may come in between.
    if ((Copie || abrev != AbrevOrig) && EstDoublon(kPlanAbrev, abrev, code))
        Refuse(eAbrevEch,
               base::Format(QStringLiteral("L'abréviation '%s' a déjà été utilisée pour l'opération "
                                           "bancaire planifiée '%s'."),
                            {abrev, kPlanTrouve().second}));
    if (cbPeriodEch->currentIndex() < 0)
        Refuse(cbPeriodEch,
               QStringLiteral("Vous devez sélectionner la périodicité de l'opération bancaire planifiée"));
    TfAncEcri::ControleSaisie();
    // Clearing the code turns the copy into a new record, so that the save does not overwrite its
    // source. This waits until the checks have passed.
    if (Copie)
        Plan(*Ecri).Echeanc = 0;
}

void TfEcriPlan::EnregistreEcri() {
    TfAncEcri::EnregistreEcri();
    w_RafraichitEcheancier(nullptr);
    // Puts the cursor on the first field, ready for the next entry when the window stays open.
    eLibEch->setFocus();
}

// A plan made from a register operation is a single job, so the window closes after its save even
// where the base class would keep it open.
bool TfEcriPlan::ResteOuvert() const {
    return TfAncEcri::ResteOuvert() && !DepuisOper;
}

QString TfEcriPlan::SujetAide() const {
    if (Copie)
        return QStringLiteral("Ech_copier");
    return CodePlan == 0 ? QStringLiteral("Ech_nouv") : QStringLiteral("Ech_modif");
}
