/*
 * Wraps the system calls that put files on the disk, replace them in one step and lock them, and
 * turns failures into exceptions. A lasting replacement takes SyncFile on the new file,
 * ReplaceFile, then SyncFolder on the folder. FileLock opens its file, locks the descriptor and
 * then checks that the path still leads to that file, because the last holder deletes it.
 */
#include "zip/FileOps.h"

#include "base/Errors.h"
#include "zip/ZipSupport.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip {

namespace {

// The message takes the path as %1 and the system's error text as %2.
void Sync(const QString& path, int flags, const QString& message) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw base::Exception(message.arg(path, detail::SystemErrorText(errno)));
    const int result = ::fsync(fd);
    // Saved at once, since close() may change errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw base::Exception(message.arg(path, detail::SystemErrorText(error)));
}

} // namespace

void SyncFile(const QString& path) {
    Sync(path, O_RDONLY, QStringLiteral("Impossible d'écrire le fichier '%1' sur le disque : %2"));
}

// A rename changes the folder, not the file, so syncing the file alone does not make its new name
// last.
void SyncFolder(const QString& folder) {
    Sync(folder, O_RDONLY | O_DIRECTORY,
         QStringLiteral("Impossible d'écrire le répertoire '%1' sur le disque : %2"));
}

void ReplaceFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw base::Exception(QStringLiteral("Impossible de renommer '%1' en '%2' : %3")
                                  .arg(from, to, detail::SystemErrorText(errno)));
}

FileLock::FileLock(const QString& path) : path_(path) {}

// Uses Apply and not Set, which could throw from a destructor. While others share the lock, the
// conversion to exclusive fails and the file stays for them.
FileLock::~FileLock() {
    // The last holder takes the file away; deleting it while holding the lock alone is safe, since a
    // holder that locks a file no longer at its path takes the new one.
    if (held_ && Apply(F_WRLCK) == 0)
        ::unlink(QFile::encodeName(path_).constData());
    Close();
}

bool FileLock::Try(Mode mode) {
    const short type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    if (held_)
        return Set(type);
    const QByteArray name = QFile::encodeName(path_);
    for (;;) {
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw base::Exception(QStringLiteral("Impossible de créer le fichier de verrouillage '%1' : %2")
                                      .arg(path_, detail::SystemErrorText(errno)));
        if (!Set(type)) {
            Close();
            return false;
        }
        struct stat locked, current;
        // Between open and lock the last holder may have deleted the file. The lock then sits on a
        // file without a name while another holder locks a new one at the path, and both would
        // believe they hold it. Equal device and inode numbers rule this out.
        if (::fstat(fd_, &locked) == 0 && ::stat(name.constData(), &current) == 0 &&
            locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
            held_ = true;
            return true;
        }
        Close(); // deleted or replaced by its last holder meanwhile: lock the one there now
    }
}

bool FileLock::Held() const {
    return held_;
}

const QString& FileLock::Path() const {
    return path_;
}

// The lock belongs to the open file description, not to the process. The zeroed start and length
// cover the whole file.
int FileLock::Apply(short type) const {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool FileLock::Set(short type) {
    const int error = Apply(type);
    if (error == 0)
        return true;
    if (error == EAGAIN || error == EACCES)
        return false;
    throw base::Exception(QStringLiteral("Impossible de verrouiller le fichier '%1' : %2")
                              .arg(path_, detail::SystemErrorText(error)));
}

// Closing the descriptor is also what releases the lock.
void FileLock::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    held_ = false;
}

} // namespace zip
