/*
 * Runs the entry dialog for a bank operation or a transfer between two accounts. FormShow builds
 * the record Ecri (blank, existing, copied or taken from a model) and AfficheEcri writes it to the
 * widgets; on OK, ControleSaisie reads them back through RecupereEcri and checks them before
 * EnregistreEcri saves. A refusal throws base::EAbort, which ends the action before the save. The
 * w_Rech... lookups position shared tables such as dmCompte->tCpte, and the code then reads the
 * row found, so a read must follow its own lookup with no other in between. cbVentilTag holds the
 * code of the single category shown in cbVentil, and 0 stands for none or for a split.
 */
#include "AncEcri.h"

#include "AjustVentil.h"
#include "Calculatrice.h"
#include "Calendrier.h"
#include "Choix.h"
#include "LdgrRes.h"
#include "ListeModel.h"
#include "SignaleErreurs.h"
#include "Sons.h"
#include "Ventil.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/NumberMask.h"
#include "data/Codes.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/DmEcri.h"
#include "data/DmPaiement.h"
#include "data/DmRubrique.h"
#include "data/DmTiers.h"
#include "db/Query.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/Ecri.h"
#include "ecri/EcriModel.h"
#include "ecri/LibEcri.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/LibCpte.h"
#include "libs/LibPaimnt.h"
#include "libs/LibRub.h"
#include "libs/LibTier.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("AncEcri");
const QString kCompteNonTrouve = QStringLiteral("Problème de recherche (Compte.db):\r\nCompte %d non trouvé");
const QString kCompteLibNonTrouve =
    QStringLiteral("Problème de recherche (Compte.db):\r\nCompte '%s' non trouvé (Lib/Abrev)");
// Shown in cbVentil in place of a category when there are several split lines. cbVentilExit and
// VentilSansSortie compare the text with it, so that it is not looked up as a category name.
const QString kVentilation = QStringLiteral("(Ventilation)");
const QString kFormatMontant = QStringLiteral("###,###,###,###,##0.00");
const QString kSaisirCompte = QStringLiteral("Vous devez saisir un compte");
const QString kSaisirDevise = QStringLiteral("Vous devez saisir une devise");
const QString kRubNonAffectable =
    QStringLiteral("La rubrique '%s' n'est pas affectable. Utiliser une sous rubrique ou une autre rubrique");

constexpr int kSonValider = 1;
constexpr int kSonOnglet = 3;
constexpr int kSonSurgissant = 7;

// The labels of a one-column statement, in its order.
QStringList Libelles(const QString& Sql) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({Sql});
    q.Open();
    QStringList libelles;
    for (q.First(); !q.Eof(); q.Next())
        libelles << q.Fields(0).AsString();
    q.Close();
    return libelles;
}

// Refills a combo box, keeping its text.
void Remplit(QComboBox* Combo, const QStringList& Libelles) {
    // Clearing the combo and adding items both change the edit text (the first item would become
    // current), so what the user typed is saved before and put back after.
    const QString texte = Combo->currentText();
    Combo->clear();
    Combo->addItems(Libelles);
    Combo->setEditText(texte);
}

QComboBox* ListeSaisie(QWidget* parent, const char* nom, int longueurMax = 0) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(nom));
    combo->setEditable(true);
    // Pressing Enter must not add the typed text to the list, and the default completer is removed
    // so that typing is left as it is. The exit handlers turn the text into a known label instead.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    if (longueurMax > 0)
        combo->lineEdit()->setMaxLength(longueurMax);
    return combo;
}

QToolButton* BoutonImage(QWidget* parent, const char* nom, int image, const QString& conseil) {
    auto* bouton = new QToolButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    // Without focus of its own, the button leaves the cursor in the field being edited when
    // clicked, so a click does not by itself count as leaving that field.
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setAutoRaise(true);
    bouton->setToolTip(conseil);
    bouton->setAccessibleName(conseil);
    // The icon is optional: with no resources loaded, or an image number past the end of the list,
    // the button still works and is described by its tooltip and accessible name.
    if (dmLdgrRes() && image < dmLdgrRes()->ilBoutons.size())
        bouton->setIcon(dmLdgrRes()->ilBoutons.at(image));
    return bouton;
}

QLabel* Etiquette(QWidget* parent, const QString& texte, QWidget* buddy) {
    auto* etiquette = new QLabel(texte, parent);
    // The buddy makes the label's & shortcut move the focus to the field.
    etiquette->setBuddy(buddy);
    return etiquette;
}

// The account code of a combo's text among the bank accounts (label, else abbreviation).
int CodeCompteListe(const QComboBox* Combo, const QString& Routine, int Etape, bool& Verrouille) {
    const QString texte = Combo->currentText().trimmed();
    // The lookup leaves tCpte on the account found, and both the lock flag and the code are read
    // from that row. The error call must not return here, otherwise the values of an unrelated row
    // would be used.
    if (!w_RechCpteAbrevLib(texte, 1))
        ErreurInterneAbort(kModule, Routine, Etape, kCompteLibNonTrouve, {texte});
    Verrouille = dmCompte->tCpte.Verrouille->AsInteger() >= 1;
    return dmCompte->tCpte.Code->AsInteger();
}

// A reconciliation date read back from its box: an existing one kept, today for a new tick.
std::optional<QDate> DatePointage(const QCheckBox* Case, bool Existe, const std::optional<QDate>& Actuelle) {
    if (!Case->isChecked())
        return std::nullopt;
    // An existing operation reconciled on 3 March keeps that date when saved again. A box ticked
    // on a new operation, or on one that had no date, gets today's date, and an unticked box
    // removes the date.
    if (Existe && Actuelle)
        return Actuelle;
    return Aujourdhui();
}

} // namespace

TfAncEcri::TfAncEcri(QWidget* parent) : TfAncModale(parent) {
    construit();
}

TfAncEcri::~TfAncEcri() = default;

void TfAncEcri::construit() {
    principal = new QVBoxLayout(this);

    pcEcri = new QTabBar(this);
    pcEcri->setObjectName(QStringLiteral("pcEcri"));
    pcEcri->setAccessibleName(QStringLiteral("Genre d'opération"));
    pcEcri->setFocusPolicy(Qt::NoFocus);
    // QList::value gives an empty icon for a number outside the list, so the tabs need no range
    // check; a null pointer here means that no resources are loaded.
    const QList<QIcon>* images = dmLdgrRes() ? &dmLdgrRes()->ilBoutons : nullptr;
    pcEcri->addTab(images ? images->value(31) : QIcon(), QStringLiteral("Opération bancaire"));
    pcEcri->addTab(images ? images->value(23) : QIcon(), QStringLiteral("Virement de compte à compte"));
    principal->addWidget(pcEcri);

    auto* cadre = new QGroupBox(this);
    grille = new QGridLayout(cadre);
    principal->addWidget(cadre);

    cbCpteDeb = ListeSaisie(cadre, "cbCpteDeb", 80);
    cbCpteCred = ListeSaisie(cadre, "cbCpteCred", 80);
    cbTiers = ListeSaisie(cadre, "cbTiers", 80);
    sdeDt = new TKlevDateEdit(cadre);
    sdeDt->setObjectName(QStringLiteral("sdeDt"));
    sdeDt->SetDateKind(sdkDDMMYYYY);
    sdeDt->SetCheckDate(true);
    sdeDt->SetNullAllowed(false);
    sdeDt->SetClock(Aujourdhui);
    cbPaimnt = ListeSaisie(cadre, "cbPaimnt", 20);
    cbDvse = ListeSaisie(cadre, "cbDvse", 30);
    sneDeb = new TKlevNumericEdit(cadre);
    sneDeb->setObjectName(QStringLiteral("sneDeb"));
    sneCred = new TKlevNumericEdit(cadre);
    sneCred->setObjectName(QStringLiteral("sneCred"));
    for (TKlevNumericEdit* montant : {sneDeb, sneCred}) {
        montant->SetAlignment(Qt::AlignRight);
        montant->SetNullAllowed(false);
        montant->SetDisplayFormat(kFormatMontant);
    }
    cbVentil = ListeSaisie(cadre, "cbVentil", 80);
    cbVentil->setMaxVisibleItems(10);
    mNature = new QPlainTextEdit(cadre);
    mNature->setObjectName(QStringLiteral("mNature"));
    // Tab moves on to the next field instead of inserting a tab character, which keeps the
    // comments within the keyboard order set below.
    mNature->setTabChangesFocus(true);
    mNature->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mNature->setFixedHeight(60);
    cbPointDeb = new QCheckBox(QStringLiteral("&Opération rapprochée (enregistrée par la banque)"), cadre);
    cbPointDeb->setObjectName(QStringLiteral("cbPointDeb"));
    cbPointCred = new QCheckBox(QStringLiteral("Virement r&approché dans le compte de crédit"), cadre);
    cbPointCred->setObjectName(QStringLiteral("cbPointCred"));

    bbTiers1 = BoutonImage(cadre, "bbTiers1", 9, QStringLiteral("Liste des tiers"));
    bbCalendrier1 = BoutonImage(cadre, "bbCalendrier1", 55, QStringLiteral("Calendrier"));
    bbTxDvse1 = BoutonImage(cadre, "bbTxDvse1", 65, QStringLiteral("Taux devise"));
    bbCalculatrice = BoutonImage(cadre, "bbCalculatrice", 10, QStringLiteral("Calculatrice"));
    bbVentiler1 = BoutonImage(cadre, "bbVentiler1", 19, QStringLiteral("Ventiler sur plusieurs rubrique"));
    // Reached from the keyboard too: splitting is part of fast entry.
    bbVentiler1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    bbVentiler1->setToolTip(QStringLiteral("Ventiler sur plusieurs rubrique (Ctrl+Maj+V)"));
    bbSupprVentil = BoutonImage(cadre, "bbSupprVentil", 70, QStringLiteral("Supprimer la ventilation"));
    tbxbLibAuto = BoutonImage(cadre, "tbxbLibAuto", 97, QStringLiteral("Libellé automatique"));
    tbxbLibAuto->setPopupMode(QToolButton::InstantPopup);
    iDebVerr = new QLabel(cadre);
    iCredVerr = new QLabel(cadre);
    // Both padlocks start hidden. verrouille shows them when a record with a locked account is
    // displayed, and pcEcriChange hides the credit one again on the normal page.
    for (QLabel* verrou : {iDebVerr, iCredVerr}) {
        if (images)
            verrou->setPixmap(images->value(26).pixmap(16, 16));
        verrou->setToolTip(QStringLiteral("Compte verrouillé"));
        verrou->hide();
    }

    lCpteDeb = Etiquette(cadre, QStringLiteral("&Compte:"), cbCpteDeb);
    lCpteCred = Etiquette(cadre, QStringLiteral("2. Compte à c&réditer:"), cbCpteCred);
    lDeb = Etiquette(cadre, QStringLiteral("&Débit:"), sneDeb);
    lCred = Etiquette(cadre, QStringLiteral("Crédi&t:"), sneCred);
    lVentil = Etiquette(cadre, QStringLiteral("R&ubrique:"), cbVentil);

    const auto ligne = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets)
            l->addWidget(w);
        return l;
    };
    // r is the current grid row. It is incremented by the last widget or layout added to a row, so
    // when inserting a field, only the final call of its row may carry the r++.
    int r = 0;
    grille->addWidget(lCpteDeb, r, 0);
    grille->addLayout(ligne({cbCpteDeb, iDebVerr}), r++, 1, 1, 3);
    grille->addWidget(lCpteCred, r, 0);
    grille->addLayout(ligne({cbCpteCred, iCredVerr}), r++, 1, 1, 3);
    grille->addWidget(Etiquette(cadre, QStringLiteral("T&iers:"), cbTiers), r, 0);
    grille->addLayout(ligne({cbTiers, bbTiers1}), r++, 1, 1, 3);
    grille->addWidget(Etiquette(cadre, QStringLiteral("D&ate:"), sdeDt), r, 0);
    grille->addLayout(ligne({sdeDt, bbCalendrier1}), r, 1);
    grille->addWidget(Etiquette(cadre, QStringLiteral("Mode de &paiement:"), cbPaimnt), r, 2);
    grille->addWidget(cbPaimnt, r++, 3);
    grille->addWidget(Etiquette(cadre, QStringLiteral("D&evise:"), cbDvse), r, 0);
    grille->addLayout(ligne({cbDvse, bbTxDvse1, bbCalculatrice}), r++, 1);
    grille->addWidget(lDeb, r, 0);
    grille->addWidget(sneDeb, r, 1);
    grille->addWidget(lCred, r, 2);
    grille->addWidget(sneCred, r++, 3);
    grille->addWidget(lVentil, r, 0);
    grille->addLayout(ligne({cbVentil, bbVentiler1, bbSupprVentil}), r++, 1, 1, 3);
    grille->addWidget(Etiquette(cadre, QStringLiteral("Co&mmentaires:"), mNature), r, 0, Qt::AlignTop);
    grille->addLayout(ligne({mNature, tbxbLibAuto}), r++, 1, 1, 3);
    grille->addWidget(cbPointDeb, r++, 1, 1, 3);
    grille->addWidget(cbPointCred, r++, 1, 1, 3);
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(3, 1);

    mcCalendrier = new TCalendrierSurgissant(this);
    mcCalendrier->setObjectName(QStringLiteral("mcCalendrier"));

    bModele = new QPushButton(QStringLiteral("&Modèles..."), this);
    bModele->setObjectName(QStringLiteral("bModele"));
    bOK = new QPushButton(QStringLiteral("Valider"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bAnnuler = new QPushButton(QStringLiteral("Fermer"), this);
    bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
    bAide = new QPushButton(QStringLiteral("Aide"), this);
    bAide->setObjectName(QStringLiteral("bAide"));
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(bModele);
    boutons->addStretch();
    boutons->addWidget(bOK);
    boutons->addWidget(bAnnuler);
    boutons->addWidget(bAide);
    principal->addLayout(boutons);
    // Hidden until FormShow knows how the dialog was opened: the button is offered for a blank
    // entry or one started from a model, not for an existing or copied operation.
    bModele->hide();

    // The fields' order, on which the skipping of the amount fields depends.
    QWidget* precedent = nullptr;
    for (QWidget* champ : std::initializer_list<QWidget*>{
             cbCpteDeb, cbCpteCred, cbTiers, sdeDt, cbPaimnt, cbDvse, sneDeb, sneCred, cbVentil, mNature,
             cbPointDeb, cbPointCred, bModele, bOK, bAnnuler, bAide}) {
        if (precedent)
            setTabOrder(precedent, champ);
        precedent = champ;
    }
    // These are the fields listed in ordreTab. A field added to one list has to be added to the
    // other, or its entry will not be recorded as the previous field when an amount is skipped.
    for (QWidget* champ :
         std::initializer_list<QWidget*>{cbCpteDeb, cbCpteCred, cbTiers, sdeDt, cbPaimnt, cbDvse, sneDeb,
                                         sneCred, cbVentil, mNature, cbPointDeb, cbPointCred})
        champ->installEventFilter(this);
    sneDeb->installEventFilter(this);

    // Wraps a member function so that SignaleErreurs runs it and receives its exceptions, such as
    // the EAbort of a refusal; they must not escape into Qt's event loop. bOKClick does the same
    // wrapping inside, so it is connected directly.
    const auto garde = [this](void (TfAncEcri::*methode)()) {
        return [this, methode] { SignaleErreurs(this, [this, methode] { (this->*methode)(); }); };
    };
    addExitCheck(cbCpteDeb, [this] { cbCpteDebExit(); });
    addExitCheck(cbCpteCred, [this] { cbCpteCredExit(); });
    addExitCheck(cbDvse, [this] { cbDvseExit(); });
    addExitCheck(cbPaimnt, [this] { cbPaimntExit(); });
    addExitCheck(cbVentil, [this] { cbVentilExit(); });
    addExitCheck(cbTiers, [this] { cbTiersExit(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bModele, &QPushButton::clicked, this, garde(&TfAncEcri::bModeleClick));
    connect(bbTiers1, &QToolButton::clicked, this, garde(&TfAncEcri::bbTiers1Click));
    connect(bbCalendrier1, &QToolButton::clicked, this, garde(&TfAncEcri::bbCalendrier1Click));
    connect(bbTxDvse1, &QToolButton::clicked, this, garde(&TfAncEcri::bbTxDvse1Click));
    connect(bbVentiler1, &QToolButton::clicked, this, garde(&TfAncEcri::bbVentiler1Click));
    connect(bbSupprVentil, &QToolButton::clicked, this, garde(&TfAncEcri::bbSupprVentilClick));
    connect(bbCalculatrice, &QToolButton::clicked, this, [] { LanceCalculatrice(); });
    connect(pcEcri, &QTabBar::currentChanged, this, [this] {
        // Before the first display there is no record yet, and pcEcriChange writes to Ecri, so tab
        // changes made during that time are ignored.
        if (!affiche_)
            return;
        w_JoueSon(kSonOnglet);
        SignaleErreurs(this, [this] { pcEcriChange(); });
    });
    construitMenuBalises();
}

void TfAncEcri::construitMenuBalises() {
    tbxpmLibAuto = new QMenu(this);
    tbxpmLibAuto->setObjectName(QStringLiteral("tbxpmLibAuto"));
    // The text inserted is the first word of the menu label: "<do> Date de l'opération" inserts
    // "<do>". A label must therefore begin with its tag, and the tag may not contain a space.
    const auto ajoute = [this](QMenu* menu, const QString& libelle) {
        QAction* action = menu->addAction(libelle);
        connect(action, &QAction::triggered, this,
                [this, libelle] { InsereBalise(libelle.section(QLatin1Char(' '), 0, 0)); });
    };
    // Builds one submenu from four tag stems for the full date, day, month and year. With j = "jo"
    // the day entries are <jo>, <jo->, <njo>, <Njo> and, from the upper-case J, <NJO>. The same
    // labels thus serve the operation's date and today's date.
    const auto dates = [&ajoute](QMenu* menu, const QString& d, const QString& j, const QString& m,
                                 const QString& a, const QString& quoi) {
        const QString J = j.toUpper(), M = m.toUpper();
        ajoute(menu, QStringLiteral("<%1> Date %2").arg(d, quoi));
        ajoute(menu, QStringLiteral("<%1> Jour %2 (2 chiffres)").arg(j, quoi));
        ajoute(menu, QStringLiteral("<%1-> Jour %2").arg(j, quoi));
        ajoute(menu, QStringLiteral("<n%1> Nom du jour %2 (minuscules)").arg(j, quoi));
        ajoute(menu, QStringLiteral("<N%1> Nom du jour %2").arg(j, quoi));
        ajoute(menu, QStringLiteral("<N%1> Nom du jour %2 (majuscules)").arg(J, quoi));
        ajoute(menu, QStringLiteral("<%1> Mois %2 (2 chiffres)").arg(m, quoi));
        ajoute(menu, QStringLiteral("<%1-> Mois %2").arg(m, quoi));
        ajoute(menu, QStringLiteral("<n%1> Nom du mois %2 (minuscules)").arg(m, quoi));
        ajoute(menu, QStringLiteral("<N%1> Nom du mois %2").arg(m, quoi));
        ajoute(menu, QStringLiteral("<N%1> Nom du mois %2 (majuscules)").arg(M, quoi));
        ajoute(menu, QStringLiteral("<n%1-> Nom court du mois %2 (minuscules)").arg(m, quoi));
        ajoute(menu, QStringLiteral("<N%1-> Nom court du mois %2").arg(m, quoi));
        ajoute(menu, QStringLiteral("<N%1-> Nom court du mois %2 (majuscules)").arg(M, quoi));
        ajoute(menu, QStringLiteral("<%1> Année %2 (4 chiffres)").arg(a, quoi));
        ajoute(menu, QStringLiteral("<%1-> Année %2 (2 chiffres)").arg(a, quoi));
    };
    dates(tbxpmLibAuto->addMenu(QStringLiteral("Date d'&opération")), QStringLiteral("do"),
          QStringLiteral("jo"), QStringLiteral("mo"), QStringLiteral("ao"), QStringLiteral("de l'opération"));
    dates(tbxpmLibAuto->addMenu(QStringLiteral("Date du &jour")), QStringLiteral("dc"), QStringLiteral("jc"),
          QStringLiteral("mc"), QStringLiteral("ac"), QStringLiteral("du jour"));
    ajoute(tbxpmLibAuto, QStringLiteral("<tie> Libellé du tiers"));
    ajoute(tbxpmLibAuto, QStringLiteral("<TIE> Libellé du tiers (majuscules)"));
    ajoute(tbxpmLibAuto, QStringLiteral("__ Zone de &préselection rapide"));
    tbxbLibAuto->setMenu(tbxpmLibAuto);
}

std::unique_ptr<TEcri> TfAncEcri::ClasseEcri(int Code) const {
    return std::make_unique<TEcri>(Code);
}

// The page on screen decides, not Ecri->Type, which follows it through pcEcriChange and
// RecupereEcri.
bool TfAncEcri::PageVirement() const {
    return pcEcri->currentIndex() == tsViremnt;
}

void TfAncEcri::ActivePage(int Page) {
    pcEcri->setCurrentIndex(Page);
}

// Only an entry opened blank keeps the dialog open after saving. A copy, a model and an existing
// operation all come with a code in CodeEcri, so they close it.
bool TfAncEcri::ResteOuvert() const {
    return CodeEcri == 0;
}

// CodeEcri alone is not enough to tell: for a copy it is the code of the source operation and for
// a model that of the model, yet both are saved as new operations.
bool TfAncEcri::NouvelleOperation() const {
    return CodeEcri == 0 || Copie || DepuisModele;
}

void TfAncEcri::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (affiche_)
        return;
    // A failed preparation leaves nothing usable to show. The rejection is queued because the
    // dialog is still in the middle of its show event here.
    if (!SignaleErreurs(this, [this] { FormShow(); }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TfAncEcri::FormShow() {
    SablierActif sablier;
    if (DepuisModele) {
        // CodeEcri is the model's code in this case. The record itself is created with code 0 and
        // only receives the model's contents, so the model is not what gets saved.
        TEcriModel modele(CodeEcri);
        Ecri = ClasseEcri(0);
        montreDepuis(modele);
        bModele->show();
    } else {
        Ecri = ClasseEcri(CodeEcri);
        bModele->setVisible(CodeEcri == 0);
    }
    // A copy has not been seen by the bank, so its reconciliation dates go. Its codes stay for
    // now, which keeps the display limited to the source operation's own page; ControleSaisie
    // zeroes them just before the save.
    if (Copie) {
        Ecri->Dtpoint.reset();
        Ecri->DtpointD.reset();
        Ecri->DtpointC.reset();
    }
    CreeDmEcri();
    CreeDmCompte();
    RemplitListes();
    setHelpPage(bAide, SujetAide());
    // Set before the first display, and from then on showEvent does nothing more: showing the
    // dialog again keeps what has been typed.
    affiche_ = true;
    AfficheEcri(false);
    if (cbCpteDeb->isEnabled()) {
        cbCpteDeb->setFocus();
        cbCpteDeb->lineEdit()->selectAll();
    }
}

void TfAncEcri::RemplitComptes() {
    const QStringList comptes =
        Libelles(QStringLiteral("select Lib from Compte where Type = '%1' and coalesce(Verrouille, 0) = 0 "
                                "order by Lib")
                     .arg(kCompteBanque));
    Remplit(cbCpteDeb, comptes);
    Remplit(cbCpteCred, comptes);
}

void TfAncEcri::RemplitRubriques() {
    const int tag = cbVentilTag;
    // Only categories that may be assigned are proposed. One typed by hand can still be a parent
    // category, which cbVentilExit refuses.
    Remplit(cbVentil, Libelles(QStringLiteral("select Lib from Rubrique where Affect = 1 order by Lib")));
    cbVentilTag = tag;
}

void TfAncEcri::RemplitTiers() {
    Remplit(cbTiers, Libelles(QStringLiteral("select Lib from Tiers order by Lib")));
}

void TfAncEcri::RemplitListes() {
    RemplitComptes();
    RemplitRubriques();
    RemplitTiers();
    Remplit(cbDvse, Libelles(QStringLiteral("select Lib from Devise order by Code")));
    Remplit(cbPaimnt, Libelles(QStringLiteral("select Lib from Paiemnt order by Lib")));
}

QString TfAncEcri::LibCompte(int Code, int Etape, bool& Verrouille) const {
    // Leaves tCpte on the account found; afficheDebit relies on that to read the currency of the
    // same row straight after this call.
    if (!w_RechCpteCode(Code))
        ErreurInterneAbort(kModule, QStringLiteral("TfAncEcri.AfficheEcri"), Etape, kCompteNonTrouve, {Code});
    Verrouille = dmCompte->tCpte.Verrouille->AsInteger() > 0;
    return dmCompte->tCpte.Lib->AsString();
}

// The debit account shown, first that applies; returns its currency when the account was found
// (empty for the first account of the list, or none).
QString TfAncEcri::afficheDebit(bool& Verrouille) {
    int Etape = 0;
    int code = 0;
    // The order is: the transfer's debit account, the record's account, the default given to this
    // dialog, then the general default. A transfer whose CpteD is 0 thus falls through to Cpte.
    // Etape only tells an error report which of the four codes was not found.
    if (Ecri->Type == kTypeVirement && Ecri->CpteD >= 1) {
        code = Ecri->CpteD;
        Etape = 30;
    } else if (Ecri->Cpte >= 1) {
        code = Ecri->Cpte;
        Etape = 40;
    } else if (CpteDefaut >= 1) {
        code = CpteDefaut;
        Etape = 50;
    } else if (w_CpteDefaut() >= 1) {
        code = w_CpteDefaut();
        Etape = 60;
    }
    Verrouille = false;
    if (code >= 1) {
        cbCpteDeb->setEditText(LibCompte(code, Etape, Verrouille));
        return dmCompte->tCpte.Devise->AsString();
    }
    // With no code at all, the first account of the list is proposed. Its currency is not known
    // yet, so the empty result makes AfficheEcri look the account up by its label.
    cbCpteDeb->setEditText(cbCpteDeb->count() > 0 ? cbCpteDeb->itemText(0) : QString());
    return {};
}

void TfAncEcri::AfficheEcri(bool /*Garde*/) {
    // The page: an existing operation shows its own page only.
    const bool existe = Ecri->Code != 0;
    // A new record has no type of its own yet, so TypeEcri chooses the page and both tabs stay
    // available. An existing one follows its stored type, and the other tab is hidden because the
    // kind of a saved operation cannot be changed.
    const int page = (existe ? Ecri->Type : TypeEcri) == kTypeVirement ? tsViremnt : tsOper;
    pcEcri->setTabVisible(tsOper, !existe || page == tsOper);
    pcEcri->setTabVisible(tsViremnt, !existe || page == tsViremnt);
    if (pcEcri->currentIndex() != page) {
        // Keeps this switch from running the tab handler and its sound; pcEcriChange is called
        // once, explicitly, just below.
        const QSignalBlocker bloque(pcEcri);
        pcEcri->setCurrentIndex(page);
    }
    // Must come before the fields are filled. For a transfer it writes the default payment mode,
    // unticks the credit box and may move an amount, and the record's own values have to replace
    // all that. It also sets Ecri->Type, which the tests below use.
    pcEcriChange();

    const QString deviseCompte = afficheDebit(cpteDebVerrouille_);
    // A record without a currency takes that of the debit account, else that of the account named
    // in the combo, else the currency of the whole file.
    if (Ecri->Devise.isEmpty()) {
        if (!deviseCompte.isEmpty())
            Ecri->Devise = deviseCompte;
        else if (w_RechCpteAbrevLib(cbCpteDeb->currentText().trimmed(), 1))
            Ecri->Devise = dmCompte->tCpte.Devise->AsString();
        else
            Ecri->Devise = w_DeviseDossier();
    }
    cpteCredVerrouille_ = false;
    if (Ecri->Type == kTypeVirement && Ecri->CpteC >= 1)
        cbCpteCred->setEditText(LibCompte(Ecri->CpteC, 70, cpteCredVerrouille_));
    else
        cbCpteCred->setEditText(cbCpteCred->count() > 0 ? cbCpteCred->itemText(0) : QString());

    sdeDt->setText(Ecri->Dt.isValid() ? Ecri->Dt.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    cbPaimnt->setEditText(Ecri->Paimnt);
    cbTiers->setEditText(Ecri->Tiers);
    const bool credit = Ecri->Sens == kSensCredit;
    // The box on the side of the record's direction shows the amount, even 0, while the other
    // stays blank. A credit of 120 fills sneCred and empties sneDeb, and since RecupereEcri
    // deduces the direction from the boxes, exactly one may hold an amount.
    TKlevNumericEdit* porte = credit ? sneCred : sneDeb;
    TKlevNumericEdit* vide = credit ? sneDeb : sneCred;
    porte->SetBlankWhenZero(false);
    porte->setText(base::FormatFloat(kFormatMontant, Ecri->MtDevise));
    vide->SetBlankWhenZero(true);
    vide->clear();
    cbVentil->setEditText(QString());
    mNature->setPlainText(Ecri->Nature);
    // A transfer has one reconciliation date for each account, whereas a normal operation has a
    // single one, shown in the first box.
    if (Ecri->Type != kTypeNormal) {
        cbPointDeb->setChecked(Ecri->DtpointD.has_value());
        cbPointCred->setChecked(Ecri->DtpointC.has_value());
    } else {
        cbPointDeb->setChecked(Ecri->Dtpoint.has_value());
    }
    if (!w_RechDvseCode(Ecri->Devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfAncEcri.AfficheEcri"), 100,
                           QStringLiteral("Devise '%s' non trouvée"), {Ecri->Devise});
    cbDvse->setEditText(dmDossier->tDevise.Lib->AsString());
    AfficheVentilation();
    // These two calls come after AfficheVentilation, which may enable cbVentil again; a locked
    // account has to have the last word.
    verrouille(true);
    verrouille(false);
}

// The fields of a locked account are disabled.
void TfAncEcri::verrouille(bool Debit) {
    const bool verrou = Debit ? cpteDebVerrouille_ : cpteCredVerrouille_;
    (Debit ? cbCpteDeb : cbCpteCred)->setEnabled(!verrou);
    (Debit ? iDebVerr : iCredVerr)->setVisible(verrou && (Debit || PageVirement()));
    // The unlocked case stops here, having touched only its own account combo. The fields shared
    // by both accounts therefore stay disabled if either one is locked, and the second call cannot
    // undo the first.
    if (!verrou)
        return;
    for (QWidget* champ :
         std::initializer_list<QWidget*>{sdeDt, cbPaimnt, cbTiers, cbDvse, sneDeb, sneCred, cbVentil, mNature,
                                         Debit ? cbPointDeb : cbPointCred})
        champ->setEnabled(false);
}

void TfAncEcri::AfficheVentilation() {
    // The temporary split lines decide between three displays: no line gives an empty, editable
    // field; lines with one single category give its label and its code in cbVentilTag; several
    // categories give the "(Ventilation)" marker in a disabled field, to be changed through the
    // split dialog or removed with its button.
    const int lignes = Ecri->NbLignesVentilationTmp();
    if (lignes == 0) {
        cbVentil->setEditText(QString());
        cbVentilTag = 0;
        cbVentil->setEnabled(true);
        return;
    }
    const int rub = Ecri->RubUniqueVentilationTmp();
    if (rub != 0) {
        if (!w_RechRubCode(rub))
            ErreurInterneAbort(
                kModule, QStringLiteral("TfAncEcri.AfficheVentilation"), 50,
                QStringLiteral("Problème de recherche (Rubrique.db):\r\nRubrique %d non trouvée"), {rub});
        TableVentiltmp& t = dmEcri->tVentiltmp;
        // The label and the code are read from the temporary line itself, found by the record's
        // VentilTmp key.
        if (!t.Locate(QStringLiteral("Code"), {Ecri->VentilTmp}))
            ErreurInterneAbort(kModule, QStringLiteral("TfAncEcri.AfficheVentilation"), 40,
                               QStringLiteral("Code de ventilation temporaire non trouvé"),
                               {Ecri->VentilTmp});
        cbVentil->setEditText(t.Librub->AsString());
        cbVentilTag = t.Rubrique->AsInteger();
        cbVentil->setEnabled(true);
        return;
    }
    cbVentil->setEditText(kVentilation);
    cbVentilTag = 0;
    cbVentil->setEnabled(false);
}

void TfAncEcri::RecupereEcri() {
    // Records as it goes whether the account read is locked. The flag is kept apart from
    // cpteDebVerrouille_, which concerns the account displayed at the start, since the user may
    // have chosen another one since.
    Ecri->Cpte = CodeCompteListe(cbCpteDeb, QStringLiteral("TfAncEcri.RecupereEcri (w_RechCpteAbrevLib) Deb"),
                                 40, debitLuVerrouille_);
    // Both fields receive the account: a normal operation uses Cpte and a transfer uses CpteD.
    Ecri->CpteD = Ecri->Cpte;
    // The credit account of a transfer (a normal operation's save does not read it).
    if (PageVirement())
        Ecri->CpteC =
            CodeCompteListe(cbCpteCred, QStringLiteral("TfAncEcri.RecupereEcri (w_RechCpteAbrevLib) Cred"),
                            50, creditLuVerrouille_);
    const QString devise = cbDvse->currentText().trimmed();
    if (!w_RechDvseAbrevLib(devise))
        ErreurInterneAbort(kModule, QStringLiteral("TfAncEcri.RecupereEcri (w_RechDvseAbrevLib)"), 60,
                           QStringLiteral("Devise '%s' non trouvée (Lib/Abrev)"), {devise});
    Ecri->Devise = dmDossier->tDevise.Code->AsString();
    Ecri->Dt = sdeDt->GetDateTime();
    Ecri->Paimnt = cbPaimnt->currentText();
    Ecri->Tiers = cbTiers->currentText();
    Ecri->Nature = mNature->toPlainText();
    if (PageVirement()) {
        Ecri->Type = kTypeVirement;
        Ecri->MtDevise = sneDeb->GetAsDouble();
        // Each side of a transfer is judged by its own code, so the date already stored on one
        // side is kept even if the other side has just been ticked.
        Ecri->DtpointD = DatePointage(cbPointDeb, Ecri->CodeD != 0, Ecri->DtpointD);
        Ecri->DtpointC = DatePointage(cbPointCred, Ecri->CodeC != 0, Ecri->DtpointC);
        cbVentil->setEditText(QString());
        cbVentilTag = 0;
        // A transfer has no category, so a split entered before switching pages is dropped. The
        // lines must be removed while VentilTmp still holds their key.
        Ecri->SupprimeVentilationTmp();
        Ecri->VentilTmp = 0;
        Ecri->Ventil = 0;
        return;
    }
    Ecri->Type = kTypeNormal;
    // The filled box gives the direction: debit 0 and credit 120 is a credit of 120, debit 80 is a
    // debit of 80. With both boxes at zero the result is a credit of 0, and ControleSaisie takes
    // this into account.
    if (sneDeb->GetAsDouble() == 0) {
        Ecri->Sens = kSensCredit;
        Ecri->MtDevise = sneCred->GetAsDouble();
    } else {
        Ecri->Sens = kSensDebit;
        Ecri->MtDevise = sneDeb->GetAsDouble();
    }
    Ecri->Dtpoint = DatePointage(cbPointDeb, Ecri->Code != 0, Ecri->Dtpoint);
    // Converts a category text that has not gone through the exit handler yet. This has to happen
    // before cbVentilTag is read below, and it may throw if the category cannot be assigned.
    if (VentilSansSortie())
        cbVentilExit();
    // A single category becomes one temporary split line and an empty field removes the lines. In
    // the remaining case, the "(Ventilation)" marker, the lines entered in the split dialog are
    // left as they are.
    if (cbVentilTag >= 1)
        Ecri->EnregVentilationTmp1Rub(cbVentilTag);
    else if (cbVentil->currentText().isEmpty())
        Ecri->SupprimeVentilationTmp();
}

// Does not return: the exception stops the whole action, so callers can go on after the call as if
// the check had passed. The focus is set after the message has been closed, which puts the cursor
// on the field to correct.
void TfAncEcri::Refuse(QWidget* Champ, const QString& Message) {
    MsgAvertissement(this, Message);
    Champ->setFocus();
    throw base::EAbort();
}

// Returns only on a yes. Any other answer, closing the question included, puts the user back in
// the field and stops the action as Refuse does.
void TfAncEcri::ConfirmeOuRefuse(QWidget* Champ, const QString& Question) {
    if (MsgQuestion(this, Question) == IDYES)
        return;
    Champ->setFocus();
    throw base::EAbort();
}

void TfAncEcri::LitComptesEtDevise() {
    // Blank fields are caught here with a plain message, because the lookups in RecupereEcri treat
    // a name they cannot find as an internal error.
    if (cbCpteDeb->currentText().trimmed().isEmpty())
        Refuse(cbCpteDeb, kSaisirCompte);
    if (PageVirement() && cbCpteCred->currentText().trimmed().isEmpty())
        Refuse(cbCpteCred, kSaisirCompte);
    if (cbDvse->currentText().trimmed().isEmpty())
        Refuse(cbDvse, kSaisirDevise);
    RecupereEcri();
}

void TfAncEcri::MajusculesALaSaisie(QLineEdit* Saisie) {
    // textEdited is emitted for the user's typing but not for setText, so the handler does not
    // call itself. setText moves the cursor to the end, hence the position saved and restored to
    // allow typing in the middle of a word.
    connect(Saisie, &QLineEdit::textEdited, Saisie, [Saisie](const QString& texte) {
        const int position = Saisie->cursorPosition();
        Saisie->setText(texte.toUpper());
        Saisie->setCursorPosition(position);
    });
}

void TfAncEcri::ControleSaisie() {
    // Everything below tests Ecri, the lock flags and cbVentilTag, so the fields must be read into
    // them first.
    LitComptesEtDevise();
    // A locked account takes no operation: neither a new one, whatever the combo allowed, nor the
    // save of an existing one.
    const QString verrouille =
        QStringLiteral("Le compte '%1' est verrouillé. Un compte ne peut pas être utilisé "
                       "tant qu'il est verrouillé.");
    if (debitLuVerrouille_)
        Refuse(cbCpteDeb, verrouille.arg(cbCpteDeb->currentText()));
    // The credit flag is refreshed only when a transfer is read, so it means nothing on the normal
    // page; hence the page test before it.
    if (PageVirement() && creditLuVerrouille_)
        Refuse(cbCpteCred, verrouille.arg(cbCpteCred->currentText()));
    // Only new transfers are held to this; an existing one can be saved again with its accounts as
    // they are.
    if (PageVirement() && NouvelleOperation() && Ecri->CpteD == Ecri->CpteC)
        Refuse(cbCpteCred, QStringLiteral("Le compte à créditer doit être différent du compte à débiter."));
    const TPrefDossier& prefs = *dmDossier->Prefs;
    if (prefs.SaiAnnee && Ecri->Dt.year() != Aujourdhui().year())
        ConfirmeOuRefuse(sdeDt,
                         QStringLiteral("L'année de la date saisie est différente de l'année courante. "
                                        "Confirmez-vous la date saisie ?"));
    if (prefs.SaiEcriNul && Ecri->MtDevise == 0)
        ConfirmeOuRefuse(Ecri->Sens == kSensCredit && !PageVirement() ? sneCred : sneDeb,
                         QStringLiteral("Le montant de l'opération bancaire n'est pas saisi ou est nul. "
                                        "Confirmez-vous la saisie ?"));
    // This applies to a single category only, as the tag is 0 for a split. A zero amount is left
    // out because its direction is just the credit assumed by default, not something the user
    // chose.
    if (prefs.SaiCatRub && cbVentilTag > 0 && Ecri->MtDevise != 0) {
        QString categ;
        w_CategRub(cbVentilTag, categ);
        if (categ == QLatin1String("D") && Ecri->Sens == kSensCredit)
            ConfirmeOuRefuse(cbVentil,
                             base::Format(QStringLiteral("La rubrique '%s' est utilisée au crédit alors "
                                                         "qu'il s'agit d'une dépense. Confirmez vous "
                                                         "la saisie ?"),
                                          {cbVentil->currentText()}));
        if (categ == QLatin1String("R") && Ecri->Sens == kSensDebit)
            ConfirmeOuRefuse(cbVentil,
                             base::Format(QStringLiteral("La rubrique '%s' est utilisée au débit alors "
                                                         "qu'il s'agit d'une recette. Confirmez vous "
                                                         "la saisie ?"),
                                          {cbVentil->currentText()}));
    }
    const double total = Ecri->TotalVentilationTmp();
    // A total of 0 raises no question, whether there are no lines or they cancel out. Both values
    // are rounded first, so that the residue of adding doubles, as in 0.1 + 0.2 against 0.3, does
    // not count as a difference.
    if (total != 0 && w_Arrondi(2, Ecri->MtDevise) != w_Arrondi(2, total)) {
        switch (DemandeAjustement(Ecri->MtDevise, total, cbDvse->currentText())) {
        case TChoixAjust::Annule:
            throw base::EAbort();
        case TChoixAjust::Corriger:
            // Correcting reopens the split dialog and then stops this save in every case: the user
            // validates again, and all the checks run on the corrected values.
            EditeVentilation();
            throw base::EAbort();
        case TChoixAjust::Ajuster:
            // With an operation of 100 and lines totalling 80, the record is saved with 80.
            // Keeping the split instead leaves 100 in the record beside lines of 80.
            AjusteMontant(*Ecri, total);
            break;
        case TChoixAjust::Conserver:
            break;
        }
    }
    // Cuts the copy off from its source. This comes last, after the checks that can throw, so a
    // refused copy still has the codes it was displayed with.
    if (Copie) {
        Ecri->SetCode(0);
        Ecri->CodeD = 0;
        Ecri->CodeC = 0;
        Ecri->Ventil = 0;
    }
}

void TfAncEcri::EnregistreEcri() {
    SablierActif sablier;
    Ecri->Enregistre();
}

void TfAncEcri::bOKClick() {
    SignaleErreurs(this, [this] {
        // The exit check of the field being left runs first, and may refuse.
        bOK->setFocus();
        if (!validateFocusedField())
            return;
        ControleSaisie();
        w_JoueSon(kSonValider);
        EnregistreEcri();
        // Kept for the caller before Initialise resets the record for the next entry.
        CodeEcriEnreg = Ecri->Code;
        if (!ResteOuvert()) {
            done(QDialog::Accepted);
            return;
        }
        // The next entry: nothing of this one is kept, its split lines included.
        Ecri->SupprimeVentilationTmp();
        Ecri->VentilTmp = 0;
        Ecri->Initialise();
        // With these at 0, the display no longer proposes the accounts of the transfer just saved:
        // afficheDebit goes on to its next choices, and the credit side returns to the first
        // account of the list.
        Ecri->CpteD = 0;
        Ecri->CpteC = 0;
        cbVentilTag = 0;
        AfficheEcri(false);
        cbCpteDeb->setFocus();
        cbCpteDeb->lineEdit()->selectAll();
    });
}

void TfAncEcri::EditeVentilation() {
    // The split dialog works on the record, not on the widgets, so what is on screen has to be
    // read first. A missing account or currency stops here, before the dialog opens.
    LitComptesEtDevise();
    TfVentil ventil(FenetrePrincipale());
    // Lent, not handed over: Ecri remains owned here and outlives the modal dialog, which works
    // directly on it.
    ventil.Ecri = Ecri.get();
    // An account combo is disabled when the record shown uses a locked account, and its split may
    // then be viewed but not changed.
    ventil.LectureSeule = !cbCpteDeb->isEnabled() || !cbCpteCred->isEnabled();
    ventil.move(x() + 50, y() + 50);
    const bool ok = ventil.exec() == QDialog::Accepted;
    // Done before the result is tested, so the category list is refreshed after a cancel as well.
    RemplitRubriques();
    if (!ok)
        return;
    AfficheVentilation();
    if (mNature->toPlainText().trimmed().isEmpty())
        mNature->setPlainText(ventil.Commentaires);
    // The record's amount and direction are shown again, since the split dialog had access to
    // both. As in AfficheEcri, the side not used is blanked.
    const bool credit = Ecri->Sens == kSensCredit;
    (credit ? sneDeb : sneCred)->SetBlankWhenZero(true);
    (credit ? sneDeb : sneCred)->clear();
    (credit ? sneCred : sneDeb)->SetBlankWhenZero(false);
    (credit ? sneCred : sneDeb)->setText(base::FormatFloat(kFormatMontant, Ecri->MtDevise));
}

void TfAncEcri::bbVentiler1Click() {
    EditeVentilation();
    // After a split over several categories the field is disabled and cannot take the focus, so
    // the cursor goes on to the comments.
    if (cbVentil->isEnabled())
        cbVentil->setFocus();
    else
        mNature->setFocus();
}

void TfAncEcri::bbSupprVentilClick() {
    // The comments are erased together with the split, whether they came from the split dialog or
    // were typed.
    mNature->clear();
    Ecri->SupprimeVentilationTmp();
    Ecri->VentilTmp = 0;
    cbVentil->setEditText(QString());
    cbVentilTag = 0;
    cbVentil->setEnabled(true);
    cbVentil->setFocus();
}

void TfAncEcri::montreDepuis(TEcri& Source) {
    // The source only supplies the contents. The date becomes today and the reconciliation dates
    // are dropped, as this is a new operation. TypeEcri follows the type copied, because
    // AfficheEcri uses it to choose the page of a record without a code.
    Ecri->CopieEcri(Source);
    Ecri->Dt = Aujourdhui();
    Ecri->Dtdeb.reset();
    TypeEcri = Ecri->Type;
    Ecri->Dtpoint.reset();
    Ecri->DtpointD.reset();
    Ecri->DtpointC.reset();
}

void TfAncEcri::bModeleClick() {
    TfChoixModel choix(FenetrePrincipale());
    if (choix.exec() != QDialog::Accepted)
        return;
    TEcriModel modele(choix.CodeChoisi);
    montreDepuis(modele);
    AfficheEcri(true);
    cbCpteDeb->setFocus();
    cbCpteDeb->lineEdit()->selectAll();
}

void TfAncEcri::pcEcriChange() {
    const bool virement = PageVirement();
    // Ecri must exist by now, which is why the tab handler waits for the first display.
    Ecri->Type = virement ? kTypeVirement : kTypeNormal;
    lCpteDeb->setText(virement ? QStringLiteral("1. &Compte à débiter:") : QStringLiteral("&Compte:"));
    lCpteCred->setVisible(virement);
    cbCpteCred->setVisible(virement);
    cbPointCred->setVisible(virement);
    iCredVerr->setVisible(virement && cpteCredVerrouille_);
    for (QWidget* champ :
         std::initializer_list<QWidget*>{lCred, sneCred, lVentil, cbVentil, bbVentiler1, bbSupprVentil})
        champ->setVisible(!virement);
    // A transfer has a single amount, entered in the debit box under a neutral label, while the
    // credit box is hidden.
    lDeb->setText(virement ? QStringLiteral("Mon&tant:") : QStringLiteral("&Débit:"));
    if (!virement) {
        cbPointDeb->setText(QStringLiteral("&Opération rapprochée (enregistrée par la banque)"));
        return;
    }
    cbPointDeb->setText(QStringLiteral("Virement r&approché dans le compte de débit"));
    cbPointCred->setChecked(false);
    // Replaces whatever payment mode was there, unlike cbCpteDebExit, which fills it only when
    // blank.
    cbPaimnt->setEditText(w_PaiementDefVirements());
    // Saves an amount typed before the switch: with 50 in the credit box, sneDeb takes 50 and
    // sneCred is emptied. The text has to be copied before it is cleared, and an amount already in
    // the debit box has priority.
    if (sneDeb->GetAsDouble() == 0 && sneCred->GetAsDouble() != 0) {
        sneDeb->SetBlankWhenZero(false);
        sneDeb->setText(sneCred->text());
        sneCred->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Field behaviour

void TfAncEcri::cbCpteDebExit() {
    const QString texte = cbCpteDeb->currentText().trimmed();
    cbCpteDeb->setEditText(texte);
    if (texte.isEmpty())
        return;
    // An unknown name empties the field without stopping the user here; LitComptesEtDevise then
    // refuses the blank on saving. A label or an abbreviation that is found is replaced by the
    // account's full label.
    if (!w_RechCpteAbrevLib(texte, 1)) {
        cbCpteDeb->setEditText(QString());
        return;
    }
    cbCpteDeb->setEditText(dmCompte->tCpte.Lib->AsString());
    // Only a blank payment mode is filled, so a choice already made survives a change of account.
    // The account's own default is read from the row that the lookup has just found.
    if (cbPaimnt->currentText().trimmed().isEmpty())
        cbPaimnt->setEditText(PageVirement() ? w_PaiementDefVirements() : dmCompte->tCpte.Paimnt->AsString());
}

void TfAncEcri::cbCpteCredExit() {
    const QString texte = cbCpteCred->currentText().trimmed();
    cbCpteCred->setEditText(!texte.isEmpty() && w_RechCpteAbrevLib(texte, 1) ? dmCompte->tCpte.Lib->AsString()
                                                                             : QString());
}

void TfAncEcri::cbDvseExit() {
    const QString texte = cbDvse->currentText().trimmed();
    cbDvse->setEditText(!texte.isEmpty() && w_RechDvseAbrevLib(texte) ? dmDossier->tDevise.Lib->AsString()
                                                                      : QString());
}

void TfAncEcri::cbPaimntExit() {
    const QString texte = cbPaimnt->currentText().trimmed();
    // Unlike an account or a currency, an unknown payment mode is kept as typed, since the record
    // stores the text itself and not a code.
    cbPaimnt->setEditText(
        !texte.isEmpty() && w_RechPaiementAbrevLib(texte) ? dmPaiement->tPaiement.Lib->AsString() : texte);
}

// A category text that no exit of the field has turned into a category: set without the focus (an
// assistive tool, an input method), or changed since its category was chosen.
bool TfAncEcri::VentilSansSortie() const {
    const QString texte = cbVentil->currentText().trimmed();
    if (texte.isEmpty() || texte == kVentilation)
        return false;
    // The order matters: the label is read only once the lookup has placed tRub on the category of
    // the tag. A differing label means that the text was changed after the category was chosen.
    return cbVentilTag < 1 || !w_RechRubCode(cbVentilTag) || dmRubrique->tRub.Lib->AsString() != texte;
}

void TfAncEcri::cbVentilExit() {
    const QString texte = cbVentil->currentText().trimmed();
    // The split marker is not a category name; looking it up would fail and erase it.
    if (texte == kVentilation)
        return;
    cbVentil->setEditText(texte);
    if (texte.isEmpty()) {
        cbVentilTag = 0;
        return;
    }
    if (!w_RechRubAbrevLib(texte)) {
        cbVentil->setEditText(QString());
        cbVentilTag = 0;
        return;
    }
    const TableRubrique& rub = dmRubrique->tRub;
    cbVentil->setEditText(rub.Lib->AsString());
    // The text and the tag are set together in each branch, because RecupereEcri saves the tag,
    // not the text.
    cbVentilTag = rub.Code->AsInteger();
    if (mNature->toPlainText().trimmed().isEmpty())
        mNature->setPlainText(rub.Nature->AsString());
    // Tested after the fields are filled, so the user sees which category is refused. The
    // exception makes the exit check fail.
    if (rub.Affect->AsInteger() == 0) {
        MsgAvertissementFmt(this, kRubNonAffectable, {rub.Lib->AsString()});
        throw base::EAbort();
    }
}

void TfAncEcri::cbTiersExit() {
    const QString texte = cbTiers->currentText().trimmed();
    cbTiers->setEditText(texte);
    if (texte.isEmpty())
        return;
    // A third party that is not found stays as typed. One that is found brings its usual category,
    // but only in a blank entry whose category is still empty.
    if (w_RechTiersAbrevLib(texte)) {
        cbTiers->setEditText(dmTiers->tTiers.Lib->AsString());
        const int rub = dmTiers->tTiers.Rub->AsInteger();
        if (CodeEcri == 0 && cbVentil->currentText().trimmed().isEmpty() && rub > 0 && w_RechRubCode(rub)) {
            cbVentil->setEditText(dmRubrique->tRub.Lib->AsString());
            cbVentilTag = rub;
        }
    }
    // What follows replaces the whole form, so it needs the preference, an entry opened blank and
    // completely empty comments. Once a recalled operation has brought comments, leaving the field
    // again does not recall it a second time.
    if (CodeEcri != 0 || !dmDossier->Prefs->SaiRechOperTiers || !mNature->toPlainText().isEmpty())
        return;
    const QString compte = cbCpteDeb->currentText().trimmed();
    // -1 tells the search that no account could be identified from the combo.
    const int cpte =
        !compte.isEmpty() && w_RechCpteAbrevLib(compte, 1) ? dmCompte->tCpte.Code->AsInteger() : -1;
    int code = 0;
    if (!w_DerniereOperTiers(cpte, cbTiers->currentText(), PageVirement() ? kTypeVirement : kTypeNormal,
                             code))
        return;
    TEcri derniere(code);
    montreDepuis(derniere);
    // Set after the copy, which may have brought another state from the earlier operation: the new
    // entry is an effective one.
    Ecri->Etat = kEtatEffective;
    cbVentilTag = 0;
    AfficheEcri(true);
}

void TfAncEcri::InsereBalise(const QString& Balise) {
    QTextCursor curseur = mNature->textCursor();
    // Replaces the selection if there is one, otherwise inserts at the cursor. This comes before
    // the focus is given, because entering empty comments on the transfer page would first fill
    // them with the default sentence.
    curseur.insertText(Balise);
    mNature->setTextCursor(curseur);
    mNature->setFocus();
}

void TfAncEcri::bbCalendrier1Click() {
    w_JoueSon(kSonSurgissant);
    CtrlCalendrier = sdeDt;
    mcCalendrier->Bascule(sdeDt);
}

void TfAncEcri::bbTiers1Click() {
    const std::optional<QString> choisi = ChoisitTiers(this, cbTiers->currentText());
    // The list is read again even when nothing was chosen, so changes made to the third parties
    // meanwhile show up. Remplit keeps the current text.
    RemplitTiers();
    if (choisi)
        cbTiers->setEditText(*choisi);
    cbTiers->setFocus();
}

void TfAncEcri::bbTxDvse1Click() {
    const QString texte = cbDvse->currentText().trimmed();
    if (texte.isEmpty() || !w_RechDvseAbrevLib(texte))
        Refuse(cbDvse, kSaisirDevise);
    // Both values are copied at once from the row found, so that later use does not depend on
    // where the table stands.
    const QString code = dmDossier->tDevise.Code->AsString();
    const QString lib = dmDossier->tDevise.Lib->AsString();
    if (dmDossier->tDevise.Zoneuro->AsString() == QLatin1String("O")) {
        AfficheHistoTxDvse(code, sdeDt->GetDateTime().startOfDay());
        return;
    }
    // The rate from the euro; a missing one is said so, never reported as an internal error.
    const std::optional<double> taux = w_TauxChangeAffichage(QStringLiteral("EUR"), code, Aujourdhui());
    MsgInformationFmt(this, QStringLiteral("La devise '%s' est dans la zone euro.\r\n1 Euro = %s %s"),
                      {lib,
                       taux ? base::FormatFloat(QStringLiteral("0.00000000"), *taux)
                            : QStringLiteral("taux non disponible"),
                       lib});
}

// ---------------------------------------------------------------------------------------------
// Entering the fields and typing the amounts

int TfAncEcri::ordreTab(const QWidget* Champ) const {
    // Must follow the tab order set in construit: the amount handlers compare positions to tell
    // forward from backward moves. A widget outside the list gives -1, which eventFilter uses to
    // ignore it.
    const QList<const QWidget*> ordre{cbCpteDeb, cbCpteCred, cbTiers,  sdeDt,   cbPaimnt,   cbDvse,
                                      sneDeb,    sneCred,    cbVentil, mNature, cbPointDeb, cbPointCred};
    return int(ordre.indexOf(Champ));
}

void TfAncEcri::entreeChamp(QWidget* Champ) {
    // The amount boxes record themselves in CtrlPrecedent only if they keep the focus. When one is
    // skipped, CtrlPrecedent still names the field the user came from, which gives the direction
    // of the move.
    if (Champ == sneDeb)
        sneDebEnter();
    else if (Champ == sneCred)
        sneCredEnter();
    else {
        CtrlPrecedent = Champ;
        if (Champ == mNature)
            mNatureEnter();
    }
}

void TfAncEcri::sneDebEnter() {
    // Only one amount may be filled, so this box is passed over when the credit holds one. Coming
    // from cbDvse (5, before 6) the focus goes on to sneCred; coming back from sneCred (7) it goes
    // to cbDvse. A hidden credit box does not count, so a transfer's amount can be reached.
    if (sneCred->GetAsDouble() != 0 && sneCred->isVisible()) {
        const bool arriere = CtrlPrecedent && ordreTab(CtrlPrecedent) > ordreTab(sneDeb);
        saute(arriere ? static_cast<QWidget*>(cbDvse) : sneCred, arriere);
        return;
    }
    CtrlPrecedent = sneDeb;
}

void TfAncEcri::sneCredEnter() {
    if (sneDeb->GetAsDouble() != 0) {
        // The mirror case: moving forward skips to the category, or to the comments if a split has
        // disabled it, and moving backward returns to sneDeb. With no previous field the move
        // counts as forward.
        const bool avant = !CtrlPrecedent || ordreTab(CtrlPrecedent) < ordreTab(sneCred);
        if (!avant)
            saute(sneDeb, true);
        else
            saute(cbVentil->isEnabled() ? static_cast<QWidget*>(cbVentil) : mNature, false);
        return;
    }
    CtrlPrecedent = sneCred;
}

// The focus moves on once the field has taken it, so that the field skipped is left in its
// unfocused state.
void TfAncEcri::saute(QWidget* Vers, bool Arriere) {
    // The target is watched because the call runs later, when it might already be gone. If the
    // dialog itself is destroyed first, Qt drops the call, as this is its context object.
    QPointer<QWidget> cible = Vers;
    QMetaObject::invokeMethod(
        this,
        [cible, Arriere] {
            if (cible)
                cible->setFocus(Arriere ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}

void TfAncEcri::mNatureEnter() {
    // Proposes, for example, "Virement du Courant sur le Livret" from the two combo texts, and
    // leaves existing comments alone.
    if (PageVirement() && mNature->toPlainText().trimmed().isEmpty())
        mNature->setPlainText(base::Format(QStringLiteral("Virement du %s sur le %s"),
                                           {cbCpteDeb->currentText(), cbCpteCred->currentText()}));
}

void TfAncEcri::montantTape(TKlevNumericEdit* Champ) {
    // Runs before the field handles the key, so typing in one amount empties the other at once and
    // the two can never compete for the direction.
    TKlevNumericEdit* autre = Champ == sneDeb ? sneCred : sneDeb;
    autre->SetBlankWhenZero(true);
    autre->clear();
    autre->update();
    Champ->SetBlankWhenZero(false);
    // A zero amount is typed over, never after.
    if (Champ->GetAsDouble() == 0 && !Champ->hasSelectedText())
        Champ->clear();
}

bool TfAncEcri::eventFilter(QObject* cible, QEvent* evenement) {
    if (evenement->type() == QEvent::FocusIn) {
        if (auto* champ = qobject_cast<QWidget*>(cible); champ && ordreTab(champ) >= 0)
            entreeChamp(champ);
    } else if (evenement->type() == QEvent::KeyPress && (cible == sneDeb || cible == sneCred)) {
        const QString texte = static_cast<QKeyEvent*>(evenement)->text();
        // Only keys that can form an amount count. Tab, Enter and Backspace also carry a
        // one-character text, but they are not in this set and so do not empty the other box.
        if (texte.size() == 1 && (texte.at(0).isDigit() || QStringLiteral("+,-.").contains(texte.at(0))))
            montantTape(static_cast<TKlevNumericEdit*>(cible));
    }
    // The filter only observes: the event goes on to the base class, so the field still receives
    // its focus and its key.
    return TfAncModale::eventFilter(cible, evenement);
}
