/*
 * Packs folders into zip archives, unpacks them and compares the files on both sides, in a
 * temporary folder for each test. Ordinary archives come from the Zipper, while those it would not
 * write, with odd names, links or special modes, are made with libzip directly. Files are held as
 * a sorted map from relative path to content, so a whole folder is compared in one step. Much of
 * the code checks failures: what must be left on disk after an exception counts as much as the
 * exception itself.
 */
#include "base/Errors.h"
#include "zip/Unzipper.h"
#include "zip/ZipSupport.h"
#include "zip/Zipper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

namespace {

using Files = QMap<QString, QByteArray>;

// Creates the parent folders too, so a path may name a subfolder that doesn't exist yet. It
// returns void because the ASSERT macros need that.
void WriteFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

void WriteFiles(const QString& folder, const Files& files) {
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        WriteFile(folder + QLatin1Char('/') + it.key(), it.value());
}

// Every file under the folder, by path relative to it.
Files ReadFiles(const QString& folder) {
    Files files;
    const QDir root(folder);
    // Held in a std::function so that the lambda can call itself for the subfolders. A folder that
    // doesn't exist lists nothing and gives an empty map.
    std::function<void(const QString&)> walk = [&](const QString& path) {
        const QDir dir(path);
        // Hidden files count: the sample folder has one, and a file written by mistake must not go
        // unseen.
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(info.absoluteFilePath());
            file.open(QIODevice::ReadOnly);
            files.insert(root.relativeFilePath(info.absoluteFilePath()), file.readAll());
        }
        // Without NoDotAndDotDot the walk would enter the folder itself and its parent again and
        // again.
        for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            walk(info.absoluteFilePath());
    };
    walk(folder);
    return files;
}

QStringList EntryNames(const QString& archive) {
    QStringList names;
    for (const zip::Entry& entry : zip::Unzipper(archive).Entries())
        names.append(entry.name);
    // Sorted, so that a test doesn't depend on the order of entries in the archive. The keys of a
    // Files map come in the same order.
    names.sort();
    return names;
}

// An archive holding exactly the given entries, written with libzip itself.
void CraftArchive(const QString& path, const Files& entries) {
    int error = 0;
    // Truncating lets a test craft another archive at the same path without keeping entries from
    // the last one.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    QList<QByteArray> keep; // zip_source_buffer reads the data at close
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // The copy shares its bytes with the list's item, and they stay where they are when the
        // list grows, so the pointers given to libzip remain valid.
        keep.append(it.value());
        // The final 0 tells libzip not to free the buffer, which belongs to the QByteArray.
        zip_source_t* source = zip_source_buffer(archive, keep.last().constData(), keep.last().size(), 0);
        ASSERT_GE(zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The entries are written here; until then they are just queued.
    ASSERT_EQ(zip_close(archive), 0);
}

// 34 bytes repeated 2000 times make 68000, enough to tell a stored archive from a compressed one
// by its size.
QByteArray Compressible() {
    return QByteArray("Ecriture du compte courant;123,45;").repeated(2000);
}

// Four kinds of content: large and repetitive, text with CRLF line ends, an empty file, and a
// hidden file of binary bytes. The last needs its length of 4, since its first byte is zero and
// would end a plain string.
const Files kDossier = {{QStringLiteral("Tables.db"), Compressible()},
                        {QStringLiteral("Dossier.dsk"), QByteArray("[Fenetres]\r\nNb=0\r\n")},
                        {QStringLiteral("vide.txt"), QByteArray()},
                        {QStringLiteral(".cache"), QByteArray("\x00\x01\xff\xfe", 4)}};

class ZipTest : public ::testing::Test {
protected:
    QTemporaryDir work;
    QString Path(const QString& name) const { return work.filePath(name); }
};

TEST_F(ZipTest, RoundTripAtEachLevelGivesIdenticalFilesUnderBareNames) {
    // Level 0 stores the bytes as they are and 9 compresses most; both must give the same files
    // back.
    for (const int level : {0, 9}) {
        SCOPED_TRACE(level);
        const QString source = Path(QStringLiteral("source%1").arg(level));
        const QString archive = Path(QStringLiteral("archive%1.zip").arg(level));
        WriteFiles(source, kDossier);
        // Recursion is not asked for, so this file must be missing from the count, the entry names
        // and the extracted folder.
        WriteFile(source + QStringLiteral("/sub/ignored.txt"), "not packed without recursion");
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile::setPermissions(source + QStringLiteral("/Tables.db"), ownerOnly);

        QList<int> progress;
        zip::Zipper zipper(archive);
        zipper.SetLevel(level);
        zipper.SetFolder(source);
        zipper.SetMasks({QStringLiteral("*.*")});
        zipper.SetProgress([&](int percent) { progress.append(percent); });
        EXPECT_EQ(zipper.Zip(), kDossier.size());
        EXPECT_EQ(EntryNames(archive), QStringList(kDossier.keys()));
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.last(), 100);
        // The percentage may repeat but not go back.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // No temporary archive may remain beside the finished one.
        EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".tmp")));

        // With 68000 bytes in the large file, the stored archive must exceed that size and the
        // compressed one stay below 6800.
        const qint64 dataSize = Compressible().size();
        if (level == 0)
            EXPECT_GT(QFileInfo(archive).size(), dataSize);
        else
            EXPECT_LT(QFileInfo(archive).size(), dataSize / 10);

        const QString target = Path(QStringLiteral("target%1").arg(level));
        QList<int> unzipProgress;
        zip::Unzipper unzipper(archive);
        unzipper.SetProgress([&](int percent) { unzipProgress.append(percent); });
        EXPECT_EQ(unzipper.Extract(target), kDossier.size());
        EXPECT_EQ(ReadFiles(target), kDossier);
        // The masked bits are the rights of the current user, which Qt reports besides those of
        // owner, group and others.
        EXPECT_EQ(QFile::permissions(target + QStringLiteral("/Tables.db")) &
                      ~QFileDevice::Permissions(0x0F00),
                  ownerOnly); // owner, group, others
        ASSERT_FALSE(unzipProgress.isEmpty());
        EXPECT_EQ(unzipProgress.last(), 100);
        // An entry is found whatever the case of the name asked for.
        EXPECT_EQ(unzipper.Read(QStringLiteral("DOSSIER.DSK")),
                  kDossier.value(QStringLiteral("Dossier.dsk")));
    }
}

TEST_F(ZipTest, MasksAndExclusionsIgnoreCaseAndTheArchiveNeverPacksItself) {
    const QString source = Path(QStringLiteral("source"));
    // The archive is created in this same folder, and the .tmp file bears its name plus a suffix.
    // Neither may be packed, though both match "*.*".
    WriteFiles(source, {{QStringLiteral("Ecri.db"), "e"},
                        {QStringLiteral("Notes.TXT"), "n"},
                        {QStringLiteral("a.lck"), "l"},
                        {QStringLiteral("B.LCK"), "l"},
                        {QStringLiteral("Dossier.db"), "d"},
                        {QStringLiteral("Dossier.dcp.tmp"), "stale temporary archive"}});
    // The first case starts from everything and takes away the locks and Dossier.db, with patterns
    // in another case. The second picks by mask: "e?RI.*" finds Ecri.db, the question mark
    // standing for one character.
    const struct {
        QStringList masks, exclusions, expected;
    } cases[] = {
        {{QStringLiteral("*.*")},
         {QStringLiteral("*.lck"), QStringLiteral("dossier.DB")},
         {QStringLiteral("Ecri.db"), QStringLiteral("Notes.TXT")}},
        {{QStringLiteral("*.txt"), QStringLiteral("e?RI.*")},
         {},
         {QStringLiteral("Ecri.db"), QStringLiteral("Notes.TXT")}},
    };
    for (const auto& test : cases) {
        const QString archive = source + QStringLiteral("/Dossier.dcp");
        // An existing archive would be updated, and the entries of the previous case would stay in
        // it.
        QFile::remove(archive);
        zip::Zipper zipper(archive);
        zipper.SetFolder(source);
        zipper.SetMasks(test.masks);
        zipper.SetExclusions(test.exclusions);
        zipper.Zip();
        EXPECT_EQ(EntryNames(archive), test.expected);
    }
}

TEST_F(ZipTest, NothingToPackWritesNoArchive) {
    const QString source = Path(QStringLiteral("source"));
    WriteFiles(source, {{QStringLiteral("a.lck"), "l"}});
    zip::Zipper zipper(Path(QStringLiteral("a.zip")));
    zipper.SetFolder(source);
    zipper.SetExclusions({QStringLiteral("*.lck")});
    // The one file is excluded, so the count is 0, and no empty archive is left for a reader to
    // find.
    EXPECT_EQ(zipper.Zip(), 0);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("a.zip"))));
}

TEST_F(ZipTest, RecursionStoresRelativePathsThatOnlyARelativeExtractAccepts) {
    const QString source = Path(QStringLiteral("source"));
    const Files files = {{QStringLiteral("top.txt"), "t"}, {QStringLiteral("Etats/Liste.fr3"), "r"}};
    WriteFiles(source, files);
    const QString archive = Path(QStringLiteral("backup.vqs"));
    zip::Zipper zipper(archive);
    zipper.SetFolder(source);
    zipper.SetRecursive(true);
    EXPECT_EQ(zipper.Zip(), 2);
    EXPECT_EQ(EntryNames(archive),
              QStringList({QStringLiteral("Etats/Liste.fr3"), QStringLiteral("top.txt")}));

    const QString bare = Path(QStringLiteral("bare"));
    // Paths are refused unless asked for. The refusal concerns the whole archive: top.txt has a
    // bare name, yet it isn't written either.
    EXPECT_THROW(zip::Unzipper(archive).Extract(bare), base::Exception);
    EXPECT_TRUE(ReadFiles(bare).isEmpty());

    zip::Unzipper unzipper(archive);
    unzipper.SetRelativePaths(true);
    unzipper.Extract(Path(QStringLiteral("relative")));
    EXPECT_EQ(ReadFiles(Path(QStringLiteral("relative"))), files);
}

TEST_F(ZipTest, EntriesThatWouldLeaveTheFolderAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        bool acceptedWithRelativePaths;
    } cases[] = {
        {"../x", false}, {"a/../../x", false}, {"/abs", false}, {"c\\d", false},
        {"..", false},   {"a//b", false},      {"a/b", true},   {"a/./b", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString archive = Path(QStringLiteral("crafted.zip"));
        // The harmless ok.txt shows whether something was written before the bad name was noticed.
        CraftArchive(archive, {{QStringLiteral("ok.txt"), "ok"}, {QString::fromUtf8(test.name), "bad"}});
        for (const bool relative : {false, true}) {
            QTemporaryDir parent;
            // The target lies two folders below the parent, so "../x" would land in a/b, where the
            // reading of the whole parent would find it.
            const QString target = parent.filePath(QStringLiteral("a/b/target"));
            zip::Unzipper unzipper(archive);
            unzipper.SetRelativePaths(relative);
            // One combination passes: "a/b" with relative paths on. A path that climbs, is
            // absolute, or has a backslash, an empty part or a dot part is refused in both modes.
            if (relative && test.acceptedWithRelativePaths) {
                EXPECT_EQ(unzipper.Extract(target), 2);
                EXPECT_EQ(ReadFiles(target).value(QString::fromUtf8(test.name)), "bad");
            } else {
                EXPECT_THROW(unzipper.Extract(target), base::Exception);
                EXPECT_TRUE(ReadFiles(parent.path()).isEmpty()) << relative;
            }
        }
    }
}

TEST_F(ZipTest, ARelativeExtractDoesNotFollowASymbolicLinkOutOfTheFolder) {
    const QString archive = Path(QStringLiteral("crafted.zip"));
    CraftArchive(archive, {{QStringLiteral("link/x"), "escaped"}});
    const QString target = Path(QStringLiteral("target"));
    const QString outside = Path(QStringLiteral("outside"));
    QDir().mkpath(target);
    QDir().mkpath(outside);
    // The name "link/x" has nothing wrong in itself. It leaves the target only because a folder of
    // that name is already there as a link, so checking names alone would not catch it.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/link")));
    zip::Unzipper unzipper(archive);
    unzipper.SetRelativePaths(true);
    EXPECT_THROW(unzipper.Extract(target), base::Exception);
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/x")));
}

TEST_F(ZipTest, ADamagedEntryLeavesTheFileItWouldReplaceUntouched) {
    const QString source = Path(QStringLiteral("source"));
    WriteFiles(source, {{QStringLiteral("Tables.db"), Compressible()}});
    const QString archive = Path(QStringLiteral("a.zip"));
    zip::Zipper zipper(archive);
    // Stored without compression, the data can be altered at a known place, and the damage shows
    // as a wrong checksum.
    zipper.SetLevel(0);
    zipper.SetFolder(source);
    zipper.Zip();
    {
        // The inner block closes the file, so the altered bytes are on disk before the archive is
        // read.
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(1000); // inside the stored data
        file.write("XXXX");
    }
    const QString target = Path(QStringLiteral("target"));
    WriteFiles(target, {{QStringLiteral("Tables.db"), "previous"}});
    EXPECT_THROW(zip::Unzipper(archive).Extract(target), base::Exception);
    EXPECT_THROW(zip::Unzipper(archive).Verify(), base::Exception);
    // The damage is found after reading has begun, so the new content must not go straight into
    // the existing file.
    EXPECT_EQ(ReadFiles(target), Files({{QStringLiteral("Tables.db"), "previous"}}));
}

TEST_F(ZipTest, AnExistingArchiveIsUpdatedEntriesOfTheSameNameReplaced) {
    const QString archive = Path(QStringLiteral("a.zip"));
    CraftArchive(archive, {{QStringLiteral("kept.txt"), "kept"}, {QStringLiteral("b.txt"), "old"}});
    const QString source = Path(QStringLiteral("source"));
    WriteFiles(source, {{QStringLiteral("b.txt"), "new"}, {QStringLiteral("c.txt"), "c"}});
    zip::Zipper zipper(archive);
    zipper.SetFolder(source);
    // The count is that of the files packed now, not of the three entries the archive ends up
    // with.
    EXPECT_EQ(zipper.Zip(), 2);
    zip::Unzipper unzipper(archive);
    unzipper.Extract(Path(QStringLiteral("target")));
    EXPECT_EQ(ReadFiles(Path(QStringLiteral("target"))), Files({{QStringLiteral("kept.txt"), "kept"},
                                                                {QStringLiteral("b.txt"), "new"},
                                                                {QStringLiteral("c.txt"), "c"}}));
}

// A failure while packing must leave no archive, and one while deleting comes when the archive is
// already complete. The folder holds four files, so call 1 fails at the start and call 3 midway.
TEST_F(ZipTest, PackedFilesAreDeletedOnlyWhenEverythingSucceeds) {
    const struct {
        zip::Zipper::Step step;
        int failingCall; // 0: none
        bool archiveExpected;
    } cases[] = {
        {zip::Zipper::Step::Packing, 0, true},  {zip::Zipper::Step::Packing, 1, false},
        {zip::Zipper::Step::Packing, 3, false}, {zip::Zipper::Step::Deleted, 1, true},
        {zip::Zipper::Step::Deleted, 3, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.step) << " " << test.failingCall);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("source"));
        WriteFiles(source, kDossier);
        const QString archive = source + QStringLiteral("/Dossier.dcp");
        int calls = 0;
        zip::Zipper zipper(archive);
        zipper.SetFolder(source);
        zipper.SetDeletePacked(true);
        zipper.SetFileEvent([&](zip::Zipper::Step step, const QString&) {
            // Calls are counted for the step under test alone. The count is raised before it is
            // compared, so a failingCall of 0 is never reached and nothing is thrown.
            if (step == test.step && ++calls == test.failingCall)
                throw base::Exception(QStringLiteral("injected"));
        });
        if (test.failingCall == 0) {
            EXPECT_EQ(zipper.Zip(), kDossier.size());
            // The archive was created in the folder it packs, and must be the one file that
            // survives.
            EXPECT_TRUE(ReadFiles(source).keys() == QStringList{QStringLiteral("Dossier.dcp")});
        } else {
            EXPECT_THROW(zipper.Zip(), base::Exception);
            Files left = ReadFiles(source);
            // Does two things: the number removed tells whether the archive was there, and taking
            // it out leaves the source files for the next comparison.
            EXPECT_EQ(left.remove(QStringLiteral("Dossier.dcp")), test.archiveExpected ? 1 : 0);
            // This holds for the deletion cases too: after a failure at the third file, the files
            // already deleted must be back.
            EXPECT_EQ(left, kDossier);
        }
        if (test.archiveExpected) {
            EXPECT_EQ(EntryNames(archive), QStringList(kDossier.keys()));
        }
    }
}

// The message of the exception the call throws, "" when none.
QString ErrorOf(const std::function<void()>& call) {
    // Other exception types are not caught, so they end the test as a failure.
    try {
        call();
    } catch (const base::Exception& error) {
        return error.message();
    }
    return {};
}

TEST_F(ZipTest, ErrorsAreReported) {
    EXPECT_THROW(zip::Unzipper(Path(QStringLiteral("missing.zip"))), base::Exception);
    WriteFile(Path(QStringLiteral("not.zip")), "not an archive");
    // The library's own texts are in English: the user reads French ones.
    EXPECT_TRUE(ErrorOf([&] {
                    zip::Unzipper(Path(QStringLiteral("not.zip")));
                }).endsWith(QStringLiteral(" : ce n'est pas une archive")));
    EXPECT_TRUE(ErrorOf([&] {
                    zip::Unzipper(Path(QStringLiteral("missing.zip")));
                }).contains(QStringLiteral("introuvable")));

    zip::Zipper zipper(Path(QStringLiteral("a.zip")));
    // Just above 9, the highest level used in these tests.
    EXPECT_THROW(zipper.SetLevel(10), base::Exception);
    // A missing folder is accepted here and reported when packing starts.
    zipper.SetFolder(Path(QStringLiteral("missing")));
    EXPECT_THROW(zipper.Zip(), base::Exception);

    const QString archive = Path(QStringLiteral("b.zip"));
    CraftArchive(archive, {{QStringLiteral("a.txt"), "a"}});
    EXPECT_THROW(zip::Unzipper(archive).Read(QStringLiteral("b.txt")), base::Exception);
    // A name asked for explicitly must exist; it is not passed over as a mask without a match
    // would be.
    EXPECT_THROW(zip::Unzipper(archive).Extract(Path(QStringLiteral("t")), {QStringLiteral("b.txt")}),
                 base::Exception);
}

// An archive of one entry stored with the given Unix mode (file type and permissions).
void CraftEntryWithMode(const QString& path, const QString& name, const QByteArray& data, zip_uint32_t mode) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, data.constData(), data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, 0);
    ASSERT_GE(index, 0);
    // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift. The
    // system given says how they are to be read.
    ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                               mode << 16),
              0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(ZipTest, ExtractedFilesTakeTheUsersModeNeverTheStoredOne) {
    // A fixed mask makes the expected mode independent of the environment. It applies to the whole
    // process, so the old one is put back once the files are extracted.
    const mode_t mask = ::umask(027);
    const QString archive = Path(QStringLiteral("a.zip"));
    CraftEntryWithMode(archive, QStringLiteral("Tables.db"), "data", S_IFREG | 04777);
    const QString target = Path(QStringLiteral("target"));
    zip::Unzipper(archive).Extract(target);
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(target + QStringLiteral("/Tables.db")).constData(), &status), 0);
    // From 04777 neither the set-user-ID bit nor the execute bits remain. The result is 0666 less
    // the mask 027, which is 0640; the 07777 filter removes the file type before comparing.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ZipTest, LinksAndSpecialFilesAreRefusedBeforeAnythingIsWritten) {
    const QString archive = Path(QStringLiteral("a.zip"));
    const QString target = Path(QStringLiteral("target"));
    WriteFiles(target, {{QStringLiteral("Tables.db"), "previous"}});
    // A symbolic link, a pipe and a character device. For a link the entry's data would be its
    // target, so extracting it as such would replace Tables.db with a pointer to another file.
    for (const zip_uint32_t type : {S_IFLNK, S_IFIFO, S_IFCHR}) {
        SCOPED_TRACE(type);
        CraftEntryWithMode(archive, QStringLiteral("Tables.db"), "/etc/passwd", type | 0777);
        EXPECT_THROW(zip::Unzipper(archive).Extract(target), base::Exception);
        EXPECT_EQ(ReadFiles(target), Files({{QStringLiteral("Tables.db"), "previous"}}));
    }
}

TEST_F(ZipTest, ExtractingStopsBeforeTheDiskFillsPastTheMargin) {
    const QString archive = Path(QStringLiteral("a.zip"));
    CraftArchive(archive, kDossier);
    const QString target = Path(QStringLiteral("target"));
    WriteFiles(target, {{QStringLiteral("Tables.db"), "previous"}});
    zip::Unzipper unzipper(archive);
    // No disk has that much free. Half the maximum leaves room to add the entries' sizes without
    // overflow.
    unzipper.SetFreeSpaceMargin(std::numeric_limits<qint64>::max() / 2);
    EXPECT_TRUE(ErrorOf([&] { unzipper.Extract(target); }).startsWith(QStringLiteral("Place insuffisante")));
    EXPECT_EQ(ReadFiles(target), Files({{QStringLiteral("Tables.db"), "previous"}}));
    unzipper.SetFreeSpaceMargin(zip::Unzipper::kDefaultFreeSpaceMargin);
    // The same object works again after the refusal, which shows that the margin alone stopped it.
    EXPECT_EQ(unzipper.Extract(target), kDossier.size());
}

} // namespace
