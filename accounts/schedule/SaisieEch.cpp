/*
 * Walks the due occurrences one at a time through the inherited operation dialog. EcheanceSuivante
 * finds the next due key, loads it into plan_, copies it into the inherited Ecri and displays it.
 * A click on OK saves through the overridden EnregistreEcri, then a second slot moves on.
 * derniere_ carries the position between steps, and saisie_ tells that second slot whether the
 * first one really saved.
 */
#include "SaisieEch.h"

#include "LigneInfo.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "data/Codes.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "ecri/EcriOper.h"
#include "ecri/EcriPlan.h"
#include "ecri/LibEch.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Saisie des opérations planifiées à échéance");

// The first due occurrence after the key, in due-date then code order; 0 for none.
int PremiereEcheanceApres(const std::optional<std::pair<QDate, int>>& Apres) {
    db::Query echue;
    QStringList texte{QStringLiteral("select Code from Echeanc"),
                      QStringLiteral("where Etat = '%1'").arg(kEchDue)};
    // Ties on the date are settled by the code. After (10 March, 7), code 9 of 10 March and code 2
    // of 11 March qualify, but code 5 of 10 March does not.
    if (Apres)
        texte << QStringLiteral("and (Dtech > :Dt or (Dtech = :Dt2 and Code > :Code))");
    texte << QStringLiteral("order by Dtech, Code");
    DefinitRequete(echue, texte);
    if (Apres) {
        echue.ParamByName(QStringLiteral("Dt")).SetAsDate(Apres->first);
        echue.ParamByName(QStringLiteral("Dt2")).SetAsDate(Apres->first);
        echue.ParamByName(QStringLiteral("Code")).SetAsInteger(Apres->second);
    }
    echue.Open();
    const int code = echue.Eof() ? 0 : echue.FieldByName(QStringLiteral("Code")).AsInteger();
    echue.Close();
    return code;
}

} // namespace

TfSaisieEch::TfSaisieEch(QWidget* parent) : TfEcriOper(parent) {
    setObjectName(QStringLiteral("fSaisieEch"));
    auto* description = new QGroupBox(QStringLiteral("Description du paiement en cours"), this);
    auto* g = new QGridLayout(description);
    lLibEch = LigneInfo(*g, description, "lLibEch", QStringLiteral("Libellé:"), 0);
    lLibPeriod = LigneInfo(*g, description, "lLibPeriod", QStringLiteral("Périodicité:"), 1);
    lProchEch = LigneInfo(*g, description, "lProchEch", QStringLiteral("Prochaine échéance:"), 2);
    principal->insertWidget(0, description);

    bOK->setText(QStringLiteral("Saisir"));
    bAnnuler->setText(QStringLiteral("Ne pas saisir"));
    // Drops the clicked connections the base class made to this dialog, so that a click skips the
    // occurrence and does nothing else.
    disconnect(bAnnuler, &QPushButton::clicked, this, nullptr);
    connect(bAnnuler, &QPushButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { bAnnulerClick(); }); });
    // After the inherited "Valider" has run.
    connect(bOK, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { apresValider(); }); });
    bFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));
    bFermer->setAutoDefault(false);
    addCancelButton(bFermer);
    connect(bFermer, &QPushButton::clicked, this, &QDialog::reject);
    // The layout holding bAnnuler is made by the base class, so it is searched for; indexOf gives
    // -1 in the others.
    for (QHBoxLayout* boutons : findChildren<QHBoxLayout*>())
        if (const int place = boutons->indexOf(bAnnuler); place >= 0) {
            boutons->insertWidget(place + 1, bFermer);
            break;
        }
    setTabOrder(bAnnuler, bFermer);
    setTabOrder(bFermer, bAide);
}

TfSaisieEch::~TfSaisieEch() = default;

int TfSaisieEch::CodeEcheance() const {
    return plan_ ? plan_->Echeanc : 0;
}

QString TfSaisieEch::SujetAide() const {
    return QStringLiteral("Ech_saisir");
}

void TfSaisieEch::FormShow() {
    // Cleared before the inherited FormShow: if that one displays an operation, AfficheEcri finds
    // no plan and leaves the labels alone. Without derniere_ the walk starts from the earliest due
    // date.
    plan_.reset();
    derniere_.reset();
    TfEcriOper::FormShow();
    setWindowTitle(kCaption);
    bModele->hide();
    plan_ = std::make_unique<TEcriPlan>();
    EcheanceSuivante();
}

void TfSaisieEch::EcheanceSuivante() {
    const int code = PremiereEcheanceApres(derniere_);
    if (code == 0) {
        // A code of 0 makes CodeEcheance report nothing on screen and AfficheEcri skip the labels.
        plan_->Echeanc = 0;
        for (QLabel* l : {lLibEch, lLibPeriod, lProchEch})
            l->clear();
        MsgInformation(this, QStringLiteral("Il n'y a plus d'opérations bancaires planifiées à saisir"));
        // Queued, because this can run inside FormShow or a click handler; the dialog is rejected
        // once control is back in the event loop.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    plan_->SupprimeVentilationTmp();
    plan_->Charge(code);
    // Noted as soon as the occurrence is loaded, not when it is saved, so that a skipped one is
    // passed over too.
    derniere_ = std::make_pair(plan_->Dt, code);
    Ecri->CopieEcri(*plan_);
    // What is entered is an effective operation, so the state copied from the plan is replaced and
    // the dates below are emptied.
    Ecri->Etat = kEtatEffective;
    Ecri->Dtdeb.reset();
    Ecri->Dtpoint.reset();
    Ecri->DtpointD.reset();
    Ecri->DtpointC.reset();
    TypeEcri = Ecri->Type;
    AfficheEcri(false);
}

void TfSaisieEch::AfficheEcri(bool Garde) {
    TfEcriOper::AfficheEcri(Garde);
    // plan_ is null until FormShow creates it, and its code is 0 once the walk has ended.
    if (!plan_ || plan_->Echeanc == 0)
        return;
    lLibEch->setText(plan_->Lib);
    QString periode;
    w_LibPeriod(plan_->Period, periode);
    lLibPeriod->setText(periode);
    QDate prochaine;
    lProchEch->setText(plan_->DateProchaineEcheance(prochaine)
                           ? prochaine.toString(QStringLiteral("dd/MM/yyyy"))
                           : QStringLiteral("Pas de prochaine échéance"));
}

void TfSaisieEch::EnregistreEcri() {
    SablierActif sablier;
    // The operation, the occurrence marked entered and the next occurrence: one unit of work.
    plan_->SaisitEcheance(dynamic_cast<TEcriOper&>(*Ecri));
    // Set only after SaisitEcheance has returned: if it throws, the flag stays false and the same
    // occurrence stays on screen.
    saisie_ = true;
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
    w_RafraichitEcheancier(nullptr);
}

void TfSaisieEch::apresValider() {
    // This slot runs on each click of OK, including one where nothing was saved; the walk must not
    // advance then.
    if (!saisie_)
        return;
    saisie_ = false;
    setResult(0);
    EcheanceSuivante();
}

void TfSaisieEch::bAnnulerClick() {
    // Nothing is written; derniere_ already holds the key on screen, so the search goes past it.
    EcheanceSuivante();
}

void SaisirEcheances() {
    TfSaisieEch fenetre(FenetrePrincipale());
    fenetre.exec();
}
