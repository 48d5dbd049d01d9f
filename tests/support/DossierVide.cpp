// Builds the empty dossier of the tests: every table of the dictionary, in a folder the tests copy.
//
// Usage: ledgora_dossier_vide <dictionary folder> <dossier folder>

#include "data/DBModel.h"
#include "db/Session.h"

#include <QDir>
#include <QString>

#include <exception>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <dictionary folder> <dossier folder>\n";
        return 2;
    }
    const QString modele = QString::fromLocal8Bit(argv[1]);
    const QString rep = QString::fromLocal8Bit(argv[2]);
    try {
        QDir(rep).removeRecursively();
        if (!QDir().mkpath(rep))
            throw std::runtime_error("cannot make the folder " + rep.toStdString());
        CreeTables(modele, QStringLiteral("Ldgr60"), rep);
        db::Session::instance().CloseDatabase(rep);
    } catch (const std::exception& erreur) {
        std::cerr << argv[0] << ": " << erreur.what() << '\n';
        return 1;
    }
    return 0;
}
