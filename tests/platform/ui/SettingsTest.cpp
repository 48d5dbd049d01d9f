/*
 * Exercises the registry-style settings functions over the QSettings file that holds their values.
 * The fixture sends that file to a temporary folder, and the tests write, read, list and delete
 * through registry paths, then look at the stored text or at QSettings itself to confirm the
 * result. Malformed paths and names, and a write that can't reach the disk, must end in an
 * exception.
 */
#include "ui/Settings.h"
#include "base/Errors.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

const QString kMru = QStringLiteral("\\Software\\ZVQ Zazuzizu\\ZVQ Ledgora\\MRU");

// A new fixture object is made for each test, so each starts with an empty folder and no stored
// value.
class SettingsTest : public ::testing::Test {
protected:
    // The path is static in QSettings and applies to objects made afterwards, so it must be set
    // before the first settings call of a test.
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path()); }

    // Reads the file without QSettings, whose cache could show a value that has not reached the
    // disk yet.
    QByteArray storedText() const {
        QFile file(dir.filePath(QStringLiteral("ZVQ Zazuzizu/ZVQ Ledgora.conf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, StoresValuesAsTextAtOnce) {
    const QString key = ui::ProgramKey();
    ui::RegWriteBool(key, "StatusBarVisible", false);
    ui::RegWriteInteger(key, "Width", -640);
    ui::RegWriteString(key, "Theme", QString::fromUtf8("Défaut, clair"));
    EXPECT_TRUE(storedText().contains("StatusBarVisible=0"));
    EXPECT_TRUE(storedText().contains("Width=-640"));

    EXPECT_EQ(ui::RegReadString(key, "StatusBarVisible", "?"), "0");
    EXPECT_FALSE(ui::RegReadBool(key, "StatusBarVisible", true));
    EXPECT_EQ(ui::RegReadInteger(key, "Width", 0), -640);
    EXPECT_EQ(ui::RegReadString(key, "Theme", "?"), QString::fromUtf8("Défaut, clair"));
    ui::RegWriteBool(key, "Maximized", true);
    EXPECT_EQ(ui::RegReadString(key, "Maximized", "?"), "1");
}

TEST_F(SettingsTest, GivesTheDefaultForAbsentOrUnreadableValues) {
    const QString key = ui::ProgramKey();
    ui::RegWriteString(key, "Text", "abc");
    ui::RegWriteString(key, "Seven", "7");
    EXPECT_EQ(ui::RegReadString(key, "Missing", "def"), "def");
    EXPECT_EQ(ui::RegReadString(key + "\\NoSuchKey", "Text", "def"), "def");
    // "abc" is no number, so the default comes back. The boolean reads below use both defaults, to
    // show that the answer follows the default; "7" counts as true.
    EXPECT_EQ(ui::RegReadInteger(key, "Text", 5), 5);
    EXPECT_TRUE(ui::RegReadBool(key, "Text", true));
    EXPECT_FALSE(ui::RegReadBool(key, "Text", false));
    EXPECT_TRUE(ui::RegReadBool(key, "Seven", false));
    EXPECT_FALSE(ui::RegReadBool(key, "Missing", false));
}

TEST_F(SettingsTest, MapsRegistryPathsToGroupsIgnoringCase) {
    ui::RegWriteString(kMru, "MRU1", "/home/a.vqw");
    for (const char* path :
         {"\\Software\\ZVQ Zazuzizu\\ZVQ Ledgora\\MRU", "Software\\ZVQ Zazuzizu\\ZVQ Ledgora\\MRU\\",
          "/Software/ZVQ Zazuzizu/ZVQ Ledgora/MRU", "\\SOFTWARE\\zvq zazuzizu\\zvq ledgora\\mru"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ui::RegReadString(path, "mru1", "?"), "/home/a.vqw");
    }
    // A write that differs only in case replaces the value, and the first spelling of the name
    // stays: MRU1 is still the one name listed.
    ui::RegWriteString("\\software\\zvq zazuzizu\\zvq ledgora\\mru", "Mru1", "/home/b.vqw");
    EXPECT_EQ(QSettings("ZVQ Zazuzizu", "ZVQ Ledgora").value("MRU/MRU1").toString(), "/home/b.vqw");
    EXPECT_EQ(ui::RegValueNames(kMru), QStringList({"MRU1"}));
}

TEST_F(SettingsTest, ListsChecksAndDeletesKeysAndValues) {
    const QString key = ui::ProgramKey();
    // The program's key doesn't exist until something is stored in it or below it.
    EXPECT_FALSE(ui::RegKeyExists(key));
    EXPECT_FALSE(ui::RegKeyExists(kMru));
    ui::RegWriteString(kMru, "MRU1", "a");
    ui::RegWriteString(kMru, "MRU2", "b");
    ui::RegWriteString(key + "\\Toolbars\\tbtOutils", "Visible", "1");
    // A value may bear the same name as a subkey; the two are listed and deleted apart.
    ui::RegWriteString(key, "Toolbars", "value beside the subkey");
    EXPECT_TRUE(ui::RegKeyExists(key));
    // This key holds no value of its own, just a subkey, and is found in another case.
    EXPECT_TRUE(ui::RegKeyExists(key + "\\toolbars"));
    EXPECT_TRUE(ui::RegValueExists(kMru, "MRU2"));
    EXPECT_FALSE(ui::RegValueExists(kMru, "MRU3"));
    EXPECT_EQ(ui::RegValueNames(kMru), QStringList({"MRU1", "MRU2"}));
    EXPECT_EQ(ui::RegSubKeyNames(key), QStringList({"MRU", "Toolbars"}));

    ui::RegDeleteValue(key, "Toolbars");
    EXPECT_FALSE(ui::RegValueExists(key, "Toolbars"));
    EXPECT_EQ(ui::RegReadString(key + "\\Toolbars\\tbtOutils", "Visible", "?"), "1");

    ui::RegDeleteKey(kMru);
    EXPECT_FALSE(ui::RegKeyExists(kMru));
    EXPECT_TRUE(ui::RegKeyExists(key + "\\Toolbars"));
    EXPECT_FALSE(storedText().contains("MRU1"));
    // Deleting a key takes its subkeys along: Toolbars was still there.
    ui::RegDeleteKey(key);
    EXPECT_FALSE(ui::RegKeyExists(key));
}

TEST_F(SettingsTest, RefusesMalformedKeysAndNames) {
    // A key needs the Software root and two names below it. The last case is deep enough but has
    // another root.
    for (const char* key :
         {"", "\\Software", "\\Software\\ZVQ Zazuzizu", "\\Hardware\\ZVQ Zazuzizu\\ZVQ Ledgora"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(ui::RegReadString(key, "x", ""), base::Exception);
    }
    // A slash or backslash in a name would make it a path to another group.
    for (const char* name : {"", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ui::RegWriteString(ui::ProgramKey(), name, "v"), base::Exception);
    }
}

TEST_F(SettingsTest, ReportsAWriteThatFails) {
    // A plain file stands where the settings folder should be, so no folder can be created below
    // it, whatever the user's rights.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
    EXPECT_THROW(ui::RegWriteString(ui::ProgramKey(), "Theme", "x"), base::Exception);
}

} // namespace
