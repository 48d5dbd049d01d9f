#pragma once

#include <QString>

struct sqlite3;

namespace db {

// A connection of its own on one database file, apart from the sessions, for the work on whole
// files: it never waits for a lock, gives extended result codes and knows our collations. Throws
// EDBEngineError (FileError) when the file cannot be opened; `create` makes a missing file.
class OwnConnection {
public:
    explicit OwnConnection(const QString& path, bool create = false);
    ~OwnConnection();
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    sqlite3* get() const { return db_; }
    void Exec(const QString& statement);

private:
    sqlite3* db_ = nullptr;
};

// Flushes a file, or a folder opened with O_DIRECTORY, to the disk. Throws EDBEngineError
// (FileError) when it cannot.
void SyncToDisk(const QString& path, int flags);

} // namespace db
