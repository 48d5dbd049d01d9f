/*
 * Checks the general helpers: the wait counter, text and number conversion, bank keys, rounding,
 * text coding, and work on files and folders. Most are plain functions tested with tables of
 * inputs and expected results, where the odd entries fix what happens on empty, malformed or
 * oversized input. The file tests build small trees in temporary folders and look at the disk
 * afterwards, both for what has to be gone and for what has to remain.
 */
#include "Outils.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the parent folders as needed. A failed ASSERT here leaves only this helper, not the
// calling test, and it requires a void return type.
void ecrit(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
}

} // namespace

// The counter is global. The two extra releases at the start must not drive it negative, or the
// next request would fail to bring it to 1. The test ends at 0 so as to leave nothing behind.
TEST(Sablier, NeverGoesBelowZero) {
    Sablier(false);
    Sablier(false);
    Sablier(true);
    EXPECT_EQ(CompteurSablier(), 1);
    Sablier(true);
    Sablier(false);
    EXPECT_EQ(CompteurSablier(), 1);
    Sablier(false);
    EXPECT_EQ(CompteurSablier(), 0);
}

TEST(Textes, PaddingRepeatingAndLeadingCount) {
    EXPECT_EQ(CompleteAGauche("123", '0', 5), "00123");
    // Text that is too long is cut to the width, keeping its left part, so the last digit is lost
    // here.
    EXPECT_EQ(CompleteAGauche("123456", '0', 5), "12345");
    EXPECT_EQ(CompleteAGauche("12345", '0', 5), "12345");
    EXPECT_EQ(RepeteCar('x', 3), "xxx");
    EXPECT_EQ(RepeteCar('x', 0), "");
    EXPECT_EQ(RepeteCar('x', -2), "");
    EXPECT_EQ(NbCarDebut("00120", '0'), 2);
    EXPECT_EQ(NbCarDebut("", '0'), 0);
    // An accented first letter stays as it is; the plain "a" below is raised.
    EXPECT_EQ(PremiereMajuscule("élan"), "élan");
    EXPECT_EQ(PremiereMajuscule("abc"), "Abc");
    EXPECT_EQ(PremiereMajuscule(""), "");
}

TEST(CleRIB, KeysOfTheStandard) {
    // A letter in the account counts as a digit, Z or z as 9, so the first three calls agree. The
    // values fit 97 - ((89 × bank + 15 × branch + 3 × account) mod 97): the account ending in 419
    // leaves 72, giving 25, and the one ending in 425 leaves 90, giving 7, written "07".
    EXPECT_EQ(CleRIB("30002", "00550", "0000157841Z"), "25");
    EXPECT_EQ(CleRIB("30002", "00550", "00001578419"), "25");
    EXPECT_EQ(CleRIB("30002", "00550", "0000157841z"), "25");
    // A key below 10 keeps its leading zero.
    EXPECT_EQ(CleRIB("30002", "00550", "00001578425"), "07");
    EXPECT_THROW(CleRIB("30002", "00550", "0000157841-"), base::EConvertError);
    EXPECT_THROW(CleRIB("3000A", "00550", "00001578419"), base::EConvertError);
}

TEST(Chemins, FinalSeparator) {
    // One separator at most is removed, so "a//" keeps one, and a lone "/" stays since without it
    // the root would become an empty path.
    const std::pair<QString, QString> cas[] = {{"/home/a/", "/home/a"},
                                               {"C:\\dossiers\\", "C:\\dossiers"},
                                               {"/home/a", "/home/a"},
                                               {"/", "/"},
                                               {"", ""},
                                               {"a//", "a/"}};
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(SansAntislashFinal(chemin), attendu) << chemin.toStdString();
    EXPECT_TRUE(RepTemporaire().endsWith('/'));
}

TEST(ExtraitJeton, TokenAndRest) {
    // The text is shortened in place to what follows the first separator. Without one, the whole
    // text is the token. "x" and "x;" would both leave an empty rest, so a loop that stops on an
    // empty rest can't see a final empty token.
    const std::tuple<QString, QString, QString> cas[] = {
        {"a;b;c", "a", "b;c"}, {"abc", "abc", ""}, {";x", "", "x"}, {"", "", ""}, {"x;", "x", ""}};
    for (const auto& [entree, jetonAttendu, resteAttendu] : cas) {
        QString texte = entree, jeton = "avant";
        ExtraitJeton(texte, ';', jeton);
        EXPECT_EQ(jeton, jetonAttendu) << entree.toStdString();
        EXPECT_EQ(texte, resteAttendu) << entree.toStdString();
    }
}

TEST(StrEnReel, FrenchRulesAndDefault) {
    // Comma and point both work as the decimal mark, never as a thousands mark, so "1.234,5" gives
    // the default. The words for infinity and not-a-number are refused too, although common
    // parsers accept them.
    const std::pair<QString, double> cas[] = {
        {"12,5", 12.5}, {"12.5", 12.5},  {" -3,25 ", -3.25}, {"1e3", 1000}, {"", -1}, {"abc", -1},
        {"1,2,3", -1},  {"1.234,5", -1}, {"inf", -1},        {"nan", -1},   {"0", 0}};
    for (const auto& [texte, attendu] : cas)
        EXPECT_DOUBLE_EQ(StrEnReel(texte, -1), attendu) << texte.toStdString();
}

TEST(DateAAAAMMJJ, ValidAndInvalid) {
    EXPECT_EQ(DateAAAAMMJJ("20040229"), QDate(2004, 2, 29));
    // Right length isn't enough: 2003 has no 29 February, month 13 doesn't exist, and QDate has no
    // year 0.
    for (const char* faux : {"20030229", "2004AB01", "20041301", "", "2004-1-1", "00000101"})
        EXPECT_THROW(DateAAAAMMJJ(faux), base::EConvertError) << faux;
    EXPECT_EQ(VarDateEnStr(QVariant()), "");
    EXPECT_EQ(VarDateEnStr(QDate(2004, 3, 7)), "07/03/2004");
}

TEST(ArrondiMontant, HalvesToTheEvenNeighbour) {
    // Modes 1, 2 and 3 round to units, tens and hundreds; other modes return the amount unchanged.
    // A tie goes to the even multiple: 25 is 2.5 tens and gives 20, 35 gives 40. The amount 1e19
    // is beyond a 64-bit integer and must survive, so rounding can't go through one.
    const std::tuple<int, double, double> cas[] = {
        {1, 2.5, 2},         {1, 3.5, 4},     {1, -2.5, -2},       {1, 2.4999, 2},     {2, 25, 20},
        {2, 35, 40},         {3, 150, 200},   {3, 250, 200},       {3, -149.99, -100}, {0, 12.345, 12.345},
        {7, 12.345, 12.345}, {1, 1e19, 1e19}, {3, 5e12 + 50, 5e12}};
    for (const auto& [mode, montant, attendu] : cas)
        EXPECT_DOUBLE_EQ(ArrondiMontant(mode, montant), attendu) << mode << " " << montant;
}

TEST(NbJours, BothDaysIncluded) {
    const QDate jour(2004, 3, 1);
    EXPECT_EQ(NbJours(jour, jour), 1);
    EXPECT_EQ(NbJours(jour, jour.addDays(30)), 31);
    // An end before the start gives 0, not a negative count, and so does an invalid date.
    EXPECT_EQ(NbJours(jour, jour.addDays(-5)), 0);
    EXPECT_EQ(NbJours(QDate(), jour), 0);
}

TEST(CodeTexte, RoundTripAndForm) {
    EXPECT_EQ(CodeTexte("", "AB"), "4142");
    // Each character is combined with the key by exclusive or and written as two hex digits: 41
    // with 01 gives 40, 42 with 01 gives 43.
    EXPECT_EQ(CodeTexte("\x01", "AB"), "4043");
    for (const QString& texte : {QString("secret"), QString("Été 2004 €"), QString()}) {
        for (const QString& cle : {QString("CLE"), QString()}) {
            const QString code = CodeTexte(cle, texte);
            // Two digits per character holds for "€" as well, whose Unicode value wouldn't fit in
            // them, so the text goes through a one-byte character set first.
            EXPECT_EQ(code.size(), texte.size() * 2);
            EXPECT_EQ(code, code.toLower());
            EXPECT_EQ(DecodeTexte(cle, code), texte);
        }
    }
}

TEST(DecodeTexte, NonHexPairIsABlankAndOddDigitIgnored) {
    // The bad pair is read as a blank, and the key is still applied to it: 20 with 41 gives 61,
    // the letter "a". Decoding thus never fails on bad digits, and the caller gets no signal.
    EXPECT_EQ(DecodeTexte("A", "zz"), QString(QChar(' ' ^ 'A')));
    EXPECT_EQ(DecodeTexte("", "41g2"), "A ");
    EXPECT_EQ(DecodeTexte("", "414"), "A");
    EXPECT_EQ(DecodeTexte("", "4A4a"), "JJ");
}

TEST(Dossiers, SizeCountsFilesDirectlyInside) {
    QTemporaryDir tmp;
    ecrit(tmp.filePath("a.db"), QByteArray(1000, 'a'));
    ecrit(tmp.filePath(".cache"), QByteArray(24, 'c'));
    ecrit(tmp.filePath("sous/b.db"), QByteArray(500, 'b'));
    // 1000 + 24: the hidden file counts, the 500 bytes in the subfolder don't.
    EXPECT_EQ(TailleFichiersRep(tmp.path()), 1024);
    EXPECT_EQ(TailleFichiersRep(tmp.filePath("absent")), 0);
}

TEST(Dossiers, MoveTreeReplacesFilesAndRemovesSource) {
    QTemporaryDir tmp;
    const QString source = tmp.filePath("src"), destination = tmp.filePath("dst");
    ecrit(source + "/Tables.db", "neuf");
    ecrit(source + "/Etats/a.rpt", "etat");
    ecrit(destination + "/Tables.db", "ancien");
    ecrit(destination + "/autre.txt", "reste");
    // The source merges into an existing destination: files of the same name are replaced, others
    // stay. A final slash on the source makes no difference.
    ASSERT_TRUE(DeplaceRepertoire(source + "/", destination));
    EXPECT_FALSE(QFileInfo::exists(source));
    QFile remplace(destination + "/Tables.db");
    ASSERT_TRUE(remplace.open(QIODevice::ReadOnly));
    EXPECT_EQ(remplace.readAll(), "neuf");
    EXPECT_TRUE(QFileInfo::exists(destination + "/Etats/a.rpt"));
    EXPECT_TRUE(QFileInfo::exists(destination + "/autre.txt"));
}

TEST(Dossiers, MoveIntoItselfIsRefused) {
    QTemporaryDir tmp;
    ecrit(tmp.filePath("src/a.txt"), "a");
    // The refusal must come before anything is created or moved, hence the checks below that the
    // source is whole and no "dedans" folder has appeared.
    EXPECT_FALSE(DeplaceRepertoire(tmp.filePath("src"), tmp.filePath("src/dedans")));
    EXPECT_FALSE(DeplaceRepertoire(tmp.filePath("src"), tmp.filePath("src")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("src/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("src/dedans")));
}

TEST(Dossiers, DeleteTreeKeepsWhatALinkPointsTo) {
    QTemporaryDir tmp;
    ecrit(tmp.filePath("garde/precieux.txt"), "x");
    ecrit(tmp.filePath("arbre/sous/a.txt"), "a");
    // The link lies inside the tree and leads to a folder outside it. Deletion has to remove the
    // link itself without going through it, or the kept file would be lost.
    ASSERT_TRUE(QFile::link(tmp.filePath("garde"), tmp.filePath("arbre/lien")));
    EXPECT_TRUE(SupprimeRepertoire(tmp.filePath("arbre") + "/"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("arbre")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("garde/precieux.txt")));
    // The tree is already gone, and deleting a missing folder reports false.
    EXPECT_FALSE(SupprimeRepertoire(tmp.filePath("arbre")));
}

TEST(SupprimeFichiers, MasksMatchWithoutCase) {
    QTemporaryDir tmp;
    ecrit(tmp.filePath("a.lck"), "");
    ecrit(tmp.filePath("B.LCK"), "");
    ecrit(tmp.filePath("garde.db"), "");
    // A folder whose name fits the mask, to check that only files are deleted.
    ecrit(tmp.filePath("sous.lck/c.txt"), "");
    // False here means that no file matched, which a caller can't take for a plain success.
    EXPECT_FALSE(SupprimeFichiers(tmp.filePath("*.tmp")));
    EXPECT_TRUE(SupprimeFichiers(tmp.filePath("*.lck")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("a.lck")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("B.LCK")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("garde.db")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("sous.lck/c.txt")));
    EXPECT_TRUE(SupprimeFichiers(tmp.filePath("*.*")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("garde.db")));
}
