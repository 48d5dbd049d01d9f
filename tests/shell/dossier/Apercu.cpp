// Shows one of the dossier windows over a throw-away dossier, for looking at it, then ends after the
// number of seconds given (10 by default):
//   shell_dossier_apercu ouvrir|proprietes|informations|nouveau|options|motpasse|chgpasse|choixrep [s]
#include "ChoixRep.h"
#include "CreeDossOpt.h"
#include "FenetresMotPasse.h"
#include "LdgrRes.h"
#include "OuvrDoss.h"
#include "PropDossier.h"
#include "UtilisateurFenetres.h"
#include "data/TablePasswords.h"
#include "db/Session.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/MotPasse.h"
#include "dossier/OuvreDossier.h"
#include "foldview/DirTree.h"
#include "services/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    const QString fenetre = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
    // Both temporary folders are removed when main returns, so the settings and dossiers written
    // here leave nothing behind. QSettings::setPath must come before the first QSettings object is
    // created, because it does not change existing ones.
    QTemporaryDir reglages, racine;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    DefinitNomApplication(QStringLiteral("Ledgora"));
    DefinitRepDossiers(racine.path());
    db::Session::instance().AddPassword(MotPasseTables2());
    new TdmLdgrRes(&application);

    const QString rep = w_CreeDossier(
        QStringLiteral("Martin"), QStringLiteral("Jeanne-Françoise"), QStringLiteral("Comptes de la famille"),
        QStringLiteral("12 rue des Lilas"), QStringLiteral("Bâtiment B"), {}, QStringLiteral("75011"),
        QStringLiteral("PARIS"), QStringLiteral("01 02 03 04 05"), QStringLiteral("EUR"), {}, {});
    // mkpath runs first because opening a file does not create its missing parent folders. The
    // unnamed QFile is closed at the end of the statement, leaving an empty archive that is enough
    // to mark the folder as a compressed dossier.
    QDir().mkpath(racine.path() + QStringLiteral("/Émile Zola.vqw"));
    QFile(racine.path() + QStringLiteral("/Émile Zola.vqw/Dossier.dcp")).open(QIODevice::WriteOnly);
    QDir().mkpath(racine.path() + QStringLiteral("/Anne-Sophie de La Tour d'Auvergne.vqw"));
    // The windows that work on the open dossier need one; the password change, for instance,
    // reports an internal error without it.
    w_OuvreDossier(rep, true);

    std::unique_ptr<QDialog> dialogue;
    if (fenetre == QLatin1String("ouvrir")) {
        dialogue = std::make_unique<TfOuvrDoss>();
    } else if (fenetre == QLatin1String("proprietes") || fenetre == QLatin1String("informations")) {
        // The typed pointer is kept to reach the tabs, while dialogue owns the window. The tab
        // change is queued, so it runs once the event loop has started, after show().
        auto* proprietes = new TfPropDossier;
        dialogue.reset(proprietes);
        if (fenetre == QLatin1String("informations"))
            QMetaObject::invokeMethod(
                proprietes, [proprietes] { proprietes->pcDossier->setCurrentWidget(proprietes->tsDetails); },
                Qt::QueuedConnection);
    } else if (fenetre == QLatin1String("nouveau")) {
        // Creation starts with no dossier open, and ModeCreation is set before the window is
        // shown.
        w_FermeDossier();
        auto* nouveau = new TfPropDossier;
        nouveau->ModeCreation = true;
        dialogue.reset(nouveau);
    } else if (fenetre == QLatin1String("options")) {
        auto* options = new TfCreeDossOpt;
        options->ListeDossiers = {QStringLiteral("Jeanne-Françoise Martin.vqw"),
                                  QStringLiteral("Paul Roy.vqw")};
        dialogue.reset(options);
    } else if (fenetre == QLatin1String("motpasse")) {
        // The window takes the stored form of the password, not its text; "secret" is what has to
        // be typed.
        dialogue = std::make_unique<TfMotPasse>(w_CodeMotPasseDossier(QStringLiteral("secret")));
    } else if (fenetre == QLatin1String("chgpasse")) {
        dialogue = std::make_unique<TfChgPasse>();
    } else if (fenetre == QLatin1String("choixrep")) {
        auto* choix = new TfChoixRep;
        const QString profond = racine.path() + QStringLiteral("/Documents personnels/Comptes de la famille/"
                                                               "Archives des années précédentes/2019-2023");
        QDir().mkpath(profond);
        choix->DirTree1->SetDirectory(profond);
        dialogue.reset(choix);
    } else {
        std::fprintf(stderr, "fenêtre inconnue\n");
        return 2;
    }
    dialogue->show();
    // Text that is not a whole number gives 0, which ends the preview as soon as the loop runs;
    // "3" gives 3000 ms.
    const int secondes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;
    QTimer::singleShot(secondes * 1000, &application, &QApplication::quit);
    const int resultat = application.exec();
    // The window goes first, while the dossier it may use is still open. dmDossier is then tested
    // because "nouveau" has already closed the dossier.
    dialogue.reset();
    if (dmDossier)
        w_FermeDossier();
    return resultat;
}
