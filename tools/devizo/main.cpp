/*
 * Starts the calculator as a single instance: a second launch notifies the first and exits, and
 * the running window then comes forward. The rates are loaded before the window is built, and an
 * empty list ends the program with code 1.
 */
#include "Main.h"
#include "Devises.h"
#include "UtilisateurFenetres.h"
#include "base/Errors.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "ui/SingleInstance.h"
#include "ui/Translations.h"
#include "ui/UserMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtDebug>

#include <memory>

namespace {

const QString kFichierTaux = QStringLiteral("Devizo.cfg");

// The currencies of the rates file in the program folder; empty after the failure was reported.
QVector<TDevise> ChargeDevises() {
    QFile fichier(QDir(RepApplication()).filePath(kFichierTaux));
    if (!fichier.open(QIODevice::ReadOnly)) {
        ErreurInterne(QStringLiteral("Main"), QStringLiteral("TfMain.FormShow"), 10,
                      QStringLiteral("Ne peut ouvrir le fichier de configuration '%s'"), {kFichierTaux});
        return {};
    }
    try {
        return LitDevises(fichier, kFichierTaux);
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    ui::InstallQtTranslations(application);
    ui::SingleInstance instance{QStringLiteral("Devizo200_MainFrame")};
    if (instance.notifyRunningInstance())
        return 0;
    // Failing to listen is not fatal; later launches just cannot activate this one.
    if (!instance.listen())
        qWarning("Devizo : la calculatrice ne pourra pas être activée par un second lancement.");

    const QVector<TDevise> devises = ChargeDevises();
    // The failure has already been shown, and TfMain needs at least one currency to clamp its
    // saved index.
    if (devises.isEmpty())
        return 1;
    try {
        TfMain fenetre(devises);
        DefinitFenetrePrincipale(&fenetre);
        // The request is posted, so TfMain::event handles it from the event loop.
        QObject::connect(&instance, &ui::SingleInstance::activationRequested, &fenetre,
                         [&fenetre] { ui::PostUserMessage(&fenetre, ui::WM_ACTIVERINSTANCE); });
        fenetre.show();
        const int resultat = QApplication::exec();
        // Withdrawn before fenetre is destroyed at the end of the block.
        DefinitFenetrePrincipale(nullptr);
        return resultat;
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return 1;
    }
}
