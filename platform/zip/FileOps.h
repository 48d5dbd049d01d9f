#pragma once

#include <QString>

namespace zip {

// Writes the file's data, or the folder's entries, to the disk; throws base::Exception on failure.
void SyncFile(const QString& path);
void SyncFolder(const QString& folder);

// Renames a file over another one: the other is replaced at once, and a symbolic link in its place
// is replaced, not followed. Throws base::Exception on failure.
void ReplaceFile(const QString& from, const QString& to);

} // namespace zip
