/*
 * Edits which columns the windows show, how the accounts are browsed and how the title bars look,
 * on four tabs. Boxes tied to a boolean of the dossier's preferences go through cases_:
 * caseAPreference adds the pair, FormShow loads it and accept saves it, so a new box of this kind
 * needs no other code. The title bar settings follow another path and are kept in the registry
 * under cleBandeaux. The constructor just builds the controls; the values are read at the first
 * show, which needs an open dossier, and written at OK.
 */
#include "OptionsAffichage.h"

#include "Boutons.h"
#include "ExemplesAffichage.h"
#include "LdgrRes.h"
#include "ProfilCouleur.h"
#include "SelecteurCouleur.h"
#include "Sons.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "klevctrl/ColorPickerButton.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString cleBandeaux() {
    return ui::ProgramKey() + QStringLiteral("\\TitleBars");
}

// Passed as the default when Backcolor is read. Its three bytes are equal, so their order does not
// matter.
constexpr qint32 kFondBandeau = 0x808080;

// The pages' pictures in the button image list.
constexpr int kImageGestCpte = 20;
constexpr int kImageLivreCpte = 21;
constexpr int kImageEcheancier = 22;
constexpr int kImageGeneral = 3;
constexpr qint32 kTexteBandeau = 0xFFFFFF;

// A check box of a boolean preference.
struct CasePreference {
    const char* nom;
    const char* texte;
    // A pointer to member names the preference without needing an object, so the tables below can
    // be built before the dossier's preferences are reached.
    bool TPrefDossier::*preference;
};

// Looked up at each use instead of being kept. The dialog can therefore be built without an open
// dossier, but showing or accepting it then throws.
TPrefDossier& prefs() {
    if (!dmDossier || !dmDossier->Prefs)
        throw std::logic_error("the display options need an open dossier");
    return *dmDossier->Prefs;
}

} // namespace

TfOptionsAffichage::TfOptionsAffichage(QWidget* parent, GenreFenetre GenreActif)
    : TfAncModale(parent), genreActif_(GenreActif) {
    setObjectName(QStringLiteral("fOptionsAffichage"));
    setWindowTitle(QStringLiteral("Options d'affichage"));

    // The tables hold narrow literals with accents, which fromUtf8 turns into Unicode text.
    const auto ajoute = [this](QWidget* page, const CasePreference& c) {
        return caseAPreference(page, c.nom, QString::fromUtf8(c.texte), c.preference);
    };
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));

    tsGestcpte = page(QStringLiteral("Gestionnaire de comptes"), "tsGestcpte", kImageGestCpte);
    auto* gestcpte = new QVBoxLayout(tsGestcpte);
    // The two radio buttons have the same parent, which makes them exclusive in Qt, so it is
    // enough to follow and save rbMonoInstance.
    rbMonoInstance = new QRadioButton(
        QStringLiteral("Parcourir les comptes avec une fenêtre &unique pour tous les comptes"), tsGestcpte);
    rbMonoInstance->setObjectName(QStringLiteral("rbMonoInstance"));
    rbMultiInstance = new QRadioButton(
        QStringLiteral("&Parcourir les comptes avec une fenêtre différente pour chaque compte"), tsGestcpte);
    rbMultiInstance->setObjectName(QStringLiteral("rbMultiInstance"));
    cbMultiCptes =
        caseAPreference(tsGestcpte, "cbMultiCptes",
                        QStringLiteral("Permettre l'ouverture de plusieurs fenêtres pour un même compte"),
                        &TPrefDossier::LCptesMultiCptes);
    // Several windows for one account are offered only with a window per account. The disabled box
    // keeps its tick, and accept still saves it.
    connect(rbMonoInstance, &QRadioButton::toggled, this,
            [this](bool mono) { cbMultiCptes->setEnabled(!mono); });
    // Each way of browsing the accounts beside its example picture.
    auto* navigation = new QGridLayout;
    auto* lExemple = new QLabel(QStringLiteral("Exemple:"), tsGestcpte);
    navigation->addWidget(lExemple, 0, 1);
    navigation->addWidget(rbMonoInstance, 1, 0);
    navigation->addWidget(image(tsGestcpte, "imFenetreUnique", ExempleFenetreUnique(), rbMonoInstance), 1, 1);
    auto* multi = new QVBoxLayout;
    multi->addWidget(rbMultiInstance);
    auto* retrait = new QHBoxLayout;
    retrait->addSpacing(20);
    retrait->addWidget(cbMultiCptes);
    multi->addLayout(retrait);
    navigation->addLayout(multi, 2, 0);
    navigation->addWidget(
        image(tsGestcpte, "imFenetresMultiples", ExempleFenetresMultiples(), rbMultiInstance), 2, 1);
    navigation->setColumnStretch(0, 1);
    gestcpte->addLayout(navigation);
    auto* colonnesGest = new QGroupBox(QStringLiteral("Colonnes affichées"), tsGestcpte);
    auto* grilleGest = new QGridLayout(colonnesGest);
    const CasePreference kColonnesGest[] = {
        {"cbGescptesCodeBqe", "Code banque", &TPrefDossier::GestCptesColCodeBqe},
        {"cbGescptesGuichetBqe", "Code guichet", &TPrefDossier::GestCptesColGuichetBqe},
        {"cbGescptesNumcpte", "Numéro de compte", &TPrefDossier::GestCptesColNumCpte},
        {"cbGescptesCleRib", "Clé RIB", &TPrefDossier::GestCptesColCleRib},
        {"cbGescptesNombqe", "Nom banque/agence", &TPrefDossier::GestCptesColNomBqe},
        {"cbGescptesNboper", "Nombre d'opérations bancaires", &TPrefDossier::GestCptesColNbOper},
        {"cbGescptesEuros", "Contrevaleur des soldes", &TPrefDossier::GestCptesColEuros},
        {"cbGestcptesSoldeDiff", "Solde différé (opérations différées)",
         &TPrefDossier::GestCptesColSoldeDiff},
    };
    int rang = 0;
    for (const auto& colonne : kColonnesGest) {
        // Two boxes to a row: the sixth, with rang 5, goes to row 2, column 1.
        grilleGest->addWidget(ajoute(colonnesGest, colonne), rang / 2, rang % 2);
        ++rang;
    }
    gestcpte->addWidget(colonnesGest);
    gestcpte->addWidget(
        caseAPreference(tsGestcpte, "cbGescptesDvise",
                        QStringLiteral("Afficher les soldes des comptes dans leur devise respective"),
                        &TPrefDossier::GestCptesColDvise));
    gestcpte->addWidget(
        caseAPreference(tsGestcpte, "cbGestcptesAffCptesVerr",
                        QStringLiteral("Afficher les comptes verrouillés dans le gestionnaire de comptes"),
                        &TPrefDossier::GestCptesAffCptesVerr));
    gestcpte->addStretch();

    tsLivreCpte = page(QStringLiteral("Livre de comptes"), "tsLivreCpte", kImageLivreCpte);
    auto* livre = new QVBoxLayout(tsLivreCpte);
    const CasePreference kColonnesLivre[] = {
        {"cbLCptesPaimnt", "Mode de paiement", &TPrefDossier::LCptesColPaimnt},
        {"cbLCptesTiers", "Tiers", &TPrefDossier::LCptesColTiers},
        {"cbLCptesRub", "Rubrique", &TPrefDossier::LCptesColRub},
        {"cbLCptesNr", "Numéro d'opération", &TPrefDossier::LCptesColNr},
        {"cbLCptesDtVal", "Date de valeur", &TPrefDossier::LCptesColDtVal},
        {"cbLCptesEuros", "Contrevaleur des montants", &TPrefDossier::LCptesColEuros},
    };
    for (const auto& colonne : kColonnesLivre)
        livre->addWidget(ajoute(tsLivreCpte, colonne));
    livre->addStretch();

    tsEcheancier = page(QStringLiteral("Echéancier"), "tsEcheancier", kImageEcheancier);
    auto* echeancier = new QVBoxLayout(tsEcheancier);
    // The last entry is an option rather than a column, but it is loaded and saved in the same
    // way.
    const CasePreference kColonnesEch[] = {
        {"cbEchPaimnt", "Mode de paiement", &TPrefDossier::EcheancColPaimnt},
        {"cbEchTiers", "Tiers", &TPrefDossier::EcheancColTiers},
        {"cbEchRub", "Rubrique", &TPrefDossier::EcheancColRub},
        {"cbEchPeriod", "Périodicité", &TPrefDossier::EcheancColPeriod},
        {"cbEchLib", "Libellé", &TPrefDossier::EcheancColLib},
        {"cbEchEuros", "Contrevaleur des montants", &TPrefDossier::EcheancColEuros},
        {"cbEchAffEchSai", "Afficher les opérations planifiées déjà saisies dans le livre de compte",
         &TPrefDossier::EcheancAffEchSai},
    };
    for (const auto& colonne : kColonnesEch)
        echeancier->addWidget(ajoute(tsEcheancier, colonne));
    echeancier->addStretch();

    tsGeneral = page(QStringLiteral("Général"), "tsGeneral", kImageGeneral);
    auto* general = new QGridLayout(tsGeneral);
    cbBarreTitre = new QCheckBox(QStringLiteral("Afficher les &barres de titres"), tsGeneral);
    cbBarreTitre->setObjectName(QStringLiteral("cbBarreTitre"));
    cpbBarreTitreFond = SelecteurCouleur(tsGeneral, "cpbBarreTitreFond", QStringLiteral("Couleur de fond"));
    cpbBarreTitreTexte =
        SelecteurCouleur(tsGeneral, "cpbBarreTitreTexte", QStringLiteral("Couleur du texte"));
    auto* lFond = new QLabel(QStringLiteral("Couleur de &fond:"), tsGeneral);
    lFond->setBuddy(cpbBarreTitreFond);
    auto* lTexte = new QLabel(QStringLiteral("Couleur du &texte:"), tsGeneral);
    lTexte->setBuddy(cpbBarreTitreTexte);
    bBarresOutils = Bouton(tsGeneral, "bBarresOutils", QStringLiteral("&Barres d'outils..."));
    connect(bBarresOutils, &QPushButton::clicked, this, &TfOptionsAffichage::bBarresOutilsClick);
    general->addWidget(cbBarreTitre, 0, 0, 1, 2);
    general->addWidget(lFond, 1, 0);
    general->addWidget(cpbBarreTitreFond, 1, 1, Qt::AlignLeft);
    general->addWidget(lTexte, 2, 0);
    general->addWidget(cpbBarreTitreTexte, 2, 1, Qt::AlignLeft);
    general->addWidget(bBarresOutils, 3, 0, Qt::AlignLeft);
    general->setRowStretch(4, 1);
    general->setColumnStretch(2, 1);

    // Connected after the tabs are added, since adding the first one already changes the current
    // page and would play the sound.
    connect(pcOptions, &QTabWidget::currentChanged, this, [] { w_JoueSon(3); });

    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_optionaff"));
    connect(bOK, &QPushButton::clicked, this, &TfOptionsAffichage::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &TfOptionsAffichage::reject);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pcOptions);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
}

// Adds a tab and returns its empty page for the caller to fill. The picture is optional: without
// the resources, or when the list is too short for the index, the tab shows its title alone.
QWidget* TfOptionsAffichage::page(const QString& titre, const char* nom, int image) {
    auto* page = new QWidget(pcOptions);
    page->setObjectName(QLatin1String(nom));
    const TdmLdgrRes* ressources = dmLdgrRes();
    if (ressources && image < ressources->ilBoutons.size())
        pcOptions->addTab(page, ressources->ilBoutons.at(image), titre);
    else
        pcOptions->addTab(page, titre);
    return page;
}

QLabel* TfOptionsAffichage::image(QWidget* page, const char* nom, const QPixmap& exemple,
                                  const QRadioButton* choix) {
    auto* label = new QLabel(page);
    label->setObjectName(QLatin1String(nom));
    label->setPixmap(exemple);
    // text() returns a copy, so removing the mnemonic sign does not alter the button. The button
    // must already have its text when this is called.
    label->setAccessibleName(choix->text().remove(QLatin1Char('&')));
    return label;
}

QCheckBox* TfOptionsAffichage::caseAPreference(QWidget* page, const char* nom, const QString& texte,
                                               Preference preference) {
    auto* caseACocher = new QCheckBox(texte, page);
    caseACocher->setObjectName(QLatin1String(nom));
    // This entry is what gets the box loaded and saved. A box created without it, such as
    // cbBarreTitre, has to be handled by hand in FormShow and accept.
    cases_.append({caseACocher, preference});
    return caseACocher;
}

// Finds a preference box by its exact object name, or gives nullptr. cbBarreTitre is not in cases_
// and is therefore not found here.
QCheckBox* TfOptionsAffichage::CaseDe(const char* nom) const {
    for (const auto& [caseACocher, preference] : cases_)
        if (caseACocher->objectName() == QLatin1String(nom))
            return caseACocher;
    return nullptr;
}

void TfOptionsAffichage::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The settings are read at the first show alone, so showing the dialog again keeps what the
    // user has changed.
    if (!montree_) {
        montree_ = true;
        FormShow();
    }
}

void TfOptionsAffichage::FormShow() {
    const TPrefDossier& p = prefs();
    (p.LCptesMono ? rbMonoInstance : rbMultiInstance)->setChecked(true);
    // toggled is emitted on a change only. rbMonoInstance starts unchecked, so checking the other
    // button sends nothing from it, and the state is set here for both cases.
    cbMultiCptes->setEnabled(!p.LCptesMono);
    for (const auto& [caseACocher, preference] : cases_)
        caseACocher->setChecked(p.*preference);
    const QString cle = cleBandeaux();
    // The registry holds the colours in their stored form: CouleurQt converts them here, and
    // CouleurStockee converts them back in accept.
    cpbBarreTitreFond->SetSelectionColor(
        CouleurQt(ui::RegReadInteger(cle, QStringLiteral("Backcolor"), kFondBandeau)));
    cpbBarreTitreTexte->SetSelectionColor(
        CouleurQt(ui::RegReadInteger(cle, QStringLiteral("Fontcolor"), kTexteBandeau)));
    cbBarreTitre->setChecked(ui::RegReadBool(cle, QStringLiteral("Visible"), true));
    // Opens on the page of the window in use; a kind other than the register or the schedule falls
    // back to the account manager page.
    QWidget* premiere = tsGestcpte;
    if (genreActif_ == GenreFenetre::LivreCpte)
        premiere = tsLivreCpte;
    else if (genreActif_ == GenreFenetre::Echeancier)
        premiere = tsEcheancier;
    // Keeps the tab sound from playing for a change of page the user did not make.
    const QSignalBlocker silence(pcOptions);
    pcOptions->setCurrentWidget(premiere);
}

void TfOptionsAffichage::bBarresOutilsClick() {
    // Without a callback the button does nothing.
    if (!BarresOutils)
        return;
    const QPoint position = pos();
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    // The dialog is moved beyond the screen's width instead of being hidden, because hiding a
    // dialog run by exec() ends it. With a screen 1920 wide it goes to x = 2020.
    move(ecran->geometry().width() + 100, position.y());
    BarresOutils();
    // Reached as soon as BarresOutils returns, so the callback has to last as long as its own
    // window is open; otherwise the dialog would come back at once.
    move(position);
}

void TfOptionsAffichage::accept() {
    // When the focused field is refused, the dialog stays open and nothing is written.
    if (!validateFocusedField())
        return;
    {
        // Lives until the end of the block, so it is gone before the dialog closes.
        SablierActif sablier;
        TPrefDossier& p = prefs();
        p.LCptesMono = rbMonoInstance->isChecked();
        for (const auto& [caseACocher, preference] : cases_)
            p.*preference = caseACocher->isChecked();
        // Called once the browsing mode and the boxes of cases_ have been copied into p. The title
        // bar settings are not part of p and are written to the registry separately.
        p.Enregistre();
        const QString cle = cleBandeaux();
        ui::RegWriteBool(cle, QStringLiteral("Visible"), cbBarreTitre->isChecked());
        ui::RegWriteInteger(cle, QStringLiteral("Backcolor"),
                            CouleurStockee(cpbBarreTitreFond->SelectionColor()));
        ui::RegWriteInteger(cle, QStringLiteral("Fontcolor"),
                            CouleurStockee(cpbBarreTitreTexte->SelectionColor()));
    }
    QDialog::accept();
}
