/*
 * Reads a zip archive through libzip and extracts its entries to disk. The constructor opens the
 * archive and copies the entry list, which the other methods search by name or index. Extract
 * first checks the chosen names, types and total size, then writes each file under a temporary
 * name, renames it into place and finally syncs the folders. Read and Verify use the same entry
 * reader without touching the disk. The options set beforehand and the open handle are shared
 * through Impl.
 */
#include "zip/Unzipper.h"

#include "base/Errors.h"
#include "zip/FileOps.h"
#include "zip/ZipSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace zip {

namespace {

// Accepts one path component. A backslash is refused as well as a slash, and so is a null
// character, at which the system calls would cut the name short.
bool IsSafeName(const QString& part) {
    return !part.isEmpty() && part != QStringLiteral(".") && part != QStringLiteral("..") &&
           !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\')) && !part.contains(QChar(0));
}

bool IsFolderEntry(const QString& name) {
    return name.endsWith(QLatin1Char('/'));
}

// The permission bits that the user's file-creation mask takes away.
mode_t UserFileMask() {
    // Reading the mask here avoids changing it, even briefly: it belongs to the whole process, so
    // a file created by another thread meanwhile would get the wrong permissions. The value is
    // octal text, so "0022" gives 18.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    const mode_t mask = ::umask(022); // no status: read the mask by setting it, then put it back
    ::umask(mask);
    return mask;
}

// The free space of the disk that holds the folder, in bytes.
qint64 FreeSpace(const QString& folder) {
    struct statvfs status;
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        throw base::Exception(
            QStringLiteral("Impossible de connaître la place libre sur le disque de '%1' : %2")
                .arg(folder, detail::SystemErrorText(errno)));
    // f_bavail counts the blocks open to ordinary users, without those reserved for the superuser,
    // in units of f_frsize.
    return static_cast<qint64>(status.f_bavail) * static_cast<qint64>(status.f_frsize);
}

constexpr qint64 kMegabyte = 1024 * 1024;

// Reports a percentage of a known amount of work, each value once.
class Percent {
public:
    Percent(const std::function<void(int)>& report, qint64 total) : report_(report), total_(total) {}
    void Add(qint64 amount) {
        done_ += amount;
        // With a total of 0, as for empty files only, the value stays at 0 until Finish. With a
        // total of 300, 150 bytes done show 50.
        Show(total_ > 0 ? static_cast<int>(qMin<qint64>(100, done_ * 100 / total_)) : 0);
    }
    void Finish() { Show(100); }

private:
    void Show(int value) {
        if (report_ && value != last_) {
            last_ = value;
            report_(value);
        }
    }
    // Held by reference, so the function must outlive this object.
    const std::function<void(int)>& report_;
    qint64 total_;
    qint64 done_ = 0;
    // Starts outside 0 to 100 so that the first 0 is reported too.
    int last_ = -1;
};

} // namespace

// Without relative paths any slash is refused, so folder entries are as well. With them, one final
// slash is dropped and each part is checked: "a/b/" passes, while "/a", "a//b" and "a/../b" fail
// on an empty or ".." part.
bool IsSafeEntryName(const QString& name, bool relativePaths) {
    if (!relativePaths)
        return IsSafeName(name);
    QString path = name;
    if (IsFolderEntry(path))
        path.chop(1);
    if (path.isEmpty())
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (!IsSafeName(part))
            return false;
    return true;
}

// The three lists run in parallel, in archive order: one index serves for them and for libzip.
struct Unzipper::Impl {
    QString archive;
    zip_t* handle = nullptr;
    QList<Entry> entries;
    QList<mode_t> types; // file type bits stored with each entry, 0 when none
    QList<mode_t> modes; // permission bits stored with each entry, 0777 when none
    bool relative = false;
    qint64 freeSpaceMargin = kDefaultFreeSpaceMargin;
    std::function<void(int)> progress;
    std::function<void(const QString&)> event;

    // The entry of that exact name, else the first one that differs only by case.
    qsizetype Find(const QString& name) const {
        qsizetype found = -1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).name == name)
                return i;
            // The search goes on after a match that differs by case, since an exact one may
            // follow: looking for "A.txt" among "a.TXT" and "A.txt" gives index 1.
            if (found < 0 && entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        return found;
    }

    // Throws unless writing `size` more bytes under the folder leaves the free-space margin.
    void CheckFreeSpace(const QString& folder, qint64 size) const {
        const qint64 free = FreeSpace(folder);
        // With 500 MB free and a margin of 100 MB, 450 MB is refused, as only 50 MB would remain.
        // The message rounds the need up and the free space down.
        if (free - size < freeSpaceMargin)
            throw base::Exception(
                QStringLiteral("Place insuffisante sur le disque pour extraire l'archive '%1' : %2 Mo "
                               "nécessaires, %3 Mo libres (dont %4 Mo à garder libres).")
                    .arg(archive)
                    .arg((size + kMegabyte - 1) / kMegabyte)
                    .arg(free / kMegabyte)
                    .arg(freeSpaceMargin / kMegabyte));
    }

    void Read(qsizetype index, const std::function<void(const char*, qint64)>& sink) const {
        const Entry& entry = entries.at(index);
        detail::ReadEntry(handle, static_cast<quint64>(index), archive, entry.name, entry.size, sink);
    }

    // The folder of a relative path under the destination, created when missing; an existing part
    // that is a symbolic link or a file is refused, so nothing is written outside the destination.
    QString MakeFolder(const QString& destination, const QString& relativeFolder) const {
        QString path = destination;
        if (relativeFolder.isEmpty())
            return path;
        for (const QString& part : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/') + part;
            // The link test comes first because exists() follows links and is false for a link
            // whose target is missing. Parts are checked one at a time, so a link in the middle of
            // the path is caught before anything is created beyond it.
            const QFileInfo info(path);
            if (info.isSymLink() || (info.exists() && !info.isDir()))
                throw base::Exception(
                    QStringLiteral("Impossible d'extraire l'archive '%1' : '%2' n'est pas un répertoire")
                        .arg(archive, path));
            if (!info.exists() && !QDir().mkdir(path))
                throw base::Exception(QStringLiteral("Impossible de créer le répertoire '%1'").arg(path));
        }
        return path;
    }

    // Writes to a temporary file in the target's own folder, because a rename cannot cross file
    // systems. The target keeps its old content until the complete new file takes its place.
    void ExtractFile(qsizetype index, const QString& folder, Percent& percent) const {
        const Entry& entry = entries.at(index);
        const QString fileName = entry.name.section(QLatin1Char('/'), -1);
        const QString target = folder + QLatin1Char('/') + fileName;
        const QFileInfo existing(target);
        // A link to a folder passes, since the rename replaces the link itself.
        if (existing.isDir() && !existing.isSymLink())
            throw base::Exception(
                QStringLiteral("Impossible d'extraire '%1' : un répertoire porte ce nom").arg(target));

        // Only builds the exception; the callers throw it.
        const auto writeError = [&](const QString& detail) {
            return base::Exception(
                QStringLiteral("Impossible d'écrire le fichier '%1' : %2").arg(target, detail));
        };
        QTemporaryFile temporary(folder + QStringLiteral("/.ledgora-XXXXXX"));
        if (!temporary.open())
            throw writeError(temporary.errorString());
        Read(index, [&](const char* data, qint64 size) {
            if (temporary.write(data, size) != size)
                throw writeError(temporary.errorString());
            percent.Add(size);
        });
        // Empties the write buffer before the modification time is set, as a later write would
        // change that time again.
        if (!temporary.flush())
            throw writeError(temporary.errorString());
        // A new file of the user's that the user can read and write, never executable, and no more
        // open than the archive stores it.
        if (::fchmod(temporary.handle(), ((modes.at(index) & 0666) | 0600) & ~UserFileMask()) != 0)
            throw writeError(detail::SystemErrorText(errno));
        if (entry.modified.isValid())
            temporary.setFileTime(entry.modified, QFileDevice::FileModificationTime);
        temporary.close();
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        SyncFile(temporary.fileName());
        ReplaceFile(temporary.fileName(), target);
        // Switched off only after the rename: until then an exception makes the destructor delete
        // the temporary file.
        temporary.setAutoRemove(false);
    }
};

Unzipper::Unzipper(const QString& archive) : d(std::make_unique<Impl>()) {
    d->archive = archive;
    int code = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks and refuse an archive that fails
    // them.
    d->handle = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (d->handle == nullptr) {
        zip_error_t error;
        // No handle exists after a failed open, so the text is built from the code alone, and is
        // copied before the error is released.
        zip_error_init_with_code(&error, code);
        const QString text = detail::ErrorText(&error);
        zip_error_fini(&error);
        throw base::Exception(QStringLiteral("Impossible d'ouvrir l'archive '%1' : %2").arg(archive, text));
    }
    const zip_int64_t count = zip_get_num_entries(d->handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_stat_index(d->handle, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            zip_file_get_external_attributes(d->handle, static_cast<zip_uint64_t>(i), 0, &system,
                                             &attributes) != 0) {
            const QString text = detail::ErrorText(d->handle);
            // The destructor does not run when the constructor throws, so the handle is released
            // here, after its error text has been taken.
            zip_discard(d->handle);
            throw base::Exception(QStringLiteral("L'archive '%1' est illisible : %2").arg(archive, text));
        }
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.size = static_cast<qint64>(stat.size);
        entry.crc = stat.crc;
        // Without a stored time the date stays invalid, and ExtractFile then leaves the file's
        // time alone.
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        d->entries.append(entry);
        // Archives made on Unix keep the file's mode in the upper 16 bits: 0x81A40000 gives octal
        // 100644, a regular file with permissions 0644.
        const bool unixMode = system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0;
        d->types.append(unixMode ? static_cast<mode_t>((attributes >> 16) & S_IFMT) : 0);
        // Set-user, set-group and sticky bits are dropped. The fallback 0777 becomes 0644 in
        // ExtractFile under a mask of 022.
        d->modes.append(unixMode ? static_cast<mode_t>((attributes >> 16) & 0777) : 0777);
    }
}

Unzipper::~Unzipper() {
    // Closes the archive without writing anything back.
    zip_discard(d->handle);
}

void Unzipper::SetRelativePaths(bool relative) {
    d->relative = relative;
}

void Unzipper::SetFreeSpaceMargin(qint64 bytes) {
    d->freeSpaceMargin = bytes;
}

void Unzipper::SetProgress(std::function<void(int)> progress) {
    d->progress = std::move(progress);
}

void Unzipper::SetFileEvent(std::function<void(const QString&)> event) {
    d->event = std::move(event);
}

const QString& Unzipper::Archive() const {
    return d->archive;
}

QList<Entry> Unzipper::Entries() const {
    return d->entries;
}

// Checks every chosen entry before the first write, so one refused name leaves the disk as it was.
// An empty list means the whole archive. A name given twice is extracted and counted twice, and
// folder entries are not counted.
int Unzipper::Extract(const QString& folder, const QStringList& names) {
    QList<qsizetype> chosen;
    if (names.isEmpty()) {
        for (qsizetype i = 0; i < d->entries.size(); ++i)
            chosen.append(i);
    } else {
        for (const QString& name : names) {
            const qsizetype index = d->Find(name);
            if (index < 0)
                throw base::Exception(
                    QStringLiteral("L'archive '%1' ne contient pas le fichier '%2'").arg(d->archive, name));
            chosen.append(index);
        }
    }
    qint64 total = 0;
    for (const qsizetype index : chosen) {
        const Entry& entry = d->entries.at(index);
        if (!IsSafeEntryName(entry.name, d->relative))
            throw base::Exception(QStringLiteral("L'archive '%1' contient un nom de fichier refusé : '%2'")
                                      .arg(d->archive, entry.name));
        const mode_t type = d->types.at(index);
        // An entry without a stored type is accepted. Otherwise the type must agree with the name,
        // a folder for a final slash and a regular file without one, which refuses symbolic links
        // and devices.
        if (type != 0 && type != (IsFolderEntry(entry.name) ? S_IFDIR : S_IFREG))
            throw base::Exception(
                QStringLiteral(
                    "L'archive '%1' contient '%2', qui n'est pas un fichier ordinaire (lien ou fichier "
                    "spécial)")
                    .arg(d->archive, entry.name));
        total += entry.size;
    }

    const QString destination = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QDir().mkpath(destination))
        throw base::Exception(QStringLiteral("Impossible de créer le répertoire '%1'").arg(destination));
    d->CheckFreeSpace(destination, total);
    Percent percent(d->progress, total);
    // Reports 0 before the first file.
    percent.Add(0);
    // A set, so that a folder receiving many files is synced once.
    QSet<QString> folders{destination};
    int extracted = 0;
    for (const qsizetype index : chosen) {
        const QString& name = d->entries.at(index).name;
        if (IsFolderEntry(name)) {
            folders.insert(d->MakeFolder(destination, name));
            continue;
        }
        // Gives "a/b" for "a/b/c.txt" and an empty string for "c.txt", which MakeFolder turns into
        // the destination itself.
        const QString folderOfFile = d->MakeFolder(destination, name.section(QLatin1Char('/'), 0, -2));
        folders.insert(folderOfFile);
        // Repeated for each file, since other programs may have filled the disk since the check of
        // the total.
        d->CheckFreeSpace(destination, d->entries.at(index).size);
        d->ExtractFile(index, folderOfFile, percent);
        ++extracted;
        if (d->event)
            d->event(name);
    }
    // Makes the renames last. An exception in the loop above skips this step, and the files
    // already extracted stay in place.
    for (const QString& written : folders)
        SyncFolder(written);
    // Brings the progress to 100 even when the total was 0.
    percent.Finish();
    return extracted;
}

// The name serves only to find the entry, not as a path, so it goes through no IsSafeEntryName
// check.
QByteArray Unzipper::Read(const QString& name) const {
    const qsizetype index = d->Find(name);
    if (index < 0)
        throw base::Exception(
            QStringLiteral("L'archive '%1' ne contient pas le fichier '%2'").arg(d->archive, name));
    QByteArray data;
    data.reserve(d->entries.at(index).size);
    d->Read(index, [&](const char* chunk, qint64 size) { data.append(chunk, size); });
    return data;
}

// Puts each entry through the same reader as an extraction and drops the data; the byte counts
// only drive the progress.
void Unzipper::Verify() {
    qint64 total = 0;
    for (const Entry& entry : d->entries)
        total += entry.size;
    Percent percent(d->progress, total);
    percent.Add(0);
    for (qsizetype i = 0; i < d->entries.size(); ++i)
        d->Read(i, [&](const char*, qint64 size) { percent.Add(size); });
    percent.Finish();
}

} // namespace zip
