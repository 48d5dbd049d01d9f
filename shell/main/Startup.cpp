/*
 * Creates what the program needs in a fixed order, runs the event loop, and tears everything down
 * when the Programme leaves scope. The splash is painted before the resources and the main window
 * are built, since no event loop runs then to paint it.
 */
#include "Startup.h"

#include "Distribution.h"
#include "Globals.h"
#include "LdgrRes.h"
#include "MainWindow.h"
#include "Splash.h"
#include "ui/SingleInstance.h"
#include "ui/Translations.h"
#include "ui/UserMessage.h"

#include <QApplication>
#include <QtDebug>

// Defined here, where TdmLdgrRes and TfMain are complete types, as the unique_ptr members need.
Programme::Programme() = default;
Programme::Programme(Programme&&) noexcept = default;

Programme::~Programme() {
    if (fMain == fenetre.get())
        fMain = nullptr;
    fenetre.reset();
    delete fSplashScreen.data();
}

Programme PrepareProgramme() {
    // Straight on the screen, not through the nested counter: the main window's delayed start-up
    // ends it when it brings the counter back to 0.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ui::InstallQtTranslations(*QCoreApplication::instance());
    LitDistribution();
    fSplashScreen = new TfSplashScreen();
    fSplashScreen->show();
    fSplashScreen->RepeintMaintenant();
    DefinitTitreApplication(QLatin1String(kTitreDemarrage));
    Programme programme;
    programme.ressources = std::make_unique<TdmLdgrRes>();
    programme.fenetre = std::make_unique<TfMain>();
    fMain = programme.fenetre.get();
    return programme;
}

int LanceProgramme() {
    // Declared before the Programme, so it outlives the window that its signal reaches.
    ui::SingleInstance instance{QLatin1String(kClasseFenetrePrincipale)};
    if (instance.notifyRunningInstance())
        return 0;
    if (!instance.listen())
        qWarning("Ledgora : le programme ne pourra pas être activé par un second lancement.");

    Programme programme = PrepareProgramme();
    TfMain* fenetre = programme.fenetre.get();
    // With the window as context, the connection ends when the window is destroyed, so the
    // captured pointer is not used after it.
    QObject::connect(&instance, &ui::SingleInstance::activationRequested, fenetre,
                     [fenetre] { ui::PostUserMessage(fenetre, ui::WM_ACTIVERINSTANCE); });
    fenetre->show();
    return QApplication::exec();
}
