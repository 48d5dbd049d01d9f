#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zip {

// One entry of an archive.
struct Entry {
    QString name; // as stored, "/" between folders; a folder entry ends with "/"
    qint64 size = 0;
    quint32 crc = 0;
    QDateTime modified;
};

// Whether an entry name may be written under a folder: a bare file name ("", ".", "..", any "/" or
// "\" refused), or, with relative paths, a path whose every part is such a name (a folder entry may
// end with "/"), so that it stays inside the folder.
bool IsSafeEntryName(const QString& name, bool relativePaths);

// Reads an archive. Every error throws base::Exception with a French message.
class Unzipper {
public:
    // The free space, in bytes, that extracting leaves on the disk unless told otherwise.
    static constexpr qint64 kDefaultFreeSpaceMargin = 64LL * 1024 * 1024;

    // Opens the archive and checks its directory.
    explicit Unzipper(const QString& archive);
    ~Unzipper();
    Unzipper(const Unzipper&) = delete;
    Unzipper& operator=(const Unzipper&) = delete;

    // Entries in sub-folders are accepted and extracted with their relative paths (off: bare names).
    void SetRelativePaths(bool relative);
    // Extracting stops before the free space of the disk would fall under this many bytes.
    void SetFreeSpaceMargin(qint64 bytes);
    // Percentage of the data extracted or checked, 0 to 100 (100 reached at the end). May throw to stop.
    void SetProgress(std::function<void(int)> progress);
    // Called with the entry's name after each file is extracted. May throw to stop.
    void SetFileEvent(std::function<void(const QString&)> event);

    const QString& Archive() const;
    QList<Entry> Entries() const;

    // Extracts every entry, or the named ones (names matched without regard to case), into the folder
    // (created when missing), replacing files of the same name. Every name is checked before anything
    // is written, and a link or special file refused; an entry is written under a temporary name,
    // checked and then renamed into place, so a file is either whole or untouched. An entry longer
    // than its declared size, or a disk whose free space would fall under the margin, stops the
    // extraction. Files are created with the user's default mode, never executable, and no more open than
    // the archive stores them.
    // Returns the number of files extracted.
    int Extract(const QString& folder, const QStringList& names = {});
    // The data of the named entry (matched without regard to case).
    QByteArray Read(const QString& name) const;
    // Reads every entry through, checking its size and CRC.
    void Verify();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace zip
