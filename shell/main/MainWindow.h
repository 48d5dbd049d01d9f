#pragma once

#include "GenreFenetre.h"
#include "Recents.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPrinter;
class QStatusBar;
class QTimer;
class QToolBar;
class TfAncMDI;

// The single-instance key: the name under which the main window is known to a second start.
inline constexpr char kClasseFenetrePrincipale[] = "ZVQLedgora_MainFrame";

// The program's MDI frame window: its life from creation to close, the shell side of opening and
// closing a dossier (password, caption, action states, toolbars, recent list, account manager and
// the checks made once a dossier is open), the backup reminder, the full-screen mode of the report
// preview, and every command of its menus and toolbars.
//
// Actions: each command is an action of alMain() named a<Menu><Item>, with its kind in the property
// "Tag" (Actions.h). Opening a dossier hides every action of a window kind; activating a child shows
// exactly the actions of its kind. A context action calls the command that the child's part
// registered for it (Voisins.h) on the active child of its kind, and is disabled while that child
// lacks it; a shortcut that a visible context action shares with a global one goes to the context
// action. Enter, Del, Ins and Ctrl+V stay with a text
// field being typed in (line edits, text edits, editable combo and spin boxes).
class TfMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    // The delay between the window's show and the end of the start-up (the splash's time on screen).
    static constexpr int kAttenteDemarrageMs = 2000;
    // The report that the reports window opens on.
    static constexpr char kEtatInitial[] = "Balance des comptes.rpt";

    // A second start asked this instance to come forward: restore it when minimised, else raise it.
    void WMActiverInstance();
    // The delayed start-up: the hour-glass for two seconds, then the splash closes and the start-up
    // goes on with the dossier step.
    void WMDemarrage();

    // Opens the dossier folder Chemin: its password first (read from the folder before anything of
    // the dossier changes; a refusal leaves it untouched), then the dossier, the shell's open state,
    // the account manager and the checks of an opening. An error of the opening leaves no dossier
    // open and passes to the caller; an error of the later checks passes with the dossier open.
    void OuvreDossier(const QString& Chemin);
    // Closes the dossier (the backup reminder first when AvecRappel) and always leaves the shell in
    // the closed state; the first error met passes to the caller once the closing is complete.
    void FermeDossier(bool AvecRappel);
    // Offers the backup when the open dossier's reminder is due.
    void ProposeSauvegarde();
    // Enters or leaves the full-screen mode of the report preview.
    void BasculePleinEcran();
    bool PleinEcran() const { return pleinEcran_; }
    // The zoom lists show the report preview's zoom.
    void MajZoomPersonnalise();
    // The kind rule: shows the actions of that kind, hides the other actions of a window kind
    // (Global: hides them all), gives shared shortcuts to the visible context actions and brings the
    // action states up to date.
    void AppliqueGenre(GenreFenetre Genre);
    // Enables each action as the dossier state, the active child and what the program provides
    // allow.
    void MajEtatActions();

    // The action of that name; throws std::invalid_argument for a name that is not in the list.
    QAction* Action(const QString& nom) const;
    const QList<QAction*>& alMain() const { return alMain_; }

    // The look of menus and toolbars: "Default" (the desktop's style) or "OfficeXP" (a flat style
    // sheet); any other name is taken as "Default". Saved when the window closes.
    QString Theme() const { return theme_; }
    void DefinitTheme(const QString& Theme);

    // Panel 0 (the day's date), 1 (empty) or 2 (the current hint) of the status bar.
    QLabel* PanneauEtat(int index) const;
    // The child window in front; nullptr for none.
    TfAncMDI* EnfantActif() const;
    // The single child window of that kind (account manager, schedule, budgets, report preview,
    // notes, bank download); nullptr while it does not exist.
    TfAncMDI* FenetreUnique(GenreFenetre Genre) const;
    // The printer of the open dossier's set-up; nullptr without a dossier.
    QPrinter* Imprimante() const { return psdConfigImpr_.get(); }

    QMdiArea* mdiClient;
    QMenuBar* tbtMainMenu;
    QMenu* tbsiDossier;
    QMenu* tbsiEdition;
    QMenu* tbsiAffichage;
    QMenu* tbsiOutils;
    QMenu* tbsiFenetre;
    QMenu* tbsiAide;
    QMenu* tbsmReouvrir; // the recent list
    QToolBar* tbtDossier;
    QToolBar* tbtEdition;
    QToolBar* tbtNavigateur;
    QToolBar* tbtNavigateurReduit;
    QToolBar* tbtOutils;
    QToolBar* tbtFenetre;
    QComboBox* tbiTBEtatsZoomPersonnalise;
    QComboBox* tbiEtatsZoomPersonnalise;
    QLineEdit* tbiTBEtatsPageAllerA;
    QAction* tbiTBEtatsFermerPleinEcran;
    QMenu* tbpmMain;
    QStatusBar* sbMain;
    TListeRecents tbmruMain;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* event) override;
    QMenu* createPopupMenu() override;

    // The start-up's dossier step, once the splash is closed: opens the auto-open dossier when its
    // folder exists, else offers the open-dossier dialog.
    virtual void OuvreDossierDemarrage();

private:
    // Building
    void creeActions();
    void creeMenus();
    void creeBarres();
    void creeChampsEtats();
    void creeBarreEtat();
    QToolBar* creeBarre(const char* nom, const QString& titre, QAction* actionBascule);
    void ajouteElementGenre(QAction* element, GenreFenetre genre);
    void connecteActions();

    // Life cycle
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void afficheDate(const QString& date);
    void restaureGeometrie();
    void enregistreGeometrie();
    void finAttenteDemarrage();
    void aeMainHint(const QString& conseil);

    // Dossier
    void etatDossierOuvert(const QString& chemin);
    void etatDossierFerme();
    // The caption: the window title, followed by the dossier record's first and last names while a
    // dossier is open.
    void afficheTitre();
    void ouvreFenetresDossier();
    void verificationsOuverture();
    void fermeEnfants();
    void majListeRecents();
    void ouvreRecent(const QString& chemin);

    // Children
    void amenePremierPlan(TfAncMDI* fenetre);
    // Brings the single window of that kind forward, or creates it; true when it was created.
    bool ouvreEnfantUnique(GenreFenetre genre, const std::function<TfAncMDI*()>& cree);
    void surActivationEnfant(QMdiSubWindow* fenetre);
    void appelleContexte(QAction* action);
    bool contexteDisponible(const QAction* action) const;
    // Calls the command of that action on the window when it has it; false otherwise.
    bool appelleCommande(TfAncMDI* fenetre, const QString& action);
    QList<TfAncMDI*> enfants() const;

    // Commands
    void aDossierNouveauExecute();
    void aDossierOuvrirExecute();
    void aDossierProprietesExecute();
    void aDossierRestaurerExecute();
    void aDossierImporterV302Execute();
    void aDossierConfigurerImprimanteExecute();
    void aOutilsOptionsExecute();
    void aAffichageLivreCptesExecute();
    void aAffichageBarreTitreExecute();
    void aAffichageOptionsExecute();
    void aAideSiteWebExecute();
    void aAideSupportExecute();
    void mosaique(Qt::Orientation sens);
    void reorganiseIcones();
    void zoomSaisi(QComboBox* liste);
    void zoomChoisi(QComboBox* liste, int index);
    void pageSaisie();
    void pageEntree();
    void dialogue(const std::function<bool(QWidget*)>& fenetre, const std::function<void()>& apresOK = {});
    void rafraichitTout(bool budgets, bool telematique);

    QHash<GenreFenetre, QPointer<TfAncMDI>> uniques_;
    QList<QAction*> alMain_;
    QHash<QString, QAction*> parNom_;
    QHash<QAction*, QList<QKeySequence>> raccourcis_;
    QList<QAction*> elementsGenre_; // separators and fields of the edition menu and toolbar
    QActionGroup* fenetresRadio_;
    QHash<GenreFenetre, QAction*> actionsFenetres_; // the window action of each kind
    QLabel* panneaux_[3];
    QTimer* attenteDemarrage_;
    bool attenteEnCours_ = false;
    bool pleinEcran_ = false;
    bool dossierOuvert_ = false;
    Qt::WindowStates etatAvantPleinEcran_;
    QHash<QWidget*, bool> visiblesAvantPleinEcran_;
    QString theme_;
    std::unique_ptr<QPrinter> psdConfigImpr_;
};

// The main window, set by the start-up; null before and after.
inline TfMain* fMain = nullptr;
