// Makes a dossier of an older layout, or one of Paradox tables as the Windows version kept it, under
// HOME/Ledgora and makes it the dossier the program opens at start-up, for looking at its opening:
//   HOME=/tmp/essai dossier_ancien_essai sqlite|paradox <version> && HOME=/tmp/essai build/bin/ledgora
#include "DossierGenerator.h"
#include "EcritureParadox.h"
#include "FormatAncien.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString genre = QString::fromLocal8Bit(argv[1]);
    const QString version = QString::fromLocal8Bit(argv[2]);
    const QString racine = QDir::home().filePath(QStringLiteral("Ledgora"));
    QDir().mkpath(racine);
    w_EcritRepDossiers(racine);
    const QString nom = QStringLiteral("Jeanne Martin %1 %2.vqw").arg(genre, version);
    const QString rep = QDir(racine).filePath(nom);
    QDir(rep).removeRecursively();

    QTemporaryDir sqlite;
    generator::Generate(sqlite.path(), {.operations = 400, .accounts = 4, .categories = 12, .payees = 30});
    format_ancien::RameneAuFormat(sqlite.path(), version);
    db::Database& base = db::Session::instance().DatabaseFor(sqlite.path());
    QDir().mkpath(rep);
    if (genre == QLatin1String("paradox")) {
        for (const QString& table : base.TableNames())
            ecriture_paradox::EcritTable(base, table, QDir(rep).filePath(table + QStringLiteral(".DB")),
                                         {1252, 0, "MOTDEPASSE"});
        db::Session::instance().CloseDatabase(sqlite.path());
    } else {
        db::Session::instance().CloseDatabase(sqlite.path());
        generator::CopyDossier(sqlite.path(), rep);
    }
    w_EcritDossierDefaut(nom);
    std::printf("%s\n", qPrintable(rep));
    return 0;
}
