/*
 * Shows folders as a tree filled on demand: a node carries its path and a flag telling whether its
 * sub-folders were read. ReadNew builds the roots; expanding a node, or walking to a path in
 * SetDirectory, reads the levels needed. An unread folder with something to show holds a
 * placeholder child, which gives it an expand mark. Selecting a node records its path under its
 * root in lastPaths_, which SetDrive and ReLoad use to return there; ready_ is false during a
 * rebuild so that nothing is recorded then. Handlers set by the owner can supply, refuse or
 * decorate folders.
 */
#include "foldview/DirTree.h"

#include "FolderRoots.h"
#include "base/Errors.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QDragMoveEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>
#include <QStyle>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

using foldview::WithoutTrailingSlash;
using foldview::WithTrailingSlash;

namespace {

// Every real folder node has this value; a node without it is a placeholder.
constexpr int PathRole = Qt::UserRole;
// True once GetKids has listed the folder, even if it found nothing.
constexpr int ReadRole = Qt::UserRole + 1;
// Only a text to display: placeholders are recognised by their missing path, not by this.
const QString PlaceholderText = QStringLiteral("**");
// What Directory and GetDrive return when no folder is selected. SetDirectory ignores it, so a
// saved result can be handed back as it is.
const QString NoDirectory = QStringLiteral("?");

// Qt stacks override cursors, so scopes may nest as long as each constructor is matched by its
// destructor.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Puts back the state it found instead of simply enabling updates, so a scope inside another does
// not end the outer suspension early.
class RepaintSuspended {
public:
    explicit RepaintSuspended(QWidget* widget) : widget_(widget), enabled_(widget->updatesEnabled()) {
        widget_->setUpdatesEnabled(false);
    }
    ~RepaintSuspended() { widget_->setUpdatesEnabled(enabled_); }
    RepaintSuspended(const RepaintSuspended&) = delete;
    RepaintSuspended& operator=(const RepaintSuspended&) = delete;

private:
    QWidget* widget_;
    bool enabled_;
};

// Reads the attributes from the disk entry: a leading dot means hidden. The system and archive
// flags are not set here; they can come only from an OnFindDir handler.
quint32 AttributesOf(const QFileInfo& info) {
    quint32 attr = 0;
    if (info.isDir())
        attr |= faDirectory;
    if (info.fileName().startsWith(QLatin1Char('.')))
        attr |= faHidden;
    if (!info.isWritable())
        attr |= faReadOnly;
    return attr;
}

// A folder inside a trash folder (the home's .local/share/Trash, a volume's .Trash or .Trash-<uid>);
// the trash folder itself is not inside one.
bool IsBelowRecycleBin(const QString& path) {
    const QStringList levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last level is left out, so the trash folder itself does not count:
    // /home/u/.local/share/Trash/files/ is below it, /home/u/.local/share/Trash/ is not. The test
    // i >= 2 protects the look back at the two levels before.
    for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
        const QString& level = levels[i];
        const bool homeTrash = level == QLatin1String("Trash") && i >= 2 &&
                               levels[i - 1] == QLatin1String("share") &&
                               levels[i - 2] == QLatin1String(".local");
        if (homeTrash || level == QLatin1String(".Trash") || level.startsWith(QLatin1String(".Trash-")))
            return true;
    }
    return false;
}

// Folder names in French alphabetical order, letter case aside, then by exact name.
bool FolderNameLess(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::French, QLocale::France)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // Names that the collator finds equal, such as "Docs" and "docs", are settled by exact
    // comparison, so two different names never tie and the order does not depend on the listing.
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

// Every node of the tree: its children sort as FolderNameLess says.
class FolderNode : public QTreeWidgetItem {
public:
    FolderNode(QTreeWidgetItem* parent, const QString& text) : QTreeWidgetItem(parent, QStringList{text}) {}
    FolderNode(QTreeWidget* tree, const QString& text) : QTreeWidgetItem(tree, QStringList{text}) {}

    bool operator<(const QTreeWidgetItem& other) const override {
        return FolderNameLess(text(0), other.text(0));
    }
};

// One level of a path: not empty, not "." or "..", without "/".
bool IsFolderName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

// A null node is not a placeholder; ReLoad relies on this when it passes the first child of a root
// that has none.
bool IsPlaceholder(const QTreeWidgetItem* node) {
    return node && !node->data(0, PathRole).isValid();
}

// The node must not be null, so callers test IsPlaceholder or the pointer first.
bool IsRead(const QTreeWidgetItem* node) {
    return node->data(0, ReadRole).toBool();
}

QTreeWidgetItem* TopLevelOf(QTreeWidgetItem* node) {
    while (node && node->parent())
        node = node->parent();
    return node;
}

QIcon RootIcon(foldview::FolderRoot::Kind kind) {
    static const QFileIconProvider provider;
    switch (kind) {
    case foldview::FolderRoot::Network:
        return provider.icon(QFileIconProvider::Network);
    case foldview::FolderRoot::Removable:
    case foldview::FolderRoot::Fixed:
        break;
    }
    return provider.icon(QFileIconProvider::Drive);
}

// The identity of a folder on disk, the same through every link that leads to it; none when the
// folder cannot be reached.
std::optional<QPair<quint64, quint64>> FolderIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Inode numbers are unique only within one file system, so the device number is needed too.
    return QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

} // namespace

TDirTree::TDirTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    // With automatic sorting off, the roots keep the order in which they are listed. Children are
    // sorted before insertion, or by sortChildren after an addition or a renaming.
    setSortingEnabled(false);

    QFileIconProvider provider;
    folderIcon_ = provider.icon(QFileIconProvider::Folder);
    // The open-folder pictures are added for the selected state, so one icon shows both states
    // without any code on selection.
    for (const QSize& size : style()->standardIcon(QStyle::SP_DirOpenIcon).availableSizes())
        folderIcon_.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(size), QIcon::Selected);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        WaitCursor wait;
        ReadChildren(node);
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SelectionChanged(current); });
}

TDirTree::~TDirTree() {
    // The nodes are deleted by the base class, after this object's handlers are gone.
    disconnect(this, nullptr, this, nullptr);
}

// Gives an empty string for a null node and for a placeholder, so callers can test both at once.
QString TDirTree::EntryPath(const QTreeWidgetItem* node) {
    return node ? node->data(0, PathRole).toString() : QString();
}

QString TDirTree::Directory() const {
    const QString path = EntryPath(currentItem());
    return path.isEmpty() ? NoDirectory : path;
}

// Before the first load the setting is only stored, and ReadNew applies it later; after that a
// real change rebuilds the tree. The two setters below work the same way.
void TDirTree::SetDirType(TDirType dirType) {
    if (dirType == dirType_)
        return;
    dirType_ = dirType;
    if (ready_)
        ReLoad();
}

void TDirTree::SetAllowNetwork(bool on) {
    if (on == allowNetwork_)
        return;
    allowNetwork_ = on;
    if (ready_)
        ReLoad();
}

void TDirTree::SetGoBelowRecycleBin(bool on) {
    if (on == goBelowRecycleBin_)
        return;
    goBelowRecycleBin_ = on;
    if (ready_)
        ReLoad();
}

// Each special attribute needs its own flag, and without dtNormal only folders with a special
// attribute pass. With dtHidden alone ".config" passes and "docs" does not; with dtNormal alone it
// is the reverse. The read-only attribute plays no part.
bool TDirTree::PassesAttributes(quint32 attr) const {
    if (dirType_.testFlag(dtAll))
        return true;
    if (((attr & faHidden) && !dirType_.testFlag(dtHidden)) ||
        ((attr & faSystem) && !dirType_.testFlag(dtSystem)) ||
        ((attr & faArchive) && !dirType_.testFlag(dtArchive)))
        return false;
    return dirType_.testFlag(dtNormal) || (attr & (faHidden | faSystem | faArchive)) != 0;
}

// The handler can refuse a folder but not force one in, since the attributes are still tested
// after it. It may be asked about the same folder more than once: GetBtn looks for a first
// sub-folder, and GetKids later lists them all.
bool TDirTree::IsShown(const QString& path, quint32 attr) const {
    if (!goBelowRecycleBin_ && IsBelowRecycleBin(path))
        return false;
    if (OnAddDir) {
        bool doAdd = true;
        OnAddDir(path, doAdd);
        if (!doAdd)
            return false;
    }
    return PassesAttributes(attr);
}

// Calls visit with the name of each shown sub-folder of `path` until it returns false.
void TDirTree::ForEachShownSubFolder(const QString& path,
                                     const std::function<bool(const QString&)>& visit) const {
    // Returns false only when visit asks to stop; entries that are skipped return true so that the
    // listing goes on.
    const auto offer = [&](const TDirRec& rec) {
        if (!(rec.Attr & faDirectory) || !IsFolderName(rec.Name))
            return true;
        return !IsShown(path + rec.Name + QLatin1Char('/'), rec.Attr) || visit(rec.Name);
    };
    // A handler replaces the disk listing completely. It is called with true for the first entry,
    // then with false, until it returns something other than 0. A visit may stop the listing
    // early, so the handler must accept a new first call at any time.
    if (OnFindDir) {
        TDirRec rec;
        for (int result = OnFindDir(path, rec, true); result == 0; result = OnFindDir(path, rec, false)) {
            if (!offer(rec))
                return;
            // A fresh record for each call, so that a field the handler leaves unset does not keep
            // the previous folder's value.
            rec = TDirRec();
        }
        return;
    }
    // Hidden folders are listed too, so that the choice is left to PassesAttributes.
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!offer({AttributesOf(info), info.fileName()}))
            return;
    }
}

QTreeWidgetItem* TDirTree::NewFolderNode(QTreeWidgetItem* parent, const QString& path, const QString& name) {
    auto* node = new FolderNode(parent, name);
    node->setData(0, PathRole, path);
    node->setData(0, ReadRole, false);
    node->setIcon(0, folderIcon_);
    // Called last, so the handler can read the node's path and replace the default icon.
    if (OnGetIcon)
        OnGetIcon(node);
    return node;
}

void TDirTree::GetKids(QTreeWidgetItem* node) {
    if (IsPlaceholder(node) || IsRead(node))
        return;
    // Removes the placeholder, if there is one, before the real children come in.
    DeleteChildren(node);
    // Marked as read even when the listing turns out empty, so the folder is not listed again
    // until ClearNode or a reload.
    node->setData(0, ReadRole, true);
    const QString path = EntryPath(node);
    QStringList names;
    // The names are gathered and sorted before any node is made, so the nodes go in already in
    // order.
    ForEachShownSubFolder(path, [&names](const QString& name) {
        names.append(name);
        return true;
    });
    std::sort(names.begin(), names.end(), FolderNameLess);
    for (const QString& name : names)
        NewFolderNode(node, path + name + QLatin1Char('/'), name);
}

// Adds one placeholder if the folder has at least one sub-folder to show. Returning false stops at
// the first, so a large folder need not be listed to the end.
void TDirTree::GetBtn(QTreeWidgetItem* node) {
    if (IsPlaceholder(node) || IsRead(node) || node->childCount() > 0)
        return;
    ForEachShownSubFolder(EntryPath(node), [node](const QString&) {
        new FolderNode(node, PlaceholderText);
        return false;
    });
}

void TDirTree::ReadChildren(QTreeWidgetItem* node) {
    if (IsPlaceholder(node) || IsRead(node))
        return;
    GetKids(node);
    // Looks one level further than it reads, so that each new child has an expand mark only if
    // there is something below it.
    for (int i = 0; i < node->childCount(); ++i)
        GetBtn(node->child(i));
}

void TDirTree::DeleteChildren(QTreeWidgetItem* node) {
    // Goes from the last child to the first, so the remaining ones keep their indexes.
    while (node->childCount() > 0)
        DeleteNode(node->child(node->childCount() - 1));
}

// Works from the bottom up, so OnDeleteItem sees each node, placeholders included, while it is
// still in the tree and its own children are gone. Deleting an item also takes it out of its
// parent.
void TDirTree::DeleteNode(QTreeWidgetItem* node) {
    DeleteChildren(node);
    if (OnDeleteItem)
        OnDeleteItem(node);
    delete node;
}

void TDirTree::ReadNew() {
    WaitCursor wait;
    RepaintSuspended suspended(this);
    // Deleting the nodes changes the current item; with ready_ false SelectionChanged returns at
    // once, so lastPaths_ stays as it was and OnChange is not called.
    ready_ = false;
    while (topLevelItemCount() > 0)
        DeleteNode(topLevelItem(topLevelItemCount() - 1));

    for (const foldview::FolderRoot& root : foldview::ListFolderRoots()) {
        if (root.kind == foldview::FolderRoot::Network && !allowNetwork_)
            continue;
        if (!IsShown(root.path, AttributesOf(QFileInfo(root.path))))
            continue;
        auto* node = new FolderNode(this, root.text);
        node->setData(0, PathRole, root.path);
        node->setData(0, ReadRole, false);
        node->setIcon(0, RootIcon(root.kind));
        if (OnGetIcon)
            OnGetIcon(node);
        // These roots get a placeholder without being listed, which spares a slow or absent drive
        // until the user opens it. The expand mark may then disappear on opening if nothing is
        // below.
        if (fastLoad_ || root.kind == foldview::FolderRoot::Removable)
            new FolderNode(node, PlaceholderText);
        else
            GetBtn(node);
    }
    // A root seen for the first time starts from itself, or from the current folder when it holds it.
    const QString cwd = WithTrailingSlash(QDir::currentPath());
    const QString cwdRoot = RootOfCurrentFolder();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QString root = EntryPath(topLevelItem(i));
        // Paths remembered before a rebuild are kept; only roots not met before get a starting
        // folder.
        if (!lastPaths_.contains(root))
            lastPaths_.insert(root, root == cwdRoot ? cwd : root);
    }
    ready_ = true;
    if (currentItem())
        scrollToItem(currentItem());
}

// The root nodes whose folder holds `path`, the deepest first.
QList<QTreeWidgetItem*> TDirTree::RootsContaining(const QString& path) const {
    QList<QTreeWidgetItem*> roots;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        // Relies on both paths ending in "/", without which "/home2/" would count as held by
        // "/home".
        if (path.startsWith(EntryPath(topLevelItem(i))))
            roots.append(topLevelItem(i));
    }
    // The roots found are all beginnings of the same path, so the longest is the deepest.
    std::sort(roots.begin(), roots.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return EntryPath(a).size() > EntryPath(b).size();
    });
    return roots;
}

// Every node already read whose path is `path` (a folder shows under each root that holds it), the
// one under the deepest root first.
QList<QTreeWidgetItem*> TDirTree::LoadedNodes(const QString& path) const {
    const QString target = WithTrailingSlash(QDir::cleanPath(path));
    QList<QTreeWidgetItem*> found;
    for (QTreeWidgetItem* root : RootsContaining(target)) {
        QTreeWidgetItem* node = root;
        // Only the part below the root is walked: for the root "/home/" and the target
        // "/home/u/docs/" the levels are "u" and "docs". For the root itself the list is empty and
        // the root is the result.
        const QStringList levels =
            target.mid(EntryPath(root).size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& level : levels) {
            const QString wanted = EntryPath(node) + level + QLatin1Char('/');
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < node->childCount() && !next; ++i) {
                if (EntryPath(node->child(i)) == wanted)
                    next = node->child(i);
            }
            // A level that is not loaded ends the search under this root without reading the disk;
            // the other roots are still tried.
            node = next;
            if (!node)
                break;
        }
        if (node)
            found.append(node);
    }
    return found;
}

// The node of `path` under its deepest root, reading the folders passed on the way; nullptr when a
// level is missing.
QTreeWidgetItem* TDirTree::WalkAndRead(const QString& path) {
    // The path must be clean and end in "/", as SetDirectory prepares it.
    const QList<QTreeWidgetItem*> roots = RootsContaining(path);
    if (roots.isEmpty())
        return nullptr;
    QTreeWidgetItem* node = roots.first();
    const QStringList levels = path.mid(EntryPath(node).size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& level : levels) {
        // Returns at once for a folder already read, so only new levels cost a listing.
        ReadChildren(node);
        const QString wanted = EntryPath(node) + level + QLatin1Char('/');
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            if (EntryPath(node->child(i)) == wanted)
                next = node->child(i);
        }
        // Also reached when the folder exists but a filter keeps it out of the tree.
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Falls back to "/" when no root holds the current folder, as is the case before the roots are
// loaded.
QString TDirTree::RootOfCurrentFolder() const {
    const QList<QTreeWidgetItem*> roots = RootsContaining(WithTrailingSlash(QDir::currentPath()));
    return roots.isEmpty() ? QStringLiteral("/") : EntryPath(roots.first());
}

void TDirTree::SetDirectory(const QString& path) {
    if (path.isEmpty())
        throw base::Exception(QStringLiteral("Invalid Directory Name"));
    if (path == NoDirectory)
        return;
    // With readOnStart_, a call made before the widget is first shown loads the roots itself;
    // showEvent then finds ready_ set and does not load them again.
    if (!ready_ && readOnStart_)
        ReadNew();
    QString target = WithTrailingSlash(QDir::cleanPath(path));
    // A folder that no longer exists is replaced by the root of the current folder, and a network
    // folder that is not allowed by the home folder.
    if (!FileOrDirExists(WithoutTrailingSlash(target)))
        target = RootOfCurrentFolder();
    if (!allowNetwork_ && foldview::IsOnNetwork(target))
        target = WithTrailingSlash(QDir::homePath());

    WaitCursor wait;
    QTreeWidgetItem* node = nullptr;
    {
        // The scope ends before the node is selected, so painting is enabled again when the view
        // scrolls.
        RepaintSuspended suspended(this);
        node = WalkAndRead(target);
    }
    // The selection is left as it was; ReLoad detects this by testing currentItem.
    if (!node)
        return;
    // Changing the current item runs SelectionChanged through the signal, which records the folder
    // and calls OnChange.
    setCurrentItem(node);
    scrollToItem(node, QAbstractItemView::PositionAtTop);
}

void TDirTree::ReLoad() {
    // Taken before ReadNew, which deletes the node that holds it.
    const QString directory = Directory();
    ReadNew();
    SetDirectory(directory);
    if (currentItem() || topLevelItemCount() == 0)
        return;
    // If the folder can no longer be reached, its deepest root is tried before any other.
    if (directory != NoDirectory) {
        const QList<QTreeWidgetItem*> roots = RootsContaining(directory);
        if (!roots.isEmpty())
            SetDirectory(EntryPath(roots.first()));
        if (currentItem())
            return;
    }
    // The last resort is the first root whose first child is not a placeholder, that is one
    // already read or with nothing below; if all have placeholders, the last root is used.
    QTreeWidgetItem* root = topLevelItem(topLevelItemCount() - 1);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* candidate = topLevelItem(i);
        if (!IsPlaceholder(candidate->child(0))) {
            root = candidate;
            break;
        }
    }
    SetDirectory(lastPaths_.value(EntryPath(root), EntryPath(root)));
    // Selects the root directly when even its remembered folder cannot be reached, so a tree with
    // roots does not end without a current node.
    if (!currentItem())
        setCurrentItem(root);
}

void TDirTree::SelectionChanged(QTreeWidgetItem* current) {
    if (!ready_)
        return;
    // A cleared selection or a placeholder is not recorded, but OnChange below is still called for
    // it.
    if (!EntryPath(current).isEmpty())
        lastPaths_.insert(EntryPath(TopLevelOf(current)), EntryPath(current));
    if (OnChange)
        OnChange(current);
}

QString TDirTree::GetDrive() const {
    QTreeWidgetItem* current = currentItem();
    return EntryPath(current).isEmpty() ? NoDirectory : EntryPath(TopLevelOf(current));
}

void TDirTree::SetDrive(const QString& root) {
    const QString drive = WithTrailingSlash(root);
    if (GetDrive() == drive)
        return;
    // Returns to the folder last selected under this root, or to the root itself when there is
    // none or it is gone.
    QString last = lastPaths_.value(drive, drive);
    if (!FileOrDirExists(last))
        last = drive;
    SetDirectory(last);
}

QTreeWidgetItem* TDirTree::GetNodeFromPath(const QString& path) const {
    const QList<QTreeWidgetItem*> nodes = LoadedNodes(path);
    return nodes.isEmpty() ? nullptr : nodes.first();
}

void TDirTree::AddPath(const QString& parentPath, const QString& name) {
    if (!IsFolderName(name))
        return;
    // The folder may show under several roots, and each loaded copy gets the new child. A parent
    // not loaded yet is left alone and will find the folder when it is read.
    for (QTreeWidgetItem* parent : LoadedNodes(parentPath)) {
        const QString path = EntryPath(parent) + name + QLatin1Char('/');
        bool present = false;
        for (int i = 0; i < parent->childCount() && !present; ++i)
            present = EntryPath(parent->child(i)) == path;
        // Keeps a second call with the same name from adding the folder twice.
        if (present)
            continue;
        GetBtn(NewFolderNode(parent, path, name));
        parent->sortChildren(0, Qt::AscendingOrder);
    }
}

void TDirTree::DeletePart(const QString& path) {
    // The nodes found have the same path under different roots, so none lies inside another and
    // deleting one leaves the others valid.
    for (QTreeWidgetItem* node : LoadedNodes(path))
        DeleteNode(node);
}

void TDirTree::Repath(QTreeWidgetItem* node, const QString& oldPrefix, const QString& newPrefix) {
    const QString path = EntryPath(node);
    // A placeholder must stay without a path, or it would pass for a real folder.
    if (path.isEmpty())
        return;
    // Only the beginning changes: with "/a/old/" renamed to "/a/new/", the child "/a/old/x/"
    // becomes "/a/new/x/".
    node->setData(0, PathRole, newPrefix + path.mid(oldPrefix.size()));
    // Back to the default icon first, so that OnGetIcon decides again from the new path.
    node->setIcon(0, folderIcon_);
    if (OnGetIcon)
        OnGetIcon(node);
    for (int i = 0; i < node->childCount(); ++i)
        Repath(node->child(i), oldPrefix, newPrefix);
}

void TDirTree::RenamePart(const QString& oldPath, const QString& newName) {
    if (!IsFolderName(newName))
        return;
    const QString oldPrefix = WithTrailingSlash(QDir::cleanPath(oldPath));
    // QFileInfo gives the parent only without the final slash: "/a/old" gives "/a", while
    // "/a/old/" would give "/a/old".
    const QString parent = WithTrailingSlash(QFileInfo(WithoutTrailingSlash(oldPrefix)).path());
    const QString newPrefix = parent + newName + QLatin1Char('/');
    bool selectionMoved = false;
    for (QTreeWidgetItem* node : LoadedNodes(oldPrefix)) {
        node->setText(0, newName);
        Repath(node, oldPrefix, newPrefix);
        // Climbs from the current node to see whether it is the renamed folder or lies below it.
        // Once true, the answer is kept for the remaining nodes.
        for (QTreeWidgetItem* n = currentItem(); n && !selectionMoved; n = n->parent())
            selectionMoved = n == node;
        if (node->parent())
            node->parent()->sortChildren(0, Qt::AscendingOrder);
    }
    // The current item is still the same object, so Qt sends no signal although its path changed;
    // this call updates lastPaths_ and tells OnChange.
    if (selectionMoved)
        SelectionChanged(currentItem());
}

// Forgets what was read below the node, so the next expansion lists the disk again. GetBtn comes
// last because it does nothing while the node is marked read or has children.
void TDirTree::ClearNode(QTreeWidgetItem* node) {
    if (IsPlaceholder(node))
        return;
    DeleteChildren(node);
    node->setData(0, ReadRole, false);
    GetBtn(node);
}

// Tells whether the sub-folders have been read, not whether the view shows the node open.
bool TDirTree::IsExpanded(QTreeWidgetItem* node) const {
    return node && !IsPlaceholder(node) && IsRead(node);
}

void TDirTree::FullExpand() {
    WaitCursor wait;
    RepaintSuspended suspended(this);
    // A link to a folder higher up would otherwise make the walk endless. Each folder on disk is
    // opened once, and a second path to it stays closed.
    QSet<QPair<quint64, quint64>> seen;
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem* node = pending.takeLast();
        if (IsPlaceholder(node))
            continue;
        // Without an identity the folder is still read, but cannot be recognised if it is met
        // again.
        const auto identity = FolderIdentity(EntryPath(node));
        if (identity && seen.contains(*identity))
            continue;
        if (identity)
            seen.insert(*identity);
        // Read before expanding, so the itemExpanded handler finds the work done and returns at
        // once.
        ReadChildren(node);
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
}

void TDirTree::showEvent(QShowEvent* event) {
    if (readOnStart_ && !ready_)
        ReadNew();
    QTreeWidget::showEvent(event);
}

void TDirTree::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    // Empty when the pointer is over no node or over a placeholder.
    dropDir_ = EntryPath(itemAt(event->position().toPoint()));
}

void TDirTree::dragLeaveEvent(QDragLeaveEvent* event) {
    QTreeWidget::dragLeaveEvent(event);
    dropDir_.clear();
}

void TDirTree::dropEvent(QDropEvent* event) {
    // The base class handles the drop first, while dropDir_ still names the folder under the
    // pointer; it is cleared only afterwards.
    QTreeWidget::dropEvent(event);
    dropDir_.clear();
}

bool FileOrDirExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Rebuilds the path level by level with the letter case stored on disk. A path that is relative or
// does not exist comes back unchanged, except for its final slash.
QString GetSysPathName(const QString& path) {
    const QString trimmed = WithoutTrailingSlash(path);
    if (!FileOrDirExists(trimmed) || !trimmed.startsWith(QLatin1Char('/')))
        return trimmed;
    QString result = QStringLiteral("/");
    for (const QString& level : trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString stored = level;
        const QStringList entries = QDir(result).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // An exact match wins, since two entries may differ only in letter case; otherwise the
        // first that matches without regard to case is taken.
        if (!entries.contains(level)) {
            for (const QString& entry : entries) {
                if (entry.compare(level, Qt::CaseInsensitive) == 0) {
                    stored = entry;
                    break;
                }
            }
        }
        result += stored + QLatin1Char('/');
    }
    return WithoutTrailingSlash(result);
}

QString GetShellPathName(const QString& path) {
    return GetSysPathName(path);
}
