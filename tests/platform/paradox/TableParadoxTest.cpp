/*
 * Writes Paradox tables with the ecriture_paradox helper and reads them back through TableParadox,
 * comparing field definitions, values and Nulls. The values in kLignes follow the order of
 * kChamps, so a field added to one needs a value in each row of the other. Further tests rename or
 * remove the memo file beside a table, and open files that are not tables.
 */
#include "paradox/TableParadox.h"
#include "EcritureParadox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "PrintQString.h"

namespace {

using ecriture_paradox::Champ;
using paradox::TableParadox;

// A field of each kind a dossier table has; the memo keeps 20 bytes in the record.
const QList<Champ> kChamps = {
    {QStringLiteral("Lib"), pxfAlpha, 20},   {QStringLiteral("Nb"), pxfShort, 2},
    {QStringLiteral("Code"), pxfLong, 4},    {QStringLiteral("Mt"), pxfNumber, 8},
    {QStringLiteral("Dt"), pxfDate, 4},      {QStringLiteral("DtModif"), pxfTimestamp, 8},
    {QStringLiteral("Rmq"), pxfMemoBLOb, 30}};

// 304 and 5001 characters, both past the 20 bytes kept in the record, so their text goes to the
// .MB file. Accented letters in the rows must exist in both code pages 1252 and 850, since the
// same rows are written in each.
const QString kMemoMoyen = QString(300, u'é') + QStringLiteral(" fin");
const QString kMemoLong = QString(5000, u'x') + QStringLiteral("ç");

// Null in every field; 0 and the empty text; values, one memo in the record; memos in the .MB
// file, in a block shared with others and in a block of its own.
const QList<QVariantList> kLignes = {
    {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    {QString(), 0, 0, 0.0, QVariant(), QVariant(), QString()},
    {QStringLiteral("Café crème"), -5, 123456, -12.5, QDate(2024, 3, 1),
     QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)), QStringLiteral("Note à part")},
    {QStringLiteral("Âge d or"), 32767, -2147483647, 1e-5, QDate(1, 1, 1), QVariant(), kMemoMoyen},
    {QStringLiteral("Fin"), -32767, 2147483647, 1e300, QDate(9999, 12, 31), QVariant(), kMemoLong},
};

// What reading gives back: Paradox stores an empty text as Null.
QList<QVariantList> Attendues(const QList<QVariantList>& lignes) {
    // Works on a copy. Only empty strings become Null; 0 and 0.0 stay, so a reader that confused
    // them with Null would fail.
    QList<QVariantList> attendues = lignes;
    for (QVariantList& ligne : attendues)
        for (QVariant& v : ligne)
            if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                v = QVariant();
    return attendues;
}

class TableParadoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ApplicationTest(); }
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Chemin(const QString& nom) const { return dir_.filePath(nom); }
    // Rows are expected in the order they were written, as the comparison pairs them by number.
    static QList<QVariantList> Lit(TableParadox& table) {
        QList<QVariantList> lignes;
        for (int n = 0; n < table.NbLignes(); ++n)
            lignes << table.Ligne(n);
        return lignes;
    }

    QTemporaryDir dir_;
};

TEST_F(TableParadoxTest, EveryFieldReadsBackAsWrittenWithNullDistinctFromZeroAndEmpty) {
    // The options are given by position: code page, number of key fields, password.
    const struct {
        const char* cas;
        ecriture_paradox::Options options;
        QList<QVariantList> lignes;
    } cas[] = {
        {"code page 1252, key of one field", {1252, 1, {}}, kLignes},
        {"code page 850", {850, 0, {}}, kLignes},
        // pxlib's writer misplaces the .MB memos of an encrypted table: memos kept in the record.
        {"encrypted", {1252, 2, "MOTDEPASSE"}, kLignes.mid(0, 3)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // Six characters of the label make the name, so both code page cases use "code p.DB". The
        // second is written after the first round's table has been destroyed.
        const QString chemin = Chemin(QString::fromLatin1(c.cas).left(6) + QStringLiteral(".DB"));
        ecriture_paradox::Ecrit(chemin, kChamps, c.lignes, c.options);
        TableParadox table(chemin);
        EXPECT_EQ(table.CodePage(), c.options.codePage);
        EXPECT_EQ(table.NbChampsCle(), c.options.nbChampsCle);
        EXPECT_EQ(table.Chiffree(), !c.options.motPasse.isEmpty());
        // Fatal on purpose: the loop below indexes Champs() by the positions of kChamps.
        ASSERT_EQ(table.Champs().size(), kChamps.size());
        for (int i = 0; i < kChamps.size(); ++i) {
            EXPECT_EQ(table.Champs()[i].nom, kChamps[i].nom);
            EXPECT_EQ(static_cast<int>(table.Champs()[i].type), kChamps[i].type);
            EXPECT_EQ(table.Champs()[i].longueur, kChamps[i].longueur);
        }
        const QList<QVariantList> lues = Lit(table);
        const QList<QVariantList> attendues = Attendues(c.lignes);
        ASSERT_EQ(lues.size(), attendues.size());
        for (int n = 0; n < lues.size(); ++n)
            for (int i = 0; i < kChamps.size(); ++i) {
                EXPECT_EQ(lues[n][i], attendues[n][i]) << "row " << n << ", " << kChamps[i].nom.toStdString();
                // Checks Null apart from equality, so that a Null and a zero cannot pass for each
                // other.
                EXPECT_EQ(lues[n][i].isValid(), attendues[n][i].isValid())
                    << "row " << n << ", " << kChamps[i].nom.toStdString();
            }
    }
}

TEST_F(TableParadoxTest, TheMemoFileIsFoundWhateverTheCaseOfItsNameAndItsLossIsAnError) {
    const QString chemin = Chemin(QStringLiteral("AideMem.DB"));
    ecriture_paradox::Ecrit(chemin, kChamps, kLignes);
    // Both base name and extension change case, which matters on case-sensitive file systems,
    // where the exact name would no longer be found.
    ASSERT_TRUE(QFile::rename(Chemin(QStringLiteral("AideMem.MB")), Chemin(QStringLiteral("AIDEMEM.mb"))));
    {
        // The inner scope destroys this table before the memo file is removed, as Windows refuses
        // to delete a file that is still open.
        TableParadox table(chemin);
        EXPECT_EQ(table.Ligne(3).at(6).toString(), kMemoMoyen);
    }
    ASSERT_TRUE(QFile::remove(Chemin(QStringLiteral("AIDEMEM.mb"))));
    TableParadox table(chemin);
    EXPECT_EQ(table.Ligne(2).at(6).toString(), QStringLiteral("Note à part")); // kept in the record
    // Opening the table without its memo file succeeds; the error comes only with a row whose memo
    // lies outside the record.
    EXPECT_THROW(table.Ligne(3), paradox::EParadox);
}

TEST_F(TableParadoxTest, AFileThatIsNoTableIsRefused) {
    QFile texte(Chemin(QStringLiteral("Texte.DB")));
    ASSERT_TRUE(texte.open(QIODevice::WriteOnly));
    texte.write(QByteArray(4096, 'a'));
    // Closing flushes the bytes to disk; the QFile is still in scope when the table is opened
    // below.
    texte.close();
    QFile sqlite(Chemin(QStringLiteral("Base.DB")));
    ASSERT_TRUE(sqlite.open(QIODevice::WriteOnly));
    // The explicit length 16 keeps the final zero byte of the signature, and 4080 more bytes bring
    // the file to 4096, like the text one.
    sqlite.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    sqlite.close();
    // The last name is never created: a missing file must raise the same exception as a wrong one.
    for (const char* nom : {"Texte.DB", "Base.DB", "Absente.DB"}) {
        SCOPED_TRACE(nom);
        EXPECT_THROW(TableParadox{Chemin(QLatin1String(nom))}, paradox::EParadox);
    }
}

} // namespace
