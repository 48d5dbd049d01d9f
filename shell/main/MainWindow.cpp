/*
 * Builds the main window of an MDI program and runs its life from start to close. The constructor
 * creates the actions first, then the menus, toolbars and status bar, which look them up by name.
 * FormCreate and FormShow apply the saved settings, and a posted message starts the timed wait
 * that ends with opening the startup dossier. Context actions and fields carry a window kind that
 * decides when they are shown. The toggle, the toolbars' visibility handler, the docks' menu and
 * the closing share pleinEcran_.
 */
#include "MainWindow.h"

#include "Actions.h"
#include "AncMDI.h"
#include "Globals.h"
#include "LdgrRes.h"
#include "Outils.h"
#include "Polices.h"
#include "SignaleErreurs.h"
#include "Splash.h"
#include "StatusTexts.h"
#include "Zoom.h"
#include "data/TablePasswords.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "ui/Settings.h"
#include "ui/UserMessage.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The window's bounds before any were saved.
const QRect kBornesConception(96, 72, 800, 600);

// One label of the status bar. creeBarreEtat uses largeur as a fixed width for the first two
// panels and as a minimum for the last one, which stretches.
struct Panneau {
    const char* nom;
    int largeur;
    Qt::Alignment alignement;
};
// The last panel takes the rest of the bar's width.
constexpr Panneau kPanneaux[] = {
    {"Panel0", 150, Qt::AlignCenter},
    {"Panel1", 25, Qt::AlignLeft | Qt::AlignVCenter},
    {"Panel2", 50, Qt::AlignLeft | Qt::AlignVCenter},
};

// The window actions, by the kind of the child each one shows, with their caption on the navigator.
struct ActionFenetre {
    GenreFenetre genre;
    // Object name passed to Action(), which throws when no definition has it.
    const char* action;
    // UTF-8 text with "\r\n" between its two lines; creeActions turns that into "\n" for the
    // button text.
    const char* navigateur;
};
constexpr ActionFenetre kActionsFenetres[] = {
    {GenreFenetre::GestCpte, "aAffichageGestCptes", "Gestionnaire\r\nde comptes"},
    {GenreFenetre::LivreCpte, "aAffichageLivreCptes", "Livre de\r\ncomptes"},
    {GenreFenetre::Echeancier, "aAffichageEcheancier", "Echéancier\r\ndes paiements"},
    {GenreFenetre::AideMemoire, "aAffichageAideMemoire", "Aide \r\nmémoire"},
    {GenreFenetre::Budget, "aAffichageBudgets", "Gestion\r\nbudgetaire"},
    {GenreFenetre::EtatApercu, "aAffichageEtats", "Etats et \r\ngraphiques"},
    {GenreFenetre::Telematique, "aAffichageTelematique", "Banque\r\nen ligne"},
};

// The text fields that keep Enter, Del, Ins and Ctrl+V while the user types in them.
bool EstSaisieTexte(const QWidget* widget) {
    if (const auto* ligne = qobject_cast<const QLineEdit*>(widget))
        return !ligne->isReadOnly();
    if (const auto* texte = qobject_cast<const QTextEdit*>(widget))
        return !texte->isReadOnly();
    if (const auto* texte = qobject_cast<const QPlainTextEdit*>(widget))
        return !texte->isReadOnly();
    // A list that is not editable takes no typed text, so its Enter and Del stay with the window's
    // actions.
    if (const auto* liste = qobject_cast<const QComboBox*>(widget))
        return liste->isEditable();
    if (const auto* nombre = qobject_cast<const QAbstractSpinBox*>(widget))
        return !nombre->isReadOnly();
    return false;
}

// Tells whether a key is one that both the grids' actions and a text field use. The modifiers must
// match exactly: Ctrl+V counts, Ctrl+Shift+V and Shift+Ins do not.
bool EstToucheDeGrille(const QKeyEvent* touche) {
    // The mask drops KeypadModifier, which Qt sets for the keypad's Enter; without it that key
    // would fail the comparison with NoModifier below.
    const Qt::KeyboardModifiers modificateurs =
        touche->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (touche->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return modificateurs == Qt::NoModifier;
    case Qt::Key_V:
        return modificateurs == Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

TfMain::TfMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMain"));
    setFont(PoliceTahoma());
    setGeometry(kBornesConception);

    mdiClient = new QMdiArea(this); // its default ground is the application-workspace colour
    mdiClient->setObjectName(QStringLiteral("mdiClient"));
    setCentralWidget(mdiClient);
    connect(mdiClient, &QMdiArea::subWindowActivated, this, &TfMain::surActivationEnfant);

    // The order matters: menus and toolbars call Action(), which needs the table filled by
    // creeActions, and creeBarres uses the reopen menu, the export submenu and the zoom list made
    // by creeMenus.
    creeActions();
    creeMenus();
    creeBarres();
    creeBarreEtat();
    connecteActions();

    attenteDemarrage_ = new QTimer(this);
    attenteDemarrage_->setSingleShot(true);
    attenteDemarrage_->setInterval(kAttenteDemarrageMs);
    // The splash and the hour-glass end before the dossier opens, so that anything the opening
    // shows is not covered by the splash.
    connect(attenteDemarrage_, &QTimer::timeout, this, [this] {
        SignaleErreurs(this, [this] {
            finAttenteDemarrage();
            OuvreDossierDemarrage();
        });
    });

    // Installed on the application, not on this window, because the keys to intercept are sent to
    // whichever widget has the focus.
    qApp->installEventFilter(this);
    DefinitFenetrePrincipale(this);
    // Comes last because it sets the status bar and checks actions, which must exist by then.
    SignaleErreurs(this, [this] { FormCreate(); });
}

TfMain::~TfMain() {
    qApp->removeEventFilter(this);
    // The global pointer is cleared only if it still names this window, so another main window
    // registered in the meantime keeps its place.
    if (FenetrePrincipale() == this)
        DefinitFenetrePrincipale(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Building

void TfMain::creeActions() {
    // ExclusiveOptional allows at most one checked window action and also none, which a plain
    // exclusive group would not let the user return to.
    fenetresRadio_ = new QActionGroup(this);
    fenetresRadio_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TDefAction& definition : DefinitionsActions()) {
        QAction* action = CreeAction(definition, this);
        addAction(action); // its shortcut works wherever the focus is in the window
        alMain_ << action;
        parNom_.insert(action->objectName(), action);
        if (!action->shortcuts().isEmpty())
            raccourcis_.insert(action, action->shortcuts());
    }
    for (const ActionFenetre& fenetre : kActionsFenetres) {
        QAction* action = Action(QLatin1String(fenetre.action));
        // The icon text is what toolbar buttons display, so the short two-line caption appears on
        // the navigator while the menus keep the action's full text.
        action->setIconText(
            QString::fromUtf8(fenetre.navigateur).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        fenetresRadio_->addAction(action);
        actionsFenetres_.insert(fenetre.genre, action);
    }
}

// Looks an action up by object name and never returns null. A misspelt name in a menu or toolbar
// list throws out of the constructor, since creeMenus and creeBarres run there without
// SignaleErreurs around them.
QAction* TfMain::Action(const QString& nom) const {
    QAction* action = parNom_.value(nom);
    if (!action)
        throw std::invalid_argument("No action named " + nom.toStdString());
    return action;
}

// Registers an item that is not in alMain_, such as a separator or an embedded field, so that the
// kind rule can handle it like the context actions. It starts hidden, as no child window is active
// yet.
void TfMain::ajouteElementGenre(QAction* element, GenreFenetre genre) {
    DefinitGenreAction(element, genre);
    element->setVisible(false);
    elementsGenre_ << element;
}

void TfMain::creeMenus() {
    tbtMainMenu = new QMenuBar(this);
    tbtMainMenu->setObjectName(QStringLiteral("tbtMainMenu"));
    setMenuBar(tbtMainMenu);
    const auto menu = [](QMenu* parent, const char* nom, const QString& titre) {
        QMenu* m = parent->addMenu(titre);
        m->setObjectName(QLatin1String(nom));
        return m;
    };
    const auto principal = [this](const char* nom, const QString& titre) {
        QMenu* m = tbtMainMenu->addMenu(titre);
        m->setObjectName(QLatin1String(nom));
        return m;
    };
    // ";" in a list is a separator.
    const auto remplit = [this](QMenu* m, const char* liste) {
        // Groups are split at ";" and names at ",". On an empty menu "a; b, c" gives a, a
        // separator, b, c: the first group finds no entry and gets no separator, the second finds
        // a.
        for (const QString& groupe : QString::fromLatin1(liste).split(QLatin1Char(';'))) {
            if (!m->actions().isEmpty())
                m->addSeparator();
            for (const QString& nom : groupe.split(QLatin1Char(','), Qt::SkipEmptyParts))
                m->addAction(Action(nom.trimmed()));
        }
    };

    tbsiDossier = principal("tbsiDossier", QStringLiteral("&Dossier"));
    remplit(tbsiDossier, "aDossierNouveau");
    // remplit adds a separator of its own when the menu already has entries, so two can follow
    // each other here. QMenu collapses neighbouring separators by default and shows a single line.
    tbsiDossier->addSeparator();
    remplit(tbsiDossier, "aDossierOuvrir");
    tbsiDossier->addSeparator();
    // Left empty here; creeBarres also hangs this same menu on the open button of the toolbar.
    tbsmReouvrir = menu(tbsiDossier, "tbsmReouvrir", QStringLiteral("&Réouvrir un dossier"));
    tbsiDossier->addSeparator();
    remplit(tbsiDossier, "aDossierProprietes");
    tbsiDossier->addSeparator();
    QMenu* reparer = menu(tbsiDossier, "tbsmReparer", QStringLiteral("&Réparer le dossier"));
    remplit(reparer, "aDossierReparerActuDevOper, aDossierReparerRecalculer; aDossierReparerFichiers, "
                     "aDossierReparerIntegrite; aDossierReparerReindexer");
    tbsiDossier->addSeparator();
    remplit(tbsiDossier, "aDossierFermer; aDossierMotPasse; aDossierSauvegarder, aDossierRestaurer");
    tbsiDossier->addSeparator();
    QMenu* importer = menu(tbsiDossier, "tbsmImporter", QStringLiteral("&Importer"));
    remplit(importer, "aDossierImporterOFX, aDossierImporterQIF; aDossierImporterV302");
    tbsiDossier->addSeparator();
    QMenu* exporter = menu(tbsiDossier, "tbsmExporter", QStringLiteral("E&xporter"));
    remplit(exporter, "aDossierExporterQIF, aDossierExporterTexte, aDossierExporterHTML");
    tbsiDossier->addSeparator();
    remplit(tbsiDossier, "aDossierConfigurerImprimante");
    tbsiDossier->addSeparator();
    remplit(tbsiDossier, "aDossierQuitter");

    // The context actions of every kind; the kind rule shows those of the active child.
    tbsiEdition = principal("tbsiEdition", QStringLiteral("&Edition"));
    for (QAction* action : alMain_) {
        // The export prefix drops both the individual formats and aEtatsExporter itself, which is
        // added below with its submenu, right after printing. The custom zoom is replaced by the
        // embedded field, and the page action has its field on the toolbar.
        if (!EstGenreFenetre(GenreAction(action)) ||
            action->objectName().startsWith(QLatin1String("aEtatsExporter")) ||
            action->objectName() == QLatin1String("aEtatsZoomPersonnalise") ||
            action->objectName() == QLatin1String("aEtatsPageAllerA"))
            continue;
        tbsiEdition->addAction(action);
        // This action marks the place of the zoom field. It has to pass the filter above, or
        // tbiEtatsZoomPersonnalise would not be created, and creeChampsEtats fills that list
        // without testing it.
        if (action->objectName() == QLatin1String("aEtatsEditeurEtat")) {
            // A QWidgetAction puts a real widget inside a menu. Its default widget can sit in one
            // container at a time, which is why the toolbar gets a separate combo box.
            auto* zoom = new QWidgetAction(this);
            zoom->setObjectName(QStringLiteral("tbiEtatsZoomPersonnalise"));
            auto* cadre = new QWidget;
            auto* disposition = new QHBoxLayout(cadre);
            disposition->setContentsMargins(24, 2, 8, 2);
            auto* libelle = new QLabel(QStringLiteral("&Zoom:"), cadre);
            tbiEtatsZoomPersonnalise = new QComboBox(cadre);
            tbiEtatsZoomPersonnalise->setObjectName(QStringLiteral("tbiEtatsZoomPersonnalise"));
            libelle->setBuddy(tbiEtatsZoomPersonnalise);
            disposition->addWidget(libelle);
            disposition->addWidget(tbiEtatsZoomPersonnalise, 1);
            zoom->setDefaultWidget(cadre);
            tbsiEdition->addAction(zoom);
            // The kind goes on the QWidgetAction and not on the combo box, because the action
            // decides whether the menu shows the entry.
            ajouteElementGenre(zoom, GenreFenetre::EtatApercu);
        }
        if (action->objectName() == QLatin1String("aEtatsImprimer")) {
            QAction* exporterEtat = Action(QStringLiteral("aEtatsExporter"));
            auto* sousMenu = new QMenu(this);
            sousMenu->setObjectName(QStringLiteral("tbsmEtatsExporter"));
            remplit(sousMenu, "aEtatsExporterHTML, aEtatsExporterXLS, aEtatsExporterRTF, aEtatsExporterPDF, "
                              "aEtatsExporterBMP, aEtatsExporterTXT, aEtatsExporterCSV");
            // The submenu belongs to the action, so the toolbar button made later for the same
            // action opens it too.
            exporterEtat->setMenu(sousMenu);
            tbsiEdition->addAction(exporterEtat);
        }
    }

    tbsiAffichage = principal("tbsiAffichage", QStringLiteral("&Affichage"));
    remplit(tbsiAffichage,
            "aAffichageGestCptes, aAffichageLivreCptes, aAffichageEcheancier, "
            "aAffichageAideMemoire, aAffichageBudgets, aAffichageEtats, aAffichageTelematique");
    tbsiAffichage->addSeparator();
    QMenu* barres = menu(tbsiAffichage, "tbsmBarres", QStringLiteral("Barres d'&outils"));
    remplit(barres, "aAffichageBarresDossier, aAffichageBarresEdition, aAffichageBarresOutils, "
                    "aAffichageBarresFenetres; aAffichageBarresNavigateur, aAffichageBarresNavigateurReduit; "
                    "aAffichageBarresOutilsPersonnaliser");
    remplit(tbsiAffichage,
            "aAffichageBarreEtat, aAffichageBarreTitre; aAffichageOptions, aAffichageApparence; "
            "aAffichageActualiser");

    tbsiOutils = principal("tbsiOutils", QStringLiteral("&Outils"));
    remplit(tbsiOutils,
            "aOutilsRubriques, aOutilsClasses, aOutilsTiers, aOutilsBanque; aOutilsClasseurs; "
            "aOutilsPaiements, aOutilsDevises; aOutilsModeles; aOutilsCalculatrice, aOutilsPrets; "
            "aOutilsOptions");

    tbsiFenetre = principal("tbsiFenetre", QStringLiteral("Fe&nêtre"));
    remplit(tbsiFenetre, "aFenetreCascade, aFenetreMosaiqueH, aFenetreMosaiqueV, aFenetreReorganiser; "
                         "aFenetrePrecedente, aFenetreSuivante");
    // The list of open child windows, rebuilt each time the menu opens.
    connect(tbsiFenetre, &QMenu::aboutToShow, this, [this] {
        // Old entries are found by their shared object name among the menu's children. An entry
        // added without that name or parent would survive and appear twice at the next opening.
        // The separator carries the name as well, so it goes with them.
        for (QAction* ancienne : tbsiFenetre->findChildren<QAction*>(QStringLiteral("tbiFenetreListe")))
            delete ancienne;
        const QList<QMdiSubWindow*> fenetres = mdiClient->subWindowList();
        if (!fenetres.isEmpty()) {
            QAction* separateur = tbsiFenetre->addSeparator();
            separateur->setParent(tbsiFenetre);
            separateur->setObjectName(QStringLiteral("tbiFenetreListe"));
        }
        int rang = 0;
        for (QMdiSubWindow* fenetre : fenetres) {
            // The rank is the access key: a third window titled "Budget" reads "&3 Budget". The
            // QPointer turns null if the window is closed before the entry is chosen, and the
            // click then does nothing.
            QAction* element =
                tbsiFenetre->addAction(QStringLiteral("&%1 %2").arg(++rang).arg(fenetre->windowTitle()),
                                       [this, f = QPointer<QMdiSubWindow>(fenetre)] {
                                           if (f)
                                               mdiClient->setActiveSubWindow(f);
                                       });
            element->setParent(tbsiFenetre);
            element->setObjectName(QStringLiteral("tbiFenetreListe"));
            element->setCheckable(true);
            // currentSubWindow still names the child when the main window is not the active one,
            // whereas activeSubWindow would give null.
            element->setChecked(fenetre == mdiClient->currentSubWindow());
        }
    });

    tbsiAide = principal("tbsiAide", QStringLiteral("&?"));
    remplit(tbsiAide, "aAideIndex, aAideRechercher; aAideSiteWeb, aAideSupport; aAideApropos");

    // Serves as the master list for createPopupMenu, which copies its actions into a fresh menu
    // for each request.
    tbpmMain = new QMenu(this);
    tbpmMain->setObjectName(QStringLiteral("tbpmMain"));
    remplit(tbpmMain,
            "aAffichageBarresDossier, aAffichageBarresEdition, aAffichageBarresOutils, "
            "aAffichageBarresFenetres, aAffichageBarresNavigateur, aAffichageBarresNavigateurReduit; "
            "aAffichageBarresOutilsPersonnaliser");
}

// Creates an empty toolbar tied to its show/hide action; the caller fills it and places it in an
// area. The action is the context object of the connection, so the handler ends with it.
QToolBar* TfMain::creeBarre(const char* nom, const QString& titre, QAction* actionBascule) {
    auto* barre = new QToolBar(titre, this);
    barre->setObjectName(QLatin1String(nom));
    barre->setIconSize(QSize(16, 16));
    // The button that shows the buttons a short toolbar cannot hold has no name of its own.
    if (auto* suite = barre->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        suite->setAccessibleName(QStringLiteral("Autres boutons"));
    // A toolbar closed by its own means unchecks its action.
    connect(barre, &QToolBar::visibilityChanged, actionBascule, [this, barre, actionBascule] {
        // BasculePleinEcran hides the toolbars while pleinEcran_ is set; without this test their
        // actions would be unchecked as if the user had closed them. isVisibleTo ignores the main
        // window's own state, so hiding the whole window does not uncheck them either.
        if (!pleinEcran_)
            actionBascule->setChecked(barre->isVisibleTo(this));
    });
    return barre;
}

void TfMain::creeBarres() {
    const auto remplit = [this](QToolBar* barre, const char* liste) {
        // The same list format as in creeMenus: commas between names, semicolons where a separator
        // goes.
        for (const QString& groupe : QString::fromLatin1(liste).split(QLatin1Char(';'))) {
            if (!barre->actions().isEmpty())
                barre->addSeparator();
            for (const QString& nom : groupe.split(QLatin1Char(','), Qt::SkipEmptyParts))
                barre->addAction(Action(nom.trimmed()));
        }
    };

    tbtDossier =
        creeBarre("tbtDossier", QStringLiteral("Dossier"), Action(QStringLiteral("aAffichageBarresDossier")));
    remplit(tbtDossier, "aDossierNouveau, aDossierOuvrir, aDossierSauvegarder, aDossierProprietes, "
                        "aDossierMotPasse; aAideIndex; aDossierQuitter");
    // The button keeps its normal click for opening a dossier and gains an arrow that drops the
    // reopen menu. widgetForAction finds the button only once the action is on the toolbar, so
    // this follows remplit.
    if (auto* ouvrir = qobject_cast<QToolButton*>(
            tbtDossier->widgetForAction(Action(QStringLiteral("aDossierOuvrir"))))) {
        ouvrir->setMenu(tbsmReouvrir);
        ouvrir->setPopupMode(QToolButton::MenuButtonPopup);
    }
    addToolBar(Qt::TopToolBarArea, tbtDossier);

    tbtEdition =
        creeBarre("tbtEdition", QStringLiteral("Edition"), Action(QStringLiteral("aAffichageBarresEdition")));
    addToolBar(Qt::TopToolBarArea, tbtEdition);
    // Fills tbtEdition, whose content comes from the action definitions and not from a list of
    // names.
    creeChampsEtats();

    tbtOutils =
        creeBarre("tbtOutils", QStringLiteral("Outils"), Action(QStringLiteral("aAffichageBarresOutils")));
    remplit(tbtOutils, "aOutilsRubriques, aOutilsClasses, aOutilsTiers, aOutilsBanque, aOutilsDevises, "
                       "aOutilsModeles; aAffichageApparence, aOutilsOptions; aOutilsCalculatrice");
    addToolBar(Qt::TopToolBarArea, tbtOutils);

    tbtFenetre = creeBarre("tbtFenetre", QStringLiteral("Fenêtres"),
                           Action(QStringLiteral("aAffichageBarresFenetres")));
    remplit(tbtFenetre, "aFenetrePrecedente, aFenetreSuivante; aFenetreMosaiqueH, aFenetreCascade");
    addToolBar(Qt::TopToolBarArea, tbtFenetre);

    tbtNavigateur = creeBarre("tbtNavigateur", QStringLiteral("Navigateur"),
                              Action(QStringLiteral("aAffichageBarresNavigateur")));
    tbtNavigateurReduit = creeBarre("tbtNavigateurReduit", QStringLiteral("Navigateur réduit"),
                                    Action(QStringLiteral("aAffichageBarresNavigateurReduit")));
    // Both navigators share the same action objects, so checking one window's button shows on both
    // bars. They differ in icon size, text position and font, set just below.
    for (const ActionFenetre& fenetre : kActionsFenetres) {
        tbtNavigateur->addAction(Action(QLatin1String(fenetre.action)));
        tbtNavigateurReduit->addAction(Action(QLatin1String(fenetre.action)));
    }
    tbtNavigateur->setIconSize(QSize(32, 32));
    tbtNavigateur->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont reduite = tbtNavigateur->font();
    // Nine tenths of the bar's current size, so 10 points become 9.
    reduite.setPointSizeF(reduite.pointSizeF() * 0.9);
    tbtNavigateur->setFont(reduite);
    addToolBar(Qt::LeftToolBarArea, tbtNavigateur);
    addToolBar(Qt::LeftToolBarArea, tbtNavigateurReduit);

    // Shown only while a dossier is open.
    for (QToolBar* barre : {tbtEdition, tbtOutils, tbtFenetre, tbtNavigateur, tbtNavigateurReduit})
        barre->hide();
}

// Fills the edition toolbar in the order of the definitions and inserts the report preview's
// fields beside named actions. creeMenus must have run, since the last loop also fills the zoom
// list of the menu.
void TfMain::creeChampsEtats() {
    // The context actions with a picture, kind by kind; the kind rule shows those of the active child.
    const auto separateur = [this](GenreFenetre genre) {
        ajouteElementGenre(tbtEdition->addSeparator(), genre);
    };
    for (QAction* action : alMain_) {
        const QString nom = action->objectName();
        // Actions of no window kind, or with an image index below 0, get no button here.
        if (!EstGenreFenetre(GenreAction(action)) || action->property("ImageIndex").toInt() < 0)
            continue;
        if (nom == QLatin1String("aEtatsZoomLargeurPage")) {
            separateur(GenreFenetre::EtatApercu);
            auto* libelle = new QLabel(QStringLiteral("Zoom "), tbtEdition);
            ajouteElementGenre(tbtEdition->addWidget(libelle), GenreFenetre::EtatApercu);
            tbiTBEtatsZoomPersonnalise = new QComboBox(tbtEdition);
            tbiTBEtatsZoomPersonnalise->setObjectName(QStringLiteral("tbiTBEtatsZoomPersonnalise"));
            tbiTBEtatsZoomPersonnalise->setAccessibleName(QStringLiteral("Zoom"));
            // The visibility of a widget in a toolbar follows the action that addWidget returns,
            // not the widget itself, so it is this action that receives the kind.
            QAction* liste = tbtEdition->addWidget(tbiTBEtatsZoomPersonnalise);
            liste->setObjectName(QStringLiteral("tbiTBEtatsZoomPersonnalise"));
            ajouteElementGenre(liste, GenreFenetre::EtatApercu);
        }
        // These four actions each begin a new group. Their separators carry the preview's kind
        // too, so none is left behind when another kind of child is active.
        if (nom == QLatin1String("aEtatsPleinEcran") || nom == QLatin1String("aEtatsPagePremiere") ||
            nom == QLatin1String("aEtatsImprimer") || nom == QLatin1String("aEtatsEnregistrerFavoris"))
            separateur(GenreFenetre::EtatApercu);
        tbtEdition->addAction(action);
        // Placed after the button for the previous page has been added, so the page field stands
        // directly behind it.
        if (nom == QLatin1String("aEtatsPagePrecedente")) {
            tbiTBEtatsPageAllerA = new QLineEdit(tbtEdition);
            tbiTBEtatsPageAllerA->setObjectName(QStringLiteral("tbiTBEtatsPageAllerA"));
            tbiTBEtatsPageAllerA->setAccessibleName(QStringLiteral("Aller à la page"));
            tbiTBEtatsPageAllerA->setFixedWidth(70);
            tbiTBEtatsPageAllerA->setAlignment(Qt::AlignCenter);
            tbiTBEtatsPageAllerA->setToolTip(Action(QStringLiteral("aEtatsPageAllerA"))->statusTip());
            tbiTBEtatsPageAllerA->installEventFilter(this);
            QAction* page = tbtEdition->addWidget(tbiTBEtatsPageAllerA);
            page->setObjectName(QStringLiteral("tbiTBEtatsPageAllerA"));
            ajouteElementGenre(page, GenreFenetre::EtatApercu);
        }
        if (nom == QLatin1String("aEtatsImprimer")) {
            QAction* exporter = Action(QStringLiteral("aEtatsExporter"));
            tbtEdition->addAction(exporter);
            // The export action has only its submenu to offer, so a press opens that at once
            // instead of waiting for a click on an arrow.
            if (auto* bouton = qobject_cast<QToolButton*>(tbtEdition->widgetForAction(exporter)))
                bouton->setPopupMode(QToolButton::InstantPopup);
        }
    }
    separateur(GenreFenetre::EtatApercu);
    // Not registered with ajouteElementGenre: BasculePleinEcran shows and hides this button, so a
    // change of active child must not be what reveals it.
    tbiTBEtatsFermerPleinEcran = tbtEdition->addAction(QStringLiteral("Fermer le plein écran"));
    tbiTBEtatsFermerPleinEcran->setObjectName(QStringLiteral("tbiTBEtatsFermerPleinEcran"));
    tbiTBEtatsFermerPleinEcran->setVisible(false);
    if (auto* bouton = qobject_cast<QToolButton*>(tbtEdition->widgetForAction(tbiTBEtatsFermerPleinEcran)))
        bouton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    for (QComboBox* liste : {tbiTBEtatsZoomPersonnalise, tbiEtatsZoomPersonnalise}) {
        liste->setEditable(true);
        // A typed zoom value is used without joining the list, which keeps the entries of
        // ElementsZoom().
        liste->setInsertPolicy(QComboBox::NoInsert);
        liste->addItems(ElementsZoom());
        // addItems on an empty combo box selects the first entry; -1 clears that, so no zoom is
        // displayed before there is a report.
        liste->setCurrentIndex(-1);
        liste->setMinimumContentsLength(5);
        liste->setToolTip(Action(QStringLiteral("aEtatsZoomPersonnalise"))->statusTip());
    }
}

void TfMain::creeBarreEtat() {
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    setStatusBar(sbMain);
    // The bound must agree with the entries of kPanneaux and the size of panneaux_. Other methods
    // rely on the positions: index 0 shows the date and index 2 the hints.
    for (int i = 0; i < 3; ++i) {
        auto* panneau = new QLabel(sbMain);
        panneau->setObjectName(QLatin1String(kPanneaux[i].nom));
        panneau->setAlignment(kPanneaux[i].alignement);
        const bool dernier = i == 2;
        if (dernier)
            panneau->setMinimumWidth(kPanneaux[i].largeur);
        else
            panneau->setFixedWidth(kPanneaux[i].largeur);
        // A stretch factor of 1 gives the last panel the remaining width; the others stay at 0.
        sbMain->addWidget(panneau, dernier ? 1 : 0);
        panneaux_[i] = panneau;
    }
}

// The index goes straight into the array, so the caller must pass 0, 1 or 2.
QLabel* TfMain::PanneauEtat(int index) const {
    return panneaux_[index];
}

void TfMain::afficheDate(const QString& date) {
    QLabel* panneau = panneaux_[0];
    panneau->setText(date);
    // Widened when the font in use is wider than the one the width was chosen for.
    const int marges = panneau->contentsMargins().left() + panneau->contentsMargins().right() + 8;
    // The designed width is a lower limit. With no contents margins, a date 180 pixels wide needs
    // 180 + 8 = 188 and the panel becomes 188; one of 120 needs 128 and the panel stays at 150.
    panneau->setFixedWidth(
        qMax(kPanneaux[0].largeur, panneau->fontMetrics().horizontalAdvance(date) + marges));
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TfMain::FormCreate() {
    w_AliasBin();
    w_AliasDossier(QString());
    // The window starts in the state of a closed dossier; the startup dossier is opened later,
    // when the wait ends.
    etatDossierFerme();
    const bool barreEtat = ui::RegReadBool(ui::ProgramKey(), QStringLiteral("StatusBarVisible"), true);
    // The bar and its menu action take the same saved value, so the check mark agrees with what is
    // on screen from the start.
    sbMain->setVisible(barreEtat);
    Action(QStringLiteral("aAffichageBarreEtat"))->setChecked(barreEtat);
    Action(QStringLiteral("aAffichageBarreTitre"))
        ->setChecked(ui::RegReadBool(ui::ProgramKey() + QStringLiteral("\\TitleBars"),
                                     QStringLiteral("Visible"), true));
    DefinitTheme(ui::RegReadString(ui::ProgramKey(), QStringLiteral("Theme"), QStringLiteral("Default")));
}

void TfMain::DefinitTheme(const QString& Theme) {
    // Flat menus and toolbars: a light frame around the item under the cursor, no raised bevels.
    static const QString kPlat = QStringLiteral(
        "QMenuBar { background: #f0f0f0; border: none; }"
        "QMenuBar::item { padding: 2px 8px; background: transparent; }"
        "QMenuBar::item:selected { background: #c1d2ee; border: 1px solid #316ac5; }"
        "QMenu { background: #fcfcfc; border: 1px solid #868686; }"
        "QMenu::item { padding: 3px 24px 3px 28px; }"
        "QMenu::item:selected { background: #c1d2ee; color: black; border: 1px solid #316ac5; }"
        "QMenu::item:disabled { color: #8d8d8d; }"
        "QMenu::separator { height: 1px; background: #c5c5c5; margin: 2px 4px 2px 28px; }"
        "QToolBar { background: #efefef; border: none; spacing: 1px; }"
        "QToolBar QToolButton { border: 1px solid transparent; padding: 2px; background: transparent; }"
        "QToolBar QToolButton:hover { background: #c1d2ee; border: 1px solid #316ac5; }"
        "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: #98b5e2; "
        "border: 1px solid #316ac5; }");
    // theme_ can hold just two values. Any other saved name becomes "Default", and FormClose then
    // writes that back in its place.
    theme_ = Theme == QLatin1String("OfficeXP") ? Theme : QStringLiteral("Default");
    // An empty style sheet removes the flat look again, so the theme can be switched both ways
    // while the program runs.
    setStyleSheet(theme_ == QLatin1String("OfficeXP") ? kPlat : QString());
}

// Handles the program's own posted messages and the status tips before QMainWindow sees them. The
// default handling of a tip calls showMessage on the status bar, which hides the panels added with
// addWidget for as long as the message lasts.
bool TfMain::event(QEvent* event) {
    if (ui::IsUserMessage(event, ui::WM_ACTIVERINSTANCE)) {
        WMActiverInstance();
        return true;
    }
    if (ui::IsUserMessage(event, ui::WM_DEMARRAGE)) {
        WMDemarrage();
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        aeMainHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps FormShow from running its start-up work again.
    if (!event->spontaneous())
        SignaleErreurs(this, [this] { FormShow(); });
}

void TfMain::FormShow() {
    DefinitTitreApplication(NomApplication());
    pleinEcran_ = false;
    // Never shown by a window's activation.
    QAction* editeur = Action(QStringLiteral("aEtatsEditeurEtat"));
    // Done here and not at creation, because creeMenus used this action, with its first kind, to
    // place the zoom field. setVisible(false) is needed as well, since changing the kind does not
    // hide it.
    DefinitGenreAction(editeur, GenreFenetre::HorsRegle);
    editeur->setVisible(false);
    DefinitRepDossiers(w_RepDossiers());
    // The table password must be known to the session before any dossier is opened; FormClose
    // removes it once the dossier is closed.
    db::Session::instance().AddPassword(MotPasseTables2());
    afficheTitre();
    tbmruMain.Charge();
    // Follows Charge, because the reopen list is built from the files just loaded.
    majListeRecents();
    if (fSplashScreen)
        fSplashScreen->RepeintMaintenant();
    // Posted and not called, so that WMDemarrage runs after this show event has been handled.
    ui::PostUserMessage(this, ui::WM_DEMARRAGE);
    afficheDate(TexteDateLongue(QDate::currentDate()));
    restaureGeometrie();
}

void TfMain::restaureGeometrie() {
    const QString cle = ui::ProgramKey();
    // The current bounds serve as defaults, so a first start keeps those the constructor set from
    // kBornesConception.
    const int gauche = ui::RegReadInteger(cle, QStringLiteral("Left"), x());
    const int haut = ui::RegReadInteger(cle, QStringLiteral("Top"), y());
    const int largeur = ui::RegReadInteger(cle, QStringLiteral("Width"), width());
    const int hauteur = ui::RegReadInteger(cle, QStringLiteral("Height"), height());
    move(gauche, haut);
    resize(largeur, hauteur);
    // With nothing saved the window opens maximised. The bounds are applied before this, so that
    // they are the ones it returns to when it is restored.
    const bool maximisee = ui::RegReadBool(cle, QStringLiteral("Maximized"), true);
    setWindowState(maximisee ? (windowState() | Qt::WindowMaximized)
                             : (windowState() & ~Qt::WindowMaximized));
}

// A refused close leaves the window as it is. Once FormCloseQuery agrees, the event is accepted
// whatever FormClose reports through SignaleErreurs.
void TfMain::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    SignaleErreurs(this, [this] { FormClose(); });
    event->accept();
}

// Agrees to the close only outside full screen. In full screen it returns false even when full
// screen was left successfully, so the user has to close a second time.
bool TfMain::FormCloseQuery() {
    if (!pleinEcran_)
        return true;
    // Full screen is left through the report preview when there is one, else directly, so that the
    // window can always be closed; this close request only leaves full screen.
    if (TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu))
        SignaleErreurs(this, [this, apercu] { appelleCommande(apercu, QStringLiteral("aEtatsPleinEcran")); });
    // Reached with the flag still set when there is no preview or its command did not leave full
    // screen.
    if (pleinEcran_)
        BasculePleinEcran();
    return false;
}

void TfMain::FormClose() {
    // Stopped first, so the timer cannot open the startup dossier while the window is closing.
    attenteDemarrage_->stop();
    finAttenteDemarrage();
    // Whatever the closing of the dossier reports, the window's own settings are still written.
    SignaleErreurs(this, [this] { FermeDossier(true); });
    db::Session::instance().RemoveAllPasswords();
    tbmruMain.Enregistre();
    enregistreGeometrie();
    ui::RegWriteString(ui::ProgramKey(), QStringLiteral("Theme"), theme_);
}

// Writes the bounds that restaureGeometrie reads. If the window is moved to 200, 100, then
// maximised and closed, Left and Top keep their earlier saved values, because nothing but the
// Maximized flag is written in that case.
void TfMain::enregistreGeometrie() {
    const QString cle = ui::ProgramKey();
    const bool maximisee = isMaximized();
    // The bounds of a maximised window are the screen's: the normal bounds saved before stay.
    if (!maximisee) {
        ui::RegWriteInteger(cle, QStringLiteral("Left"), x());
        ui::RegWriteInteger(cle, QStringLiteral("Top"), y());
        ui::RegWriteInteger(cle, QStringLiteral("Width"), width());
        ui::RegWriteInteger(cle, QStringLiteral("Height"), height());
    }
    ui::RegWriteBool(cle, QStringLiteral("Maximized"), maximisee);
}

void TfMain::WMActiverInstance() {
    if (isMinimized()) {
        // Clearing only the minimised flag keeps the maximised one, so a window that was maximised
        // before comes back that way.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
    }
    raise();
    activateWindow();
}

void TfMain::WMDemarrage() {
    // The window is on screen now: the splash stays above it during the wait.
    if (fSplashScreen)
        fSplashScreen->raise();
    Sablier(true);
    // Records that one Sablier(true) is outstanding, for finAttenteDemarrage to undo exactly once.
    attenteEnCours_ = true;
    attenteDemarrage_->start();
}

// Runs when the timer fires and again from FormClose, which may come during or long after the
// wait. The tests on the splash and on attenteEnCours_ make a second call harmless: the hour-glass
// count is not lowered twice.
void TfMain::finAttenteDemarrage() {
    if (fSplashScreen) {
        fSplashScreen->close();
        delete fSplashScreen.data();
    }
    // Back to 0, which also ends the hour-glass shown since the program's start.
    if (attenteEnCours_) {
        attenteEnCours_ = false;
        Sablier(false);
    }
}

// Qt also sends an empty tip when the pointer leaves an item, so this is called to clear a hint as
// well as to show one.
void TfMain::aeMainHint(const QString& conseil) {
    panneaux_[2]->setText(TexteConseil(conseil));
}

// QMainWindow asks for this menu on a right click on its toolbars; a null result means no menu
// appears.
QMenu* TfMain::createPopupMenu() {
    // The docks' menu exists only while a dossier is open, and is not shown in full screen.
    if (!dossierOuvert_ || pleinEcran_)
        return nullptr;
    // The caller deletes the menu it gets: a copy of the docks' menu.
    auto* copie = new QMenu(this);
    // The copy only refers to the actions and does not own them, so deleting it leaves tbpmMain
    // and the actions intact.
    copie->addActions(tbpmMain->actions());
    return copie;
}

// ---------------------------------------------------------------------------------------------
// Full screen

void TfMain::BasculePleinEcran() {
    // Direct children only, so toolbars inside the child windows are neither hidden nor restored.
    const QList<QToolBar*> barres = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pleinEcran_) {
        visiblesAvantPleinEcran_.clear();
        // isVisibleTo records the bar's own setting, independent of whether the main window is on
        // screen at that moment.
        visiblesAvantPleinEcran_.insert(tbtMainMenu, tbtMainMenu->isVisibleTo(this));
        for (QToolBar* barre : barres)
            visiblesAvantPleinEcran_.insert(barre, barre->isVisibleTo(this));
        // Set before anything is hidden, so that the visibility handlers from creeBarre leave the
        // check marks alone.
        pleinEcran_ = true;
        tbtMainMenu->hide();
        for (QToolBar* barre : barres)
            barre->hide();
        // The one bar kept: it carries the preview's commands and the button for leaving full
        // screen.
        tbtEdition->show();
        tbiTBEtatsFermerPleinEcran->setVisible(true);
        // Saved before the change below, so that leaving full screen returns a normal window to
        // normal and a maximised one to maximised.
        etatAvantPleinEcran_ = windowState();
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        // Each bar gets back its own earlier state: one the user had hidden before full screen
        // stays hidden.
        for (auto it = visiblesAvantPleinEcran_.cbegin(); it != visiblesAvantPleinEcran_.cend(); ++it)
            it.key()->setVisible(it.value());
        tbiTBEtatsFermerPleinEcran->setVisible(false);
        setWindowState(etatAvantPleinEcran_);
        // Cleared last, for the same reason it was set first: the bars restored above must not
        // reach the visibility handlers as user changes.
        pleinEcran_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfMain::eventFilter(QObject* objet, QEvent* event) {
    // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts. Accepting it
    // makes the key arrive as an ordinary key press, so Del erases a character instead of
    // triggering a grid action.
    if (event->type() == QEvent::ShortcutOverride && objet->isWidgetType()) {
        // A text being typed keeps the keys that the grids' actions also use.
        auto* widget = static_cast<QWidget*>(objet);
        // The window test leaves dialogs and other top-level windows to their own handling, as the
        // filter sees the whole application's events.
        if (widget->window() == this && EstSaisieTexte(widget) &&
            EstToucheDeGrille(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    // The zero delay lets the field finish handling the focus event first; pageEntree then runs
    // from the event loop, with its own error reporting.
    if (objet == tbiTBEtatsPageAllerA && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, [this] { SignaleErreurs(this, [this] { pageEntree(); }); });
    return QMainWindow::eventFilter(objet, event);
}
