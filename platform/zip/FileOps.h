#pragma once

#include <QString>

namespace zip {

// Writes the file's data, or the folder's entries, to the disk; throws base::Exception on failure.
void SyncFile(const QString& path);
void SyncFolder(const QString& folder);

// Renames a file over another one: the other is replaced at once, and a symbolic link in its place
// is replaced, not followed. Throws base::Exception on failure.
void ReplaceFile(const QString& from, const QString& to);

// An advisory lock on a file, held through its own open file description: independent of the
// databases' own locks, and two holders conflict even inside one process. Every holder may share it,
// or one holds it alone. Released when the object goes (or the process ends); the last holder deletes
// the file, and a holder that finds its file deleted or replaced under it takes the new one.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock in that mode, or converts the lock held, without waiting: false when another
    // holder's lock conflicts (a lock already held is then kept as it was). The file is created when
    // missing; throws base::Exception when it cannot be.
    bool Try(Mode mode);
    bool Held() const;
    const QString& Path() const;

private:
    int Apply(short type) const; // 0 or the errno value
    bool Set(short type);
    void Close();

    QString path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace zip
