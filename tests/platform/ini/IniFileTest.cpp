/*
 * Drives the INI reader and writer through real files, then tests the Windows-1252 conversion on
 * its own. Most tests put raw bytes on disk, load them with IniFile and check either the values it
 * returns or the bytes it saves. Edits are made on the loaded object, so a test calls UpdateFile
 * before it compares the disk with what it expects. Expected files are spelled out byte for byte,
 * since line ends, comments and encoding must survive a save.
 */
#include "ini/IniFile.h"
#include "base/Errors.h"
#include "ini/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

using ini::IniFile;

// GoogleTest builds a new fixture for each test, so each gets its own temporary directory and
// "test.ini" never collides between tests.
class IniFileTest : public ::testing::Test {
protected:
    // WriteOnly truncates, so a loop can reuse the default name. The QFile destructor flushes and
    // closes on return, before the caller opens the path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Opened without QIODevice::Text, so "\r\n" is not turned into "\n" and byte comparisons mean
    // the same on every platform.
    static QByteArray read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

// Each key feeds one conversion or its fallback: Half fails as an integer but reads as a float,
// and Huge exceeds the 32-bit limit of 2147483647.
const QByteArray kControlFile = "; control file\r\n"
                                "[Sauvegarde]\r\n"
                                "No=7\r\n"
                                "  Libelle = Dossier Jean  \r\n"
                                "Sousrep=1\r\n"
                                "Off=0\r\n"
                                "Bad=abc\r\n"
                                "Hex=$FF\r\n"
                                "Negative=-12\r\n"
                                "Half=1.5\r\n"
                                "Comma=2,5\r\n"
                                "Huge=99999999999\r\n"
                                "Date=05/03/2005\r\n"
                                "Moment=05/03/2005 14:30:00\r\n"
                                "Empty=\r\n"
                                "\r\n"
                                "[Écritures]\r\n"
                                "x=1\r\n";

TEST_F(IniFileTest, ReadsValuesWithTheirDefaults) {
    const IniFile f(write(kControlFile));
    // Names match whatever their case, and the spaces around key and value are dropped.
    EXPECT_EQ(f.ReadString("sauvegarde", "LIBELLE", "?"), "Dossier Jean");
    // A key that is present but empty gives "", not the default; only a missing key or section
    // gives "?".
    EXPECT_EQ(f.ReadString("Sauvegarde", "Empty", "?"), "");
    EXPECT_EQ(f.ReadString("Sauvegarde", "Missing", "?"), "?");
    EXPECT_EQ(f.ReadString("Missing", "No", "?"), "?");
    EXPECT_EQ(f.ReadString("écritures", "X", "?"), "1");

    // The default passed is -1, so -1 marks a fallback, while $FF is read as hexadecimal: 15 * 16
    // + 15 = 255.
    const struct {
        const char* key;
        int value;
    } integers[] = {{"No", 7},    {"Bad", -1},  {"Hex", 255},  {"Negative", -12},
                    {"Half", -1}, {"Huge", -1}, {"Empty", -1}, {"Missing", -1}};
    for (const auto& c : integers) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(f.ReadInteger("Sauvegarde", c.key, -1), c.value);
    }
    // Defaults are the opposite of the expected result, so the value must come from the file: 7
    // counts as true. Bad is the exception, where the default itself must come back.
    EXPECT_TRUE(f.ReadBool("Sauvegarde", "Sousrep", false));
    EXPECT_TRUE(f.ReadBool("Sauvegarde", "No", false));
    EXPECT_FALSE(f.ReadBool("Sauvegarde", "Off", true));
    EXPECT_TRUE(f.ReadBool("Sauvegarde", "Bad", true));
    EXPECT_DOUBLE_EQ(f.ReadFloat("Sauvegarde", "Half", 0), 1.5);
    EXPECT_DOUBLE_EQ(f.ReadFloat("Sauvegarde", "Comma", 0), 2.5);
    EXPECT_DOUBLE_EQ(f.ReadFloat("Sauvegarde", "Bad", 9), 9);
    // Day comes first: 05/03/2005 is 5 March, not 3 May.
    EXPECT_EQ(f.ReadDate("Sauvegarde", "Date", {}), QDate(2005, 3, 5));
    EXPECT_EQ(f.ReadDate("Sauvegarde", "Bad", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(f.ReadDateTime("Sauvegarde", "Moment", {}), QDateTime(QDate(2005, 3, 5), QTime(14, 30)));
    EXPECT_EQ(f.ReadDateTime("Sauvegarde", "Date", {}), QDateTime(QDate(2005, 3, 5), QTime(0, 0)));
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder) {
    const IniFile f(write(kControlFile));
    EXPECT_EQ(f.ReadSections(), QStringList({"Sauvegarde", "Écritures"}));
    // The lookup ignores case, but the names come back as the file spells them, without their
    // leading spaces.
    EXPECT_EQ(f.ReadSection("SAUVEGARDE").mid(0, 3), QStringList({"No", "Libelle", "Sousrep"}));
    EXPECT_EQ(f.ReadSectionValues("écritures"), QStringList({"x=1"}));
    EXPECT_TRUE(f.SectionExists("ÉCRITURES"));
    EXPECT_FALSE(f.SectionExists("control file"));
    EXPECT_TRUE(f.ValueExists("Sauvegarde", "empty"));
    EXPECT_FALSE(f.ValueExists("Sauvegarde", "Missing"));
    EXPECT_TRUE(f.ReadSection("Missing").isEmpty());
}

TEST_F(IniFileTest, SavesAnUnchangedFileByteForByte) {
    // The cases cover a last line without an end, a UTF-8 mark, bytes that are not valid UTF-8,
    // lone "\r" ends and an empty file.
    for (const QByteArray& bytes :
         {kControlFile, QByteArray("[A]\nk=v"), QByteArray("\xEF\xBB\xBF[A]\nk=é\n"),
          QByteArray("[A]\r\nk=\xE9\x80\r\n"), QByteArray("[A]\rk=v\r[B]\rx=1\r"), QByteArray()}) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = write(bytes);
        IniFile(path).UpdateFile();
        EXPECT_EQ(read(path), bytes);
    }
}

TEST_F(IniFileTest, ReadsEveryKindOfLineEndAndWritesBackTheFilesOwn) {
    for (const QByteArray& fin : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n")}) {
        SCOPED_TRACE(fin.toStdString());
        const QString path = write("[A]" + fin + "k=v" + fin + "[B]" + fin + "x=1" + fin);
        {
            IniFile ini(path);
            EXPECT_EQ(ini.ReadSections(), QStringList({"A", "B"}));
            EXPECT_EQ(ini.ReadString("A", "k", "?"), "v");
            // The added line must take the line end found in the file: with "\r" the result ends
            // in "y=2\r".
            ini.WriteInteger("B", "y", 2);
            ini.UpdateFile();
        }
        EXPECT_EQ(read(path), "[A]" + fin + "k=v" + fin + "[B]" + fin + "x=1" + fin + "y=2" + fin);
    }
    // Mixed line ends: each one ends a line.
    const IniFile mixed(write("[A]\rk=v\r\n[B]\nx=1"));
    EXPECT_EQ(mixed.ReadSectionValues("A"), QStringList{"k=v"});
    EXPECT_EQ(mixed.ReadInteger("B", "x", 0), 1);
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsTheRest) {
    const QString path = write("; head\n"
                               "[A]\n"
                               "one=1\n"
                               "; note\n"
                               "two=2\n"
                               "\n"
                               "[B]\n"
                               "k=v\n"
                               "[A]\n"
                               "one=shadowed\n");
    // Section [A] appears twice. Reads and writes of a key go to the first, so "one=shadowed" must
    // stay untouched.
    IniFile f(path);
    // Only the value changes: the key keeps the file's spelling, "one".
    f.WriteString("a", "ONE", "un");
    // A new key goes after the section's last non-blank line, so the blank line before [B] still
    // separates the two.
    f.WriteInteger("A", "three", 3);
    f.WriteBool("B", "flag", false);
    f.WriteString("C", "new", "nouveau");
    f.DeleteKey("A", "two");
    // Deleting from a section that does not exist changes nothing and does not throw.
    f.DeleteKey("Missing", "two");
    f.UpdateFile();
    EXPECT_EQ(read(path), "; head\n"
                          "[A]\n"
                          "one=un\n"
                          "; note\n"
                          "three=3\n"
                          "\n"
                          "[B]\n"
                          "k=v\n"
                          "flag=0\n"
                          "[A]\n"
                          "one=shadowed\n"
                          "[C]\n"
                          "new=nouveau\n");

    // Unlike a key write, erasing takes both [A] blocks with their comment and blank line. ";
    // head" stays because it precedes any section.
    f.EraseSection("a");
    f.UpdateFile();
    EXPECT_EQ(read(path), "; head\n[B]\nk=v\nflag=0\n[C]\nnew=nouveau\n");
    EXPECT_FALSE(IniFile(path).SectionExists("A"));
}

TEST_F(IniFileTest, KeepsTheEncodingItWasReadIn) {
    // Windows-1252: "é" is 0xE9, "€" 0x80, "œ" 0x9C.
    const QString legacy = write("[D]\r\nNom=Andr\xE9 \x80\r\n", "legacy.ini");
    IniFile f(legacy);
    // 0xE9 would open a three-byte UTF-8 sequence, but a space follows, so the bytes cannot be
    // UTF-8.
    EXPECT_EQ(f.encoding(), IniFile::Encoding::Windows1252);
    EXPECT_EQ(f.ReadString("D", "Nom", ""), QString::fromUtf8("André €"));
    f.WriteString("D", "Mot", QString::fromUtf8("cœur"));
    f.UpdateFile();
    // The \x9C escape stops because "u" is no hex digit; a letter from a to f there would be
    // swallowed by it.
    EXPECT_EQ(read(legacy), "[D]\r\nNom=Andr\xE9 \x80\r\nMot=c\x9Cur\r\n");

    // A character outside the code page moves the file to UTF-8 rather than losing it.
    f.WriteString("D", "Nom", QString::fromUtf8("Erdős"));
    f.UpdateFile();
    EXPECT_EQ(f.encoding(), IniFile::Encoding::Utf8);
    // Mot was saved earlier as the single byte 0x9C, so reading it back shows that the whole file
    // was converted, not just the new value.
    EXPECT_EQ(IniFile(legacy).ReadString("D", "Mot", ""), QString::fromUtf8("cœur"));
    EXPECT_EQ(IniFile(legacy).ReadString("D", "Nom", ""), QString::fromUtf8("Erdős"));

    const QString bom = write("\xEF\xBB\xBF[D]\nNom=Andr\xC3\xA9\n", "bom.ini");
    IniFile withBom(bom);
    EXPECT_EQ(withBom.encoding(), IniFile::Encoding::Utf8Bom);
    EXPECT_EQ(withBom.ReadString("d", "nom", ""), QString::fromUtf8("André"));
    withBom.WriteString("D", "Ville", QString::fromUtf8("Sète"));
    withBom.UpdateFile();
    EXPECT_EQ(read(bom), "\xEF\xBB\xBF[D]\nNom=Andr\xC3\xA9\nVille=S\xC3\xA8te\n");

    const QString fresh = dir.filePath("fresh.ini");
    // A path with no file yet is not an error: it starts empty, and saves as UTF-8 without a mark
    // and with "\n".
    IniFile created(fresh);
    created.WriteString("D", "Nom", QString::fromUtf8("é"));
    created.UpdateFile();
    EXPECT_EQ(read(fresh), "[D]\nNom=\xC3\xA9\n");
    created.setEncoding(IniFile::Encoding::Windows1252);
    // No value changed since the last save, so a change of encoding alone must be enough to
    // rewrite the file.
    created.UpdateFile();
    EXPECT_EQ(read(fresh), "[D]\nNom=\xE9\n");
}

TEST_F(IniFileTest, AValueCannotAddLinesOrKeys) {
    const QString path = dir.filePath("svg.ini");
    IniFile f(path);
    f.WriteString("Sauvegarde", "Libelle", "a\r\n[Autre]\nNo=9");
    f.UpdateFile();
    const IniFile back(path);
    // Each "\r" or "\n" becomes one space, hence two spaces after "a" and one before "No".
    EXPECT_EQ(back.ReadString("Sauvegarde", "Libelle", ""), "a  [Autre] No=9");
    EXPECT_FALSE(back.SectionExists("Autre"));
    // Names are refused rather than altered: "=" would cut the key short, "]" would close the
    // section early, and ";" would turn the line into a comment.
    for (const auto& [section, key] : {std::pair("S", "a=b"), std::pair("S]x", "k"), std::pair("S", "k\nj"),
                                       std::pair("", "k"), std::pair("S", ";k"), std::pair("S", " ")}) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_THROW(f.WriteString(section, key, "v"), base::Exception);
    }
}

TEST_F(IniFileTest, ReportsFilesItCannotReadOrWrite) {
    EXPECT_THROW(IniFile{dir.path()}, base::Exception);

    // The missing folder goes unnoticed until the save, which must fail without creating it.
    IniFile f(dir.filePath("missing/folder/test.ini"));
    f.WriteString("A", "k", "v");
    EXPECT_THROW(f.UpdateFile(), base::Exception);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // Hidden files are listed too, so a temporary file left by the failed save would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(Windows1252, DecodesAndEncodesEveryByte) {
    QByteArray all;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = ini::DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    // 0x81 has no character in the code page and maps to the same number, which keeps the round
    // trip over all 256 bytes lossless.
    EXPECT_EQ(text[0x81], QChar(0x0081));
    EXPECT_EQ(text[0x9C], QChar(0x0153));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_TRUE(ini::FitsWindows1252(text));
    EXPECT_EQ(ini::EncodeWindows1252(text), all);
    EXPECT_FALSE(ini::FitsWindows1252(QString::fromUtf8("ő")));
    // Encoding does not fail on a character outside the page but puts "?", so FitsWindows1252 has
    // to be asked first when loss matters.
    EXPECT_EQ(ini::EncodeWindows1252(QString::fromUtf8("aőb")), "a?b");
}

} // namespace
