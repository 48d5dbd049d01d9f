/*
 * Checks that report criteria survive a trip through an INI definition file and that the SQL
 * clauses built from them keep the right rows. The fixture fills an open dossier with accounts and
 * third parties, writes raw definition files into a temporary folder, and runs a clause against
 * the operations table. Loading depends on the dossier as well as on the file, because codes and
 * currencies are checked against its tables. A clause returns SQL text and fills a parameter list
 * at the same time, so the two must be used together.
 */
#include "DossierEtats.h"

#include "EtatCriteres.h"
#include "base/Errors.h"
#include "db/Query.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class CriteresTest : public SurDossierEtats {
protected:
    // The base set-up opens the dossier and must come first. Accounts 2 and 10 and third parties 4
    // and 5 are the codes a load can keep; account 3 and third party 77, which some tests name, do
    // not exist.
    void SetUp() override {
        SurDossierEtats::SetUp();
        AjouteCompte(2, QStringLiteral("Courant"), 0, 0);
        AjouteCompte(10, QStringLiteral("Livret"), 0, 0);
        Ajoute(QStringLiteral("Tiers"), QStringLiteral("Code;Lib"),
               {4, QStringLiteral("Boulangerie d'Étienne")});
        Ajoute(QStringLiteral("Tiers"), QStringLiteral("Code;Lib"), {5, QStringLiteral("Garage")});
    }

    QString Fichier(const QString& nom) const { return dir_.filePath(nom); }

    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves this helper, not the
    // calling test. The file is closed when f goes out of scope, so the bytes are on disk before
    // the caller reads them.
    static void Ecrit(const QString& fichier, const QByteArray& texte) {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    }

    // The natures of the operations that the clause keeps, in code order.
    static QStringList Selection(const std::function<QString(TParametres&)>& clause) {
        // Each run starts with an empty list, so parameters from an earlier clause cannot mix with
        // the new ones.
        TParametres parametres;
        db::Query q;
        q.SetDatabaseName(dbnLedgora);
        // Calling clause here also fills parametres, so LieParametres has to come after this
        // statement. The text is glued on after an existing condition: it must be empty or bring
        // its own "and".
        q.SetSQL({QStringLiteral("select e.nature from ecri e where e.genre = 'O'") + clause(parametres),
                  QStringLiteral("order by e.code")});
        LieParametres(q, parametres);
        q.Open();
        QStringList natures;
        for (q.First(); !q.Eof(); q.Next())
            natures << q.FieldByName(QStringLiteral("nature")).AsString();
        return natures;
    }

    // The sign of the amount sets the direction: negative gives D, zero or more gives C. The code
    // is also the day in January 2024, so it must lie between 1 and 31, and date order equals code
    // order.
    static void AjouteOper(int code, const QString& nature, double mtdvd,
                           const QString& etat = QStringLiteral("E"), const QString& tiers = QString(),
                           const QVariant& dtpoint = QVariant()) {
        Ajoute(QStringLiteral("Ecri"), QStringLiteral("Code;Genre;Etat;Sens;Mtdvd;Nature;Tiers;Dt;Dtpoint"),
               {code, QStringLiteral("O"), etat, mtdvd < 0 ? QStringLiteral("D") : QStringLiteral("C"), mtdvd,
                nature, tiers, QDate(2024, 1, code), dtpoint});
    }

    QTemporaryDir dir_;
};

TEST_F(CriteresTest, RoundTripKeepsAccentsCommasAndOtherKeys) {
    const QString fichier = Fichier(QStringLiteral("Etat.rpt"));
    // The lone byte E9 is "é" in Windows-1252 and is not valid UTF-8 before a plain letter. The
    // save must keep that encoding as well as the keys it does not know.
    Ecrit(fichier,
          QByteArray("[Specifications]\r\nCategorie=D\xe9penses\r\nAutre=gard\xe9\r\n[DetailFiltre]\r\n"
                     "Inconnue=1\r\n[Comptes]\r\nCompte7=99\r\n"));
    TEtatCriteres c;
    c.OperPeriode = 12;
    c.OperDtDeb = QDate(2024, 2, 29);
    c.OperDtFin.reset();
    c.OperAnnulees = false;
    // Amounts are stored as whole thousandths, rounded: 12.3456 becomes 12346 in the file and
    // comes back as 12.346.
    c.OperMtDeb = 12.3456;
    c.OperTexte = QStringLiteral("Café, thé");
    c.Comptes = {QStringLiteral("10"), QStringLiteral("2")};
    c.Tiers = {QStringLiteral("4")};
    c.TiersTexte = QStringLiteral("Éte");
    c.CleTri = QStringLiteral("cpte_lib,ecri_dt");
    c.Devise = QStringLiteral("USD");
    c.TypePeriodes = 0;
    c.Enregistre(fichier);

    ini::IniFile ini(fichier);
    EXPECT_EQ(ini.encoding(), ini::IniFile::Encoding::Windows1252);
    EXPECT_EQ(ini.ReadString("Specifications", "Categorie", ""), QStringLiteral("Dépenses"));
    EXPECT_EQ(ini.ReadString("Specifications", "Autre", ""), QStringLiteral("gardé"));
    EXPECT_EQ(ini.ReadString("DetailFiltre", "Inconnue", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("Comptes", "Compte7", ""),
              QStringLiteral("99")); // left over, bounded by the count
    EXPECT_EQ(ini.ReadString("DetailFiltre", "OperMtDeb", "?"), QStringLiteral("12346"));
    // The "?" default tells an empty key from an absent one: an unset amount or date is written
    // with an empty value.
    EXPECT_EQ(ini.ReadString("DetailFiltre", "OperMtFin", "?"), QString());
    EXPECT_EQ(ini.ReadString("DetailFiltre", "OperDtFinJ", "?"), QString());

    // A fresh object makes every value below come from the file or from the defaults, not from c.
    TEtatCriteres lu;
    lu.Charge(fichier);
    EXPECT_EQ(lu.OperPeriode, 12);
    EXPECT_EQ(lu.OperDtDeb, QDate(2024, 2, 29));
    EXPECT_FALSE(lu.OperDtFin);
    EXPECT_FALSE(lu.OperAnnulees);
    EXPECT_TRUE(lu.OperDifferees);
    EXPECT_DOUBLE_EQ(*lu.OperMtDeb, 12.346);
    EXPECT_FALSE(lu.OperMtFin);
    EXPECT_EQ(lu.OperTexte, QStringLiteral("Café, thé"));
    EXPECT_EQ(lu.Comptes, (QStringList{"10", "2"}));
    EXPECT_EQ(lu.Tiers, QStringList{"4"});
    EXPECT_EQ(lu.TiersTexte, QStringLiteral("Éte"));
    EXPECT_EQ(lu.CleTri, QStringLiteral("cpte_lib,ecri_dt"));
    EXPECT_EQ(lu.Devise, QStringLiteral("USD"));
    EXPECT_EQ(lu.TypePeriodes, 0);
}

// Account 3 is missing from the dossier, so three listed codes give two, in their stored order.
// With no DetailFiltre section the period comes out as 2.
TEST_F(CriteresTest, LoadDropsVanishedCodesAndUnknownCurrency) {
    const QString fichier = Fichier(QStringLiteral("Etat.rpt"));
    Ecrit(fichier,
          "[Comptes]\r\nNbComptes=3\r\nCompte1=10\r\nCompte2=3\r\nCompte3=2\r\n[Devise]\r\nDevise=XYZ\r\n");
    TEtatCriteres c;
    c.Charge(fichier);
    EXPECT_EQ(c.Comptes, (QStringList{"10", "2"}));
    EXPECT_EQ(c.Devise, QStringLiteral("EUR"));
    EXPECT_EQ(c.OperPeriode, 2);
    EXPECT_EQ(TEtatCriteres().Devise, QStringLiteral("EUR")); // a new object: the dossier's currency
}

TEST_F(CriteresTest, LoadRefusesBrokenEntries) {
    // The other three entries fail on a code that is not a number, an amount that is not a whole
    // number of thousandths, and 31 February with period 12.
    const char* cas[] = {
        "[Comptes]\r\nNbComptes=3\r\nCompte1=2\r\nCompte2=10\r\n", // count 3, two keys
        "[Tiers]\r\nNbTiers=1\r\nTiers1=quatre\r\n",
        "[DetailFiltre]\r\nOperMtFin=12,5\r\n",
        "[DetailFiltre]\r\nOperPeriode=12\r\nOperDtDebJ=31\r\nOperDtDebM=2\r\nOperDtDebA=2024\r\n",
    };
    for (const char* texte : cas) {
        const QString fichier = Fichier(QStringLiteral("Casse.rpt"));
        Ecrit(fichier, texte);
        TEtatCriteres c;
        EXPECT_THROW(c.Charge(fichier), base::EConvertError) << texte;
    }
    TEtatCriteres c;
    c.OperTexte = QStringLiteral("x");
    c.Charge(Fichier(QStringLiteral("Absent.rpt"))); // nothing happens
    EXPECT_EQ(c.OperTexte, QStringLiteral("x"));
}

TEST_F(CriteresTest, ClausesSelectOnTheDatabase) {
    AjouteOper(1, QStringLiteral("quinze"), -15, QStringLiteral("E"), QStringLiteral("Garage"),
               QDate(2024, 2, 1));
    AjouteOper(2, QStringLiteral("plus quinze"), 15, QStringLiteral("A"));
    AjouteOper(3, QStringLiteral("vingt-cinq"), 25, QStringLiteral("D"),
               QStringLiteral("BOULANGERIE D'ÉTIENNE"));
    AjouteOper(4, QStringLiteral("remise 100%"), -10, QStringLiteral("E"),
               QStringLiteral("Boulangerie d'Étienne"));
    AjouteOper(5, QStringLiteral("l'apostrophe"), 10, QStringLiteral("E"));

    TEtatCriteres c;
    // Clears both date bounds so that no default period hides the January 2024 rows from the
    // checks that follow.
    c.OperDtDeb.reset();
    c.OperDtFin.reset();
    // Captures c by reference, so each call of Selection builds the clause from the criteria as
    // they stand then.
    const auto operations = [&](TParametres& p) { return c.ClauseOperations(QStringLiteral("e.dt"), p); };
    EXPECT_EQ(Selection(operations).size(), 5);

    // Bounds apply to the absolute amount and include their ends: 10 to 20 keeps -15, 15, -10 and
    // 10 and drops 25.
    c.OperMtDeb = 10;
    c.OperMtFin = 20;
    EXPECT_EQ(Selection(operations), (QStringList{"quinze", "plus quinze", "remise 100%", "l'apostrophe"}));
    c.OperMtDeb = 12;
    c.OperMtFin.reset();
    EXPECT_EQ(Selection(operations), (QStringList{"quinze", "plus quinze", "vingt-cinq"}));
    c.OperMtDeb.reset();
    c.OperMtFin = 12;
    EXPECT_EQ(Selection(operations), (QStringList{"remise 100%", "l'apostrophe"}));
    c.OperMtFin.reset();

    // The text is looked for anywhere in the nature, and may hold characters that mean something
    // in SQL, such as a percent sign or a quote.
    c.OperTexte = QStringLiteral("0%");
    EXPECT_EQ(Selection(operations), QStringList{"remise 100%"});
    c.OperTexte = QStringLiteral("l'a");
    EXPECT_EQ(Selection(operations), QStringList{"l'apostrophe"});
    c.OperTexte.clear();

    c.OperRappr = c.OperNonRappr = c.OperAnnulees = c.OperDifferees = false;
    c.OperDebits = c.OperCredits = false;
    EXPECT_EQ(Selection(operations).size(), 5); // no box ticked: no condition
    // Operation 1 alone was given a Dtpoint, which is what this box selects on.
    c.OperRappr = true;
    EXPECT_EQ(Selection(operations), QStringList{"quinze"});
    c.OperRappr = false;
    c.OperCredits = true;
    EXPECT_EQ(Selection(operations), (QStringList{"plus quinze", "vingt-cinq", "l'apostrophe"}));

    // The credit box is still ticked from the step above; operations 2 and 3 are both credits and
    // fall on the two bounds, which are included.
    c.OperDtDeb = QDate(2024, 1, 2);
    c.OperDtFin = QDate(2024, 1, 3);
    EXPECT_EQ(Selection(operations), (QStringList{"plus quinze", "vingt-cinq"}));

    TEtatCriteres t;
    const auto tiers = [&](TParametres& p) { return t.ClauseTiers(QStringLiteral("e.tiers"), true, p); };
    // A text search ignores case, accented letters included, so it finds both spellings of the
    // bakery. The code search below compares with the exact label of third party 4 and finds one.
    t.TiersTexte = QStringLiteral("étienne");
    EXPECT_EQ(Selection(tiers), (QStringList{"vingt-cinq", "remise 100%"}));
    t.TiersTexte.clear();
    t.Tiers = {QStringLiteral("4")};
    EXPECT_EQ(Selection(tiers), QStringList{"remise 100%"});
    t.Tiers = {QStringLiteral("77")}; // gone since: never true
    EXPECT_TRUE(Selection(tiers).isEmpty());
    // Code 77 is still set, so this shows that a text match is enough even when no code matches.
    t.TiersTexte = QStringLiteral("gar");
    EXPECT_EQ(Selection(tiers), QStringList{"quinze"});
    EXPECT_EQ(
        Selection([&](TParametres& p) { return TEtatCriteres().ClauseTiers("e.tiers", true, p); }).size(), 5);
}

// Text order puts "10" before "2", and the second "2" is dropped.
TEST_F(CriteresTest, CodeListsAreSortedAsTextWithoutDuplicates) {
    QStringList liste;
    for (const char* code : {"2", "10", "2", "1"})
        TEtatCriteres::AjouteCode(liste, QString::fromLatin1(code));
    EXPECT_EQ(liste, (QStringList{"1", "10", "2"}));
    TEtatCriteres c;
    TParametres p;
    EXPECT_EQ(c.ClauseComptes(QStringLiteral("e.cpte"), p), QString());
    c.Classes = liste;
    // Each code gets its own numbered parameter in list order, so :classe3 holds 2. Passing false
    // leaves out the leading "and".
    EXPECT_EQ(c.ClauseClasses(QStringLiteral("v.classe"), false, p),
              QStringLiteral(" (v.classe in (:classe1, :classe2, :classe3) ) "));
    EXPECT_EQ(p.size(), 3);
    EXPECT_EQ(p[2].second, QVariant(2));
}

} // namespace
