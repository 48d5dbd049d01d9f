#include "MainWindow.h"

#include "Globals.h"
#include "MsgDlg.h"
#include "Outils.h"
#include "Polices.h"
#include "Splash.h"
#include "StatusTexts.h"
#include "base/Errors.h"
#include "ui/Settings.h"
#include "ui/UserMessage.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <functional>

namespace {

// The window's bounds before any were saved.
const QRect kBornesConception(96, 72, 800, 600);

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

// Runs the work of an event handler: its errors are shown to the user and go no further (the silent
// abort shows nothing).
void signaleErreurs(QWidget* proprietaire, const std::function<void()>& travail) {
    try {
        travail();
    } catch (const base::EAbort&) {
    } catch (const base::Exception& e) {
        MsgErreur(proprietaire, e.message());
    } catch (const std::exception& e) {
        MsgErreur(proprietaire, QString::fromLocal8Bit(e.what()));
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

    creeMenus();
    creeBarreEtat();

    attenteDemarrage_ = new QTimer(this);
    attenteDemarrage_->setSingleShot(true);
    attenteDemarrage_->setInterval(kAttenteDemarrageMs);
    connect(attenteDemarrage_, &QTimer::timeout, this, [this] {
        signaleErreurs(this, [this] {
            finAttenteDemarrage();
            OuvreDossierDemarrage();
        });
    });

    sbMain->setVisible(ui::RegReadBool(ui::ProgramKey(), QStringLiteral("StatusBarVisible"), true));

    DefinitFenetrePrincipale(this);
}

TfMain::~TfMain() {
    if (FenetrePrincipale() == this)
        DefinitFenetrePrincipale(nullptr);
}

void TfMain::creeMenus() {
    tbtMainMenu = new QMenuBar(this);
    tbtMainMenu->setObjectName(QStringLiteral("tbtMainMenu"));
    setMenuBar(tbtMainMenu);
    const auto menu = [this](const char* nom, const QString& titre) {
        QMenu* m = tbtMainMenu->addMenu(titre);
        m->setObjectName(QLatin1String(nom));
        return m;
    };
    tbsiDossier = menu("tbsiDossier", QStringLiteral("&Dossier"));
    tbsiEdition = menu("tbsiEdition", QStringLiteral("&Edition"));
    tbsiAffichage = menu("tbsiAffichage", QStringLiteral("&Affichage"));
    tbsiOutils = menu("tbsiOutils", QStringLiteral("&Outils"));
    tbsiFenetre = menu("tbsiFenetre", QStringLiteral("Fe&nêtre"));
    tbsiAide = menu("tbsiAide", QStringLiteral("&?"));
    // Shown only while a dossier is open.
    for (QMenu* m : {tbsiEdition, tbsiAffichage, tbsiOutils, tbsiFenetre})
        m->menuAction()->setVisible(false);
}

void TfMain::creeBarreEtat() {
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    setStatusBar(sbMain);
    for (int i = 0; i < 3; ++i) {
        auto* panneau = new QLabel(sbMain);
        panneau->setObjectName(QLatin1String(kPanneaux[i].nom));
        panneau->setAlignment(kPanneaux[i].alignement);
        const bool dernier = i == 2;
        if (dernier)
            panneau->setMinimumWidth(kPanneaux[i].largeur);
        else
            panneau->setFixedWidth(kPanneaux[i].largeur);
        sbMain->addWidget(panneau, dernier ? 1 : 0);
        panneaux_[i] = panneau;
    }
}

QLabel* TfMain::PanneauEtat(int index) const {
    return panneaux_[index];
}

void TfMain::afficheDate(const QString& date) {
    QLabel* panneau = panneaux_[0];
    panneau->setText(date);
    // Widened when the font in use is wider than the one the width was chosen for.
    const int marges = panneau->contentsMargins().left() + panneau->contentsMargins().right() + 8;
    panneau->setFixedWidth(
        qMax(kPanneaux[0].largeur, panneau->fontMetrics().horizontalAdvance(date) + marges));
}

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
    if (!event->spontaneous())
        signaleErreurs(this, [this] { FormShow(); });
}

void TfMain::FormShow() {
    QGuiApplication::setApplicationDisplayName(NomApplication());
    setWindowTitle(NomApplication());
    if (fSplashScreen)
        fSplashScreen->RepeintMaintenant();
    ui::PostUserMessage(this, ui::WM_DEMARRAGE);
    afficheDate(TexteDateLongue(QDate::currentDate()));
    restaureGeometrie();
}

void TfMain::restaureGeometrie() {
    const QString cle = ui::ProgramKey();
    const int gauche = ui::RegReadInteger(cle, QStringLiteral("Left"), x());
    const int haut = ui::RegReadInteger(cle, QStringLiteral("Top"), y());
    const int largeur = ui::RegReadInteger(cle, QStringLiteral("Width"), width());
    const int hauteur = ui::RegReadInteger(cle, QStringLiteral("Height"), height());
    move(gauche, haut);
    resize(largeur, hauteur);
    const bool maximisee = ui::RegReadBool(cle, QStringLiteral("Maximized"), true);
    setWindowState(maximisee ? (windowState() | Qt::WindowMaximized)
                             : (windowState() & ~Qt::WindowMaximized));
}

void TfMain::closeEvent(QCloseEvent* event) {
    signaleErreurs(this, [this] { FormClose(); });
    event->accept();
}

void TfMain::FormClose() {
    attenteDemarrage_->stop();
    finAttenteDemarrage();
    enregistreGeometrie();
}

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
    attenteEnCours_ = true;
    attenteDemarrage_->start();
}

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

void TfMain::OuvreDossierDemarrage() {}

void TfMain::aeMainHint(const QString& conseil) {
    panneaux_[2]->setText(TexteConseil(conseil));
}
