/*
 * Packs the files of a folder by passing one list through successive stages. Zip() has Collect
 * build the list, Write hand it to libzip, Check compare the result with what was read, and, once
 * the new archive has replaced the former one, DeletePacked remove the originals if asked. Impl
 * holds the state the stages share: libzip's callbacks fill its packed table and failure slot
 * while the archive is written, Write rethrows the failure, and Check reads the table. Zip()
 * resets this state first, so the order of the stages matters.
 */
#include "zip/Zipper.h"

#include "base/Errors.h"
#include "zip/FileOps.h"
#include "zip/Unzipper.h"
#include "zip/ZipSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <exception>
#include <sys/stat.h>
#include <zlib.h>

namespace zip {

namespace {

// What Collect noted about a file before packing. With the folder "/data" packed recursively,
// "/data/a/b.txt" is the path and "a/b.txt" the name.
struct FileToPack {
    QString path;
    QString name; // as stored
    qint64 size = 0;
    QDateTime modified;
    mode_t mode = 0;
};

// What was really read from the disk during packing, as opposed to the size noted by Collect;
// Check holds the archive to these values.
struct PackedData {
    qint64 size = 0;
    quint32 crc = 0;
};

// Removes the temporary archive unless it was renamed into place.
struct TemporaryArchive {
    QString path;
    bool kept = false;
    ~TemporaryArchive() {
        if (!kept)
            QFile::remove(path);
    }
};

} // namespace

struct Zipper::Impl {
    QString archive;
    int level = 6;
    QString folder;
    QStringList masks{QStringLiteral("*")};
    QStringList exclusions;
    bool recursive = false;
    bool deletePacked = false;
    std::function<void(int)> progress;
    std::function<void(Step, const QString&)> event;

    // While libzip writes: what was read of each file, and the first error raised by a callback.
    QHash<QString, PackedData> packed;
    std::exception_ptr failure;
    // Starts below 0 so that the first Report(0) gets through.
    int lastPercent = -1;

    // Passes on rising values only: 45, 45, 46 calls back twice. The value is stored before the
    // call, so it counts as reported even if the callback throws.
    void Report(int percent) {
        if (progress && percent > lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    void Event(Step step, const QString& name) const {
        if (event)
            event(step, name);
    }
    // Keeps the first exception, the cause; later ones may merely follow from the interruption.
    void Fail(std::exception_ptr exception) {
        if (!failure)
            failure = exception;
    }

    QList<FileToPack> Collect() const;
    // Writes the files into the temporary archive, which already holds a copy of the former archive
    // when updating.
    void Write(const QString& temporary, bool update, const QList<FileToPack>& files);
    void Check(const QString& temporary);
    void DeletePacked(const QList<FileToPack>& files);
};

namespace {

// The libzip source of one file: reads it as libzip packs it, noting its size and CRC; errors and
// exceptions are handed to the zipper, since nothing may be thrown through libzip.
struct FileSource {
    // Not owned. libzip calls back through the handle that Write opens and ends, during which the
    // Impl is alive.
    Zipper::Impl* zipper;
    FileToPack file;
    QFile input;
    qint64 read = 0;
    uLong crc = 0;
    zip_error_t error;
};

// Follows libzip's source protocol: a failing command leaves its reason in source->error and
// returns -1, and libzip then asks for that reason with ZIP_SOURCE_ERROR. The state lives from
// Write's new until ZIP_SOURCE_FREE.
zip_int64_t SourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<FileSource*>(state);
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source->zipper->Event(Zipper::Step::Packing, source->file.name);
            source->input.setFileName(source->file.path);
            if (!source->input.open(QIODevice::ReadOnly))
                throw base::Exception(QStringLiteral("Impossible de lire le fichier '%1' : %2")
                                          .arg(source->file.path, source->input.errorString()));
            // Both totals restart at each opening, so reading a source again would not add to the
            // former figures.
            source->read = 0;
            source->crc = crc32(0, nullptr, 0);
            return 0;
        case ZIP_SOURCE_READ: {
            // A count of 0 tells libzip that the file has ended; a negative one is a read error.
            const qint64 count = source->input.read(static_cast<char*>(data), static_cast<qint64>(length));
            if (count < 0)
                throw base::Exception(QStringLiteral("Impossible de lire le fichier '%1' : %2")
                                          .arg(source->file.path, source->input.errorString()));
            source->crc = crc32(source->crc, static_cast<const Bytef*>(data), static_cast<uInt>(count));
            source->read += count;
            return count;
        }
        case ZIP_SOURCE_CLOSE:
            source->input.close();
            // Recorded under the stored name, which is the key Check looks up. Partial figures
            // left by a failed read do no harm, since Write then throws before Check runs.
            source->zipper->packed.insert(source->file.name,
                                          PackedData{source->read, static_cast<quint32>(source->crc)});
            return 0;
        case ZIP_SOURCE_STAT: {
            // Gives null, with the error already set, when libzip's buffer is too small for the
            // structure.
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (stat == nullptr)
                return -1;
            zip_stat_init(stat);
            stat->size = static_cast<zip_uint64_t>(source->file.size);
            stat->mtime = static_cast<time_t>(source->file.modified.toSecsSinceEpoch());
            // libzip heeds only the fields flagged as valid. The CRC is not announced here, as it
            // is known only after reading.
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        // The last command a source receives; the state must not be touched after the delete.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&source->error);
            delete source;
            return 0;
        // Declares a source that is read from start to end, without seeking.
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (...) {
        // The exception is parked in the zipper and libzip sees a mere cancellation; Write later
        // rethrows the original, so the caller gets its own message or type back.
        source->zipper->Fail(std::current_exception());
        zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
        return -1;
    }
}

// A done of 0.5 reports 45. This callback returns nothing, so an exception from the caller's
// progress function is parked here and takes effect through CancelCallback.
void ProgressCallback(zip_t*, double done, void* state) {
    auto* zipper = static_cast<Zipper::Impl*>(state);
    try {
        // Writing is the first 90 %, reading the archive back the rest.
        zipper->Report(static_cast<int>(done * 90));
    } catch (...) {
        zipper->Fail(std::current_exception());
    }
}

// A non-zero result makes zip_close give up, which is how a parked failure stops the writing.
int CancelCallback(zip_t*, void* state) {
    return static_cast<Zipper::Impl*>(state)->failure ? 1 : 0;
}

// The path of a file that may not exist yet, with its folder's symbolic links resolved.
QString CanonicalPath(const QString& path) {
    const QFileInfo info(path);
    // Only the folder is resolved, because canonicalFilePath gives an empty string for a path that
    // does not exist; if the folder does not exist either, the absolute path serves.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

// Lists the files of each folder, sorted by name, before going down into its sub-folders. It
// writes nothing, so an exception here leaves the disk as it was.
QList<FileToPack> Zipper::Impl::Collect() const {
    const QFileInfo root(folder);
    if (folder.isEmpty() || !root.isDir())
        throw base::Exception(QStringLiteral("Le répertoire '%1' n'existe pas").arg(folder));
    const detail::Masks wanted(masks), left(exclusions);
    const QString archivePath = CanonicalPath(archive);
    // As a prefix, this leaves out "x.zip.tmp" and also any longer name beginning that way.
    const QString temporaryPrefix = archivePath + QStringLiteral(".tmp");

    QList<FileToPack> files;
    // A std::function, so that the lambda can call itself; the prefix is empty at the root, then
    // "a/", "a/b/" and so on.
    std::function<void(const QString&, const QString&)> walk = [&](const QString& path,
                                                                   const QString& prefix) {
        const QDir dir(path);
        // Hidden files are packed, but symbolic links are skipped here and among the folders
        // below, so the walk cannot loop through a link.
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                       QDir::Name | QDir::IgnoreCase)) {
            const QString name = info.fileName();
            const QString canonical = info.canonicalFilePath();
            // Masks see the bare file name, not its path: excluding "old" leaves out files of that
            // name, while a folder called "old" is still walked.
            if (canonical == archivePath || canonical.startsWith(temporaryPrefix) || !wanted.Matches(name) ||
                left.Matches(name))
                continue;
            FileToPack file;
            file.path = info.absoluteFilePath();
            file.name = prefix + name;
            // One refused name, such as one containing a backslash, stops the whole packing before
            // anything is written.
            if (!IsSafeEntryName(file.name, recursive))
                throw base::Exception(
                    QStringLiteral("Le fichier '%1' ne peut pas être archivé sous ce nom").arg(file.path));
            file.size = info.size();
            file.modified = info.lastModified();
            struct stat status;
            // Keeps the nine permission bits alone, dropping set-id and sticky bits; 0644 stands
            // in when the file cannot be queried.
            file.mode =
                ::stat(QFile::encodeName(file.path).constData(), &status) == 0 ? status.st_mode & 0777 : 0644;
            files.append(file);
        }
        if (!recursive)
            return;
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                               QDir::Name | QDir::IgnoreCase))
            walk(info.absoluteFilePath(), prefix + info.fileName() + QLatin1Char('/'));
    };
    walk(root.absoluteFilePath(), QString());
    return files;
}

void Zipper::Impl::Write(const QString& temporary, bool update, const QList<FileToPack>& files) {
    const QByteArray temporaryName = QFile::encodeName(temporary);
    int code = 0;
    // An update checks the copied archive's consistency on opening. A new archive uses ZIP_EXCL,
    // which refuses an existing file; Zip() has removed any leftover beforehand.
    zip_t* handle = update ? zip_open(temporaryName.constData(), ZIP_CHECKCONS, &code)
                           : zip_open(temporaryName.constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (handle == nullptr) {
        zip_error_t error;
        // Without a handle there is no error object to ask, so one is built from the code, worded
        // and released.
        zip_error_init_with_code(&error, code);
        const QString text = detail::ErrorText(&error);
        zip_error_fini(&error);
        throw base::Exception(QStringLiteral("Impossible de créer l'archive '%1' : %2").arg(archive, text));
    }
    // Always throws. Callers pass the text already built, because zip_discard frees the handle the
    // error belongs to. An exception parked by a callback takes precedence over libzip's text.
    const auto fail = [&](const QString& text) {
        zip_discard(handle);
        if (failure)
            std::rethrow_exception(failure);
        throw base::Exception(QStringLiteral("Impossible d'écrire l'archive '%1' : %2").arg(archive, text));
    };

    const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    for (const FileToPack& file : files) {
        // Ownership moves in steps: the state is ours until zip_source_function succeeds, then the
        // source's, and the source is the handle's once zip_file_add succeeds. The error branches
        // below release whatever has not yet been handed over.
        auto* state = new FileSource{this, file, {}, 0, 0, {}};
        zip_error_init(&state->error);
        zip_source_t* source = zip_source_function(handle, SourceCallback, state);
        if (source == nullptr) {
            zip_error_fini(&state->error);
            delete state;
            fail(detail::ErrorText(handle));
        }
        // Adding only registers the source; its data is read in zip_close. ZIP_FL_OVERWRITE
        // replaces an entry of the same name in an updated archive instead of failing.
        const zip_int64_t index =
            zip_file_add(handle, file.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Sends ZIP_SOURCE_FREE to the callback, which deletes the state; deleting it here as
            // well would free it twice.
            zip_source_free(source);
            fail(detail::ErrorText(handle));
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // The external attributes carry the Unix mode in their upper 16 bits: a regular file with
        // 0644 gives 0x81A4, stored as 0x81A40000.
        if (zip_set_file_compression(handle, entry, method,
                                     static_cast<zip_uint32_t>(level == 0 ? 0 : level)) != 0 ||
            zip_file_set_mtime(handle, entry, static_cast<time_t>(file.modified.toSecsSinceEpoch()), 0) !=
                0 ||
            zip_file_set_external_attributes(handle, entry, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFREG | file.mode) << 16) != 0)
            fail(detail::ErrorText(handle));
    }
    zip_register_progress_callback_with_state(handle, 0.01, ProgressCallback, nullptr, this);
    zip_register_cancel_callback_with_state(handle, CancelCallback, nullptr, this);
    // The actual packing happens here, with the callbacks running. When it fails the handle
    // remains valid, so fail can still discard it.
    if (zip_close(handle) != 0)
        fail(detail::ErrorText(handle));
    // A callback may have thrown too late for libzip to cancel. The handle is already freed at
    // this point, so fail must not be used.
    if (failure)
        std::rethrow_exception(failure);
}

// Compares each packed file's size and CRC with the archive's directory, then reads all the data
// back. The first step ties the entries to the files on disk, the second ties the stored data to
// the directory; entries kept from a former archive are covered by the second alone.
void Zipper::Impl::Check(const QString& temporary) {
    Unzipper reader(temporary);
    QHash<QString, Entry> written;
    for (const Entry& entry : reader.Entries())
        written.insert(entry.name, entry);
    for (auto it = packed.cbegin(); it != packed.cend(); ++it) {
        const auto found = written.constFind(it.key());
        if (found == written.cend() || found->size != it->size || found->crc != it->crc)
            throw base::Exception(
                QStringLiteral("L'archive '%1' est incorrecte : le fichier '%2' n'y est pas intact")
                    .arg(archive, it.key()));
    }
    // Maps the reader's percentage onto the last tenth: 50 gives 95.
    reader.SetProgress([this](int percent) { Report(90 + percent / 10); });
    reader.Verify();
}

// Needs the new archive already in place under its final name, since that is where deleted files
// are restored from.
void Zipper::Impl::DeletePacked(const QList<FileToPack>& files) {
    QStringList deleted;
    try {
        for (const FileToPack& file : files) {
            if (!QFile::remove(file.path))
                throw base::Exception(
                    QStringLiteral("Impossible de supprimer le fichier '%1'").arg(file.path));
            // Noted before the event, so that if the callback throws, this file is put back as
            // well.
            deleted.append(file.name);
            Event(Step::Deleted, file.name);
        }
    } catch (...) {
        if (!deleted.isEmpty()) {
            try {
                Unzipper restore(archive);
                // Must match the packing: names such as "a/b.txt" are refused while relative paths
                // are off.
                restore.SetRelativePaths(recursive);
                restore.Extract(folder, deleted);
            } catch (const base::Exception& error) {
                throw EFilesLeftInArchive(
                    QStringLiteral("Impossible de remettre en place les fichiers supprimés : %1\nIls restent "
                                   "dans l'archive '%2'.")
                        .arg(error.message(), archive));
            }
        }
        // Once the files are back, the error that interrupted the deletion goes on to the caller.
        throw;
    }
}

Zipper::Zipper(const QString& archive) : d(std::make_unique<Impl>()) {
    d->archive = archive;
}

Zipper::~Zipper() = default;

void Zipper::SetLevel(int level) {
    if (level < 0 || level > 9)
        throw base::Exception(QStringLiteral("Niveau de compression incorrect : %1").arg(level));
    d->level = level;
}

void Zipper::SetFolder(const QString& folder) {
    d->folder = folder;
}

void Zipper::SetMasks(const QStringList& masks) {
    d->masks = masks;
}

void Zipper::SetExclusions(const QStringList& exclusions) {
    d->exclusions = exclusions;
}

void Zipper::SetRecursive(bool recursive) {
    d->recursive = recursive;
}

void Zipper::SetDeletePacked(bool deletePacked) {
    d->deletePacked = deletePacked;
}

void Zipper::SetProgress(std::function<void(int)> progress) {
    d->progress = std::move(progress);
}

void Zipper::SetFileEvent(std::function<void(Step, const QString&)> event) {
    d->event = std::move(event);
}

const QString& Zipper::Archive() const {
    return d->archive;
}

int Zipper::Zip() {
    d->packed.clear();
    d->failure = nullptr;
    d->lastPercent = -1;
    d->Report(0);
    const QList<FileToPack> files = d->Collect();
    if (files.isEmpty()) {
        d->Report(100);
        return 0;
    }

    // Set up before the file exists, so that any exception from here to the renaming removes a
    // partial archive.
    TemporaryArchive temporary{CanonicalPath(d->archive) + QStringLiteral(".tmp")};
    // A leftover would make both QFile::copy and ZIP_EXCL fail, as neither overwrites.
    if (QFileInfo::exists(temporary.path) && !QFile::remove(temporary.path))
        throw base::Exception(QStringLiteral("Impossible de supprimer le fichier '%1'").arg(temporary.path));
    const bool update = QFileInfo::exists(d->archive);
    if (update && !QFile::copy(d->archive, temporary.path))
        throw base::Exception(QStringLiteral("Impossible de copier l'archive '%1'").arg(d->archive));
    d->Write(temporary.path, update, files);
    // Comes before the replacement: if it throws, the former archive has not been touched.
    d->Check(temporary.path);
    SyncFile(temporary.path);
    ReplaceFile(temporary.path, d->archive);
    // Set right after the renaming: if ReplaceFile throws, the temporary file is still removed.
    temporary.kept = true;
    SyncFolder(QFileInfo(d->archive).absolutePath());

    if (d->deletePacked) {
        d->DeletePacked(files);
        SyncFolder(QFileInfo(d->folder).absoluteFilePath());
    }
    d->Report(100);
    return static_cast<int>(files.size());
}

} // namespace zip
