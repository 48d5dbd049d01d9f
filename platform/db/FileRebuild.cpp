#include "db/FileRebuild.h"

#include "db/OwnConnection.h"
#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>

#include <cstdio>

namespace db {
namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void ThrowInUse(const QString& path) {
    throw EDBEngineError(
        ErrorCode::TableInUse,
        QStringLiteral("Le fichier %1 est utilisé par un autre programme.").arg(Native(path)));
}

// Takes the write lock of the file, so that no other connection can write until the transaction
// ends. The result code: busy or locked when another connection holds it.
int LockAgainstWriters(OwnConnection& connection) {
    return sqlite3_exec(connection.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

bool HeldElsewhere(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

void CheckIntegrity(OwnConnection& connection, const QString& path) {
    sql::Statement check(connection.get(), QStringLiteral("PRAGMA integrity_check"));
    const QString verdict = check.Step() ? check.Text(0) : QString();
    if (verdict != QLatin1String("ok"))
        throw EDBEngineError(
            ErrorCode::SqlError,
            QStringLiteral("La reconstruction de %1 a échoué : %2").arg(Native(path), verdict));
}

void RemoveCopy(const QString& copy) {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
}

void Treat(OwnConnection& copy, RebuildKind kind, int pageSize) {
    copy.Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    copy.Exec(QStringLiteral("PRAGMA synchronous=FULL"));
    switch (kind) {
    case RebuildKind::Compact:
        copy.Exec(QStringLiteral("VACUUM"));
        break;
    case RebuildKind::Reindex:
        copy.Exec(QStringLiteral("REINDEX"));
        break;
    case RebuildKind::PageSize:
        copy.Exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
        copy.Exec(QStringLiteral("VACUUM"));
        break;
    }
}

} // namespace

void RebuildFile(const QString& path, RebuildKind kind, int pageSize) {
    if (kind == RebuildKind::PageSize && (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))))
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Taille de page incorrecte : %1.").arg(pageSize));
    if (!QFileInfo(path).isFile())
        throw EDBEngineError(ErrorCode::FileError,
                             QStringLiteral("Le fichier %1 n'existe pas.").arg(Native(path)));

    // The guard holds the write lock until it is closed, after the rename. The copy is read through
    // a second connection of ours: closing any other handle on the file would drop the process's locks.
    OwnConnection guard(path);
    const int locked = LockAgainstWriters(guard);
    if (HeldElsewhere(locked))
        ThrowInUse(path);
    sql::Check(guard.get(), locked, Native(path));
    const QString copy =
        path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
    try {
        {
            OwnConnection reader(path);
            sql::Statement vacuumInto(reader.get(), QStringLiteral("VACUUM INTO ?1"));
            vacuumInto.Bind(1, copy);
            vacuumInto.Run();
        }
        {
            OwnConnection treated(copy);
            Treat(treated, kind, pageSize);
            CheckIntegrity(treated, path);
        }
        SyncToDisk(copy, O_RDONLY);
        if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
            throw EDBEngineError(ErrorCode::FileError,
                                 QStringLiteral("Impossible de remplacer %1.").arg(Native(path)));
        SyncToDisk(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        RemoveCopy(copy);
        throw;
    }
}

bool FileInUse(const QString& path) {
    // Closing the probe ends the transaction it may have begun.
    OwnConnection probe(path);
    return HeldElsewhere(LockAgainstWriters(probe));
}

} // namespace db
