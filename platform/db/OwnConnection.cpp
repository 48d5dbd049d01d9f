/*
 * Holds one SQLite connection open for the life of an object and runs statements on it; a separate
 * function flushes a file or folder to the disk by its path.
 */
#include "db/OwnConnection.h"

#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace db {

OwnConnection::OwnConnection(const QString& path, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when the open fails. Its message must be read before
        // the close, and the close is done here because a constructor that throws gets no
        // destructor call.
        const QString detail = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        throw EDBEngineError(
            ErrorCode::FileError,
            QStringLiteral("Impossible d'ouvrir %1 : %2").arg(QDir::toNativeSeparators(path), detail));
    }
    sqlite3_extended_result_codes(db_, 1);
    sql::RegisterTextRules(db_);
}

OwnConnection::~OwnConnection() {
    sqlite3_close_v2(db_);
}

void OwnConnection::Exec(const QString& statement) {
    sql::Statement(db_, statement).Run();
}

void SyncToDisk(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Closed before the throw below, so a failed fsync leaves no descriptor open.
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw EDBEngineError(
            ErrorCode::FileError,
            QStringLiteral("Impossible d'écrire %1 sur le disque.").arg(QDir::toNativeSeparators(path)));
}

} // namespace db
