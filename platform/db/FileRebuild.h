#pragma once

#include <QString>

namespace db {

// What a rebuild does to the copy of a database file before it replaces the original.
enum class RebuildKind {
    Compact,  // rewritten page by page in the current file format (VACUUM)
    Reindex,  // every index re-sorted by the collations registered on our connections (REINDEX)
    PageSize, // rewritten with pages of the given size (page_size, then VACUUM)
};

// Rebuilds one database file without ever writing to it: while a lock keeps every other connection
// from writing, the file is copied beside itself, the copy is treated, checked and synced, and then
// renamed over the original. Any failure removes the copy and leaves the original as it was.
// Throws EDBEngineError: TableInUse when another connection holds the file (writing, or waiting to),
// FileError when the copy cannot be written or renamed, and the engine's error when the treatment
// or the check of the copy fails. `pageSize` is used by RebuildKind::PageSize only (512 to 65536,
// a power of two).
void RebuildFile(const QString& path, RebuildKind kind, int pageSize = 4096);

// Whether another connection holds the database file: writing to it, or holding its write lock.
// Throws EDBEngineError (FileError) when the file cannot be opened; any other failure (a file that is
// not a database) gives false and is left to the work that follows.
bool FileInUse(const QString& path);

} // namespace db
