/*
 * Tests the import of bank statements, from the reading of single amounts and dates to operations
 * written in the register. Files are written to a temporary folder and loaded by
 * w_ChargeImpoperQIF, or by TOFXReader followed by w_ChargeImpoperOFX, into the staging table
 * Impoper, whose rows are compared with expected ones. The fixtures build on each other:
 * SurStaging adds the import module to a dossier, and SurRegistre adds an account, operations and
 * hand-made staged rows. Its tests match the rows with operations, then validate them, which
 * consumes the rows.
 */
#include "ApplicationTest.h"
#include "DossierEcri.h"

#include "LibImpor.h"
#include "data/DmImport.h"
#include "ecri/EcriOper.h"
#include "ofx/OFXReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A staged row as the tests compare it.
struct Ligne {
    // The fields follow the order of the select in Lignes(), and expected rows are written by
    // position, so a change to one must be made in the other.
    QString dt;
    QString sens;
    // Stored without its sign, which goes to sens: "-1.234,56" is staged as "D" and 1234.56.
    double mt;
    QString tiers;
    QString nature;
    QString paimnt;
    QString flag;
    // Compares the amounts exactly, with no tolerance, so an amount that isn't read to the same
    // double as the literal fails.
    bool operator==(const Ligne&) const = default;
};

// GoogleTest finds this overload by the type's namespace and uses it in failure messages instead
// of a dump of bytes.
void PrintTo(const Ligne& l, std::ostream* os) {
    *os << l.dt.toStdString() << " " << l.sens.toStdString() << l.mt << " '" << l.tiers.toStdString() << "' '"
        << l.nature.toStdString() << "' '" << l.paimnt.toStdString() << "' " << l.flag.toStdString();
}

class SurStaging : public SurDossierEcri {
protected:
    // The import module is created after the base has set up its dossier, and TearDown releases it
    // before the dossier goes.
    void SetUp() override {
        ApplicationTest();
        SurDossierEcri::SetUp();
        CreeDmImport();
    }
    void TearDown() override {
        LibereDmImport();
        SurDossierEcri::TearDown();
    }

    // Writes the bytes as given, with no text mode, so line ends and encoding reach the loader
    // untouched. Opening for writing empties a file of the same name, and the file is closed when
    // f leaves scope, before the caller uses the path.
    QString Fichier(const QByteArray& contenu, const QString& nom = QStringLiteral("releve.qif")) {
        const QString chemin = QDir(rep_.path()).filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(contenu);
        return chemin;
    }

    // Loads for account 1 in EUR, with a comma for decimals and a point for thousands unless told
    // otherwise. The result is the number of rows staged, or a negative code when the file is
    // refused.
    int ChargeQIF(const QByteArray& contenu, bool strict = true,
                  const QString& format = QStringLiteral("DD/MM/YYYY"),
                  const QString& decimal = QStringLiteral(","),
                  const QString& milliers = QStringLiteral(".")) {
        return w_ChargeImpoperQIF(Fichier(contenu), QStringLiteral("T"), 1, QStringLiteral("EUR"), format,
                                  decimal, milliers, strict);
    }

    // Codes are handed out in loading order, so sorting by them gives the rows in the order of the
    // file, with those of earlier loads first.
    static std::vector<Ligne> Lignes() {
        db::Query q;
        q.SetDatabaseName(dbnLedgora);
        q.SetSQL({"select dt, sens, mt, tiers, nature, paimnt, flag from impoper order by code"});
        q.Open();
        std::vector<Ligne> lignes;
        for (; !q.Eof(); q.Next())
            lignes.push_back({q.Fields(0).AsDate().toString(Qt::ISODate), q.Fields(1).AsString(),
                              q.Fields(2).AsFloat(), q.Fields(3).AsString(), q.Fields(4).AsString(),
                              q.Fields(5).AsString(), q.Fields(6).AsString()});
        return lignes;
    }

    // Removed from disk with the fixture, so a test can reuse the default file name without
    // meeting a file left by another.
    QTemporaryDir rep_;
};

// The amount grammar, with d the decimal and t the thousands separator.
struct CasMontant {
    const char* texte;
    char16_t d;
    char16_t t;
    const char* attendu; // empty: malformed
};

class MontantTest : public ::testing::TestWithParam<CasMontant> {};

// The expected text still uses the decimal separator of the case: only the thousands separators
// disappear, and a malformed amount gives an empty string.
TEST_P(MontantTest, Normalise) {
    const CasMontant& c = GetParam();
    EXPECT_EQ(w_NormaliseMontantQIF(QString::fromUtf8(c.texte), QChar(c.d), QChar(c.t)),
              QString::fromUtf8(c.attendu))
        << c.texte;
}

// Groups of thousands need three digits: "1 234 567,8" passes and "1 23,8" is refused. A plain
// space and a no-break space stand for each other as thousands separator, but a space is refused
// when the separator is a comma. A sign is kept, and the digits before the decimal may be absent,
// as in "+,5". A sign alone, a second decimal separator, trailing text and digits that aren't
// ASCII are refused.
INSTANTIATE_TEST_SUITE_P(
    Grammaire, MontantTest,
    ::testing::Values(CasMontant{"-1 234,56", u',', u' ', "-1234,56"}, CasMontant{"1234", u',', u' ', "1234"},
                      CasMontant{"12,5 EUR", u',', u' ', ""}, CasMontant{"-1.234,56", u',', u'.', "-1234,56"},
                      // A thousands separator after the decimal separator is refused, not skipped.
                      CasMontant{"-1.234,56", u'.', u',', ""}, CasMontant{"1,234.56", u'.', u',', "1234.56"},
                      CasMontant{"1 234.56", u'.', u',', ""}, CasMontant{"+,5", u',', u' ', "+,5"},
                      CasMontant{"1\u00A0234\u00A0567,8", u',', u' ', "1234567,8"},
                      CasMontant{"1\u00A023,8", u',', u' ', ""},
                      CasMontant{"1\u00A0234", u',', u'\u00A0', "1234"}, CasMontant{"", u',', u' ', ""},
                      CasMontant{"-", u',', u' ', ""}, CasMontant{"12,3,4", u',', u' ', ""},
                      CasMontant{"abc", u',', u' ', ""}, CasMontant{"١٢", u',', u' ', ""}));

struct CasDate {
    const char* texte;
    const char* format;
    QDate attendu; // invalid: refused
};

class DateTest : public ::testing::TestWithParam<CasDate> {};

TEST_P(DateTest, Lit) {
    const CasDate& c = GetParam();
    // value_or turns a refused date into an invalid QDate, which equals the {} written in the
    // cases; one comparison thus covers both outcomes.
    EXPECT_EQ(LitDateImport(QString::fromUtf8(c.texte), QString::fromUtf8(c.format)).value_or(QDate()),
              c.attendu)
        << c.texte << " " << c.format;
}

// The format fixes the order of the parts more than the separators: "1/ 1'00" reads as 1 January
// 2000, and "2024-01-05" is accepted for YYYYMMDD but not for DD/MM/YYYY. Two-digit years fall on
// both sides of the century, 99 giving 1999 and 24 giving 2024. The calendar is checked, so 29
// February passes in 2024 and fails in 2023. A missing part, seven digits for eight, or a trailing
// letter also gives no date.
INSTANTIATE_TEST_SUITE_P(
    Formats, DateTest,
    ::testing::Values(
        CasDate{"31-12-24", "DD-MM-YY", {2024, 12, 31}}, CasDate{"31-12-2024", "DD-MM-YYYY", {2024, 12, 31}},
        CasDate{"1/2/99", "DD/MM/YY", {1999, 2, 1}}, CasDate{"01/02/2024", "DD/MM/YYYY", {2024, 2, 1}},
        CasDate{"20240229", "YYYYMMDD", {2024, 2, 29}}, CasDate{"240301", "YYMMDD", {2024, 3, 1}},
        CasDate{"12-31-24", "MM-DD-YY", {2024, 12, 31}}, CasDate{"12-31-2024", "MM-DD-YYYY", {2024, 12, 31}},
        CasDate{"1/ 1'00", "MM/DD/YY", {2000, 1, 1}}, CasDate{"02/28/2023", "MM/DD/YYYY", {2023, 2, 28}},
        CasDate{"30/02/2024", "DD/MM/YYYY", {}}, CasDate{"20230229", "YYYYMMDD", {}},
        CasDate{"2024-01-05", "DD/MM/YYYY", {}}, CasDate{"", "DD/MM/YYYY", {}},
        CasDate{"1/2", "DD/MM/YYYY", {}}, CasDate{"01/02/2024x", "DD/MM/YYYY", {}},
        CasDate{"2024015", "YYYYMMDD", {}}, CasDate{"2024-01-05", "YYYYMMDD", {2024, 1, 5}},
        CasDate{"13/13/2024", "MM/DD/YYYY", {}}));

// QIF files: what each stages and returns.
struct CasQIF {
    const char* nom;
    QByteArray contenu;
    bool strict;
    // The number of rows staged, 0 included, or a negative code when the load is refused; in that
    // case lignes is empty.
    int resultat;
    std::vector<Ligne> lignes;
    const char* message; // start of the box shown
};

void PrintTo(const CasQIF& c, std::ostream* os) {
    *os << c.nom;
}

// SurStaging already derives from the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in that base a second time.
class QIFTest : public SurStaging, public ::testing::WithParamInterface<CasQIF> {};

TEST_P(QIFTest, Charge) {
    const CasQIF& c = GetParam();
    EXPECT_EQ(ChargeQIF(c.contenu, c.strict), c.resultat);
    EXPECT_EQ(Lignes(), c.lignes);
    // An ASSERT and not an EXPECT, because the next line reads element 0 and needs the list to
    // hold it. It also requires that a load shows one box, whether it succeeds or not.
    ASSERT_EQ(avertissements_.size(), 1) << avertissements_.join(u'|').toStdString();
    EXPECT_TRUE(avertissements_.at(0).startsWith(QString::fromUtf8(c.message)))
        << avertissements_.at(0).toStdString();
}

// The first transaction fills the fields that are staged, the second has only a date and an
// amount, to show that texts are not carried over from one to the next.
const QByteArray kDeux = "!Type:Bank\r\nD05/03/2024\r\nT-1.234,56\r\nPÉpicerie\r\nMCourses\r\nN12\r\n^\r\n"
                         "D06/03/2024\r\nT10\r\n^\r\n";

// Bytes that aren't valid UTF-8 are read as Windows-1252: a lone C9 gives "É" and 80 gives "€".
// The closing "^" is what stages a transaction, so one left open at the end of the file is dropped
// without an error. A missing header is refused in strict mode only. In the case of the cut texts,
// 79 letters, an "é" and a "z" make 81 characters and keep 80, the two-byte "é" staying whole,
// while a number of 25 digits keeps 20.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, QIFTest,
    ::testing::Values(
        CasQIF{"crlf",
               kDeux,
               true,
               2,
               {{"2024-03-05", "D", 1234.56, "Épicerie", "Courses", "12", "D"},
                {"2024-03-06", "C", 10, "", "", "", "D"}},
               "Importation des opérations bancaires terminée avec succès.\r\n2 opérations chargées."},
        CasQIF{"lf seul",
               QByteArray(kDeux).replace("\r\n", "\n"),
               true,
               2,
               {{"2024-03-05", "D", 1234.56, "Épicerie", "Courses", "12", "D"},
                {"2024-03-06", "C", 10, "", "", "", "D"}},
               "Importation"},
        CasQIF{"windows-1252",
               "!Type:Bank\r\nD05/03/2024\r\nT1\r\nP\xC9picerie \x80\r\n^\r\n",
               true,
               1,
               {{"2024-03-05", "C", 1, "Épicerie €", "", "", "D"}},
               "Importation"},
        CasQIF{"lignes avant l'entête",
               "Relevé\r\n!Type:CCard\r\nD05/03/2024\r\nT1\r\n^\r\n",
               true,
               1,
               {{"2024-03-05", "C", 1, "", "", "", "D"}},
               "Importation"},
        CasQIF{"sans entête, strict", "D05/03/2024\r\nT1\r\n^\r\n", true, -5, {}, "Le format du fichier QIF"},
        CasQIF{"sans entête, non strict",
               "D05/03/2024\r\nT1\r\n^\r\n",
               false,
               1,
               {{"2024-03-05", "C", 1, "", "", "", "D"}},
               "Importation"},
        CasQIF{"entête seule", "!Type:Bank\r\n", true, 0, {}, "Aucune opération bancaire chargée."},
        CasQIF{"sans ^ final", "!Type:Bank\r\nD05/03/2024\r\nT1\r\n", true, 0, {}, "Aucune opération"},
        // Without D and T lines: today's date, amount 0 as a credit; lower-case codes are ignored.
        CasQIF{"sans date ni montant, codes minuscules",
               "!Type:Bank\r\nd01/01/2024\r\nt-5\r\nPX\r\n^\r\n",
               true,
               1,
               {{"2024-05-15", "C", 0, "X", "", "", "D"}},
               "Importation"},
        CasQIF{"date fausse", "!Type:Bank\r\nD31/02/2024\r\n^\r\n", true, -4, {}, "Date incorrecte ligne 2 "},
        // Lists that are not operations give no row.
        CasQIF{
            "listes ignorées",
            "!Type:Cat\r\nNAlimentation\r\nE\r\n^\r\n!Account\r\nNCompte\r\nTBank\r\n^\r\n!Type:Memorized\r\n"
            "T-3\r\nPAbonnement\r\n^\r\n!Type:Bank\r\nD05/03/2024\r\nT2\r\n^\r\n!Type:Invst\r\nD05/03/"
            "2024\r\n"
            "T100\r\n^\r\n!Type:Oth A\r\nD06/03/2024\r\nT3\r\n^\r\n",
            true,
            2,
            {{"2024-03-05", "C", 2, "", "", "", "D"}, {"2024-03-06", "C", 3, "", "", "", "D"}},
            "Importation"},
        // A split transaction stages one row of its total: the split lines (S, E, $, %) are passed
        // over, a malformed split amount included, and the split memo leaves the label alone.
        CasQIF{"ventilation",
               "!Type:Bank\r\nD05/03/2024\r\nT-100,00\r\nPMarché\r\nMCourses\r\nSAlimentation\r\n"
               "EFruits\r\n$-60,00\r\n%60\r\nSMaison\r\nEBalai\r\n$quarante\r\n^\r\n",
               true,
               1,
               {{"2024-03-05", "D", 100, "Marché", "Courses", "", "D"}},
               "Importation"},
        // Texts longer than their fields are cut between two characters.
        CasQIF{"textes coupés",
               "!Type:Bank\r\nD05/03/2024\r\nP" + QByteArray(79, 'a') + "\xC3\xA9z\r\nN" +
                   QByteArray(25, '1') + "\r\n^\r\n",
               true,
               1,
               {{"2024-03-05", "C", 0, QString(79, u'a') + u'é', "", QString(20, u'1'), "D"}},
               "Importation"}));

// An amount error on line 12 of a file with CR, LF and CR-LF line ends: result -14, nothing staged,
// rows of an earlier load untouched.
TEST_F(SurStaging, UneErreurAnnuleLeChargementEntier) {
    // Gives the table a row of its own before the faulty load, to tell "nothing added" from
    // "everything removed".
    ASSERT_EQ(ChargeQIF("!Type:Bank\r\nD01/03/2024\r\nT5\r\n^\r\n"), 1);
    const QByteArray fautif = "!Type:Bank\nD05/03/2024\rT1\r\n^\n\nD06/03/2024\r\nT2\n^\r\nD07/03/2024\r"
                              "T3\r\n^\nT4,000.5\r\n^\r\n";
    EXPECT_EQ(ChargeQIF(fautif), -14);
    EXPECT_EQ(Lignes(), (std::vector<Ligne>{{"2024-03-01", "C", 5, "", "", "", "D"}}));
    EXPECT_TRUE(avertissements_.last().startsWith(
        QStringLiteral("Montant incorrect ligne 12 du fichier importé.\r\r\n"
                       "Montant lu: '4,000.5'\r\r\nChangez le caractère "
                       "décimal sélectionné")))
        << avertissements_.last().toStdString();
}

// A load that died midway left "*" rows: the next one removes them first; each load's codes follow.
TEST_F(SurStaging, LesRestesDUnChargementInterrompuDisparaissent) {
    // Builds by hand what an interrupted load leaves: a row whose flag is still "*", where a
    // finished load has "D".
    TableImpoper& t = dmImport->tImpoper;
    t.Append();
    t.Code->SetAsInteger(w_NouvCodeImpoper(-1));
    t.Flag->SetAsString(QStringLiteral("*"));
    t.Post();
    ASSERT_EQ(ChargeQIF(kDeux), 2);
    EXPECT_EQ(Lignes().size(), 2u);
    // The leftover row took code 1 and the load took 2 and 3. Removing the leftover doesn't free
    // its number, so the next code is 4.
    EXPECT_EQ(w_NouvCodeImpoper(-1), 4);
}

// A transaction that cannot be written is named by its ordinal and line; nothing of the load stays.
TEST_F(SurStaging, UneTransactionNonEnregistrableEstNommee) {
    ASSERT_EQ(ChargeQIF("!Type:Bank\r\nD01/03/2024\r\nT1\r\n^\r\nD02/03/2024\r\nT2\r\n^\r\nD03/03/2024\r\n"
                        "T3\r\n^\r\n"),
              3);
    // The next codes are 2 (free again) then 3 (taken): the second transaction cannot be written.
    dmImport->tImpoper.GetDatabase().ExecSQL(QStringLiteral("delete from Impoper where Code = 2"));
    // With 1 as argument the numbering restarts so that the next code is 2; the -1 passed
    // elsewhere just asks for the next code.
    w_NouvCodeImpoper(1);
    // Removes the success message of the first load, so that the failure is the only box counted
    // below.
    avertissements_.clear();
    // The first transaction takes the free code 2 and is written; the second gets 3, which a row
    // already holds, and fails. The line named, 7, is that of its closing "^".
    EXPECT_EQ(ChargeQIF("!Type:Bank\r\nD05/03/2024\r\nT4\r\n^\r\nD06/03/2024\r\nT5\r\n^\r\n"),
              kQifErreurEcriture);
    ASSERT_EQ(avertissements_.size(), 1);
    EXPECT_EQ(avertissements_.at(0),
              "Erreur lors de l'enregistrement de la transaction 2, ligne 7 du fichier");
    // Code 2 is absent again: the transaction that had been written was taken back with the failed
    // one.
    EXPECT_EQ(Lignes(), (std::vector<Ligne>{{"2024-03-01", "C", 1, "", "", "", "D"},
                                            {"2024-03-03", "C", 3, "", "", "", "D"}}));
}

TEST_F(SurStaging, FichierIntrouvable) {
    // A file that can't be opened has its own result, -1, and stages nothing; the box starts with
    // a text that goes on to name the file.
    EXPECT_EQ(w_ChargeImpoperQIF(QDir(rep_.path()).filePath("absent.qif"), "T", 1, "EUR", "DD/MM/YYYY", ",",
                                 "", true),
              -1);
    EXPECT_TRUE(
        avertissements_.at(0).startsWith(QStringLiteral("Impossible d'accéder ou d'ouvrir le fichier '")));
}

// OFX: an SGML file in Windows-1252 with two accounts and time-zone offsets on its dates.
const QByteArray kOfxSgml =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>"
    "0"
    "<SEVERITY>INFO</STATUS><DTSERVER>20240310<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>"
    "<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM>"
    "<BANKID>30004<BRANCHID>00123<ACCTID>0001234567<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>"
    "<DTSTART>20240301<DTEND>20240310"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305000000[-5:EST]<TRNAMT>-12,50<FITID>1<CHECKNUM>0012345<NAME>"
    "Caf\xE9 &amp; Cie"
    "<MEMO>Paiement</STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240306235959.000[+14]<TRNAMT>100.00<FITID>2<NAME>Salaire</STMTTRN>"
    "</BANKTRANLIST></STMTRS></STMTTRNRS><STMTTRNRS><TRNUID>2<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>"
    "<CURDEF>USD<BANKACCTFROM><BANKID>30004<BRANCHID>00123<ACCTID>0007654321<ACCTTYPE>SAVINGS</BANKACCTFROM>"
    "<BANKTRANLIST><DTSTART>20240301<DTEND>20240310<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240307<TRNAMT>-1"
    "<FITID>3<NAME>Frais</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// The OFX 2 form: XML with closed tags, in UTF-8, for a card statement whose account has a number
// but no bank or branch. The cheque number has 24 digits, more than the field keeps.
const QByteArray kOfxXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
    "OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO"
    "</SEVERITY></STATUS><DTSERVER>20240310</DTSERVER><LANGUAGE>FRA</LANGUAGE></SONRS></SIGNONMSGSRSV1>"
    "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY>"
    "</STATUS><CCSTMTRS><CURDEF>EUR</CURDEF><CCACCTFROM><ACCTID>4970</ACCTID></CCACCTFROM><BANKTRANLIST>"
    "<DTSTART>20240301</DTSTART><DTEND>20240310</DTEND><STMTTRN><TRNTYPE>DEBIT</TRNTYPE>"
    "<DTPOSTED>20240308120000</DTPOSTED><TRNAMT>-45.10</TRNAMT><FITID>9</"
    "FITID><CHECKNUM>123456789012345678901234</CHECKNUM><NAME>Librairie Été</NAME>"
    "</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n";

// The dates carry the offsets -5 and +14 and are staged as the days written, 5 and 6 March, with
// no conversion. Amounts are read with either decimal mark, "-12,50" as well as "100.00".
TEST_F(SurStaging, OFXDeuxComptesDatesTellesQuEcrites) {
    ofx::TOFXReader lecteur;
    lecteur.SetFileName(Fichier(kOfxSgml, QStringLiteral("releve.ofx")));
    ASSERT_TRUE(lecteur.Execute()) << lecteur.GetOFXErrorMsg().toStdString();
    ASSERT_EQ(lecteur.GetAccountCount(), 2);
    // A reference into the reader, so lecteur has to outlive its use.
    const ofx::TOFXAccount& courant = lecteur.GetAccountByIndex(0);
    // Bank, branch and account number are kept as text: read as numbers, they would lose their
    // leading zeros.
    EXPECT_EQ(courant.CodeBanque, "30004");
    EXPECT_EQ(courant.CodeGuichet, "00123");
    EXPECT_EQ(courant.NumCompte, "0001234567");
    EXPECT_EQ(w_ChargeImpoperOFX("T", 1, courant), 2);
    // The second account is loaded by a call of its own and its rows are added after those of the
    // first, which is why three rows are compared at the end.
    EXPECT_EQ(w_ChargeImpoperOFX("T", 2, lecteur.GetAccountByIndex(1)), 1);
    // The name comes out with its Windows-1252 "é" and with "&amp;" decoded, and the cheque number
    // 0012345 keeps its zeros.
    EXPECT_EQ(Lignes(),
              (std::vector<Ligne>{{"2024-03-05", "D", 12.5, "Café & Cie", "Paiement", "0012345", "D"},
                                  {"2024-03-06", "C", 100, "Salaire", "", "", "D"},
                                  {"2024-03-07", "D", 1, "Frais", "", "", "D"}}));
}

TEST_F(SurStaging, OFX2XmlCarte) {
    ofx::TOFXReader lecteur;
    lecteur.SetFileName(Fichier(kOfxXml, QStringLiteral("releve.ofx")));
    ASSERT_TRUE(lecteur.Execute()) << lecteur.GetOFXErrorMsg().toStdString();
    ASSERT_EQ(lecteur.GetAccountCount(), 1);
    EXPECT_EQ(lecteur.GetAccountByIndex(0).NumCompte, "4970");
    EXPECT_EQ(w_ChargeImpoperOFX("S", 1, lecteur.GetAccountByIndex(0)), 1);
    // The cheque number is cut to its first 20 digits, like the number line of a QIF file.
    EXPECT_EQ(Lignes(), (std::vector<Ligne>{
                            {"2024-03-08", "D", 45.1, "Librairie Été", "", "12345678901234567890", "D"}}));
}

// A file with one bad date or amount is refused whole, with the value named.
TEST_F(SurStaging, OFXRefuseDateOuMontantFaux) {
    // Each pair replaces a piece of kOfxSgml with a faulty one: 31 February, an empty date, an
    // amount with the letter O in place of a zero, and an empty amount. The text replaced must
    // match the sample exactly; otherwise the file stays valid and the test fails on Execute.
    const std::vector<std::pair<QByteArray, QByteArray>> fautes{
        {"<DTPOSTED>20240306235959.000[+14]", "<DTPOSTED>20240231"},
        {"<DTPOSTED>20240306235959.000[+14]", "<DTPOSTED>"},
        {"<TRNAMT>100.00", "<TRNAMT>1O0.00"},
        {"<TRNAMT>100.00", "<TRNAMT>"}};
    for (const auto& [avant, apres] : fautes) {
        ofx::TOFXReader lecteur;
        lecteur.SetFileName(Fichier(QByteArray(kOfxSgml).replace(avant, apres), QStringLiteral("faux.ofx")));
        EXPECT_FALSE(lecteur.Execute()) << apres.toStdString();
        EXPECT_TRUE(lecteur.GetOFXErrorMsg().contains(QStringLiteral("incorrect")))
            << lecteur.GetOFXErrorMsg().toStdString();
        // The second account has no fault, yet it must not be delivered either: one bad value
        // empties the whole result.
        EXPECT_EQ(lecteur.GetAccountCount(), 0);
    }
}

// The outside sample files: each loads whole or is refused with a message and nothing staged.
TEST_F(SurStaging, FichiersExterieurs) {
    // The environment variable takes precedence over the folder fixed when the tests were built;
    // without such a folder the test is skipped rather than failed.
    const QString racine = qEnvironmentVariable("LEDGORA_SAMPLES", QStringLiteral(LEDGORA_SAMPLES_DIR));
    if (!QDir(racine).exists())
        GTEST_SKIP() << "no sample folder " << racine.toStdString();
    QDirIterator it(racine, QDir::Files, QDirIterator::Subdirectories);
    QStringList fichiers;
    while (it.hasNext())
        fichiers << it.next();
    // QDirIterator promises no order, so the paths are sorted to make the printed report
    // comparable from one run to the next.
    fichiers.sort();
    for (const QString& chemin : fichiers) {
        const QString suffixe = QFileInfo(chemin).suffix().toLower();
        // Read-me and licence texts lie among the samples and are no statements.
        if (suffixe == "md" || QFileInfo(chemin).baseName() == "LICENSE" ||
            QFileInfo(chemin).baseName() == "COPYING")
            continue;
        avertissements_.clear();
        // Rows pile up from one file to the next, so each file is judged by the difference between
        // the table before and after it.
        const std::vector<Ligne> avant = Lignes();
        QString bilan;
        int resultat = 0;
        if (suffixe == "qif" || suffixe == "txt") {
            // As a user would: the date formats in turn until the dates read.
            for (const char* format : {"DD/MM/YYYY", "MM/DD/YY", "YYYYMMDD"}) {
                // Cleared at each attempt so that the summary comes from the format just tried and
                // not from an earlier refusal.
                avertissements_.clear();
                resultat = w_ChargeImpoperQIF(chemin, "T", 1, "EUR", format, ".", ",", false);
                bilan = QStringLiteral("%1: %2").arg(format, avertissements_.value(0).section(u'\r', 0, 0));
                // -4 is the result for a date that can't be read, the one case where another
                // format may help. Any other result, success included, ends the attempts, and if
                // the last format fails too, the -4 stands.
                if (resultat != -4)
                    break;
            }
        } else {
            ofx::TOFXReader lecteur;
            lecteur.SetFileName(chemin);
            if (!lecteur.Execute()) {
                resultat = -1;
                // Keeps what follows the first " : " of the message. Without that mark the summary
                // would be empty and be replaced further down by the number of accounts.
                bilan = lecteur.GetOFXErrorMsg().section(QStringLiteral(" : "), 1);
            }
            for (int i = 0; i < lecteur.GetAccountCount(); ++i) {
                const int n = w_ChargeImpoperOFX("T", 1, lecteur.GetAccountByIndex(i));
                ASSERT_GE(n, 0) << chemin.toStdString();
                resultat += n;
            }
            if (bilan.isEmpty())
                bilan = QStringLiteral("%1 compte(s)").arg(lecteur.GetAccountCount());
        }
        const std::vector<Ligne> apres = Lignes();
        // A refusal must leave the very same rows, whereas a success must add as many as the
        // result says, the accounts of an OFX file being summed.
        if (resultat < 0)
            EXPECT_EQ(apres, avant) << chemin.toStdString();
        else
            EXPECT_EQ(apres.size(), avant.size() + static_cast<size_t>(resultat)) << chemin.toStdString();
        EXPECT_FALSE(bilan.isEmpty()) << chemin.toStdString();
        // Prints one line per file, so that a run also shows which samples were refused and why.
        std::printf("%-55s %5d  %s\n", qPrintable(QDir(racine).relativeFilePath(chemin)), resultat,
                    qPrintable(bilan));
    }
}

// Matching and validation against the register, tolerance 5 days.
class SurRegistre : public SurStaging {
protected:
    void SetUp() override {
        SurStaging::SetUp();
        // The number of days allowed between a staged row and an operation, on either side; the
        // cases of CandidatTest are built around it.
        dmDossier->Prefs->Telematique.EcartDt = 5;
        cpte_ = Compte("EUR", 1000);
    }

    // Oper fills in the usual fields, so the date is set after it and before saving. The code is
    // read once Enregistre has run.
    static int Operation(int cpte, const QDate& dt, const QString& sens, double mt,
                         const QString& etat = "E") {
        TEcriOper oper;
        Oper(oper, cpte, sens, mt, etat);
        oper.Dt = dt;
        oper.Enregistre();
        return oper.Code;
    }

    // Writes a staged row directly, without a file. The defaults leave it as a load would, with
    // the flag "D", and an Ecri of 0 means that no operation is matched.
    static int Stage(int cpte, const QDate& dt, const QString& sens, double mt, const QString& devise = "EUR",
                     const QString& flag = "D", const QString& typimport = "T") {
        TableImpoper& t = dmImport->tImpoper;
        t.Append();
        const int code = w_NouvCodeImpoper(-1);
        t.Code->SetAsInteger(code);
        t.Typimport->SetAsString(typimport);
        t.Cpte->SetAsInteger(cpte);
        t.Dt->SetAsDate(dt);
        t.Type->SetAsString("N");
        t.Etat->SetAsString("E");
        t.Genre->SetAsString("O");
        t.Devise->SetAsString(devise);
        t.Sens->SetAsString(sens);
        t.Mt->SetAsFloat(mt);
        t.Flag->SetAsString(flag);
        t.Ecri->SetAsInteger(0);
        t.Post();
        return code;
    }

    // Flag and Ecri of a staged row; "" when it is gone.
    static std::pair<QString, int> Etat(int code) {
        // The base class is named because SurStaging declares a Lignes of its own, without
        // parameters, which hides this one.
        const QList<QVariantList> l =
            SurDossierEcri::Lignes("select flag, ecri from impoper where code = :p0", {code});
        // Validation deletes the rows it has dealt with, so a missing row is an expected answer
        // and reads as an empty flag with 0.
        return l.isEmpty() ? std::pair(QString(), 0) : std::pair(l[0][0].toString(), l[0][1].toInt());
    }

    // The rows of a statement as text: values by spaces, rows by "|", Null as "-".
    static QString Texte(const QString& sql, const QVariantList& params = {}) {
        // Turns a result into one string, for example "E C 20 2024-05-15", so that a Null date,
        // written "-", can be told apart from a real one in a single comparison.
        QStringList lignes;
        for (const QVariantList& l : SurDossierEcri::Lignes(sql, params)) {
            QStringList valeurs;
            for (const QVariant& v : l)
                valeurs << (v.isNull()                       ? QStringLiteral("-")
                            : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                             : v.toString());
            lignes << valeurs.join(u' ');
        }
        return lignes.join(u'|');
    }

    int cpte_ = 0;
};

struct CasCandidat {
    const char* nom;
    QDate dtOper;
    const char* sensOper;
    double mtOper;
    const char* deviseLigne;
    bool rapproche;
    // Last, and with a default value, so that cases which don't care about the amount of the row
    // can leave it out.
    double mtLigne = 50;
};

void PrintTo(const CasCandidat& c, std::ostream* os) {
    *os << c.nom;
}

class CandidatTest : public SurRegistre, public ::testing::WithParamInterface<CasCandidat> {};

// The same rules whether one row is matched on request or the whole account at once.
TEST_P(CandidatTest, Rapproche) {
    const CasCandidat& c = GetParam();
    const int oper = Operation(cpte_, c.dtOper, c.sensOper, c.mtOper);
    const int ligne = Stage(cpte_, {2024, 3, 10}, "D", c.mtLigne, c.deviseLigne);
    // A match gives the flag "R" with the code of the operation; a row without a candidate gets
    // "S" with 0, which leaves validation to create an operation.
    const auto attendu = c.rapproche ? std::pair(QString("R"), oper) : std::pair(QString("S"), 0);
    w_RechCorrespImpoper(ligne);
    EXPECT_EQ(Etat(ligne), attendu);
    // Runs on a row that already has its answer: the row must be able to find again the operation
    // it holds and end with the same result.
    w_RapprocheImpoperCpte(cpte_);
    EXPECT_EQ(Etat(ligne), attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CandidatTest,
    ::testing::Values(
        CasCandidat{"le 5", {2024, 3, 5}, "D", 50, "EUR", true},
        CasCandidat{"le 15", {2024, 3, 15}, "D", 50, "EUR", true},
        CasCandidat{"le 16", {2024, 3, 16}, "D", 50, "EUR", false},
        CasCandidat{"le 4", {2024, 3, 4}, "D", 50, "EUR", false},
        CasCandidat{"autre sens", {2024, 3, 10}, "C", 50, "EUR", false},
        CasCandidat{"moins d'une demi-unité", {2024, 3, 10}, "D", 50.004, "EUR", true},
        CasCandidat{"une demi-unité", {2024, 3, 10}, "D", 50.005, "EUR", false},
        CasCandidat{"un centime", {2024, 3, 10}, "D", 49.99, "EUR", false},
        CasCandidat{"autre devise", {2024, 3, 10}, "D", 50, "USD", false},
        CasCandidat{"centime arrondi au-dessus", {2024, 3, 10}, "D", 50.0051, "EUR", true, 50.004},
        CasCandidat{"centime arrondi au-dessous", {2024, 3, 10}, "D", 50.0049, "EUR", true, 50.006}));

TEST_F(SurRegistre, LeMemeJourPasseAvantLePlusPetitCode) {
    // This operation is within the tolerance and has the smaller code, so it would win if the
    // codes decided before the dates.
    Operation(cpte_, {2024, 3, 8}, "D", 50);
    const int memeJour = Operation(cpte_, {2024, 3, 10}, "D", 50);
    const int ligne = Stage(cpte_, {2024, 3, 10}, "D", 50);
    w_RechCorrespImpoper(ligne);
    EXPECT_EQ(Etat(ligne), std::pair(QString("R"), memeJour));
    w_RapprocheImpoperCpte(cpte_);
    EXPECT_EQ(Etat(ligne), std::pair(QString("R"), memeJour));
}

// Two rows for one candidate: the earlier in date order wins; a pending row is left alone.
TEST_F(SurRegistre, UneOperationNeRepondQuAUneLigne) {
    const int oper = Operation(cpte_, {2024, 3, 10}, "D", 50);
    // Staged before the other row although dated a day later, so its smaller code would give it
    // the operation if rows were taken by code.
    const int seconde = Stage(cpte_, {2024, 3, 11}, "D", 50);
    const int premiere = Stage(cpte_, {2024, 3, 10}, "D", 50);
    // Dated before both, it would come first if the matching of a whole account took rows with the
    // flag "N".
    const int enAttente = Stage(cpte_, {2024, 3, 9}, "D", 50, "EUR", "N");
    w_RapprocheImpoperCpte(cpte_);
    EXPECT_EQ(Etat(premiere), std::pair(QString("R"), oper));
    EXPECT_EQ(Etat(seconde), std::pair(QString("S"), 0));
    EXPECT_EQ(Etat(enAttente), std::pair(QString("N"), 0));
    // Matching on request takes a pending row too.
    w_RechCorrespImpoper(enAttente);
    // It finds nothing because the operation is already held by another row; it therefore ends as
    // "S" and loses its pending state.
    EXPECT_EQ(Etat(enAttente), std::pair(QString("S"), 0));
}

TEST_F(SurRegistre, LaValidationReconcilieEtCree) {
    // An operation in state "A" is still a candidate; validation has to bring it back to "E" and
    // stamp its date.
    const int annulee = Operation(cpte_, {2024, 3, 10}, "D", 50, "A");
    const int rapprochee = Stage(cpte_, {2024, 3, 10}, "D", 50);
    const int nouvelle = Stage(cpte_, {2024, 3, 12}, "C", 20);
    const int enAttente = Stage(cpte_, {2024, 3, 12}, "C", 30, "EUR", "N");
    w_RapprocheImpoperCpte(cpte_);
    // Counts the rows dealt with: one attached to its operation and one turned into a new
    // operation. The pending row is not counted and stays in the table.
    EXPECT_EQ(w_ValideRapprImpoper(cpte_), 2);
    EXPECT_EQ(Etat(rapprochee).first, "");
    EXPECT_EQ(Etat(nouvelle).first, "");
    EXPECT_EQ(Etat(enAttente).first, "N");
    const TEcriOper relue(annulee);
    EXPECT_EQ(relue.Etat, "E");
    EXPECT_EQ(relue.Dtpoint, kAujourdhui);
    // Leaving out the matched operation, one other remains: the credit of 20 created from its row,
    // and stamped with today's date as well.
    EXPECT_EQ(Texte("select etat, sens, mt, dtpoint from ecri where code <> :p0", {annulee}),
              "E C 20 2024-05-15");
    // 1000 less the 50 now in effect plus the 20 created gives 970; the pending 30 has no part in
    // it.
    EXPECT_EQ(SoldesCpte(cpte_), (Soldes{970, 970, 970, 2}));
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(SurRegistre, UnVirementNeSePointeQueDeSonCote) {
    const int autre = Compte("EUR", 0);
    TEcriOper vir;
    Virement(vir, cpte_, autre, 50);
    vir.Dt = QDate(2024, 3, 10);
    vir.Enregistre();
    // The row concerns the debited account, so it can match only that side of the transfer.
    const int ligne = Stage(cpte_, {2024, 3, 10}, "D", 50);
    w_RapprocheImpoperCpte(cpte_);
    ASSERT_EQ(Etat(ligne).first, "R");
    EXPECT_EQ(w_ValideRapprImpoper(cpte_), 1);
    // The transfer has a row in each account. The date goes to the one whose statement was
    // imported, and the other keeps a Null date, written "-".
    EXPECT_EQ(Texte("select cpte, dtpoint from ecri order by cpte"),
              QStringLiteral("%1 2024-05-15|%2 -").arg(cpte_).arg(autre));
}

// The matched operation was deleted after matching: the row is matched again, the user told.
TEST_F(SurRegistre, UneOperationSupprimeeEstRapprocheeANouveau) {
    const int supprimee = Operation(cpte_, {2024, 3, 10}, "D", 50);
    const int ligne = Stage(cpte_, {2024, 3, 10}, "D", 50);
    w_RapprocheImpoperCpte(cpte_);
    // Created after the matching, so the staged row still points to the operation deleted on the
    // next line. This one is a day off, within the tolerance, and can take its place during
    // validation.
    const int remplacante = Operation(cpte_, {2024, 3, 11}, "D", 50);
    TEcriOper(supprimee).Supprime();
    avertissements_.clear();
    // The row is matched again inside this call and counted as usual; deleting its operation costs
    // the user a warning, not the row.
    EXPECT_EQ(w_ValideRapprImpoper(cpte_), 1);
    EXPECT_EQ(Texte("select code, dtpoint from ecri"), QStringLiteral("%1 2024-05-15").arg(remplacante));
    EXPECT_EQ(Etat(ligne).first, "");
    ASSERT_EQ(avertissements_.size(), 1);
    EXPECT_TRUE(avertissements_[0].startsWith("1 opération(s) rapprochée(s) avaient été supprimées"));
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(SurRegistre, ImportDirect) {
    // Loaded under the type "S" for the account itself, then validated by w_ValideImportDirect
    // with no matching in between.
    ASSERT_EQ(w_ChargeImpoperQIF(
                  Fichier("!Type:Bank\nD01/03/2024\nT-1\n^\nD02/03/2024\nT-2\n^\nD03/03/2024\nT3\n^\n"), "S",
                  cpte_, "EUR", "DD/MM/YYYY", ",", ".", true),
              3);
    EXPECT_EQ(w_ValideImportDirect(cpte_), 3);
    EXPECT_EQ(Nombre("Impoper"), 0);
    // Each row becomes an operation with no stamped date, unlike w_ValideRapprImpoper, which dates
    // those it creates. The flow with matching can therefore still find them unstamped.
    EXPECT_EQ(Texte("select dt, etat, sens, mt, dtpoint from ecri order by dt"),
              "2024-03-01 E D 1 -|2024-03-02 E D 2 -|2024-03-03 E C 3 -");
}

} // namespace
