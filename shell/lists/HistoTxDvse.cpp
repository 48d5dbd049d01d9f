/*
 * Shows and maintains the dated rates between one currency and the local one. Prepare resolves
 * both currencies, sets the captions and calls Lit, which reads the rows and stands on the one in
 * force at a date. Moving in the grid fires AfterScroll, which copies the row into the entry
 * fields; Actualise and Supprime write through the exchange-rate functions, not through the query,
 * and then call Lit again to reread. The window relies on the codes set by Prepare, so it must run
 * before exec.
 */
#include "HistoTxDvse.h"

#include "Boutons.h"
#include "Choix.h"
#include "Externes.h"
#include "LdgrRes.h"
#include "RegleFiche.h"
#include "TauxSaisis.h"
#include "base/Errors.h"
#include "data/DataModule.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("HistoTxDvse");
const QString kCalculatrice = QStringLiteral("Calculatrice");
constexpr int kImageCalculatrice = 10;

} // namespace

TfHistoTxDvse::TfHistoTxDvse(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fHistoTxDvse"));
    setWindowTitle(QStringLiteral("Historique du cours"));
    tChangeDv.SetDatabaseName(dbnLedgora);
    // The order by Dtmaj is needed by Lit, which walks back from the last row and takes it to be
    // the latest date.
    tChangeDv.SetSQL({QStringLiteral("select Devise1, Devise2, Dtmaj, Cours from Changedv"),
                      QStringLiteral("where Devise1 = :Devise1 and Devise2 = :Devise2 order by Dtmaj")});
    // CoursInv is not in the select; CalculeInverse fills it for the rows through OnCalcFields.
    tChangeDv.AddCalculatedField(QStringLiteral("CoursInv"), db::FieldType::Float);
    tChangeDv.OnCalcFields = [this](db::DataSet&) { CalculeInverse(); };
    tChangeDv.AfterScroll = [this](db::DataSet&) { AfficheLigne(); };

    auto* racine = new QVBoxLayout(this);
    auto* ligneDevise = new QHBoxLayout;
    auto* lDevise = new QLabel(QStringLiteral("Devise:"));
    lLibDvse = new QLabel;
    lLibDvse->setObjectName(QStringLiteral("lLibDvse"));
    lDevise->setBuddy(lLibDvse);
    ligneDevise->addWidget(lDevise);
    ligneDevise->addWidget(lLibDvse, 1);
    racine->addLayout(ligneDevise);

    sdbgChangedv = new TKlevDBGrid(this);
    sdbgChangedv->setObjectName(QStringLiteral("sdbgChangedv"));
    sdbgChangedv->setAccessibleName(QStringLiteral("Historique du cours"));
    sdbgChangedv->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowLines |
                             TKlevDBGrid::dgRowSelect);
    sdbgChangedv->SetDataSet(&tChangeDv);
    sdbgChangedv->horizontalHeader()->setStretchLastSection(true);
    sdbgChangedv->setMinimumSize(380, 200);
    racine->addWidget(sdbgChangedv, 1);

    auto* gbActualiser = new QGroupBox(QStringLiteral("Actualiser"));
    auto* f = new QFormLayout(gbActualiser);
    sdeDtTx = new TKlevDateEdit;
    sdeDtTx->setObjectName(QStringLiteral("sdeDtTx"));
    sdeDtTx->SetDateKind(sdkDDMMYYYY);
    sdeDtTx->SetCheckDate(true);
    sdeDtTx->SetNullAllowed(false);
    sdeDtTx->setAccessibleName(QStringLiteral("Date"));
    auto* lDate = new QLabel(QStringLiteral("&Date:"));
    lDate->setBuddy(sdeDtTx);
    f->addRow(lDate, sdeDtTx);
    sneDvseEnLocale = TauxSaisis::Saisie("sneDvseEnLocale");
    sneLocaleEnDvse = TauxSaisis::Saisie("sneLocaleEnDvse");
    lDvseEnLocale = new QLabel;
    lDvseEnLocale->setObjectName(QStringLiteral("lDvseEnLocale"));
    lDvseEnLocale->setBuddy(sneDvseEnLocale);
    lLocaleEnDvse = new QLabel;
    lLocaleEnDvse->setObjectName(QStringLiteral("lLocaleEnDvse"));
    lLocaleEnDvse->setBuddy(sneLocaleEnDvse);
    f->addRow(lDvseEnLocale, sneDvseEnLocale);
    f->addRow(lLocaleEnDvse, sneLocaleEnDvse);
    bActualiser = Bouton(this, "bActualiser", QStringLiteral("Actualiser"));
    bSupprimer = Bouton(this, "bSupprimer", QStringLiteral("Supprimer"));
    f->addRow(LigneBoutons({bActualiser, bSupprimer}));
    racine->addWidget(gbActualiser);
    TauxSaisis::Lie(*this, *sneDvseEnLocale, *sneLocaleEnDvse, [] { return true; });

    bbCalculatrice = new QToolButton(this);
    bbCalculatrice->setObjectName(QStringLiteral("bbCalculatrice"));
    bbCalculatrice->setToolTip(kCalculatrice);
    bbCalculatrice->setAccessibleName(kCalculatrice);
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        bbCalculatrice->setIcon(ressources->ilBoutons.value(kImageCalculatrice));
    // Tested once, when the window is built: a calculator that appears later is noticed only at
    // the next opening.
    bbCalculatrice->setEnabled(CompagnonPresent(QStringLiteral("devizo")));
    bAnnuler = Bouton(this, "bAnnuler", QStringLiteral("Fermer"));
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
    auto* bas = new QHBoxLayout;
    bas->addWidget(bbCalculatrice);
    bas->addStretch();
    bas->addWidget(bAnnuler);
    bas->addWidget(bAide);
    racine->addLayout(bas);
    bActualiser->setDefault(true);
    setHelpPage(bAide, QStringLiteral("Dvse_txchange"));

    // Turns a method into a click handler run under ExecuteAction. The inner lambda copies this
    // and the method pointer, because it outlives the constructor's local variables.
    const auto protege = [this](void (TfHistoTxDvse::*action)()) {
        return [this, action] { ExecuteAction(*this, [this, action] { (this->*action)(); }); };
    };
    connect(bActualiser, &QPushButton::clicked, this, protege(&TfHistoTxDvse::Actualise));
    connect(bSupprimer, &QPushButton::clicked, this, protege(&TfHistoTxDvse::Supprime));
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbCalculatrice, &QToolButton::clicked, this, [] { LanceCompagnon(QStringLiteral("devizo")); });
}

TfHistoTxDvse::~TfHistoTxDvse() {
    // The query is a member and is destroyed before the grid, a child widget that the base class
    // deletes, so it is closed here while both still exist.
    tChangeDv.Close();
}

// Meant to run once per window, since a second call would add the three grid columns again.
void TfHistoTxDvse::Prepare(const QString& CodeDvse, const QDateTime& DateDvse) {
    codeDvse_ = CodeDvse;
    if (!w_RechDvseCode(codeDvse_))
        ErreurInterneAbort(kModule, QStringLiteral("TfHistoTxDvse.FormShow"), 10,
                           QStringLiteral("Devise '%s' non trouvée"), {codeDvse_});
    // Both currencies are looked up in the same shared table, so the symbol and label must be read
    // before the search for the local currency moves it to another record.
    const QString symbDvse = dmDossier->tDevise.Symb->AsString();
    lLibDvse->setText(dmDossier->tDevise.Lib->AsString() + QStringLiteral(" (") + symbDvse +
                      QLatin1Char(')'));
    deviseLocale_ = dmDossier->DeviseLocale;
    if (!w_RechDvseCode(deviseLocale_))
        ErreurInterneAbort(kModule, QStringLiteral("TfHistoTxDvse.FormShow"), 20,
                           QStringLiteral("Devise '%s' non trouvée"), {deviseLocale_});
    const QString symbLocale = dmDossier->tDevise.Symb->AsString();
    // The two captions are the same legend with the symbols swapped, and they serve again as
    // accessible names and grid titles, so the fields and columns always agree.
    lDvseEnLocale->setText(TauxSaisis::Legende(symbDvse, symbLocale));
    lLocaleEnDvse->setText(TauxSaisis::Legende(symbLocale, symbDvse));
    sneDvseEnLocale->setAccessibleName(lDvseEnLocale->text());
    sneLocaleEnDvse->setAccessibleName(lLocaleEnDvse->text());
    const Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignVCenter;
    sdbgChangedv->AddColumn(QStringLiteral("Dtmaj"), QStringLiteral("Date"), 90, Qt::AlignCenter);
    sdbgChangedv->AddColumn(QStringLiteral("Cours"), lDvseEnLocale->text(), 130, aDroite);
    sdbgChangedv->AddColumn(QStringLiteral("CoursInv"), lLocaleEnDvse->text(), 130, aDroite);
    Lit(DateDvse.date());
}

// Reads the pair's rows and stands on the rate in force at the date (the first row before it).
void TfHistoTxDvse::Lit(const QDate& jusquA) {
    // Closing first lets the query run again, with the current codes and with any rate just added
    // or deleted.
    tChangeDv.Close();
    tChangeDv.ParamByName(QStringLiteral("Devise1")).SetAsString(codeDvse_);
    tChangeDv.ParamByName(QStringLiteral("Devise2")).SetAsString(deviseLocale_);
    tChangeDv.Open();
    for (const char* taux : {"Cours", "CoursInv"})
        tChangeDv.FieldByName(QLatin1String(taux)).SetDisplayFormat(QStringLiteral("0.00000000"));
    // With rows of 01/01, 01/03 and 01/06 and a date of 15/04, it starts on 01/06, finds it later
    // than the date, steps back to 01/03 and stops. If all rows are later than the date, Bof ends
    // the walk on the first one.
    tChangeDv.Last();
    while (!tChangeDv.Bof() && tChangeDv.FieldByName(QStringLiteral("Dtmaj")).AsDate() > jusquA)
        tChangeDv.Prior();
    AfficheLigne();
}

// The inverse is not computed as 1 / Cours: it is looked up for the opposite direction at the
// row's date, since the two directions are entered and passed on separately. Clearing first leaves
// the cell empty when the rate is zero or no opposite rate is found.
void TfHistoTxDvse::CalculeInverse() {
    db::Field& inverse = tChangeDv.FieldByName(QStringLiteral("CoursInv"));
    inverse.Clear();
    if (tChangeDv.FieldByName(QStringLiteral("Cours")).AsFloat() == 0)
        return;
    if (const std::optional<double> taux = w_TauxChangeAffichage(
            deviseLocale_, codeDvse_, tChangeDv.FieldByName(QStringLiteral("Dtmaj")).AsDate()))
        inverse.SetAsFloat(*taux);
}

void TfHistoTxDvse::AfficheLigne() {
    // With no row, the entry fields keep what they hold.
    if (tChangeDv.IsEmpty())
        return;
    const QDate date = tChangeDv.FieldByName(QStringLiteral("Dtmaj")).AsDate();
    sdeDtTx->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    sneDvseEnLocale->SetAsDouble(tChangeDv.FieldByName(QStringLiteral("Cours")).AsFloat());
    // Where the grid leaves the cell empty for lack of an opposite rate, the entry field gets 1,
    // because a zero would be refused by Actualise.
    sneLocaleEnDvse->SetAsDouble(w_TauxChangeAffichage(deviseLocale_, codeDvse_, date).value_or(1.0));
}

void TfHistoTxDvse::Actualise() {
    // This is the default button, and pressing Enter in a field clicks it without moving the
    // focus. Taking the focus here makes the edited field lose it before the values are read.
    bActualiser->setFocus();
    if (!validateFocusedField())
        return;
    // Neither direction may be zero. The first one found gets the message and the focus, and
    // nothing is written.
    for (TKlevNumericEdit* taux : {sneDvseEnLocale, sneLocaleEnDvse}) {
        if (TauxSaisis::Nul(*taux)) {
            MsgErreur(this, TauxSaisis::MsgTauxObligatoire);
            taux->setFocus();
            return;
        }
    }
    const QDate date = sdeDtTx->GetDateTime();
    w_EnregTauxChange(codeDvse_, deviseLocale_, date, sneDvseEnLocale->GetAsDouble(),
                      sneLocaleEnDvse->GetAsDouble());
    // Rereads at the date just saved, so the selection lands on that rate instead of the latest
    // one.
    Lit(date);
}

void TfHistoTxDvse::Supprime() {
    // The test also covers an empty list, so below this point there is a current row to read.
    if (tChangeDv.RecordCount() <= 1) {
        MsgErreur(this, QStringLiteral(
                            "Un taux de change doit être obligatoirement renseigné pour chaque devise. La "
                            "suppression n'est pas possible"));
        return;
    }
    if (MsgQuestion(this, QStringLiteral(
                              "Confirmez-vous la suppression de ce taux de change ? Les opérations passées "
                              "avec ce taux ne seront pas modifiées.")) != IDYES)
        return;
    // The date is kept before the row disappears. Reading again at that date then selects the
    // previous rate: deleting 01/03 from 01/01, 01/03 and 01/06 selects 01/01, while deleting
    // 01/01 selects 01/03, the first one left.
    const QDate date = tChangeDv.FieldByName(QStringLiteral("Dtmaj")).AsDate();
    w_SupprTauxChange(codeDvse_, deviseLocale_, date);
    Lit(date);
}

// Prepare comes before exec, so when a currency is missing its abort leaves this function and the
// window is never shown.
void AfficheHistoTxDvse(const QString& CodeDvse, const QDateTime& DateDvse) {
    TfHistoTxDvse fenetre(FenetrePrincipale());
    fenetre.Prepare(CodeDvse, DateDvse);
    fenetre.exec();
}
