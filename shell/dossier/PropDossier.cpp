/*
 * Shows and edits the description of a dossier, and serves as the entry form for a new one;
 * ModeCreation, set before showing, decides which. FormShow loads the currencies, from the
 * application's own table or from the open dossier's, and fills the fields for an existing
 * dossier. OK checks the name and the currency, then goes either to CreeLeDossier or to
 * EnregistreFiche, and the window closes only when that succeeds. The statistics cost several
 * queries and a disk scan, so they are gathered only when their page is opened, as long as
 * StatsAFaire is set.
 */
#include "PropDossier.h"

#include "Aide.h"
#include "Boutons.h"
#include "CreeDossOpt.h"
#include "DossierOuvert.h"
#include "LdgrRes.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "base/Format.h"
#include "data/DataModule.h"
#include "data/TablePasswords.h"
#include "db/Errors.h"
#include "db/FrenchText.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dossier/CreeDossier.h"
#include "dossier/Devises.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("PropDossier");
const QString kFormatDate = QStringLiteral("dd/MM/yyyy");
const QString kFormatHeure = QStringLiteral("HH:mm:ss");
constexpr int kImageGeneral = 3, kImageProprietes = 4, kImageNotes = 18;
constexpr int kSonChangementPage = 3;

QLineEdit* Saisie(QWidget* parent, const char* nom, int longueur) {
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QString::fromLatin1(nom));
    champ->setMaxLength(longueur);
    return champ;
}

// An edit whose text is always in upper case, whether typed or set.
QLineEdit* ChampMajuscules(QWidget* parent, const char* nom, int longueur) {
    QLineEdit* champ = Saisie(parent, nom, longueur);
    QObject::connect(champ, &QLineEdit::textChanged, champ, [champ](const QString& texte) {
        const QString majuscules = texte.toUpper();
        // Setting the text below emits textChanged again; this test ends that second pass, as the
        // text is then already in upper case.
        if (majuscules == texte)
            return;
        // setText sends the cursor to the end, so its place is kept and restored; otherwise typing
        // in the middle of a word would jump after each letter.
        const int curseur = champ->cursorPosition();
        champ->setText(majuscules);
        champ->setCursorPosition(curseur);
    });
    return champ;
}

// A field about as wide as that many typical characters.
void LargeurEnCaracteres(QLineEdit* champ, int caracteres) {
    // Half the width of an "M" stands for a typical character, and 16 pixels cover the frame and
    // margins. With an "M" of 12 pixels, 7 characters give 12 * 7 / 2 + 16 = 58 pixels.
    champ->setFixedWidth(champ->fontMetrics().horizontalAdvance(QLatin1Char('M')) * caracteres / 2 + 16);
}

QLabel* Valeur(QWidget* parent, const char* nom) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(nom));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// "h heures " when there are whole hours, followed by "m minutes" when there are minutes left.
QString DureeEnTexte(qint64 minutes) {
    QString texte;
    // 125 minutes give "2 heures 5 minutes" and 45 give "45 minutes". Zero gives an empty text,
    // which is why the average under one minute is worded apart by the caller.
    if (minutes / 60 > 0)
        texte = base::Format(QStringLiteral("%d heures "), {minutes / 60});
    if (minutes % 60 > 0)
        texte += base::Format(QStringLiteral("%d minutes"), {minutes % 60});
    return texte;
}

// Counts the rows of a table of the open dossier. The name is joined to the SQL text as it is, so
// it must be a fixed table name and not something the user typed.
qint64 NombreDeLignes(const QString& table) {
    db::Query qStats;
    qStats.SetDatabaseName(dbnLedgora);
    qStats.SetSQL({QStringLiteral("select count(*) from ") + table});
    qStats.Open();
    return qStats.Fields(0).AsLargeInt();
}

QString Nombre(qint64 valeur) {
    // The count is passed as a double because the "n" conversion formats floating-point values;
    // ".0" drops the decimals.
    return base::Format(QStringLiteral("%.0n"), {double(valeur)});
}

// Writes the notes into the record of a dossier that is not open.
void EcritNotesDossier(const QString& rep, const QString& notes) {
    db::Session& session = db::Session::instance();
    // The table password may already be in the session for another use. It is added only when
    // absent and taken away only if it was added here, so the other use does not lose it.
    const bool ajoute = !session.HasPassword(MotPasseTables1());
    if (ajoute)
        session.AddPassword(MotPasseTables1());
    // Runs on an exception as well. The guard is declared before fiche, so fiche is destroyed
    // first and the database is closed after its table; the password goes last.
    const auto fin = qScopeGuard([&session, &rep, ajoute] {
        session.CloseDatabase(rep);
        if (ajoute)
            session.RemovePassword(MotPasseTables1());
    });
    TableDossier fiche;
    fiche.SetDatabaseName(rep);
    fiche.Open();
    fiche.First();
    fiche.Edit();
    fiche.Rmq->SetAsString(notes);
    fiche.Post();
}

} // namespace

TfPropDossier::TfPropDossier(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fPropDossier"));
    setWindowTitle(QStringLiteral("Propriétés du dossier"));

    pcDossier = new QTabWidget(this);
    pcDossier->setObjectName(QStringLiteral("pcDossier"));

    // The page "Général".
    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    gbDescription = new QGroupBox(QStringLiteral("Description"), tsGeneral);
    eNom = Saisie(gbDescription, "eNom", 30);
    ePrenom = Saisie(gbDescription, "ePrenom", 30);
    eLib = Saisie(gbDescription, "eLib", 80);
    cbDvse = new QComboBox(gbDescription);
    cbDvse->setObjectName(QStringLiteral("cbDvse"));
    // The user may type an abbreviation or a label instead of choosing one. NoInsert keeps typed
    // text from joining the list when Enter is pressed.
    cbDvse->setEditable(true);
    cbDvse->setInsertPolicy(QComboBox::NoInsert);
    auto* description = new QFormLayout(gbDescription);
    description->addRow(QStringLiteral("&Nom:"), eNom);
    description->addRow(QStringLiteral("&Prénom:"), ePrenom);
    description->addRow(QStringLiteral("&Libellé:"), eLib);
    description->addRow(QStringLiteral("&Devise:"), cbDvse);

    gbAdresse = new QGroupBox(QStringLiteral("Adresse"), tsGeneral);
    eAdr1 = Saisie(gbAdresse, "eAdr1", 40);
    eAdr2 = Saisie(gbAdresse, "eAdr2", 40);
    eAdr3 = Saisie(gbAdresse, "eAdr3", 40);
    eCp = ChampMajuscules(gbAdresse, "eCp", 5);
    eVille = ChampMajuscules(gbAdresse, "eVille", 35);
    eTel = ChampMajuscules(gbAdresse, "eTel", 15);
    LargeurEnCaracteres(eCp, 7);
    LargeurEnCaracteres(eTel, 17);
    // These labels are built by hand because a form row that holds a layout gets no buddy of its
    // own; without setBuddy their shortcuts would lead nowhere.
    auto* lVille = new QLabel(QStringLiteral("&Ville:"), gbAdresse);
    lVille->setBuddy(eVille);
    auto* ligneVille = new QHBoxLayout;
    ligneVille->addWidget(eCp);
    ligneVille->addSpacing(8);
    ligneVille->addWidget(lVille);
    ligneVille->addWidget(eVille, 1);
    auto* lCp = new QLabel(QStringLiteral("&Code postal:"), gbAdresse);
    lCp->setBuddy(eCp);
    auto* adresse = new QFormLayout(gbAdresse);
    adresse->addRow(QStringLiteral("&Adresse:"), eAdr1);
    adresse->addRow(QString(), eAdr2);
    adresse->addRow(QString(), eAdr3);
    adresse->addRow(lCp, ligneVille);
    adresse->addRow(QStringLiteral("&Téléphone:"), eTel);

    auto* general = new QVBoxLayout(tsGeneral);
    general->addWidget(gbDescription);
    general->addWidget(gbAdresse);
    general->addStretch();

    // The page "Informations".
    tsDetails = new QWidget;
    tsDetails->setObjectName(QStringLiteral("tsDetails"));
    auto* gbRepertoire = new QGroupBox(QStringLiteral("Répertoire et création"), tsDetails);
    lCreation = Valeur(gbRepertoire, "lCreation");
    lId = Valeur(gbRepertoire, "lId");
    lRep = Valeur(gbRepertoire, "lRep");
    lRep->setWordWrap(true);
    auto* repertoire = new QFormLayout(gbRepertoire);
    repertoire->addRow(lCreation);
    repertoire->addRow(QStringLiteral("Identifiant:"), lId);
    repertoire->addRow(QStringLiteral("Répertoire:"), lRep);

    auto* gbStatistiques = new QGroupBox(QStringLiteral("Statistiques"), tsDetails);
    auto* statistiques = new QFormLayout(gbStatistiques);
    // Adds one row to the form and returns its value label, which stays empty until
    // RemplitInformations fills it.
    const auto statistique = [gbStatistiques, statistiques](const char* nom, const QString& libelle) {
        QLabel* valeur = Valeur(gbStatistiques, nom);
        statistiques->addRow(libelle, valeur);
        return valeur;
    };
    lNbCptes = statistique("lNbCptes", QStringLiteral("Nombre de comptes:"));
    lNbOper = statistique("lNbOper", QStringLiteral("Nombre total d'opérations:"));
    lNbVentil = statistique("lNbVentil", QStringLiteral("Nombre total de lignes de ventilation:"));
    lNbViremnts = statistique("lNbViremnts", QStringLiteral("Nombre total de virements:"));
    lNbRub = statistique("lNbRub", QStringLiteral("Nombre de rubriques:"));
    lDtDernOuv = statistique("lDtDernOuv", QStringLiteral("Date dernière ouverture du dossier:"));
    lTpsTotOuv = statistique("lTpsTotOuv", QStringLiteral("Temps total d'ouverture du dossier:"));
    lNbOuv = statistique("lNbOuv", QStringLiteral("Nombre d'ouvertures du dossier:"));
    lTpsMoyOuv = statistique("lTpsMoyOuv", QStringLiteral("Temps moyen d'ouverture du dossier:"));
    lPlaceDisque = statistique("lPlaceDisque", QStringLiteral("Place occupée sur le disque:"));

    auto* gbSauvegarde = new QGroupBox(QStringLiteral("Sauvegarde"), tsDetails);
    lDernSvg = Valeur(gbSauvegarde, "lDernSvg");
    lNoDernSvg = Valeur(gbSauvegarde, "lNoDernSvg");
    auto* sauvegarde = new QVBoxLayout(gbSauvegarde);
    sauvegarde->addWidget(lDernSvg);
    sauvegarde->addWidget(lNoDernSvg);

    auto* details = new QVBoxLayout(tsDetails);
    details->addWidget(gbRepertoire);
    details->addWidget(gbStatistiques);
    details->addWidget(gbSauvegarde);
    details->addStretch();

    // The page "Notes".
    tsNotes = new QWidget;
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    mRmq = new QPlainTextEdit(tsNotes);
    mRmq->setObjectName(QStringLiteral("mRmq"));
    mRmq->setLineWrapMode(QPlainTextEdit::NoWrap);
    mRmq->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mRmq->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* lNotes = new QLabel(QStringLiteral("&Notes:"), tsNotes);
    lNotes->setBuddy(mRmq);
    auto* notes = new QVBoxLayout(tsNotes);
    notes->addWidget(lNotes);
    notes->addWidget(mRmq, 1);

    pcDossier->addTab(tsGeneral, ImageBouton(kImageGeneral), QStringLiteral("Général"));
    pcDossier->addTab(tsDetails, ImageBouton(kImageProprietes), QStringLiteral("Informations"));
    pcDossier->addTab(tsNotes, ImageBouton(kImageNotes), QStringLiteral("Notes"));

    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    QHBoxLayout* boutons = LigneBoutons({bOK, bAnnuler, bAide});

    // Wide enough for the longest label and for the information page, whichever page shows.
    eLib->setMinimumWidth(eLib->fontMetrics().averageCharWidth() * 54);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pcDossier, 1);
    disposition->addLayout(boutons);

    // The page tabs come first by creation; naming them here would pull the pages' fields along.
    QWidget* ordre[] = {eNom, ePrenom, eLib, cbDvse, eAdr1, eAdr2,    eAdr3,
                        eCp,  eVille,  eTel, mRmq,   bOK,   bAnnuler, bAide};
    for (size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);

    // Runs cbDvseExit when the user leaves the currency box, turning the typed text into a known
    // label or into nothing.
    addExitCheck(cbDvse, [this] { cbDvseExit(); });
    connect(pcDossier, &QTabWidget::currentChanged, this,
            [this](int page) { SignaleErreurs(this, [this, page] { pcDossierChange(page); }); });
    // Errors thrown while creating or saving are reported here, and the window stays open with its
    // entries.
    connect(bOK, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { bOKClick(); }); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Handled by a method, not tied to one page as in the other windows, because the help page
    // depends on ModeCreation.
    connect(bAide, &QPushButton::clicked, this, &TfPropDossier::bAideClick);
}

void TfPropDossier::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (evenement->spontaneous())
        return;
    // A window that cannot show its dossier is abandoned.
    if (!SignaleErreurs(this, [this] { FormShow(); }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Loads the window for its mode. The order matters: the currency table must be chosen and listed
// before the dossier's own currency is looked up in it.
void TfPropDossier::FormShow() {
    cbDvse->clear();
    cbDvse->setEditText(QString());
    if (ModeCreation) {
        // Closed first in case an earlier showing left it open, since the database name is set on
        // a closed table. A new dossier has no tables yet, hence the application's own currency
        // table.
        tDeviseBin.Close();
        tDeviseBin.SetDatabaseName(RepApplication());
        tDeviseBin.Open();
        TableDevises = &tDeviseBin;
    } else {
        // TableDevises only points at a table owned elsewhere, here the open dossier's; that
        // dossier must stay open as long as the window uses it.
        TableDevises = &DossierOuvertSurFiche(kModule, QStringLiteral("TfPropDossier.FormShow")).tDevise;
    }
    QStringList devises;
    // This leaves the table at its end. Later readers must search for a row before taking a field
    // from it.
    for (TableDevises->First(); !TableDevises->Eof(); TableDevises->Next())
        devises << TableDevises->FieldByName(QStringLiteral("Lib")).AsString();
    std::sort(devises.begin(), devises.end(),
              [](const QString& a, const QString& b) { return db::FrenchCompare(a, b, false) < 0; });
    cbDvse->addItems(devises);
    // Adding items to an empty combo box selects the first one. Without this reset, a new dossier
    // would be offered a currency nobody chose.
    cbDvse->setCurrentIndex(-1);
    cbDvse->setEditText(QString());

    {
        // With the signals blocked, returning to the first page neither plays the page sound nor
        // sets off the statistics.
        const QSignalBlocker sansSon(pcDossier);
        pcDossier->setCurrentWidget(tsGeneral);
    }
    eNom->setFocus();

    if (ModeCreation) {
        // Hidden and out of reach: Ctrl+Tab and the tab bar's own keys only skip disabled pages.
        const int details = pcDossier->indexOf(tsDetails);
        pcDossier->setTabVisible(details, false);
        pcDossier->setTabEnabled(details, false);
        setWindowTitle(QStringLiteral("Nouveau dossier"));
        return;
    }
    // The record was placed on its row by DossierOuvertSurFiche above; the loop over the
    // currencies moved only the currency table.
    const TableDossier& fiche = dmDossier->tDossier;
    const std::pair<QLineEdit*, const Champ*> champs[] = {
        {eNom, &fiche.Nom},   {ePrenom, &fiche.Prenom}, {eLib, &fiche.Lib},
        {eAdr1, &fiche.Adr1}, {eAdr2, &fiche.Adr2},     {eAdr3, &fiche.Adr3},
        {eCp, &fiche.Cp},     {eVille, &fiche.Ville},   {eTel, &fiche.Tel}};
    for (const auto& [champ, valeur] : champs)
        champ->setText((*valeur)->AsString());
    mRmq->setPlainText(fiche.Rmq->AsString());
    const QString devise = fiche.Devise->AsString();
    // The record holds the currency's code while the box shows its label. The search leaves the
    // table on the matching row, which the read below depends on, so a code that is not found must
    // not get past this call.
    if (!w_RechDvseCode(devise, TableDevises))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropDossier.FormShow"), 90,
                           QStringLiteral("Devise '%s' non trouvée"), {devise});
    cbDvse->setEditText(TableDevises->FieldByName(QStringLiteral("Lib")).AsString());
}

void TfPropDossier::cbDvseExit() {
    const QString texte = cbDvse->currentText().trimmed();
    cbDvse->setEditText(texte);
    // TableDevises is null until FormShow has run, and there is nothing to search for in an empty
    // text.
    if (texte.isEmpty() || !TableDevises)
        return;
    // Accepts an abbreviation or a label and shows the label of the row found: if a row has the
    // abbreviation "EUR" and the label "Euro", typing "EUR" leaves "Euro". An unknown text is
    // erased, and bOKClick then refuses the empty box.
    cbDvse->setEditText(w_RechDvseAbrevLib(texte, TableDevises)
                            ? TableDevises->FieldByName(QStringLiteral("Lib")).AsString()
                            : QString());
}

void TfPropDossier::pcDossierChange(int page) {
    w_JoueSon(kSonChangementPage);
    // A new dossier has no information to show (and no open dossier to read them from).
    if (page == pcDossier->indexOf(tsDetails) && StatsAFaire && !ModeCreation && dmDossier)
        RemplitInformations();
}

// Checks the entries common to both modes, then hands the trimmed name and the currency code to
// the method that creates or saves.
void TfPropDossier::bOKClick() {
    // Pressing Enter can trigger OK while a field still has the focus, so its exit check is run
    // first; a refusal stops here.
    if (!validateFocusedField())
        return;
    const QString nom = eNom->text().trimmed();
    if (nom.isEmpty()) {
        MsgErreur(this, QStringLiteral("Le nom de l'utilisateur du dossier est obligatoire"));
        eNom->setFocus();
        return;
    }
    const QString texteDevise = cbDvse->currentText().trimmed();
    if (texteDevise.isEmpty()) {
        MsgAvertissement(this, QStringLiteral("Vous devez saisir une devise"));
        cbDvse->setFocus();
        return;
    }
    // The exit check has already replaced unknown currencies by nothing, so a failure here is an
    // internal error and not a typing mistake. The search is also needed to put the table on the
    // row whose code is read next.
    if (!w_RechDvseAbrevLib(texteDevise, TableDevises))
        ErreurInterneAbort(kModule, QStringLiteral("TfPropDossier.bOKClick"), 50,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {texteDevise});
    const QString devise = TableDevises->FieldByName(QStringLiteral("Code")).AsString();
    if (ModeCreation)
        CreeLeDossier(nom, devise);
    else
        EnregistreFiche(nom, devise);
}

// Asks for the creation options, makes the dossier, then adds the notes. Cancelling the options
// returns to this window with nothing created.
void TfPropDossier::CreeLeDossier(const QString& nom, const QString& devise) {
    QStringList dossiers;
    QString source;
    CopiesDossier copies;
    // The false leaves out compressed dossiers, which cannot serve as a reference. With none to
    // offer, the options window is skipped and the new dossier starts with an empty source and no
    // copies.
    if (w_ListeDossiers(RepDossiers(), dossiers, false) > 0) {
        TfCreeDossOpt options(this);
        options.ListeDossiers = dossiers;
        // Set off from this window so that both can be seen: from (200, 150) the options open at
        // (300, 250).
        options.PlaceA(pos() + QPoint(100, 100));
        if (options.exec() != QDialog::Accepted)
            return;
        source = options.DossierSource;
        // The flags are matched by position. They are all of the same type, so the compiler would
        // not notice two of them swapped.
        copies = {options.CopieRub,    options.CopieTiers,  options.CopieBqe,     options.CopieDvse,
                  options.CopiePaimnt, options.CopieClasse, options.CopieClasseur};
    }
    // The window stays in sight, closed to input, while the dossier is made; it keeps what was typed
    // when the creation fails.
    setEnabled(false);
    {
        // Its block ends before the error message below, so the window accepts input again by
        // then. It also does so when an exception other than the engine's passes through to
        // bOKClick's caller.
        const auto reactive = qScopeGuard([this] { setEnabled(true); });
        try {
            CheminCree =
                w_CreeDossier(nom, ePrenom->text(), eLib->text(), eAdr1->text(), eAdr2->text(), eAdr3->text(),
                              eCp->text(), eVille->text(), eTel->text(), devise, source, copies);
        } catch (const db::EDBEngineError& erreur) {
            // A reference dossier that cannot be read: said like any failed creation, the engine's
            // text on standard error.
            NoteErreurMoteur(erreur);
            // An empty path is the single sign of failure: it brings an engine error to the same
            // message as a creation that returned no path.
            CheminCree.clear();
        }
    }
    if (CheminCree.isEmpty()) {
        MsgErreur(this, QStringLiteral("Une erreur inattendue est survenue pendant la création du dossier."));
        return;
    }
    const QString notes = mRmq->toPlainText();
    if (!notes.isEmpty())
        SignaleErreurs(this, [this, &notes] { EcritNotesDossier(CheminCree, notes); });
    accept();
}

// Writes the fields into the open dossier's record as one edit: either Post stores them together
// or Cancel drops them.
void TfPropDossier::EnregistreFiche(const QString& nom, const QString& devise) {
    TableDossier& fiche = DossierOuvertSurFiche(kModule, QStringLiteral("TfPropDossier.bOKClick")).tDossier;
    fiche.Edit();
    try {
        fiche.Nom->SetAsString(nom);
        // Must name the same fields as the table in FormShow, apart from the name, which bOKClick
        // has already trimmed and checked.
        const std::pair<const Champ*, QLineEdit*> champs[] = {
            {&fiche.Prenom, ePrenom}, {&fiche.Lib, eLib}, {&fiche.Adr1, eAdr1},   {&fiche.Adr2, eAdr2},
            {&fiche.Adr3, eAdr3},     {&fiche.Cp, eCp},   {&fiche.Ville, eVille}, {&fiche.Tel, eTel}};
        for (const auto& [champ, edit] : champs)
            (*champ)->SetAsString(edit->text().trimmed());
        fiche.Rmq->SetAsString(mRmq->toPlainText());
        fiche.Devise->SetAsString(devise);
        fiche.Post();
    } catch (...) {
        // Otherwise the shared record would stay in edit mode with half of the new values. The
        // error goes on to the caller, so accept() is not reached.
        fiche.Cancel();
        throw;
    }
    accept();
}

// Fills the information page from the record, five row counts and the size of the folder, moving
// the wait window through nine steps.
void TfPropDossier::RemplitInformations() {
    TdmDossier& dossier = DossierOuvertSurFiche(kModule, QStringLiteral("TfPropDossier.RemplitInformations"));
    const TableDossier& fiche = dossier.tDossier;
    OuvreWaitDlg(NomApplication(), QStringLiteral("Récupérations des informations en cours..."), 9);
    // Closes the wait window on every way out, including a query that throws.
    const auto fermeAttente = qScopeGuard([] { FermeWaitDlg(); });
    // Taken once, so the days since the backup and the length of the session are measured from the
    // same moment.
    const QDateTime maintenant = MaintenantDossier();

    lRep->setText(dossier.CheminDossier);
    const QDateTime creation = fiche.DtCreat->AsDateTime();
    lCreation->setText(base::Format(
        QStringLiteral("Dossier créé le %s à %s (V%s)"),
        {creation.toString(kFormatDate), creation.toString(kFormatHeure), fiche.Ver->AsString()}));
    lId->setText(fiche.ID->AsString());

    if (!fiche.DtSvg->IsNull()) {
        const QDateTime svg = fiche.DtSvg->AsDateTime();
        lDernSvg->setText(
            base::Format(QStringLiteral("Dernière sauvegarde effectuée le %s à %s soit depuis %d jours."),
                         {svg.toString(kFormatDate), svg.toString(kFormatHeure),
                          NbJours(svg.date(), maintenant.date()) - 1}));
        lNoDernSvg->setText(base::Format(QStringLiteral("Numéro de la dernière sauvegarde : %.4d"),
                                         {fiche.NbSvg->AsInteger()}));
    } else {
        lDernSvg->setText(QStringLiteral("Aucune sauvegarde de ce dossier n'a été effectuée."));
        lNoDernSvg->clear();
    }
    PositionWaitDlg(1);

    const std::pair<QLabel*, const char*> comptages[] = {{lNbCptes, "Compte"},
                                                         {lNbOper, "Ecri"},
                                                         {lNbVentil, "Ventil"},
                                                         {lNbViremnts, "Viremnt"},
                                                         {lNbRub, "Rubrique"}};
    // The five counts take steps 2 to 6, and the fixed steps 7, 8 and 9 follow. Another table in
    // the list would mean raising those numbers and the total of 9 given when the wait window
    // opens.
    int etape = 2;
    for (const auto& [label, table] : comptages) {
        label->setText(Nombre(NombreDeLignes(QString::fromLatin1(table))));
        PositionWaitDlg(etape++);
    }

    if (fiche.DtModif->IsNull()) {
        lDtDernOuv->clear();
    } else {
        const QDateTime modif = fiche.DtModif->AsDateTime();
        lDtDernOuv->setText(modif.toString(kFormatDate) + QLatin1Char(' ') + modif.toString(kFormatHeure));
    }

    // Whole minutes since the dossier was opened: from 09:00:00 to 10:35:40 is 5740 seconds, so
    // 95. A clock set back during the session would give a negative time, which counts as zero.
    const qint64 seance = qMax<qint64>(0, dossier.HeureOuverture.secsTo(maintenant) / 60);
    // The stored total does not include the session in progress, so that is added for display
    // only; nothing is written to the record. With 300 stored and 95 now, 395 shows as "6 heures
    // 35 minutes".
    const qint64 total = fiche.TmpOuv->AsLargeInt() + seance;
    lTpsTotOuv->setText(DureeEnTexte(total));
    const qint64 nbOuv = fiche.NbOuv->AsLargeInt();
    lNbOuv->setText(QString::number(nbOuv));
    PositionWaitDlg(7);
    // Guards the division below. The average is rounded down: 395 minutes over 10 openings give
    // 39, and less than one minute gets its own wording in place of an empty text.
    if (nbOuv > 0) {
        const qint64 moyenne = total / nbOuv;
        lTpsMoyOuv->setText(moyenne >= 1 ? DureeEnTexte(moyenne) : QStringLiteral("Inférieur à 1 minute"));
        PositionWaitDlg(8);
    } else {
        lTpsMoyOuv->clear();
        // Without a recorded opening the total has no meaning either, so the text set above is
        // removed.
        lTpsTotOuv->clear();
    }

    // The same size is shown twice, in bytes and in units of 1024 * 1024 = 1048576 bytes: 1572864
    // bytes make 1.5.
    const qint64 taille = TailleFichiersRep(dossier.CheminDossier);
    lPlaceDisque->setText(
        base::Format(QStringLiteral("%.0n octets (%.2n Mo)"), {double(taille), double(taille) / 1048576.0}));
    PositionWaitDlg(9);

    // Cleared only once everything is filled in: if a step above throws, the flag stays set and
    // the next visit to the page tries again.
    StatsAFaire = false;
    // The wait window closes when this method returns, so the pause keeps its last step in sight
    // for 0.3 seconds. It blocks the interface meanwhile.
    QThread::msleep(300);
}

void TfPropDossier::bAideClick() const {
    AfficheAidePage(ModeCreation ? QStringLiteral("Doss_creation") : QStringLiteral("Doss_prop"));
}
