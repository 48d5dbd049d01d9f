#pragma once

#include "db/Database.h"
#include "db/Session.h"
#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <stdexcept>

// Overwrites the middle of a leaf page of a table of the dossier folder's "Tables.db" (the table
// must fill more than a few pages), as a disk fault would. The folder's database is closed after.
inline void AbimeFeuille(const QString& rep, const QString& table) {
    QList<qint64> pages;
    {
        db::sql::Statement feuilles(
            db::Session::instance().DatabaseFor(rep).Handle(),
            QStringLiteral("select pageno from dbstat where upper(name) = upper(?1) and "
                           "pagetype = 'leaf' order by pageno"));
        feuilles.Bind(1, table);
        while (feuilles.Step())
            pages << feuilles.Int64(0);
    }
    db::Session::instance().CloseDatabase(rep);
    if (pages.size() < 5)
        throw std::runtime_error("the table fills too few pages to be damaged in its middle");
    QFile fichier(QDir(rep).filePath(QStringLiteral("Tables.db")));
    if (!fichier.open(QIODevice::ReadWrite) || !fichier.seek((pages.at(pages.size() / 2) - 1) * 4096 + 8) ||
        fichier.write(QByteArray(3000, '\xff')) != 3000)
        throw std::runtime_error("cannot write into Tables.db");
}

// The faults that SQLite's integrity check finds in the folder's "Tables.db"; empty when sound.
inline QStringList DefautsTables(const QString& rep) {
    QStringList defauts;
    db::sql::Statement check(db::Session::instance().DatabaseFor(rep).Handle(),
                             QStringLiteral("pragma integrity_check"));
    while (check.Step())
        if (check.Text(0) != QLatin1String("ok"))
            defauts << check.Text(0);
    return defauts;
}
