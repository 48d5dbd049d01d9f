#pragma once

#include <QList>
#include <QString>

namespace foldview {

// A folder the tree starts from: "/", the user's home folder or a mounted volume.
struct FolderRoot {
    enum Kind { Fixed, Network, Removable };

    QString path; // with a trailing "/"
    QString text; // what the tree shows
    Kind kind = Fixed;
};

// "/", then the home folder, then every other mounted volume that is a folder, by path.
QList<FolderRoot> ListFolderRoots();

// Whether the file system that holds `path` is reached over the network (nfs, cifs, smb, sshfs ...).
bool IsOnNetwork(const QString& path);

// `path` with one trailing "/" ("/" for the root folder).
QString WithTrailingSlash(const QString& path);

// `path` without its trailing "/"; "/" stays "/".
QString WithoutTrailingSlash(const QString& path);

} // namespace foldview
