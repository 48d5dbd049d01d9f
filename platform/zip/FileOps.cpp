#include "zip/FileOps.h"

#include "base/Errors.h"
#include "zip/ZipSupport.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zip {

namespace {

void Sync(const QString& path, int flags, const QString& message) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw base::Exception(message.arg(path, detail::SystemErrorText(errno)));
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw base::Exception(message.arg(path, detail::SystemErrorText(error)));
}

} // namespace

void SyncFile(const QString& path) {
    Sync(path, O_RDONLY, QStringLiteral("Impossible d'écrire le fichier '%1' sur le disque : %2"));
}

void SyncFolder(const QString& folder) {
    Sync(folder, O_RDONLY | O_DIRECTORY,
         QStringLiteral("Impossible d'écrire le répertoire '%1' sur le disque : %2"));
}

void ReplaceFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw base::Exception(QStringLiteral("Impossible de renommer '%1' en '%2' : %3")
                                  .arg(from, to, detail::SystemErrorText(errno)));
}

} // namespace zip
