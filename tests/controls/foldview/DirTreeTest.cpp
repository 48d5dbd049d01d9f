/*
 * Checks a lazily read folder tree widget and a few path functions against real folders on disk. A
 * test first builds the fixture, which moves HOME into a temporary folder tree, and then the
 * widget, so that the fixture's folder shows up among the roots. The tests steer the widget by
 * path, by filter or by expanding nodes, and read the result back through its nodes, its current
 * directory and its callbacks. The order matters: the fixture must exist before the tree reads its
 * roots and must outlive it, which the order of the local variables ensures.
 */
#include "foldview/DirTree.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small folder tree made the home folder (and the current folder) while a test runs:
//   Alpha/Sub  beta  .hidden/inner  Dupont.vqw/Comptes  MixedCase/Deeper  .Trash-1000/files/old
//   and a file, notes.txt
class FolderFixture {
public:
    // The old HOME and current folder are saved in the initializer list, before the body replaces
    // them; the destructor needs both.
    FolderFixture() : home_(qgetenv("HOME")), cwd_(QDir::currentPath()) {
        QDir root(dir_.path());
        // mkpath also makes the parents, so "Alpha/Sub" gives two levels. Every folder here except
        // beta has a subfolder, which is why beta is the one listed without "+".
        for (const char* folder : {"Alpha/Sub", "beta", ".hidden/inner", "Dupont.vqw/Comptes",
                                   "MixedCase/Deeper", ".Trash-1000/files/old"})
            root.mkpath(QString::fromLatin1(folder));
        // An empty file beside the folders: the tree must leave it out of its lists, and
        // fileOrDirExists must find it.
        QFile file(root.filePath(QStringLiteral("notes.txt")));
        // QCOMPARE and QVERIFY return from the calling function and cannot fail a test from a
        // constructor, so a failed open aborts the run.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the fixture");
        qputenv("HOME", QFile::encodeName(dir_.path()));
        QDir::setCurrent(dir_.path());
    }
    // The body runs before dir_ is destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir removes it.
    ~FolderFixture() {
        qputenv("HOME", home_);
        QDir::setCurrent(cwd_);
    }

    // The fixture's path + relative, with a trailing "/".
    QString path(const QString& relative = QString()) const {
        // An empty relative path is handled apart, since the general form would end in "//".
        return relative.isEmpty() ? dir_.path() + QLatin1Char('/')
                                  : dir_.path() + QLatin1Char('/') + relative + QLatin1Char('/');
    }

private:
    QTemporaryDir dir_;
    QByteArray home_;
    QString cwd_;
};

// Finds a root by its exact path, case and trailing "/" included. Gives null when there is none,
// and the callers pass the result on without testing it.
QTreeWidgetItem* RootNode(const TDirTree& tree, const QString& path) {
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (TDirTree::EntryPath(tree.topLevelItem(i)) == path)
            return tree.topLevelItem(i);
    }
    return nullptr;
}

// The children of a node: their names, with "+" after those that have an expand button.
QStringList Children(QTreeWidgetItem* node) {
    // The "+" means that the child has children of its own, and the "**" placeholder of a folder
    // not read yet counts as one. The node must not be null.
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i)
        names.append(node->child(i)->text(0) + (node->child(i)->childCount() > 0 ? "+" : ""));
    return names;
}

// Installs a callback that refuses folders with ".vqw" in their name, in any case. doAdd is left
// as it came for the others, so the caller's default decides.
void VetoDossiers(TDirTree& tree) {
    tree.OnAddDir = [](const QString& fileName, bool& doAdd) {
        if (fileName.contains(QLatin1String(".vqw"), Qt::CaseInsensitive))
            doAdd = false;
    };
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class DirTreeTest : public QObject {
    Q_OBJECT

private slots:
    void freshTree();
    void rootsAreTheRootFolderAndHome();
    void fastLoadGivesEveryRootAButton();
    void pathsKeepTheirCase();
    void missingFolderSelectsTheCurrentRoot();
    void shownFolders_data();
    void shownFolders();
    void attributeFilter_data();
    void attributeFilter();
    void changingTheFilterKeepsTheSelection();
    void driveRemembersItsLastFolder();
    void addPath();
    void renameAndDeletePart();
    void clearNode();
    void fileOrDirExists_data();
    void fileOrDirExists();
    void sysPathName();
};

void DirTreeTest::freshTree() {
    FolderFixture fixture;
    TDirTree tree;
    // "?" is what Directory and GetDrive return while nothing is selected. Setting it is accepted
    // and selects nothing, whereas an empty name throws.
    tree.SetDirectory(QStringLiteral("?"));
    QCOMPARE(tree.currentItem(), nullptr);
    QCOMPARE(tree.Directory(), QStringLiteral("?"));
    QCOMPARE(tree.GetDrive(), QStringLiteral("?"));
    // Stays empty if nothing is thrown, so the comparison below also fails when the exception is
    // missing.
    QString message;
    try {
        tree.SetDirectory(QString());
    } catch (const base::Exception& e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("Invalid Directory Name"));
}

void DirTreeTest::rootsAreTheRootFolderAndHome() {
    FolderFixture fixture;
    TDirTree tree;
    tree.ReadNew();
    // At least two, because further roots may follow; the first two have fixed places.
    QVERIFY(tree.topLevelItemCount() >= 2);
    QCOMPARE(TDirTree::EntryPath(tree.topLevelItem(0)), QStringLiteral("/"));
    QCOMPARE(TDirTree::EntryPath(tree.topLevelItem(1)), fixture.path());
    // For "/" the root and the selected folder are the same, so both getters give the same path.
    tree.SetDirectory(QStringLiteral("/"));
    QCOMPARE(tree.Directory(), QStringLiteral("/"));
    QCOMPARE(tree.GetDrive(), QStringLiteral("/"));
}

void DirTreeTest::fastLoadGivesEveryRootAButton() {
    FolderFixture fixture;
    QTemporaryDir empty;
    // HOME now names a folder with no subfolders. The fixture still holds the original value and
    // restores it at the end.
    qputenv("HOME", QFile::encodeName(empty.path()));
    const QString emptyHome = empty.path() + QLatin1Char('/');

    TDirTree tree;
    tree.ReadNew();
    // Without fast load the root is checked for subfolders, and an empty one gets no button. With
    // fast load it gets the "**" placeholder unchecked.
    QCOMPARE(RootNode(tree, emptyHome)->childCount(), 0);
    tree.SetFastLoad(true);
    tree.ReadNew();
    QCOMPARE(Children(RootNode(tree, emptyHome)), QStringList{"**"});
    QVERIFY(!tree.IsExpanded(RootNode(tree, emptyHome)->child(0)));
}

void DirTreeTest::pathsKeepTheirCase() {
    FolderFixture fixture;
    TDirTree tree;
    // The path goes in without its trailing "/" and comes back with it.
    tree.SetDirectory(fixture.path(QStringLiteral("MixedCase/Deeper")).chopped(1));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("MixedCase/Deeper")));
    QTreeWidgetItem* home = RootNode(tree, fixture.path());
    // Selecting a nested folder opens the nodes above it: home and MixedCase here.
    QVERIFY(tree.IsExpanded(home));
    QVERIFY(tree.IsExpanded(tree.GetNodeFromPath(fixture.path(QStringLiteral("MixedCase")))));
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("MixedCase/Deeper"))), tree.currentItem());
    // The lookup compares case, so the lower-case spelling finds no node although the folder
    // itself is loaded.
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("mixedcase/deeper"))), nullptr);
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("Alpha/Sub"))), nullptr); // not read yet
}

void DirTreeTest::missingFolderSelectsTheCurrentRoot() {
    FolderFixture fixture;
    TDirTree tree;
    tree.SetDirectory(fixture.path(QStringLiteral("Alpha")));
    // On a case-sensitive file system "mixedcase" does not exist. The selection moves to the root
    // of the previous folder and does not stay on Alpha.
    tree.SetDirectory(fixture.path(QStringLiteral("mixedcase")));
    QCOMPARE(tree.Directory(), fixture.path());
}

void DirTreeTest::shownFolders_data() {
    QTest::addColumn<int>("dirType");
    QTest::addColumn<bool>("belowRecycleBin");
    QTest::addColumn<bool>("vetoDossiers");
    QTest::addColumn<QStringList>("children");

    // Names starting with a dot are the hidden ones here. The expected lists are sorted without
    // regard to case, hence "beta" between "Alpha" and "Dupont.vqw".
    const int all = dtNormal | dtAll;
    QTest::newRow("all") << all << true << false << QStringList{".hidden+", ".Trash-1000+", "Alpha+",
                                                                "beta",     "Dupont.vqw+",  "MixedCase+"};
    QTest::newRow("dossiers vetoed") << all << true << true
                                     << QStringList{".hidden+", ".Trash-1000+", "Alpha+", "beta",
                                                    "MixedCase+"};
    // The recycle bin folder itself is still listed but loses its "+", since nothing below it may
    // be shown.
    QTest::newRow("nothing below the recycle bin")
        << all << false << false
        << QStringList{".hidden+", ".Trash-1000", "Alpha+", "beta", "Dupont.vqw+", "MixedCase+"};
    QTest::newRow("normal") << int(dtNormal) << true << false
                            << QStringList{"Alpha+", "beta", "Dupont.vqw+", "MixedCase+"};
    QTest::newRow("normal and hidden")
        << int(dtNormal | dtHidden) << true << false
        << QStringList{".hidden+", ".Trash-1000+", "Alpha+", "beta", "Dupont.vqw+", "MixedCase+"};
}

void DirTreeTest::shownFolders() {
    QFETCH(int, dirType);
    QFETCH(bool, belowRecycleBin);
    QFETCH(bool, vetoDossiers);
    QFETCH(QStringList, children);

    FolderFixture fixture;
    TDirTree tree;
    // The filter, the recycle bin setting and the veto are in place before the first read, so that
    // read already follows them.
    tree.SetDirType(TDirType(dirType));
    tree.SetGoBelowRecycleBin(belowRecycleBin);
    if (vetoDossiers)
        VetoDossiers(tree);
    tree.ReadNew();
    QTreeWidgetItem* home = RootNode(tree, fixture.path());
    QVERIFY(!tree.IsExpanded(home));
    // Home starts closed; expanding it reads its folders, so the list is compared after this call.
    tree.expandItem(home);
    QVERIFY(tree.IsExpanded(home));
    QCOMPARE(Children(home), children);
}

void DirTreeTest::attributeFilter_data() {
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QStringList>("children");

    // A folder needs a matching flag for each special attribute it has: "HiddenSystem" is missing
    // from the "hidden" and "system" rows and appears when both flags are set. "Locked" is in all
    // rows, as read-only is not tested.
    QTest::newRow("all") << int(dtAll)
                         << QStringList{"Archived", "Hidden", "HiddenSystem", "Locked", "Plain", "System"};
    QTest::newRow("normal") << int(dtNormal) << QStringList{"Locked", "Plain"};
    QTest::newRow("read-only is not tested") << int(dtNormal | dtReadOnly) << QStringList{"Locked", "Plain"};
    QTest::newRow("system") << int(dtNormal | dtSystem) << QStringList{"Locked", "Plain", "System"};
    QTest::newRow("archive") << int(dtNormal | dtArchive) << QStringList{"Archived", "Locked", "Plain"};
    QTest::newRow("hidden") << int(dtNormal | dtHidden) << QStringList{"Hidden", "Locked", "Plain"};
    QTest::newRow("hidden and system") << int(dtNormal | dtHidden | dtSystem)
                                       << QStringList{"Hidden", "HiddenSystem", "Locked", "Plain", "System"};
}

// The folder enumeration supplied by OnFindDir, with the attributes Linux does not have.
void DirTreeTest::attributeFilter() {
    QFETCH(int, dirType);
    QFETCH(QStringList, children);

    FolderFixture fixture;
    // Given out of order, so the sorted expected lists also check the sorting. "file.txt" lacks
    // faDirectory and "." is the folder itself; neither may appear in any row.
    const QList<TDirRec> entries = {{faDirectory, "Plain"},
                                    {faDirectory | faHidden, "Hidden"},
                                    {faDirectory | faSystem, "System"},
                                    {faDirectory | faArchive, "Archived"},
                                    {faDirectory | faHidden | faSystem, "HiddenSystem"},
                                    {faDirectory | faReadOnly, "Locked"},
                                    {faArchive, "file.txt"},
                                    {faDirectory, "."}};
    TDirTree tree;
    tree.SetDirType(TDirType(dirType));
    int next = 0;
    // Returns 0 with rec filled for an entry and 1 at the end. A call with first set restarts the
    // list. Paths other than home have no entries, so no child gets a "+".
    tree.OnFindDir = [&](const QString& path, TDirRec& rec, bool first) {
        if (first)
            next = 0;
        if (path != fixture.path() || next >= entries.size())
            return 1;
        rec = entries[next++];
        return 0;
    };
    tree.ReadNew();
    QTreeWidgetItem* home = RootNode(tree, fixture.path());
    tree.expandItem(home);
    QCOMPARE(Children(home), children);
}

void DirTreeTest::changingTheFilterKeepsTheSelection() {
    FolderFixture fixture;
    TDirTree tree;
    tree.SetDirectory(fixture.path(QStringLiteral("Alpha/Sub")));
    // Changing the type reloads the tree, and the selection has to survive that reload.
    tree.SetDirType(TDirType(dtNormal));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Alpha/Sub")));
    QVERIFY(!Children(RootNode(tree, fixture.path())).contains(QStringLiteral(".hidden+")));

    // The folder exists on disk, but dtNormal hides .Trash-1000 above it, so there is no node to
    // reach it by.
    tree.SetDirectory(fixture.path(QStringLiteral(".Trash-1000/files")));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Alpha/Sub"))); // not reachable: kept
    tree.SetDirType(TDirType(dtNormal) | dtHidden);
    tree.SetDirectory(fixture.path(QStringLiteral(".Trash-1000/files")));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral(".Trash-1000/files")));
    tree.SetGoBelowRecycleBin(false); // reloads: the folder is gone, its root is selected
    QCOMPARE(tree.Directory(), fixture.path());
}

void DirTreeTest::driveRemembersItsLastFolder() {
    FolderFixture fixture;
    TDirTree tree;
    QStringList changes;
    tree.OnChange = [&changes](QTreeWidgetItem* node) { changes.append(TDirTree::EntryPath(node)); };
    tree.SetDirectory(fixture.path(QStringLiteral("Alpha/Sub")));
    // Home and Alpha are opened on the way to Sub, yet a single change is reported, for the final
    // folder.
    QCOMPARE(changes, QStringList{fixture.path(QStringLiteral("Alpha/Sub"))});
    tree.SetDirectory(QStringLiteral("/"));
    QCOMPARE(tree.GetDrive(), QStringLiteral("/"));
    // Going back to a root selects the folder last used below it, not the root itself.
    tree.SetDrive(fixture.path());
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Alpha/Sub")));
    QCOMPARE(tree.GetDrive(), fixture.path());
    tree.ReLoad();
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Alpha/Sub")));
    QCOMPARE(changes.last(), fixture.path(QStringLiteral("Alpha/Sub")));
}

void DirTreeTest::addPath() {
    FolderFixture fixture;
    TDirTree tree;
    // Selecting beta reads home's folders first, so AddPath has a loaded level to insert into.
    tree.SetDirectory(fixture.path(QStringLiteral("beta")));
    QTreeWidgetItem* home = RootNode(tree, fixture.path());
    const QStringList before = Children(home);

    // Parent references and an empty name must add nothing, and neither must a parent folder the
    // tree does not know.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("../Alpha"), QStringLiteral("")})
        tree.AddPath(fixture.path(), name);
    tree.AddPath(fixture.path(QStringLiteral("nowhere")), QStringLiteral("Gamma"));
    QCOMPARE(Children(home), before);

    // The folder is made on disk before it is added; Inner is what earns Gamma its "+". The second
    // AddPath must not make a duplicate.
    QDir(fixture.path()).mkpath(QStringLiteral("Gamma/Inner"));
    tree.AddPath(fixture.path(), QStringLiteral("Gamma"));
    tree.AddPath(fixture.path(), QStringLiteral("Gamma"));
    QCOMPARE(Children(home), (QStringList{".hidden+", ".Trash-1000+", "Alpha+", "beta", "Dupont.vqw+",
                                          "Gamma+", "MixedCase+"}));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("beta")));
    QCOMPARE(TDirTree::EntryPath(tree.GetNodeFromPath(fixture.path(QStringLiteral("Gamma")))),
             fixture.path(QStringLiteral("Gamma")));
}

void DirTreeTest::renameAndDeletePart() {
    FolderFixture fixture;
    TDirTree tree;
    QStringList changes;
    tree.OnChange = [&changes](QTreeWidgetItem* node) { changes.append(TDirTree::EntryPath(node)); };
    tree.SetDirectory(fixture.path(QStringLiteral("MixedCase/Deeper")));

    // The disk is renamed first and the tree is told afterwards. The selected folder lies below
    // the renamed one, so its path changes from MixedCase/Deeper to Autre/Deeper and the change is
    // reported.
    QVERIFY(QDir(fixture.path()).rename(QStringLiteral("MixedCase"), QStringLiteral("Autre")));
    tree.RenamePart(fixture.path(QStringLiteral("MixedCase")), QStringLiteral("Autre"));
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Autre/Deeper")));
    QCOMPARE(changes.last(), fixture.path(QStringLiteral("Autre/Deeper")));
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("MixedCase"))), nullptr);
    QCOMPARE(Children(RootNode(tree, fixture.path())),
             (QStringList{".hidden+", ".Trash-1000+", "Alpha+", "Autre+", "beta", "Dupont.vqw+"}));

    QStringList deleted;
    // Set after the rename, so the list starts with what DeletePart removes. Children go before
    // their parent: the placeholder of the unread Alpha, then Alpha.
    tree.OnDeleteItem = [&deleted](QTreeWidgetItem* node) { deleted.append(node->text(0)); };
    tree.DeletePart(fixture.path(QStringLiteral("Alpha")));
    QCOMPARE(deleted, (QStringList{"**", "Alpha"}));
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("Alpha"))), nullptr);
    QCOMPARE(tree.Directory(), fixture.path(QStringLiteral("Autre/Deeper")));
}

void DirTreeTest::clearNode() {
    FolderFixture fixture;
    TDirTree tree;
    tree.SetDirectory(fixture.path(QStringLiteral("Alpha")));
    QTreeWidgetItem* home = RootNode(tree, fixture.path());
    QVERIFY(tree.IsExpanded(home));
    int deleted = 0;
    tree.OnDeleteItem = [&deleted](QTreeWidgetItem*) { ++deleted; };
    tree.ClearNode(home);
    // Home has six folders, and the placeholders below them are counted as well, hence a lower
    // bound.
    QVERIFY(deleted >= 6);
    QVERIFY(!tree.IsExpanded(home));
    // The cleared node goes back to the unread state and keeps its expand button through the
    // placeholder.
    QCOMPARE(Children(home), QStringList{"**"});
    QCOMPARE(tree.GetNodeFromPath(fixture.path(QStringLiteral("Alpha"))), nullptr);
}

void DirTreeTest::fileOrDirExists_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");

    QTest::newRow("folder") << "Alpha" << true;
    QTest::newRow("folder with a trailing slash") << "Alpha/" << true;
    QTest::newRow("file") << "notes.txt" << true;
    QTest::newRow("missing") << "Omega" << false;
    // Holds on a case-sensitive file system, where "Alpha" and "alpha" are different names.
    QTest::newRow("other case") << "alpha" << false;
}

void DirTreeTest::fileOrDirExists() {
    QFETCH(QString, relative);
    QFETCH(bool, exists);

    FolderFixture fixture;
    QCOMPARE(FileOrDirExists(fixture.path() + relative), exists);
    QVERIFY(FileOrDirExists(QStringLiteral("/")));
    QVERIFY(!FileOrDirExists(QString()));
}

void DirTreeTest::sysPathName() {
    FolderFixture fixture;
    const QString deeper = fixture.path(QStringLiteral("MixedCase/Deeper"));
    // The trailing "/" is dropped, except for "/" itself, which would become empty. The folder
    // need not exist.
    QCOMPARE(GetSysPathName(deeper), deeper.chopped(1));
    QCOMPARE(GetSysPathName(QStringLiteral("/")), QStringLiteral("/"));
    QCOMPARE(GetSysPathName(fixture.path(QStringLiteral("Missing"))),
             fixture.path(QStringLiteral("Missing")).chopped(1));
    QCOMPARE(GetShellPathName(deeper), deeper.chopped(1));
}

QTEST_MAIN(DirTreeTest)
#include "DirTreeTest.moc"
