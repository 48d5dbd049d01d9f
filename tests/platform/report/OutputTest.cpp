/*
 * Writes laid-out documents in each output format and reads the files back, directly or through
 * pdfinfo, pdftotext and unzip, which must be installed. The fixture gives every test its own
 * temporary folder and a one-page sample document, and UneLigne makes tiny documents for the
 * escaping rules. The checks cover the content and also the folder, where a writer must leave
 * nothing but its target.
 */
#include "Fixture.h"

#include "base/Errors.h"
#include "report/Output.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
QString Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A program that cannot be started gives an empty string too, and the caller's search in it then
// fails.
QString Sortie(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class OutputTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // New for each test, because GoogleTest builds a fresh fixture object every time. The exact
    // folder listings below rely on that.
    QTemporaryDir dir_;
    report::Document doc_ = Liste(4);
};

TEST_F(OutputTest, TextPlacesCellsInColumns) {
    report::WriteText(doc_, Path("l.txt"));
    // Positions on the page become character columns: the left margin turns into leading spaces,
    // and right-aligned texts end in the same column whatever their length, as "10,50" and
    // "105,00" do. No line has trailing spaces.
    EXPECT_EQ(Read(Path("l.txt")), QStringLiteral("                    Liste Euro\n"
                                                  "   Compte\n"
                                                  "   Classeur A\n"
                                                  "   Compte 1                                10,50\n"
                                                  "   Compte 2                                21,00\n"
                                                  "                                           31,50\n"
                                                  "   Classeur B\n"
                                                  "   Compte 3                                31,50\n"
                                                  "   Compte 4                                42,00\n"
                                                  "                                           73,50\n"
                                                  "   Total (4)                              105,00\n"
                                                  "                                      Page 1 / 1\n"));
}

// One row: the value, then a cell "b" when asked.
report::Document UneLigne(const QString& valeur, bool avecB, const QString& titre = {}) {
    report::MemoryDataset d(QStringLiteral("D"), {QStringLiteral("a")});
    d.append({valeur});
    report::Sources s;
    s.datasets = {&d};
    QString gabarit =
        QStringLiteral("band kind=masterdata dataset=D height=5\ntext w=10 h=5 text=\"[D.a]\"\n");
    // Adds a second text to the same band, further right, so it becomes a second cell of the same
    // row.
    if (avecB)
        gabarit += QStringLiteral("text x=20 w=10 h=5 text=\"b\"");
    return report::Lay(report::ParseTemplate(gabarit), s, titre);
}

TEST_F(OutputTest, CsvQuotesWhatNeedsIt) {
    const report::Document doc = UneLigne(QStringLiteral("x;\"y\""), true);
    report::WriteCsv(doc, Path("d.csv"));
    // The value holds the separator and quotes, so it is wrapped in quotes and its own are
    // doubled; the plain "b" stays bare.
    EXPECT_EQ(Read(Path("d.csv")), QStringLiteral("\"x;\"\"y\"\"\";b\n"));
    report::WriteCsv(doc_, Path("l.csv"));
    // With ";" as separator the decimal comma needs no quotes. The line breaks around the text
    // make it match a whole line.
    EXPECT_TRUE(Read(Path("l.csv")).contains(QStringLiteral("\nCompte 1;10,50\n")));
}

TEST_F(OutputTest, HtmlIsEscapedWithACharset) {
    const report::Document doc = UneLigne(QStringLiteral("<b>é & ç</b>"), false, QStringLiteral("A<B"));
    report::WriteHtml(doc, Path("d.html"));
    const QString html = Read(Path("d.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>A&lt;B</title>")));
    // Only the markup characters are replaced. The accents stay as they are, which is why the
    // charset must be declared.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;é &amp; ç&lt;/b&gt;</td>")));
}

TEST_F(OutputTest, PdfHasEveryPageAndItsText) {
    const report::Document doc = Liste(20);
    report::WritePdf(doc, Path("l.pdf"));
    // The line break in the pattern keeps 3 from also matching 30 or more.
    EXPECT_TRUE(Sortie("pdfinfo", {Path("l.pdf")}).contains(QRegularExpression("Pages:\\s+3\\n")));
    // The final "-" sends the text to standard output, where Sortie picks it up.
    const QString text = Sortie("pdftotext", {"-layout", Path("l.pdf"), "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("Compte 20")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3 / 3")));
    // The grand total: 10.5 x (1 + 2 + ... + 20) = 10.5 x 210 = 2205.
    EXPECT_TRUE(text.contains(QStringLiteral("2205,00")));
}

TEST_F(OutputTest, XlsxKeepsNumbersAsNumbers) {
    report::WriteXlsx(doc_, Path("l.xlsx"));
    const QString sheet = Sortie("unzip", {"-p", Path("l.xlsx"), "xl/worksheets/sheet1.xml"});
    // The cell holds the raw number with a point, not the masked text "10,50", so a spreadsheet
    // can calculate with it.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>10.5</v>"))) << sheet.toStdString();
    const QString strings = Sortie("unzip", {"-p", Path("l.xlsx"), "xl/sharedStrings.xml"});
    EXPECT_TRUE(strings.contains(QStringLiteral("Compte 1")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Page 1 / 1")));
    // Hidden files are listed too, so a temporary file left beside the target would fail the test.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"l.xlsx"});
}

TEST_F(OutputTest, RtfAndImages) {
    report::WriteRtf(doc_, Path("l.rtf"));
    const QString rtf = Read(Path("l.rtf"));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Compte 1\\tab 10,50")));
    const QStringList images = report::WriteImages(Liste(20), Path("l.png"), 30);
    // The first page takes the given name as it is; later ones get their number before the
    // extension, starting at 2.
    EXPECT_EQ(images, (QStringList{Path("l.png"), Path("l-2.png"), Path("l-3.png")}));
    EXPECT_FALSE(QImage(Path("l-3.png")).isNull());
}

TEST_F(OutputTest, FailedWriteLeavesTheTargetAlone) {
    // The folder "absent" does not exist, so the target cannot be created.
    EXPECT_THROW(report::WriteText(doc_, Path("absent/l.txt")), base::Exception);
    EXPECT_THROW(report::WriteXlsx(doc_, Path("absent/l.xlsx")), base::Exception);
    QFile f(Path("l.zzz"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Content from before the failed write, which must still be there after it.
    f.write("avant");
    f.close();
    EXPECT_THROW(report::WriteImages(doc_, Path("l.zzz")), base::Exception); // no such picture format
    EXPECT_EQ(Read(Path("l.zzz")), QStringLiteral("avant"));
    // The failed writes must not leave partial files behind, nor create the "absent" folder's
    // files here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"l.zzz"});
}

} // namespace
