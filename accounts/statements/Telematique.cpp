/*
 * Shows the staged online-banking rows of one account in an MDI window and drives their import,
 * matching and validation. Choosing an account goes through cbCpteExit to ChangeCpte, which
 * matches the rows before OuvreImpoper opens the grid on them; the menu actions then work on the
 * current row or the whole set. Two modal dialogs serve the window: one loads a QIF or OFX file
 * into the account, the other asks for confirmation before validation. CodeCpte ties the methods
 * together: 0 means that no account is shown, and MajActions enables the actions to suit.
 */
#include "Telematique.h"

#include "ActionsPrincipales.h"
#include "Boutons.h"
#include "ChampsReleve.h"
#include "EcriOper.h"
#include "LdgrRes.h"
#include "LibImpor.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "data/DmCompte.h"
#include "db/Database.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Set by the constructor and put back to null by FormDestroy, so it has to be tested before use.
TfTelematique* fTelematique = nullptr;

namespace {

// The three row pictures are shared by tImpoperCalcFields, the Flagimg column and the legend of
// the confirmation dialog, so a change of number has to reach all of them through these constants.
constexpr int kImageEnAttente = 80;
constexpr int kImageRapprochee = 81;
constexpr int kImageASaisir = 82;
constexpr int kImageTelematique = 38;
constexpr int kImageVerrou = 39;
const QString kCaption = QStringLiteral("Banque en ligne");
// Used as long as no account is shown, or when the account's currency is not found.
const QString kFormatDefaut = QStringLiteral("###,###,###,###,##0.00");
const QString kCompteNonTrouve = QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé");

// The actions that MajActions enables according to the rows shown. A name added here needs at
// least one row to be enabled; importing is the exception, since it needs only an account.
const char* const kActions[] = {
    "aTelematiqueImporter", "aTelematiqueSuppr",       "aTelematiqueSupprTout",   "aTelematiqueEnAttente",
    "aTelematiqueASaisir",  "aTelematiqueRechCorresp", "aTelematiqueVoirCorresp", "aTelematiqueValiderRappr"};

// The stretched picture of the wizard dialogs, when the program folder has it.
QLabel* ImageAssistant(QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    const QPixmap pixmap(RepApplication() + QStringLiteral("/picwiz1.bin"));
    // Without the file the label is still returned, empty and without a fixed width, so the
    // dialogs can add it to their layout without a test.
    if (!pixmap.isNull()) {
        image->setPixmap(pixmap);
        image->setScaledContents(true);
        image->setFixedWidth(120);
    }
    return image;
}

QLabel* Texte(QWidget* parent, const QString& texte, bool gras = false) {
    auto* l = new QLabel(texte, parent);
    if (gras) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// Builds the controls and the connections without loading an account: FormShow resets the state,
// and the first account comes from the user's choice.
TfTelematique::TfTelematique(QMdiArea* Zone) : TfAncMDI(Zone) {
    setObjectName(QStringLiteral("fTelematique"));
    Tag = GenreFenetre::Telematique;
    setWindowTitle(kCaption);
    lTitre->setText(kCaption);
    setWindowIcon(ImageBouton(kImageTelematique));
    fTelematique = this;

    // These fields do not exist in Impoper; tImpoperCalcFields fills them for each row. They are
    // declared before the grid receives the table because its columns refer to them by name.
    tImpoper.AddCalculatedField(QStringLiteral("Deb"), db::FieldType::Float);
    tImpoper.AddCalculatedField(QStringLiteral("Cred"), db::FieldType::Float);
    tImpoper.AddCalculatedField(QStringLiteral("Flagimg"), db::FieldType::Integer);
    tImpoper.AddCalculatedField(QStringLiteral("Libdevise"), db::FieldType::String, 30);
    tImpoper.OnCalcFields = [this](db::DataSet&) { tImpoperCalcFields(); };
    // Whether the matched operation can be viewed depends on the current row, so each move
    // re-evaluates the actions.
    tImpoper.AfterScroll = [this](db::DataSet&) { MajActions(); };

    auto* corps = new QWidget(this);
    auto* colonne = new QVBoxLayout(corps);
    auto* haut = new QHBoxLayout;
    cbCpte = ComboSaisie(corps, "cbCpte", 80);
    auto* lCpte = new QLabel(QStringLiteral("&Compte:"), corps);
    lCpte->setBuddy(cbCpte);
    cbCpte->setAccessibleName(QStringLiteral("Compte"));
    cbCpte->setMinimumWidth(260);
    iVerrouille = new QLabel(corps);
    iVerrouille->setObjectName(QStringLiteral("iVerrouille"));
    iVerrouille->setPixmap(ImageBouton(kImageVerrou).pixmap(16, 16));
    iVerrouille->setToolTip(QStringLiteral("Compte verrouillé"));
    iVerrouille->setAccessibleName(QStringLiteral("Compte verrouillé"));
    iVerrouille->setVisible(false);
    lDevCpte = new QLabel(corps);
    lDevCpte->setObjectName(QStringLiteral("lDevCpte"));
    haut->addWidget(lCpte);
    haut->addWidget(cbCpte);
    haut->addWidget(iVerrouille);
    haut->addWidget(lDevCpte);
    haut->addStretch();
    colonne->addLayout(haut);
    sdbgImpoper = new TKlevDBGrid(corps);
    sdbgImpoper->setObjectName(QStringLiteral("sdbgImpoper"));
    sdbgImpoper->setAccessibleName(QStringLiteral("Opérations téléchargées"));
    auto* lGrille = new QLabel(QStringLiteral("Opérations téléchargées:"), corps);
    lGrille->setBuddy(sdbgImpoper);
    colonne->addWidget(lGrille);
    sdbgImpoper->SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
    // The resource module can be null; the grid then simply gets no picture list.
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        sdbgImpoper->SetPictures(ressources->ilBoutons);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // Each picture number comes with a text for the same status. The -1 that tImpoperCalcFields
    // gives to other flags is not among them.
    sdbgImpoper->AddPictureColumn(QStringLiteral("Flagimg"), QString(), 22,
                                  {{kImageEnAttente, QStringLiteral("En attente")},
                                   {kImageRapprochee, QStringLiteral("Rapprochée")},
                                   {kImageASaisir, QStringLiteral("A saisir")}});
    sdbgImpoper->AddColumn(QStringLiteral("Dt"), QStringLiteral("Date"), 80, centre);
    sdbgImpoper->AddColumn(QStringLiteral("Paimnt"), QStringLiteral("Paiement"), 90);
    sdbgImpoper->AddColumn(QStringLiteral("Tiers"), QStringLiteral(" Tiers"), 160);
    sdbgImpoper->AddColumn(QStringLiteral("Libdevise"), QStringLiteral("Devise"), 70);
    sdbgImpoper->AddColumn(QStringLiteral("Deb"), QStringLiteral("Débit"), 85, droite);
    sdbgImpoper->AddColumn(QStringLiteral("Cred"), QStringLiteral("Crédit"), 85, droite);
    sdbgImpoper->AddColumn(QStringLiteral("Nature"), QStringLiteral("  Nature/commentaires"), 250);
    sdbgImpoper->SetDataSet(&tImpoper);
    sdbgImpoper->setContextMenuPolicy(Qt::CustomContextMenu);
    colonne->addWidget(sdbgImpoper, 1);
    layout()->addWidget(corps);

    tbpmTelematique = new QMenu(this);
    tbpmTelematique->setObjectName(QStringLiteral("tbpmTelematique"));
    connect(sdbgImpoper, &QWidget::customContextMenuRequested, this, [this](const QPoint& ou) {
        // The menu holds the main window's actions, which other windows can affect, so this window
        // is made active and their state brought up to date before the menu opens.
        SousFenetre()->mdiArea()->setActiveSubWindow(SousFenetre());
        MajActions();
        tbpmTelematique->popup(sdbgImpoper->viewport()->mapToGlobal(ou));
    });
    // Leaving the field runs the same method as choosing or pressing Enter. No double work
    // follows, because cbCpteExit ignores the account already shown.
    addExitCheck(cbCpte, [this] { cbCpteExit(); });
    // Choosing an account in the list, or Enter after typing one, shows it at once.
    const auto montreCompte = [this] { SignaleErreurs(this, [this] { cbCpteExit(); }); };
    connect(cbCpte, &QComboBox::activated, this, montreCompte);
    connect(cbCpte->lineEdit(), &QLineEdit::returnPressed, this, montreCompte);
    SousFenetre()->resize(820, 440);
    show();
}

// The window has a single grid, so the number asked for is ignored.
TKlevDBGrid* TfTelematique::GetGrille(int) const {
    return sdbgImpoper;
}

void TfTelematique::FormShow() {
    TfAncMDI::FormShow();
    // Emptied before it is filled, so that another FormShow does not double the entries.
    tbpmTelematique->clear();
    AjouteActionsPrincipales(*tbpmTelematique, {{"aTelematiqueImporter"},
                                                {"aTelematiqueSuppr", "aTelematiqueSupprTout"},
                                                {"aTelematiqueEnAttente", "aTelematiqueASaisir",
                                                 "aTelematiqueRechCorresp", "aTelematiqueVoirCorresp"},
                                                {"aTelematiqueValiderRappr"}});
    lDevCpte->clear();
    // Reset before RechargeListeCpte, which reads it to put the name of the current account back
    // in the field.
    CodeCpte = 0;
    FormatMontant = kFormatDefaut;
    RechargeListeCpte();
    // The window opens without a chosen account, so whatever text the filled list has left in the
    // field is removed.
    cbCpte->setEditText(QString());
}

void TfTelematique::FormActivate() {
    TfAncMDI::FormActivate();
    if (QAction* a = ActionPrincipale("aAffichageTelematique"))
        a->setChecked(true);
    // The actions belong to the main window, so their state has to be set again each time this
    // window comes to the front.
    MajActions();
}

void TfTelematique::FormDestroy() {
    tImpoper.Close();
    TfAncMDI::FormDestroy();
    // Another instance may have taken the pointer over in its constructor; in that case it must
    // stay.
    if (fTelematique == this)
        fTelematique = nullptr;
}

// An empty field leaves the account shown as it is. The same holds for a text that resolves to no
// account or to the current one, so merely passing through the field does not run the matching
// again.
void TfTelematique::cbCpteExit() {
    const QString texte = cbCpte->currentText().trimmed();
    if (texte.isEmpty())
        return;
    const int code = ResoutComboCompte(cbCpte, 0);
    if (code > 0 && code != CodeCpte)
        ChangeCpte(code);
}

// The order counts: CodeCpte is set first because the methods called below read it, and the
// matching runs before the table is opened so that the grid shows the new flags.
void TfTelematique::ChangeCpte(int Code) {
    SablierActif sablier;
    CodeCpte = Code;
    CreeDmCompte();
    if (!w_RechCpteCode(Code))
        ErreurInterneAbort(QStringLiteral("Telematique"), QStringLiteral("TfTelematique.ChangeCpte"), 106,
                           kCompteNonTrouve, {Code});
    // Reads the record on which w_RechCpteCode has just placed the shared tCpte, so no other
    // account search may come in between.
    CpteVerrouille = dmCompte->tCpte.Verrouille->AsInteger() == 1;
    cbCpte->setEditText(dmCompte->tCpte.Lib->AsString());
    ChargeFormatsDevise();
    AppliqueOptionsAff();
    iVerrouille->setVisible(CpteVerrouille);
    // Lets the new account name and padlock be painted before the matching occupies the thread.
    QApplication::processEvents();
    w_RapprocheImpoperCpte(CodeCpte);
    OuvreImpoper();
    MajActions();
}

void TfTelematique::OuvreImpoper() {
    SablierActif sablier;
    tImpoper.Close();
    tImpoper.SetIndexName(QStringLiteral("I_Typimportdt"));
    // Takes in the rows on hold as well, which the matching passes over. MenuEditionSupprTout
    // repeats this condition in SQL, so the two have to stay alike.
    tImpoper.SetFilter(QStringLiteral("Typimport = 'T' and Cpte = %1").arg(CodeCpte));
    tImpoper.SetFiltered(true);
    tImpoper.Open();
    // ChangeCpte has already called this, but the table was closed then and the formats of Deb and
    // Cred can only be set on an open one.
    ChargeFormatsDevise();
}

void TfTelematique::ChargeFormatsDevise() {
    // The account is searched again because tCpte is shared and may have moved since. With no
    // account, or one that is gone, the label and the format stay as they are.
    if (CodeCpte <= 0 || !w_RechCpteCode(CodeCpte))
        return;
    const QString devise = dmCompte->tCpte.Devise->AsString();
    if (w_RechDvseCode(devise)) {
        lDevCpte->setText(dmDossier->tDevise.Lib->AsString());
        FormatMontant = w_FormatMontantDvse(devise);
    } else {
        lDevCpte->clear();
        FormatMontant = kFormatDefaut;
    }
    if (tImpoper.Active()) {
        tImpoper.FieldByName(QStringLiteral("Deb")).SetDisplayFormat(FormatMontant);
        tImpoper.FieldByName(QStringLiteral("Cred")).SetDisplayFormat(FormatMontant);
        // Makes the grid show the amounts in the new format.
        sdbgImpoper->Reload();
    }
}

void TfTelematique::RechargeListeCpte() {
    // The name is looked up from the code and not taken from the field, so a renamed account comes
    // back under its new name.
    const QString lib = LibCompte(CodeCpte);
    RemplitComboComptes(cbCpte, true);
    // Refilling the list can disturb the text, which is why it is written again. Without an
    // account the name is empty and the field is left alone.
    if (!lib.isEmpty())
        cbCpte->setEditText(lib);
    MajActions();
}

bool TfTelematique::ALignes() const {
    // The account and the open table are tested before the count, so the table is not asked for
    // its rows while closed. Methods that touch the current row rely on this check.
    return CodeCpte > 0 && tImpoper.Active() && const_cast<TableImpoper&>(tImpoper).RecordCount() > 0;
}

// Has to be called after any change of account, row, flag or number of rows, as the actions do not
// follow by themselves.
void TfTelematique::MajActions() {
    const bool lignes = ALignes();
    const auto active = [](const char* nom, bool etat) {
        // An action that the main window does not have is passed over.
        if (QAction* a = ActionPrincipale(nom))
            a->setEnabled(etat);
    };
    active("aTelematiqueImporter", CodeCpte > 0);
    for (const char* nom : kActions)
        if (qstrcmp(nom, "aTelematiqueImporter") != 0)
            active(nom, lignes);
    // Comes after the loop, which has just enabled this action for any row, and narrows it to
    // matched ones. Testing lignes first keeps Flag from being read without a current row.
    active("aTelematiqueVoirCorresp", lignes && tImpoper.Flag->AsString() == QStringLiteral("R"));
}

void TfTelematique::ActualiseFenetre() {
    // Posted by the account manager and the account properties: a deleted account takes the
    // window with it, a renamed or (un)locked one comes back in the account list.
    if (CodeCpte > 0 && LibCompte(CodeCpte).isEmpty()) {
        // Deferred deletion lets the event being handled return before the window disappears.
        SousFenetre()->deleteLater();
        return;
    }
    RechargeListeCpte();
    ChargeFormatsDevise();
}

// Derives the display fields of one row. Impoper keeps one amount and a direction, shown here as
// two columns: 45.20 with 'D' gives Deb 45.20 and an empty Cred, and any other direction gives the
// reverse.
void TfTelematique::tImpoperCalcFields() {
    const QString flag = tImpoper.Flag->AsString();
    // Stays -1 for a flag other than the three known ones, which matches no picture of the column.
    int image = -1;
    if (flag == QStringLiteral("N"))
        image = kImageEnAttente;
    else if (flag == QStringLiteral("R"))
        image = kImageRapprochee;
    else if (flag == QStringLiteral("S"))
        image = kImageASaisir;
    tImpoper.FieldByName(QStringLiteral("Flagimg")).SetAsInteger(image);
    const bool debit = tImpoper.Sens->AsString() == QStringLiteral("D");
    const double mt = tImpoper.Mt->AsFloat();
    db::Field& deb = tImpoper.FieldByName(QStringLiteral("Deb"));
    db::Field& cred = tImpoper.FieldByName(QStringLiteral("Cred"));
    if (debit) {
        deb.SetAsFloat(mt);
        // Cleared, not set to zero, so that the opposite column stays blank.
        cred.Clear();
    } else {
        cred.SetAsFloat(mt);
        deb.Clear();
    }
    const QString devise = tImpoper.Devise->AsString();
    // The name of a currency is searched once for each code and then kept, since this runs for
    // every row calculated. A code that is not found is kept too, as an empty text, and is not
    // searched again.
    auto lib = libDevises_.find(devise);
    if (lib == libDevises_.end())
        lib = libDevises_.insert(
            devise, dmDossier && w_RechDvseCode(devise) ? dmDossier->tDevise.Lib->AsString() : QString());
    tImpoper.FieldByName(QStringLiteral("Libdevise")).SetAsString(*lib);
}

void TfTelematique::MenuEditionImporter() {
    if (CodeCpte <= 0)
        return;
    TfTelematiqueImport dialogue(FenetrePrincipale());
    // Must be set before exec, because the dialog reads the account when it is first shown.
    dialogue.CodeCpte = CodeCpte;
    // Accepted means that the load returned zero or more. The whole account is then matched again,
    // not just the new rows, because they compete with the earlier ones for the same operations.
    if (dialogue.exec() == QDialog::Accepted) {
        w_RapprocheImpoperCpte(CodeCpte);
        tImpoper.Refresh();
        sdbgImpoper->Reload();
    }
    MajActions();
}

// Asks only when the SaiConfSuppr preference is on; without loaded preferences the row is deleted
// without a question.
void TfTelematique::MenuEditionSuppr() {
    if (dmDossier && dmDossier->Prefs && dmDossier->Prefs->SaiConfSuppr &&
        MsgQuestion(this, QStringLiteral("Confirmez-vous la suppression de cette opération téléchargée ?")) !=
            IDYES)
        return;
    // Tested after the question, so that Delete is called only with a current row.
    if (ALignes())
        tImpoper.Delete();
    MajActions();
}

// Asks whatever the preferences say, unlike the deletion of a single row. One statement then
// removes the account's online rows, those on hold included.
void TfTelematique::MenuEditionSupprTout() {
    if (MsgQuestion(this,
                    QStringLiteral("Confirmez-vous la suppression de toutes les opérations téléchargées "
                                   "dans ce compte ?")) != IDYES)
        return;
    {
        db::Transaction transaction(tImpoper.GetDatabase());
        tImpoper.GetDatabase().ExecSQL(
            QStringLiteral("delete from Impoper where Typimport = 'T' and Cpte = ?"), {CodeCpte});
        transaction.Commit();
    }
    // The rows were deleted by SQL, behind the back of the open table, which has to reread them
    // before the grid is redrawn.
    tImpoper.Refresh();
    sdbgImpoper->Reload();
    MajActions();
}

// Drops the match of the current row and gives it a new flag. With Ecri at 0 the operation is free
// again and another row can claim it. An empty Flag leaves the present one in place, which
// MenuEditionRechCorresp uses before a new search.
void TfTelematique::MarqueLigne(const QString& Flag) {
    if (!ALignes())
        return;
    tImpoper.Edit();
    tImpoper.Ecri->SetAsInteger(0);
    if (!Flag.isEmpty())
        tImpoper.Flag->SetAsString(Flag);
    tImpoper.Post();
    MajActions();
}

// A row flagged 'N' is passed over by the matching, and by the validation, which takes only 'R'
// and 'S'.
void TfTelematique::MenuEditionEnAttente() {
    MarqueLigne(QStringLiteral("N"));
}

// The choice holds for the validation but not beyond the next matching of the account: that pass
// visits each row not on hold and writes 'R' again if an operation answers.
void TfTelematique::MenuEditionASaisir() {
    MarqueLigne(QStringLiteral("S"));
}

void TfTelematique::MenuEditionRechCorresp() {
    if (!ALignes())
        return;
    // The search works through another table object and finds the row by its code, so the code is
    // read before the row is changed.
    const int code = tImpoper.Code->AsInteger();
    // Releases the row's own operation first. Operations already claimed are left out of the
    // candidates, so without this the search would miss the very one the row holds.
    MarqueLigne(QString());
    w_RechCorrespImpoper(code);
    // The result was written through tImpoperRappr, so this table has to reread the row to show
    // it.
    tImpoper.Refresh();
    sdbgImpoper->Reload();
    MajActions();
}

void TfTelematique::MenuEditionVoirCorresp() {
    // Ecri is 0 when the row has no match, so there is nothing to open.
    if (!ALignes() || tImpoper.Ecri->AsInteger() <= 0)
        return;
    TfEcriOper dialogue(FenetrePrincipale());
    dialogue.CodeEcri = tImpoper.Ecri->AsInteger();
    dialogue.exec();
}

// Nothing is written until three conditions hold: the user has confirmed, the account still exists
// and it is not locked. A refusal at any of them leaves the staged rows as they were.
void TfTelematique::MenuEditionValiderRappr() {
    TfTelematiqueConfValid confirmation(FenetrePrincipale());
    if (confirmation.exec() != QDialog::Accepted)
        return;
    QApplication::processEvents();
    if (!w_RechCpteCode(CodeCpte))
        ErreurInterneAbort(QStringLiteral("Telematique"), QStringLiteral("MenuEditionValiderRappr"), 50,
                           kCompteNonTrouve, {CodeCpte});
    if (RefuseCompteVerrouille(this, CodeCpte))
        return;
    // Handled rows leave Impoper, so after the refresh only the rows on hold are normally left in
    // the grid.
    w_ValideRapprImpoper(CodeCpte);
    tImpoper.Refresh();
    sdbgImpoper->Reload();
    MajActions();
    // Operations have been created or changed in the account, so the views outside this window are
    // refreshed as well.
    w_RafraichitLivreCpte(this);
    w_RafraichitGestCpte(this);
}

// Builds the options of both formats; eNomficChange shows the group that suits the file name. The
// caller must set CodeCpte before showing the dialog.
TfTelematiqueImport::TfTelematiqueImport(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fTelematiqueImport"));
    const QString titre = QStringLiteral("Importer un fichier QIF ou OFX de la banque");
    setWindowTitle(titre);
    setMinimumWidth(600);
    auto* principal = new QHBoxLayout(this);
    principal->addWidget(ImageAssistant(this));
    auto* droite = new QVBoxLayout;
    principal->addLayout(droite, 1);
    droite->addWidget(Texte(this, titre, true));
    lCpte = new QLabel(this);
    lCpte->setObjectName(QStringLiteral("lCpte"));
    droite->addWidget(lCpte);
    eNomfic = ChampFichier(GrilleChamps(this, droite), 0, QStringLiteral("&Nom du fichier:"), bParcourir);

    gbFormatQIF = new QGroupBox(QStringLiteral("Format QIF"), this);
    gbFormatQIF->setObjectName(QStringLiteral("gbFormatQIF"));
    auto* gq = new QGridLayout(gbFormatQIF);
    cbDvse = ComboSaisie(gbFormatQIF, "cbDvse");
    AjouteChamp(gq, 0, QStringLiteral("&Devise:"), cbDvse);
    cbSeparDec = ComboListe(gbFormatQIF, "cbSeparDec", {QStringLiteral("."), QStringLiteral(",")}, true);
    AjouteChamp(gq, 1, QStringLiteral("Séparateur &décimal:"), cbSeparDec);
    cbSeparMilliers = ComboListe(gbFormatQIF, "cbSeparMilliers",
                                 {QStringLiteral("."), QStringLiteral(","), QStringLiteral(" ")}, true);
    AjouteChamp(gq, 2, QStringLiteral("Séparateur des &milliers:"), cbSeparMilliers);
    cbFormatDate = ComboListe(gbFormatQIF, "cbFormatDate", FormatsDateImport(), true);
    AjouteChamp(gq, 3, QStringLiteral("&Format des dates:"), cbFormatDate);
    cbControleFormat = new QCheckBox(QStringLiteral("&Contrôle strict du format (recommandé)"), gbFormatQIF);
    cbControleFormat->setObjectName(QStringLiteral("cbControleFormat"));
    cbControleFormat->setAccessibleName(QStringLiteral("Contrôle strict du format (recommandé)"));
    // Strict checking is the default; the state of the box is passed to the QIF loader only.
    cbControleFormat->setChecked(true);
    gq->addWidget(cbControleFormat, 4, 0, 1, 2);
    gq->addWidget(Texte(gbFormatQIF,
                        QStringLiteral("Décocher cette case si vous rencontrez des problèmes d'importation")),
                  5, 0, 1, 2);
    // Until a file name is entered the OFX group is the one on view.
    gbFormatQIF->setVisible(false);
    droite->addWidget(gbFormatQIF);

    gbFormatOFX = new QGroupBox(QStringLiteral("Format OFX"), this);
    gbFormatOFX->setObjectName(QStringLiteral("gbFormatOFX"));
    auto* go = new QGridLayout(gbFormatOFX);
    go->addWidget(
        Texte(gbFormatOFX, QStringLiteral("Un fichier OFX peut contenir les transactions bancaires de "
                                          "plusieurs\ncomptes. Sélectionner ci dessous le compte à "
                                          "importer dans le dossier.")),
        0, 0, 1, 2);
    // The position in this list is also the index of the account in ofxrImport. The checks and the
    // import fetch the account by it, so the list must be neither sorted nor filtered.
    cbCpteSrce = ComboListe(gbFormatOFX, "cbCpteSrce", {}, false);
    AjouteChamp(go, 1, QStringLiteral("Compte &source du fichier OFX:"), cbCpteSrce);
    droite->addWidget(gbFormatOFX);
    droite->addStretch();
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    droite->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bParcourir, &QPushButton::clicked, this, [this] {
        ChoisitFichierOuvert(this, eNomfic, QStringLiteral("Importer un fichier QIF ou OFX de la banque"),
                             QStringLiteral("Fichier OFX (*.ofx);;Fichier QIF (*.qif)"), RepertoireImport());
    });
    // Fires for typed text as well as for a file chosen with the browse button, so both ways
    // update the format and the account list.
    connect(eNomfic, &QLineEdit::textChanged, this, [this] { eNomficChange(); });
    setHelpPage(bAide, QStringLiteral("Telem_import"));
    addExitCheck(cbDvse, [this] { ResoutComboDevise(cbDvse); });
}

void TfTelematiqueImport::showEvent(QShowEvent* evenement) {
    // Qt sends a show event each time the dialog is shown, and montre_ keeps the initialisation to
    // the first one. It cannot run in the constructor, because CodeCpte is assigned after it.
    if (!montre_) {
        montre_ = true;
        FormShow();
    }
    TfAncModale::showEvent(evenement);
}

void TfTelematiqueImport::FormShow() {
    RemplitComboDevises(cbDvse);
    CreeDmCompte();
    if (!w_RechCpteCode(CodeCpte))
        ErreurInterneAbort(QStringLiteral("TelematiqueImport"),
                           QStringLiteral("TfTelematiqueImport.FormShow"), 10, kCompteNonTrouve, {CodeCpte});
    const TableCompte& c = dmCompte->tCpte;
    // The currency and bank details are copied into members because the shared tCpte may have
    // moved by the time the file is read or OK is clicked.
    devise_ = c.Devise->AsString();
    codeBqe_ = c.Codebqe->AsString();
    guichet_ = c.Guichetbqe->AsString();
    num_ = c.Num->AsString();
    const QString lib = c.Lib->AsString();
    if (!w_RechDvseCode(devise_))
        ErreurInterneAbort(QStringLiteral("TelematiqueImport"),
                           QStringLiteral("TfTelematiqueImport.FormShow"), 10,
                           QStringLiteral("Devise '%s' non trouvée"), {devise_});
    const QString libDevise = dmDossier->tDevise.Lib->AsString();
    // The account's currency is only a proposal for a QIF file; verifieQIF replaces devise_ with
    // the one finally chosen.
    cbDvse->setEditText(libDevise);
    lCpte->setText(QStringLiteral("%1 (%2)").arg(lib, libDevise));
    eNomfic->clear();
    cbSeparDec->setEditText(SeparDecimalImport());
    cbSeparMilliers->setEditText(SeparMilliersImport());
    cbFormatDate->setEditText(FormatDateImport());
}

// The name alone decides the format: .OFX anywhere in the upper-cased text means OFX, so
// releve.Ofx qualifies, and everything else, an empty field included, is treated as QIF.
void TfTelematiqueImport::eNomficChange() {
    FichierOFX = eNomfic->text().toUpper().contains(QStringLiteral(".OFX"));
    if (FichierOFX)
        ListeCpteOFX();
    else
        cbCpteSrce->clear();
    gbFormatOFX->setVisible(FichierOFX);
    gbFormatQIF->setVisible(!FichierOFX);
}

void TfTelematiqueImport::ListeCpteOFX() {
    const QString nom = eNomfic->text().trimmed();
    // This runs at each change of the text, so a half-typed name that is not yet a file leaves
    // here, before anything is read.
    if (nom.isEmpty() || !QFileInfo(nom).isFile())
        return;
    cbCpteSrce->clear();
    ofxrImport.SetFileName(nom);
    bool lu = false;
    {
        SablierActif sablier;
        lu = ofxrImport.Execute();
    }
    // After a failed read the list stays empty, and verifieOFX then refuses the import because no
    // account is selected.
    if (!lu)
        return;
    int choisi = -1;
    for (int i = 0; i < ofxrImport.GetAccountCount(); ++i) {
        const ofx::TOFXAccount& a = ofxrImport.GetAccountByIndex(i);
        cbCpteSrce->addItem(TexteCompteOFX(a));
        // Preselects the first account whose bank, branch and number all equal those of the
        // destination. With three accounts of which the second matches, index 1 is selected; with
        // no match, index 0.
        if (choisi < 0 && a.CodeBanque == codeBqe_ && a.CodeGuichet == guichet_ && a.NumCompte == num_)
            choisi = i;
    }
    if (cbCpteSrce->count() > 0)
        cbCpteSrce->setCurrentIndex(choisi < 0 ? 0 : choisi);
}

// The checks that block the import come first: an account selected, at least one transaction,
// currencies known to the dossier. The questions follow, so the user is not asked to confirm an
// import that cannot be done. Returning false keeps the dialog open.
bool TfTelematiqueImport::verifieOFX() {
    if (cbCpteSrce->currentIndex() < 0) {
        RefuseChamp(this, cbCpteSrce,
                    QStringLiteral("Sélectionner le compte du fichier OFX pour lequel il faut importer les "
                                   "opérations bancaires"));
        return false;
    }
    const ofx::TOFXAccount& source = ofxrImport.GetAccountByIndex(cbCpteSrce->currentIndex());
    if (source.GetTransactionCount() == 0) {
        RefuseChamp(this, eNomfic,
                    QStringLiteral("Il n'y a aucune opération bancaire à importer à partir du compte "
                                   "sélectionné du fichier OFX"));
        return false;
    }
    // Holds a value only when a currency code is missing from the dossier, and stops the import
    // before anything is loaded.
    if (const std::optional<QString> inconnue = DeviseInconnueOFX(source)) {
        RefuseChamp(
            this, eNomfic,
            QStringLiteral("Une ou plusieurs opérations bancaires à importer utilisent le code devise "
                           "'%s' qui n'est pas défini dans le dossier. Veuillez créer ce code devise "
                           "dans la liste des devises du dossier avant de continuer."),
            {*inconnue});
        return false;
    }
    if (MsgQuestionFmt(this,
                       QStringLiteral("Confirmez-vous l'importation du compte '%s' du fichier '%s' dans le "
                                      "compte '%s' ?"),
                       {SourceCompteOFX(source), eNomfic->text().trimmed(), lCpte->text()}) != IDYES)
        return false;
    // The bank details are compared only when the file gives them in full; otherwise a difference
    // would mean nothing and no question is asked.
    if (CoordonneesCompletesOFX(source) &&
        (source.CodeBanque != codeBqe_ || source.CodeGuichet != guichet_ || source.NumCompte != num_) &&
        MsgQuestion(this,
                    QStringLiteral("Le compte de destination et le compte source du fichier OFX ont des "
                                   "coordonnées bancaires différentes. Voulez-vous continuer ?")) != IDYES) {
        cbCpteSrce->setFocus();
        return false;
    }
    return true;
}

// Besides checking the options, sets devise_ to the currency that the loader will use, so it has
// to run before ImporteFichier for a QIF file.
bool TfTelematiqueImport::verifieQIF() {
    if (cbDvse->currentText().trimmed().isEmpty()) {
        RefuseChamp(
            this, cbDvse,
            QStringLiteral("Sélectionner la devise à utiliser pour importer les opérations bancaires"));
        return false;
    }
    // With a comma for both, 1,234 could be read as either 1234 or 1.234.
    if (cbSeparDec->currentText() == cbSeparMilliers->currentText()) {
        RefuseChamp(this, cbSeparDec,
                    QStringLiteral("Le séparateur décimal et le séparateur des milliers doivent être "
                                   "différents"));
        return false;
    }
    const QString texte = cbDvse->currentText().trimmed();
    // The user may have typed a name or an abbreviation. The search places tDevise on the
    // currency, and its code is read from there just below.
    if (!w_RechDvseAbrevLib(texte))
        ErreurInterneAbort(QStringLiteral("TelematiqueImport"),
                           QStringLiteral("TfTelematiqueImport.bOKClick"), 100,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {texte});
    devise_ = dmDossier->tDevise.Code->AsString();
    return MsgQuestionFmt(
               this, QStringLiteral("Confirmez-vous l'importation du fichier '%s' dans le compte '%s' ?"),
               {eNomfic->text().trimmed(), lCpte->text()}) == IDYES;
}

void TfTelematiqueImport::bOKClick() {
    // Takes the focus off the field being edited before the entries are checked.
    bOK->setFocus();
    if (!validateFocusedField() || !VerifieFichierImport(this, eNomfic))
        return;
    if (!(FichierOFX ? verifieOFX() : verifieQIF()))
        return;
    // Lets the confirmation box disappear from the screen before the load starts.
    QApplication::processEvents();
    const int resultat = ImporteFichier();
    setFocus();
    // A negative result leaves the dialog open for another try. Zero still closes it as accepted,
    // and the caller then matches the account again.
    if (resultat >= 0)
        accept();
}

// Returns the loader's own result, or -1 in place of a standard exception, so that bOKClick has a
// single test for failure.
int TfTelematiqueImport::ImporteFichier() {
    try {
        // For OFX the account parsed by ListeCpteOFX is used and the file is not read again here.
        // For QIF the file is read now, with the formats chosen in the dialog.
        if (FichierOFX)
            return w_ChargeImpoperOFX(kTypimportTelematique, CodeCpte,
                                      ofxrImport.GetAccountByIndex(cbCpteSrce->currentIndex()));
        return w_ChargeImpoperQIF(eNomfic->text().trimmed(), kTypimportTelematique, CodeCpte, devise_,
                                  cbFormatDate->currentText(), cbSeparDec->currentText(),
                                  cbSeparMilliers->currentText(), cbControleFormat->isChecked());
    } catch (const std::exception&) {
        return -1;
    }
}

// Asks the question and explains its effect; it changes nothing itself, and the caller looks only
// at whether it was accepted.
TfTelematiqueConfValid::TfTelematiqueConfValid(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fTelematiqueConfValid"));
    setWindowTitle(QStringLiteral("Validation du rapprochement"));
    auto* principal = new QHBoxLayout(this);
    principal->addWidget(ImageAssistant(this));
    auto* droite = new QVBoxLayout;
    principal->addLayout(droite, 1);
    droite->addWidget(
        Texte(this, QStringLiteral("Confirmez vous la validation du rapprochement effectué ?"), true));
    droite->addWidget(
        Texte(this, QStringLiteral("Les opérations importées dans le module 'Banque en ligne' vont "
                                   "être enregistrées\ndans le compte de la façon suivante, en "
                                   "fonction de leur statut de rapprochement\nindiqué par les "
                                   "icones suivantes:")));
    auto* legende = new QGridLayout;
    // The legend uses the same pictures as the grid and sums up what w_ValideRapprImpoper does for
    // 'S', 'R' and 'N', so it has to follow any change made there.
    const std::pair<int, QString> lignes[] = {
        {kImageASaisir,
         QStringLiteral("Création des opérations bancaires dont aucune correspondance n'a été\n"
                        "trouvée")},
        {kImageRapprochee,
         QStringLiteral("Rapprochement des opérations dont la correspondance a été trouvée")},
        {kImageEnAttente, QStringLiteral("Les opérations en attente ne sont pas traitées")}};
    int r = 0;
    for (const auto& [image, texte] : lignes) {
        auto* icone = new QLabel(this);
        icone->setPixmap(ImageBouton(image).pixmap(16, 16));
        legende->addWidget(icone, r, 0, Qt::AlignTop);
        // The row number advances only here, after both cells are placed, so an icon and its text
        // share a line.
        legende->addWidget(Texte(this, texte), r++, 1);
    }
    droite->addLayout(legende);
    droite->addWidget(
        Texte(this, QStringLiteral("Les opérations traitées sont supprimées du module 'Banque en ligne'.")));
    droite->addWidget(Texte(this, QStringLiteral("Appuyez sur le bouton 'Oui' pour valider et lancer le "
                                                 "traitement d'enregistrement\ndu rapprochement effectué.")));
    droite->addStretch();
    QPushButton* bOui = Bouton(this, "bOui", QStringLiteral("&Oui"));
    QPushButton* bNon = Bouton(this, "bNon", QStringLiteral("&Non"));
    QPushButton* bAide = Bouton(this, "bAide", QStringLiteral("&Aide"));
    // Pressing Enter answers Yes.
    bOui->setDefault(true);
    addCancelButton(bNon);
    droite->addLayout(LigneBoutons({bOui, bNon, bAide}));
    connect(bOui, &QPushButton::clicked, this, &QDialog::accept);
    connect(bNon, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Telem_valider"));
}
