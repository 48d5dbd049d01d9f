// Makes a dossier from the shared generator (10 000 operations over 60 categories) and makes it the
// dossier the program opens at start-up, for looking at the budget window and reports:
//   HOME=/tmp/essai budget_dossier_essai && HOME=/tmp/essai build/bin/ledgora
#include "DossierEssai.h"
#include "DossierGenerator.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString rep = CreeDossierEssai(QStringLiteral("Budget"), QStringLiteral("Essai"));
    if (rep.isEmpty())
        return 1;
    // The generated tables replace the new dossier's; its record stays.
    QTemporaryDir genere;
    generator::Generate(genere.path(), {});
    const QString tables = QDir(rep).filePath(QStringLiteral("Tables.db"));
    QFile::remove(tables);
    if (!QFile::copy(QDir(genere.path()).filePath(QStringLiteral("Tables.db")), tables))
        return 1;
    w_EcritDossierDefaut(QFileInfo(rep).fileName());
    std::printf("%s\n", qPrintable(rep));
    return 0;
}
