/*
 * Edits the currencies of the dossier along with their exchange rate against its local currency.
 * The record's own fields are bound to tDevise, whereas the date and the two rates are plain
 * edits: AfficheDevise fills them from the Changedv table for a stored currency, and the user
 * types them for a new one. On saving a new currency, the rule callbacks check the typed rates,
 * keep them in tauxSaisis_ and write them with the record. SaisieTaux opens these edits and the
 * code for an insertion, and ApresFinModif locks them again. Closing the window recomputes the
 * dossier's amount formats.
 */
#include "ListeDvse.h"

#include "Choix.h"
#include "LdgrRes.h"
#include "TauxSaisis.h"
#include "data/DataModule.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dbui/DBControls.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"

#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFormatDate = QStringLiteral("dd/MM/yyyy");
constexpr int kImageZoneEuro = 68;

// Gives an empty code when there is no dossier, so callers can compare or bind it without testing
// dmDossier themselves.
QString DeviseLocale() {
    return dmDossier ? dmDossier->DeviseLocale : QString();
}

} // namespace

TfListeDvse::TfListeDvse(QWidget* parent)
    : TfListeFiche(parent, false, QStringLiteral("Devises"), QStringLiteral("Dvse_liste")) {
    setObjectName(QStringLiteral("fListeDvse"));
    tDevise.SetIndexName(QStringLiteral("I_Lib"));
    auto* detail = static_cast<QBoxLayout*>(pDetail->layout());
    QFormLayout* f = nullptr;
    Groupe(detail, QStringLiteral("Description"), f);
    dbeCode = Saisie(f, "dbeCode", QStringLiteral("&Code devise:"), QStringLiteral("Code"), true);
    dbeLib = Saisie(f, "dbeLib", QStringLiteral("&Libellé:"), QStringLiteral("Lib"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("&Abréviation:"), QStringLiteral("Abrev"), true);
    Saisie(f, "dbePays", QStringLiteral("&Pays:"), QStringLiteral("Pays"), true);
    dbcbZoneuro = new TDBCheckBox;
    dbcbZoneuro->setObjectName(QStringLiteral("dbcbZoneuro"));
    dbcbZoneuro->setText(QStringLiteral("Cette devise fait partie de la zone Euro (devise in)"));
    // Zoneuro holds "I" for a currency in the euro zone and "O" for one outside it. The LogoCEE
    // picture and the history button test the same letters, so they must change together.
    dbcbZoneuro->SetValueChecked(QStringLiteral("I"));
    dbcbZoneuro->SetValueUnchecked(QStringLiteral("O"));
    dbcbZoneuro->SetDataSource(&dsFiche);
    dbcbZoneuro->SetDataField(QStringLiteral("Zoneuro"));
    f->addRow(dbcbZoneuro);
    Groupe(detail, QStringLiteral("Affichage"), f);
    dbeSymb = Saisie(f, "dbeSymb", QStringLiteral("&Symbole pour affichage:"), QStringLiteral("Symb"));
    Saisie(f, "dbeNbDec", QStringLiteral("&Nombre de décimales:"), QStringLiteral("Nbdec"));

    gbTauxEuro = Groupe(detail, QStringLiteral("Taux de change"), f);
    gbTauxEuro->setObjectName(QStringLiteral("gbTauxEuro"));
    sdeDtTx = new TKlevDateEdit;
    sdeDtTx->setObjectName(QStringLiteral("sdeDtTx"));
    sdeDtTx->SetDateKind(sdkDDMMYYYY);
    sdeDtTx->SetCheckDate(true);
    sdeDtTx->SetNullAllowed(false);
    sdeDtTx->setAccessibleName(QStringLiteral("Date du dernier taux"));
    auto* lDate = new QLabel(QStringLiteral("&Date du dernier taux:"));
    lDate->setBuddy(sdeDtTx);
    f->addRow(lDate, sdeDtTx);
    sneTxDvseEuro = TauxSaisis::Saisie("sneTxDvseEuro");
    sneTxEuroDvse = TauxSaisis::Saisie("sneTxEuroDvse");
    lDvseEuro = new QLabel(QStringLiteral("Cette devise en &Euro:"));
    lDvseEuro->setObjectName(QStringLiteral("lDvseEuro"));
    lDvseEuro->setBuddy(sneTxDvseEuro);
    lEuroDvse = new QLabel(QStringLiteral("L'euro dans cette &devise:"));
    lEuroDvse->setObjectName(QStringLiteral("lEuroDvse"));
    lEuroDvse->setBuddy(sneTxEuroDvse);
    f->addRow(lDvseEuro, sneTxDvseEuro);
    f->addRow(lEuroDvse, sneTxEuroDvse);
    bHistoTx = new QPushButton(QStringLiteral("&Historique du taux..."));
    bHistoTx->setObjectName(QStringLiteral("bHistoTx"));
    f->addRow(bHistoTx);
    Label9 = new QLabel(QStringLiteral("Il n'est pas possible de modifier le taux de change\r\nde l'euro car "
                                       "il s'agit de la devise de change"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->installEventFilter(this);
    detail->addWidget(Label9);
    detail->addStretch();
    LieTable(tDevise, QStringLiteral("sdbgDvse"), QStringLiteral("Lib"), dbeCode, QStringLiteral("Libellé"));
    Grille->SetOptions(Grille->Options() | TKlevDBGrid::dgTitles | TKlevDBGrid::dgRowLines);
    Grille->setColumnWidth(0, 180);
    Grille->AddColumn(QStringLiteral("Symb"), QStringLiteral("Symbole"), 70);
    Grille->AddPictureColumn(QStringLiteral("LogoCEE"), QStringLiteral("Euro"), 45,
                             {{kImageZoneEuro, QStringLiteral("Zone euro")}});
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        Grille->SetPictures(ressources->ilBoutons);
    Grille->setMinimumWidth(340);
    // LogoCEE exists only in memory and feeds the picture column. A Zoneuro of "I" gives
    // kImageZoneEuro, the one value the column has a picture for; other values give -1, which
    // matches no picture.
    tDevise.AddCalculatedField(QStringLiteral("LogoCEE"), db::FieldType::Integer);
    tDevise.OnCalcFields = [](db::DataSet& table) {
        table.FieldByName(QStringLiteral("LogoCEE"))
            .SetAsInteger(table.FieldByName(QStringLiteral("Zoneuro")).AsString() == QLatin1String("I")
                              ? kImageZoneEuro
                              : -1);
    };
    // The condition handed to Lie is false once SaisieTaux(false) has locked the edits, so it
    // follows whether the rates are open for typing.
    TauxSaisis::Lie(*this, *sneTxDvseEuro, *sneTxEuroDvse, [this] { return !sneTxDvseEuro->isReadOnly(); });

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer cette nouvelle devise ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette devise ?");
    regle.Obligatoires = {
        {QStringLiteral("Code"), QStringLiteral("Le code de la devise est obligatoire"), dbeCode},
        {QStringLiteral("Lib"), QStringLiteral("Le libellé de la devise est obligatoire"), dbeLib},
        {QStringLiteral("Symb"), QStringLiteral("Le libellé d'affichage de la devise est obligatoire"),
         dbeSymb},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation de la devise est obligatoire"), dbeAbrev}};
    // The rates are typed, and stored, for a new currency only.
    regle.VerifieAvantDoublons = [this] {
        if (tDevise.State() != db::DataSetState::Insert)
            return;
        for (TKlevNumericEdit* taux : {sneTxEuroDvse, sneTxDvseEuro})
            if (TauxSaisis::Nul(*taux))
                Regle().Refuse(TauxSaisis::MsgTauxObligatoire, taux);
        // Copied now because the edits may not survive the save: once the table is back in Browse,
        // a data change calls AfficheDevise, and AfficheTaux puts 1 in both rates while none is
        // stored yet. EcrituresLiees therefore works from this copy.
        tauxSaisis_ = {sdeDtTx->GetDateTime(), sneTxDvseEuro->GetAsDouble(), sneTxEuroDvse->GetAsDouble()};
    };
    // The searches run on the dossier's table, which leaves the cursor of tDevise on the record
    // being saved.
    const auto tableLib = []() -> db::DataSet& { return dmDossier->tDevise; };
    const auto parCode = [](const QString& code) { return w_RechDvseCode(code); };
    const auto parLib = [](const QString& lib) { return w_RechDvseLib(lib); };
    const auto parAbrev = [](const QString& abrev) { return w_RechDvseAbrev(abrev); };
    regle.Doublons = {
        {QStringLiteral("Code"), RechercheDans(parCode, tableLib),
         QStringLiteral("Le code '%s' a déjà été utilisée pour la devise '%s'."), true, dbeCode},
        {QStringLiteral("Lib"), RechercheDans(parLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre devise"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(parAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour la devise '%s'."), true, dbeAbrev}};
    // Prepares an insertion: in the euro zone, two decimals, today's date, and blank rates so that
    // those of the previous currency are not taken over. The history stays off because an unsaved
    // code has no rates yet.
    regle.ValeursNouvelles = [this] {
        tDevise.Zoneuro->SetAsString(QStringLiteral("I"));
        tDevise.Nbdec->SetAsInteger(2);
        sdeDtTx->setText(QDate::currentDate().toString(kFormatDate));
        sneTxDvseEuro->setText(QString());
        sneTxEuroDvse->setText(QString());
        SaisieTaux(true);
        bHistoTx->setEnabled(false);
        // The record shown before may have been the local currency, for which AfficheDevise hides
        // the rates and shows Label9 instead.
        gbTauxEuro->setVisible(true);
        Label9->setVisible(false);
    };
    // A change to an existing currency writes no rate; tauxSaisis_ is filled during an insertion
    // and would otherwise still hold the values of an earlier one.
    regle.EcrituresLiees = [this](bool nouveau) {
        if (nouveau)
            w_EnregTauxChange(tDevise.Code->AsString(), DeviseLocale(), tauxSaisis_.date,
                              tauxSaisis_.dvseEuro, tauxSaisis_.euroDvse);
    };
    regle.ApresEnregistrement = [this](bool) {
        // When the local currency itself was saved, its symbol may have changed, and AfficheDevise
        // builds both rate captions from symbLocale_. The copy must therefore be updated first.
        if (tDevise.Code->AsString() == DeviseLocale())
            symbLocale_ = tDevise.Symb->AsString();
        AfficheDevise();
    };
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la devise '%s' ?");
    regle.RefusSuppression = [this]() -> QString {
        const QString code = tDevise.Code->AsString();
        // The contrevaleur currency is refused even when w_DvseUtilisee reports no use of it. An
        // empty result lets the deletion go on.
        if (w_DvseUtilisee(code) || code == w_DeviseContrevaleur())
            return QStringLiteral("La devise '%1' a déjà été utilisée. Sa suppression n'est pas possible.")
                .arg(tDevise.Lib->AsString());
        return {};
    };
    regle.Suppression = [this] { SupprimeAvecTaux(); };

    // A null field stands for a change of the whole record rather than of one value. The Browse
    // test matters: in an insertion, AfficheDevise would replace the rates being typed with stored
    // ones or with 1.
    dsFiche.OnDataChange = [this](db::Field* champ) {
        if (!champ && tDevise.State() == db::DataSetState::Browse)
            AfficheDevise();
    };
    // Proposes the code as abbreviation: leaving the code edit with "USD" typed and no
    // abbreviation sets Abrev to "USD". An abbreviation already typed is kept, and existing
    // currencies are left alone.
    addExitCheck(dbeCode, [this] {
        if (tDevise.State() == db::DataSetState::Insert && tDevise.Abrev->AsString().trimmed().isEmpty())
            tDevise.Abrev->SetAsString(tDevise.Code->AsString());
    });
    addExitCheck(dbeSymb, [this] { AfficheLibTaux(); });
    // Follows the box at once, before the record is saved: ticking it turns the history off,
    // unticking turns it on. During an insertion the button stays off whatever the box says.
    connect(dbcbZoneuro, &QCheckBox::clicked, this, [this] {
        if (tDevise.State() != db::DataSetState::Insert)
            bHistoTx->setEnabled(!dbcbZoneuro->isChecked());
    });
    connect(bHistoTx, &QPushButton::clicked, this, [this] { Protege([this] { HistoTx(); }); });
    connect(Grille, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click obeys the same rule as the button, so a currency whose history is
        // disabled can't be opened this way either.
        if (bHistoTx->isEnabled())
            Protege([this] { HistoTx(); });
    });
    // Removes the connections from bOK to this window made so far. The handler below then runs
    // alone, and the record is saved once, after the focused field has passed its check.
    bOK->disconnect(this);
    connect(bOK, &QPushButton::clicked, this, [this] {
        bOK->setFocus(); // the exit of a rate edit runs first
        if (validateFocusedField())
            Protege([this] { Regle().Enregistre(); });
    });
}

TfListeDvse::~TfListeDvse() {
    tDevise.Close();
    // The symbol or number of decimals may have been edited here, so the formats built from them
    // are computed again. An exception must not leave a destructor, as that would end the program.
    try {
        if (dmDossier) {
            dmDossier->FormatMontantDossier = w_FormatMontantDvse(w_DeviseDossier());
            dmDossier->FormatMontantContrevaleur = w_FormatMontantDvse(w_DeviseContrevaleur());
        }
    } catch (...) {
        // The formats stay as they were; the currency service reported its error.
    }
}

void TfListeDvse::FormShow() {
    SaisieTaux(false);
    // A successful w_RechDvseCode leaves dmDossier->tDevise on the currency found, which is why
    // Symb can be read from it. This comes before the base FormShow because showing the first
    // record may already need the symbol for the captions.
    symbLocale_ = w_RechDvseCode(DeviseLocale()) ? dmDossier->tDevise.Symb->AsString() : QString();
    TfListeFiche::FormShow();
    AfficheDevise();
}

bool TfListeDvse::eventFilter(QObject* objet, QEvent* evenement) {
    // A QLabel has no click signal, so releasing the mouse on the notice is caught here and passed
    // on as a click on the add button. Returning true ends the event.
    if (objet == Label9 && evenement->type() == QEvent::MouseButtonRelease) {
        bAjouter->click();
        return true;
    }
    return TfAncModale::eventFilter(objet, evenement);
}

// Read-only alone would leave the edits in the tab order, so the focus policy changes too. The
// code can still be clicked when locked. It opens for an insertion only, because Changedv refers
// to currencies by code and a changed code would lose its rates.
void TfListeDvse::SaisieTaux(bool permise) {
    for (QLineEdit* saisie : {static_cast<QLineEdit*>(sdeDtTx), static_cast<QLineEdit*>(sneTxEuroDvse),
                              static_cast<QLineEdit*>(sneTxDvseEuro)}) {
        saisie->setReadOnly(!permise);
        saisie->setFocusPolicy(permise ? Qt::StrongFocus : Qt::NoFocus);
    }
    dbeCode->SetReadOnly(!permise);
    dbeCode->setFocusPolicy(permise ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfListeDvse::AfficheLibTaux() {
    // The symbol comes from the record being edited, so the captions follow it while typing; a
    // closed table gives an empty one. The two captions use the same pair of symbols in opposite
    // order.
    const QString symb = tDevise.Active() ? tDevise.Symb->AsString() : QString();
    lDvseEuro->setText(TauxSaisis::Legende(symb, symbLocale_));
    lEuroDvse->setText(TauxSaisis::Legende(symbLocale_, symb));
    sneTxDvseEuro->setAccessibleName(lDvseEuro->text());
    sneTxEuroDvse->setAccessibleName(lEuroDvse->text());
}

// The latest rate not after today, read with bound values; the reverse rate through the display
// lookup, empty when the pair has none.
void TfListeDvse::AfficheTaux() {
    // The newest date comes first, so the first row is the rate wanted. With rates dated 1 March
    // and 1 June and today 15 May, the June row is left out and the March one is shown.
    db::Query cours;
    cours.SetDatabaseName(dbnLedgora);
    cours.SetSQL({QStringLiteral("select Dtmaj, Cours from Changedv"),
                  QStringLiteral("where Devise1 = :Devise1 and Devise2 = :Devise2 and Dtmaj <= :Jour"),
                  QStringLiteral("order by Dtmaj desc")});
    cours.ParamByName(QStringLiteral("Devise1")).SetAsString(tDevise.Code->AsString());
    cours.ParamByName(QStringLiteral("Devise2")).SetAsString(DeviseLocale());
    cours.ParamByName(QStringLiteral("Jour")).SetAsDate(QDate::currentDate());
    cours.Open();
    if (cours.IsEmpty()) {
        sneTxDvseEuro->SetAsDouble(1);
        sneTxEuroDvse->SetAsDouble(1);
        return;
    }
    const QDate date = cours.FieldByName(QStringLiteral("Dtmaj")).AsDate();
    sneTxDvseEuro->SetAsDouble(cours.FieldByName(QStringLiteral("Cours")).AsFloat());
    // The reverse rate is not computed as 1 / Cours but looked up, for the date of the row just
    // found, so that both edits refer to the same day.
    if (const std::optional<double> inverse =
            w_TauxChangeAffichage(DeviseLocale(), tDevise.Code->AsString(), date))
        sneTxEuroDvse->SetAsDouble(*inverse);
    else
        sneTxEuroDvse->setText(QString());
    sdeDtTx->setText(date.toString(kFormatDate));
}

void TfListeDvse::AfficheDevise() {
    AfficheLibTaux();
    // An empty list has no code to look up, so only the captions are set and the history is turned
    // off.
    if (tDevise.IsEmpty()) {
        bHistoTx->setEnabled(false);
        return;
    }
    // The history is offered for currencies outside the euro zone only.
    bHistoTx->setEnabled(tDevise.Zoneuro->AsString() == QLatin1String("O"));
    AfficheTaux();
    // The local currency has no rate against itself to edit: its rate group gives way to the
    // notice in Label9.
    const bool locale = tDevise.Code->AsString() == DeviseLocale();
    gbTauxEuro->setVisible(!locale);
    Label9->setVisible(locale);
}

void TfListeDvse::ApresFinModif() {
    TfListeFiche::ApresFinModif();
    // Undoes what ValeursNouvelles opened, however the edit ended. AfficheDevise then brings back
    // the stored rates and the right visibility for the record the table has come to rest on.
    SaisieTaux(false);
    if (tDevise.State() == db::DataSetState::Browse)
        AfficheDevise();
}

void TfListeDvse::HistoTx() {
    AfficheHistoTxDvse(tDevise.Code->AsString(), QDateTime::currentDateTime());
    // The history window may have changed the latest rate, so the one on display is read again.
    AfficheTaux();
}

// The rates of both directions and the currency go together, in one transaction.
void TfListeDvse::SupprimeAvecTaux() {
    db::Database& base = tDevise.GetDatabase();
    const QString code = tDevise.Code->AsString();
    db::Transaction transaction(base);
    // A currency appears in Devise1 or Devise2 depending on the direction of the rate, so the same
    // code is bound twice.
    base.ExecSQL(QStringLiteral("delete from Changedv where Devise1 = ? or Devise2 = ?"), {code, code});
    // The transaction was opened on tDevise's own database, so this deletion is part of it and is
    // committed with that of the rates.
    tDevise.Delete();
    transaction.Commit();
}
