#pragma once

#include "foldview/FoldviewExport.h"

#include <QFlags>
#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <functional>

// Which folders the tree shows, by their attributes.
enum TDirAttr {
    dtReadOnly = 0x01,
    dtHidden = 0x02,
    dtSystem = 0x04,
    dtArchive = 0x08,
    dtNormal = 0x10,
    dtAll = 0x20
};
Q_DECLARE_FLAGS(TDirType, TDirAttr)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDirType)

// Attributes of a folder entry. On Linux a name starting with "." is hidden; nothing is marked system
// or archive unless an OnFindDir handler says so.
enum TFileAttr : quint32 {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSystem = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20
};

// One entry of a folder, as a folder enumeration gives it.
struct TDirRec {
    quint32 Attr = 0; // TFileAttr bits
    QString Name;
};

// A tree of the file system's folders, read lazily: a folder lists its sub-folders when it is expanded,
// and shows an expand button only when it has a sub-folder to show. The roots are "/", the user's home
// folder and the mounted volumes. Every folder node holds its full path, in its exact case, with a
// trailing "/" ("/" for the root folder); placeholder nodes (the text "**", only there to give a node
// its expand button) hold none.
class FOLDVIEW_EXPORT TDirTree : public QTreeWidget {
    Q_OBJECT

public:
    // Receives the full path of a folder about to be shown; setting doAdd to false hides it.
    using TAddFileEvent = std::function<void(const QString& fileName, bool& doAdd)>;
    // Replaces the enumeration of a folder's entries: called with first true, then false, filling rec
    // and returning 0 for each entry, until it returns non-zero.
    using TFindDirEvent = std::function<int(const QString& path, TDirRec& rec, bool first)>;
    using TNodeEvent = std::function<void(QTreeWidgetItem* node)>;

    explicit TDirTree(QWidget* parent = nullptr);
    ~TDirTree() override;

    // The selected folder's path, or "?" when no folder is selected.
    QString Directory() const;
    // Selects a folder, reading the folders on the way. "?" does nothing; a folder that does not exist
    // selects the root of the current folder; a folder that cannot be reached leaves the selection.
    // Throws base::Exception for an empty path.
    void SetDirectory(const QString& path);

    TDirType DirType() const { return dirType_; }
    void SetDirType(TDirType dirType);
    bool AllowNetwork() const { return allowNetwork_; }
    void SetAllowNetwork(bool on);
    bool GoBelowRecycleBin() const { return goBelowRecycleBin_; }
    void SetGoBelowRecycleBin(bool on);
    // Gives every root an expand button without looking into it.
    bool FastLoad() const { return fastLoad_; }
    void SetFastLoad(bool on) { fastLoad_ = on; }
    // Reads the roots when the tree is first shown, or first given a Directory.
    bool ReadOnStart() const { return readOnStart_; }
    void SetReadOnStart(bool on) { readOnStart_ = on; }

    // Rebuilds the tree from the roots.
    void ReadNew();
    // ReadNew, keeping the selected folder (or the nearest thing to it).
    void ReLoad();

    // Goes to the folder last selected under a root; the root of the selected folder, or "?".
    void SetDrive(const QString& root);
    QString GetDrive() const;

    // The node of a folder among the nodes already read, or nullptr.
    QTreeWidgetItem* GetNodeFromPath(const QString& path) const;
    // Adds the node of parentPath + name under the node of parentPath, when that one is in the tree
    // and name is one folder name (no "/", not "." or "..").
    void AddPath(const QString& parentPath, const QString& name);
    // Deletes the node of a folder with its children.
    void DeletePart(const QString& path);
    // Gives the node of oldPath the name newName (one folder name), and its loaded descendants their
    // new paths.
    void RenamePart(const QString& oldPath, const QString& newName);
    // Removes a node's children and marks it unread, with its expand button when it has sub-folders.
    void ClearNode(QTreeWidgetItem* node);
    // Whether a node's children have been read (false for a placeholder).
    bool IsExpanded(QTreeWidgetItem* node) const;
    // Expands every root, reading its whole folder tree (each folder once, whatever links lead to it).
    void FullExpand();
    // The folder under a drag in progress, or empty.
    QString GetDropDir() const { return dropDir_; }

    // The path a node holds; empty for a placeholder or nullptr.
    static QString EntryPath(const QTreeWidgetItem* node);

    // The handlers run inside the tree's event handling and must not throw.
    TAddFileEvent OnAddDir;
    TFindDirEvent OnFindDir;
    TNodeEvent OnGetIcon;    // may change the icon of a node just added
    TNodeEvent OnDeleteItem; // a node about to be deleted
    TNodeEvent OnChange;     // the selected node changed

protected:
    void showEvent(QShowEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool IsShown(const QString& path, quint32 attr) const;
    bool PassesAttributes(quint32 attr) const;
    void ForEachShownSubFolder(const QString& path, const std::function<bool(const QString&)>& visit) const;

    QTreeWidgetItem* NewFolderNode(QTreeWidgetItem* parent, const QString& path, const QString& name);
    void GetKids(QTreeWidgetItem* node);
    void GetBtn(QTreeWidgetItem* node);
    void ReadChildren(QTreeWidgetItem* node);
    void DeleteNode(QTreeWidgetItem* node);
    void DeleteChildren(QTreeWidgetItem* node);
    void Repath(QTreeWidgetItem* node, const QString& oldPrefix, const QString& newPrefix);

    QList<QTreeWidgetItem*> RootsContaining(const QString& path) const;
    QList<QTreeWidgetItem*> LoadedNodes(const QString& path) const;
    QTreeWidgetItem* WalkAndRead(const QString& path);
    QString RootOfCurrentFolder() const;
    void SelectionChanged(QTreeWidgetItem* current);

    QIcon folderIcon_;
    QHash<QString, QString> lastPaths_; // root path -> folder last selected under it
    TDirType dirType_ = TDirType(dtNormal) | dtAll;
    bool allowNetwork_ = true;
    bool goBelowRecycleBin_ = true;
    bool fastLoad_ = false;
    bool readOnStart_ = true;
    bool ready_ = false;
    QString dropDir_;
};

// Whether a file or folder exists at `path`.
FOLDVIEW_EXPORT bool FileOrDirExists(const QString& path);

// `path` without its trailing "/" ("/" stays "/"), each level named as the file system stores it
// (which differs from the typed name on a volume that ignores case).
FOLDVIEW_EXPORT QString GetSysPathName(const QString& path);

// `path` named as the user sees it; on Linux the shell shows the stored names, so GetSysPathName.
FOLDVIEW_EXPORT QString GetShellPathName(const QString& path);
