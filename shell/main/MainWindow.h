#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

// The single-instance key: the name under which the main window is known to a second start.
inline constexpr char kClasseFenetrePrincipale[] = "ZVQLedgora_MainFrame";

// The program's MDI frame window and its window-level life: creation, show, close, the activation
// asked by a second start and the delayed start-up.
class TfMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    // The delay between the window's show and the end of the start-up (the splash's time on screen).
    static constexpr int kAttenteDemarrageMs = 2000;

    // A second start asked this instance to come forward: restore it when minimised, else raise it.
    void WMActiverInstance();
    // The delayed start-up: the hour-glass for two seconds, then the splash closes and the start-up
    // goes on with the dossier step.
    void WMDemarrage();

    // Panel 0 (the day's date), 1 (empty) or 2 (the current hint) of the status bar.
    QLabel* PanneauEtat(int index) const;

    QMdiArea* mdiClient;
    QMenuBar* tbtMainMenu;
    QMenu* tbsiDossier;
    QMenu* tbsiEdition;
    QMenu* tbsiAffichage;
    QMenu* tbsiOutils;
    QMenu* tbsiFenetre;
    QMenu* tbsiAide;
    QStatusBar* sbMain;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The start-up's dossier step, once the splash is closed: opens the auto-open dossier, or offers
    // the open-dossier dialog. Nothing yet.
    virtual void OuvreDossierDemarrage();

private:
    void creeMenus();
    void creeBarreEtat();
    void afficheDate(const QString& date);
    void FormShow();
    void FormClose();
    void restaureGeometrie();
    void enregistreGeometrie();
    void finAttenteDemarrage();
    void aeMainHint(const QString& conseil);

    QLabel* panneaux_[3];
    QTimer* attenteDemarrage_;
    bool attenteEnCours_ = false;
};

// The main window, set by the start-up; null before and after.
inline TfMain* fMain = nullptr;
