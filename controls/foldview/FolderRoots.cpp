/*
 * Builds the list of folders a tree starts from and classifies file systems by the type name
 * QStorageInfo reports. ListFolderRoots takes "/", then the home folder, then the usable mounted
 * volumes. Root paths are kept with a trailing "/", so plain string comparison is enough to drop
 * duplicates.
 */
#include "FolderRoots.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace foldview {

namespace {

bool IsNetworkFileSystem(const QByteArray& type) {
    // Matching is exact, so a type missing from this list, including another "fuse." variant,
    // counts as local.
    static const QList<QByteArray> network = {
        "nfs",   "nfs4",  "cifs",        "smb", "smb3", "smbfs", "sshfs",     "fuse.sshfs",
        "davfs", "ncpfs", "fuse.davfs2", "afs", "9p",   "ceph",  "glusterfs", "fuse.glusterfs"};
    return network.contains(type);
}

// Removable media are mounted under /media or /run/media; discs carry a disc file system.
bool IsRemovable(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    const QByteArray type = volume.fileSystemType();
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
           type == "iso9660" || type == "udf";
}

FolderRoot VolumeRoot(const QStorageInfo& volume) {
    FolderRoot root;
    root.path = WithTrailingSlash(volume.rootPath());
    const QString path = WithoutTrailingSlash(root.path);
    // A volume named Disk at /mnt/d shows as "Disk (/mnt/d)". Passing both values to one arg call
    // keeps a "%2" inside the name from being replaced.
    root.text = volume.name().isEmpty() ? path : QStringLiteral("%1 (%2)").arg(volume.name(), path);
    // Network is tested first, so a share mounted under /media/ is Network and not Removable.
    if (IsNetworkFileSystem(volume.fileSystemType()))
        root.kind = FolderRoot::Network;
    else if (IsRemovable(volume))
        root.kind = FolderRoot::Removable;
    return root;
}

} // namespace

QString WithTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString WithoutTrailingSlash(const QString& path) {
    QString result = path;
    // The size test keeps the last "/", so "///" becomes "/" while an empty path stays empty.
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QList<FolderRoot> ListFolderRoots() {
    QList<FolderRoot> roots;
    roots.append({QStringLiteral("/"), QStringLiteral("/"), FolderRoot::Fixed});
    const QString home = WithTrailingSlash(QDir::homePath());
    if (home != roots.first().path)
        roots.append(
            {home, WithoutTrailingSlash(home), IsOnNetwork(home) ? FolderRoot::Network : FolderRoot::Fixed});

    QList<FolderRoot> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const FolderRoot root = VolumeRoot(volume);
        const auto samePath = [&root](const FolderRoot& r) { return r.path == root.path; };
        // This drops the volume mounted at "/", one mounted on the home folder, and repeated
        // mounts on one path.
        if (std::none_of(roots.cbegin(), roots.cend(), samePath) &&
            std::none_of(volumes.cbegin(), volumes.cend(), samePath))
            volumes.append(root);
    }
    // Only the volumes are sorted, which leaves "/" and the home folder in front.
    std::sort(volumes.begin(), volumes.end(),
              [](const FolderRoot& a, const FolderRoot& b) { return a.path < b.path; });
    return roots + volumes;
}

bool IsOnNetwork(const QString& path) {
    return IsNetworkFileSystem(QStorageInfo(path).fileSystemType());
}

} // namespace foldview
