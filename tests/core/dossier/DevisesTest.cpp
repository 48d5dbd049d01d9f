/*
 * Checks the currency functions on an open dossier: rates at a date, storing and deleting rates,
 * currencies in use, amount formats, finders, stored settings and rounding. The fixture fills the
 * currency and rate tables through the global dmDossier, on which the functions also work, and
 * Cours reads the stored rates back through an independent cursor. Internal errors are collected
 * in rapports_ and warnings in avertissements_, so a test can check both the exception and the
 * text reported. Most expected rates derive from the rows added in SetUp, so a change there has to
 * be carried into the tests.
 */
#include "DossierDevises.h"

#include "base/Errors.h"
#include "data/DmParam.h"
#include "db/Table.h"
#include "dossier/Devises.h"
#include "services/Outils.h"

#include <functional>
#include <optional>

#include "PrintQString.h"

namespace {

// Day first, then month, all in 2024: Le(15, 4) is 15 April 2024.
QDate Le(int jour, int mois) {
    return QDate(2024, mois, jour);
}

// Local currency EUR, dossier currency CHF. Rates: USD to EUR from 1 February and 1 June, EUR to GBP
// from 1 January and 1 May, JPY to EUR; no EUR to USD, EUR to JPY nor GBP to EUR.
class DevisesTest : public SurDossierOuvert {
protected:
    void SetUp() override {
        // Must come first, since the lines below write into the tables of the open dossier.
        SurDossierOuvert::SetUp();
        AjouteDevise(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("EUR"), 2);
        AjouteDevise(QStringLiteral("USD"), QStringLiteral("Dollar US"), QStringLiteral("USD"), 2);
        AjouteDevise(QStringLiteral("GBP"), QStringLiteral("Livre sterling"), QStringLiteral("GBP"), 2);
        AjouteDevise(QStringLiteral("JPY"), QStringLiteral("Yen"), QStringLiteral("YEN"), 0);
        // With 0 decimals for JPY, 2 for USD and 3 for TND, the format test has three different
        // cases.
        AjouteDevise(QStringLiteral("TND"), QStringLiteral("Dinar tunisien"), QStringLiteral("TND"), 3);
        // Two rows for one pair let the tests ask for a date before, on, between and after them.
        AjouteCours(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 2), 0.9);
        AjouteCours(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 6), 0.95);
        AjouteCours(QStringLiteral("EUR"), QStringLiteral("GBP"), Le(1, 1), 0.85);
        AjouteCours(QStringLiteral("EUR"), QStringLiteral("GBP"), Le(1, 5), 0.8);
        AjouteCours(QStringLiteral("JPY"), QStringLiteral("EUR"), Le(1, 1), 0.006);
    }

    // Writes through the dossier's own table, so the current row of tChangedv moves.
    static void AjouteCours(const QString& de, const QString& a, const QDate& dt, double cours) {
        TableChangedv& t = dmDossier->tChangedv;
        t.Append();
        t.Devise1->SetAsString(de);
        t.Devise2->SetAsString(a);
        t.Dtmaj->SetAsDate(dt);
        t.Cours->SetAsFloat(cours);
        t.Post();
    }

    // Every stored rate, read through a cursor of its own.
    QStringList Cours() const {
        // A separate table object sees all rows, whatever range or position the functions left on
        // dmDossier->tChangedv.
        db::Table t;
        t.SetDatabaseName(dossier_.Rep());
        t.SetTableName(QStringLiteral("Changedv"));
        t.Open();
        QStringList lignes;
        for (t.First(); !t.Eof(); t.Next())
            lignes << QStringLiteral("%1>%2 %3 %4")
                          .arg(t.FieldByName(QStringLiteral("Devise1")).AsString(),
                               t.FieldByName(QStringLiteral("Devise2")).AsString(),
                               t.FieldByName(QStringLiteral("Dtmaj")).AsDate().toString(Qt::ISODate))
                          .arg(t.FieldByName(QStringLiteral("Cours")).AsFloat());
        return lignes;
    }

    // Values and fields are paired by position, so valeurs needs at least as many items as champs.
    static void AjouteLigne(const QString& table, const QVariantList& valeurs, const QStringList& champs) {
        db::Table t;
        t.SetDatabaseName(dbnLedgora);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (int i = 0; i < champs.size(); ++i)
            t.FieldByName(champs[i]).SetValue(valeurs[i]);
        t.Post();
    }
};

// One lookup: the rate expected from de to a at the date dt.
struct CasTaux {
    const char* de;
    const char* a;
    QDate dt;
    double taux;
};

TEST_F(DevisesTest, RateAtADateDirectOrCrossedThroughTheLocalCurrency) {
    // The row that counts is the latest one dated on or before the day asked. USD to GBP has no
    // row and goes through EUR: 0.9 * 0.85 on 15 April, 0.95 * 0.8 on 1 July.
    const CasTaux cas[] = {
        {"USD", "EUR", Le(15, 4), 0.9},
        {"USD", "EUR", Le(1, 2), 0.9}, // on the date of the row
        {"USD", "EUR", Le(1, 6), 0.95},
        {"USD", "EUR", Le(1, 1), 0.95}, // before the first row: the latest one
        {"EUR", "GBP", Le(30, 4), 0.85},
        {"USD", "USD", Le(1, 1), 1.0},
        {"TND", "TND", Le(1, 1), 1.0},         // no row needed
        {"USD", "GBP", Le(15, 4), 0.9 * 0.85}, // the product of the rates valid at that date
        {"USD", "GBP", Le(1, 7), 0.95 * 0.8},
        {"JPY", "GBP", Le(1, 7), 0.006 * 0.8},
    };
    // RecordCount follows the limits set on the table, so a range left behind by a lookup would
    // give a smaller number later.
    const int lignes = dmDossier->tChangedv.RecordCount();
    for (const CasTaux& c : cas) {
        SCOPED_TRACE(testing::Message()
                     << c.de << ">" << c.a << " " << c.dt.toString(Qt::ISODate).toStdString());
        const QString de = QString::fromLatin1(c.de);
        const QString a = QString::fromLatin1(c.a);
        // Exact comparison of doubles, which is why the crossed rates above are written as
        // products and not as rounded decimals.
        EXPECT_EQ(w_TauxChange(de, a, c.dt), c.taux);
        // The display variant returns an optional, so this also requires that it holds a value.
        EXPECT_EQ(w_TauxChangeAffichage(de, a, c.dt), c.taux);
        EXPECT_EQ(dmDossier->tChangedv.RecordCount(), lignes); // the lookup's limits are gone
    }
    EXPECT_TRUE(rapports_.isEmpty());
    EXPECT_TRUE(avertissements_.isEmpty());
}

// A pair without a rate, and the message naming the missing half, which may differ from the pair
// asked for.
struct CasSansTaux {
    const char* de;
    const char* a;
    const char* message;
};

TEST_F(DevisesTest, APairWithoutRateIsAnInternalErrorButOnlyAWarningForDisplay) {
    // USD to JPY finds USD to EUR but no EUR to JPY, so the message names the latter. GBP to USD
    // lacks both halves and names the first.
    const CasSansTaux cas[] = {
        {"EUR", "USD", "Taux de change non trouvé (EUR;USD)"}, // never inverted from USD to EUR
        {"USD", "JPY", "Taux de change non trouvé (EUR;JPY)"}, // the missing half of the crossing
        {"GBP", "USD", "Taux de change non trouvé (GBP;EUR)"},
    };
    const int lignes = dmDossier->tChangedv.RecordCount();
    for (const CasSansTaux& c : cas) {
        SCOPED_TRACE(testing::Message() << c.de << ">" << c.a);
        const QString de = QString::fromLatin1(c.de);
        const QString a = QString::fromLatin1(c.a);
        // Emptied for each case so that the counts below concern this pair alone.
        rapports_.clear();
        avertissements_.clear();

        EXPECT_THROW(w_TauxChange(de, a, Le(1, 7)), base::EAbort);
        ASSERT_EQ(rapports_.size(), 1);
        // In a report, item 2 is the place of the error and item 5 its message.
        EXPECT_EQ(rapports_[0][2], QStringLiteral("DmDoss/w_TauxChange/10"));
        EXPECT_EQ(rapports_[0][5], QString::fromUtf8(c.message));
        EXPECT_EQ(dmDossier->tChangedv.RecordCount(), lignes);

        EXPECT_EQ(w_TauxChangeAffichage(de, a, Le(1, 7)), std::nullopt);
        // A second date for the same pair still gives no rate but adds no second warning.
        EXPECT_EQ(w_TauxChangeAffichage(de, a, Le(2, 7)), std::nullopt);
        EXPECT_EQ(avertissements_, QStringList{QString::fromUtf8(c.message)}); // once per pair
        // Still the single report from w_TauxChange: the display variant has added none.
        EXPECT_EQ(rapports_.size(), 1);
        EXPECT_EQ(dmDossier->tChangedv.RecordCount(), lignes);
    }
}

TEST_F(DevisesTest, StoringAPairReplacesBothRowsOfThatDate) {
    // The first rate is for USD to EUR, the second for the reverse direction. The next call
    // repeats the date and must replace both rows rather than add two more.
    w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 6), 0.96, 1.04);
    w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 6), 0.97, 1.03);
    // A currency against itself stores nothing, so neither 2 nor 3 appears in the list below.
    w_EnregTauxChange(QStringLiteral("GBP"), QStringLiteral("GBP"), Le(1, 6), 2, 3); // nothing
    // Five rows from SetUp, with the June USD row replaced and one reverse row added, make six.
    // The February rate is untouched because its date differs.
    const QStringList attendu = {
        QStringLiteral("EUR>GBP 2024-01-01 0.85"), QStringLiteral("EUR>GBP 2024-05-01 0.8"),
        QStringLiteral("EUR>USD 2024-06-01 1.03"), QStringLiteral("JPY>EUR 2024-01-01 0.006"),
        QStringLiteral("USD>EUR 2024-02-01 0.9"),  QStringLiteral("USD>EUR 2024-06-01 0.97"),
    };
    EXPECT_EQ(Cours(), attendu);
    // A pair that had no rate in SetUp now has one, and it holds for the following day too.
    EXPECT_EQ(w_TauxChange(QStringLiteral("EUR"), QStringLiteral("USD"), Le(2, 6)), 1.03);

    // Naming the pair the other way round still removes both rows of that date, items 2 and 5 of
    // attendu. The 0.95 that had been replaced does not come back.
    w_SupprTauxChange(QStringLiteral("EUR"), QStringLiteral("USD"), Le(1, 6)); // either order
    w_SupprTauxChange(QStringLiteral("EUR"), QStringLiteral("USD"), Le(1, 3)); // no such date
    EXPECT_EQ(Cours(), (QStringList{attendu[0], attendu[1], attendu[3], attendu[4]}));
}

TEST_F(DevisesTest, AFailedStoreLeavesNoHalfOfAPair) {
    const QStringList avant = Cours();
    // The second row written (USD to EUR) is refused, after the old rows were deleted and the
    // reverse row appended.
    dmDossier->tChangedv.BeforePost = [](db::DataSet& t) {
        // Only the row starting from USD is refused; the EUR row passes, which leaves the store
        // half done at the moment of the exception.
        if (t.FieldByName(QStringLiteral("Devise1")).AsString() == QStringLiteral("USD"))
            throw base::Exception(QStringLiteral("refusé"));
    };
    EXPECT_THROW(w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 6), 0.96, 1.04),
                 base::Exception);
    // Removed at once so that it cannot act on a later Post.
    dmDossier->tChangedv.BeforePost = nullptr;
    // Reading every row shows that the deleted June row is back and that the reverse row is gone.
    EXPECT_EQ(Cours(), avant);
    EXPECT_EQ(w_TauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), Le(1, 6)), 0.95);
}

TEST_F(DevisesTest, ACurrencyInUseMayNotBeDeleted) {
    // One use in an account and one in a budget, in different tables, so that each kind of use is
    // found by itself.
    AjouteLigne(QStringLiteral("Compte"), {1, QStringLiteral("USD")},
                {QStringLiteral("Code"), QStringLiteral("Devise")});
    AjouteLigne(QStringLiteral("Budetdv"), {1, QStringLiteral("TND")},
                {QStringLiteral("Budget"), QStringLiteral("Devise")});
    const std::pair<const char*, bool> cas[] = {
        {"EUR", true},  // the local currency, used by no row
        {"CHF", true},  // the dossier currency
        {"USD", true},  // used by an account only
        {"TND", true},  // used by a budget only
        {"GBP", false}, // only rates name it
    };
    for (const auto& [code, utilisee] : cas) {
        SCOPED_TRACE(code);
        EXPECT_EQ(w_DvseUtilisee(QString::fromLatin1(code)), utilisee);
        // The hour-glass must be released whether or not a use is found.
        EXPECT_EQ(CompteurSablier(), 0);
    }
}

TEST_F(DevisesTest, FormatsAndDecimalsFollowTheCurrency) {
    // Without decimals the format keeps its final point. An unknown code gets two decimals rather
    // than an error.
    const std::tuple<const char*, int, const char*> cas[] = {
        {"TND", 3, "###,###,###,###,##0.000"},
        {"JPY", 0, "###,###,###,###,##0."},
        {"USD", 2, "###,###,###,###,##0.00"},
        {"XXX", 2, "###,###,###,###,##0.00"}, // not in the dossier
    };
    for (const auto& [code, decimales, format] : cas) {
        SCOPED_TRACE(code);
        EXPECT_EQ(w_NbDecDvse(QString::fromLatin1(code)), decimales);
        EXPECT_EQ(w_FormatMontantDvse(QString::fromLatin1(code)), QString::fromLatin1(format));
    }
}

TEST_F(DevisesTest, FindersLeaveTheFoundRowCurrentAndThePrimaryIndex) {
    struct Cas {
        // Given nullptr, the finder works on the dossier's own currency table.
        std::function<bool(db::Table*)> cherche;
        const char* trouve; // nullptr: not found
    };
    // The code must match by case, so "gbp" finds nothing, while the abbreviation "yen" does find
    // JPY. Names must match in full: "Livre" alone is not enough.
    const Cas cas[] = {
        {[](db::Table* t) { return w_RechDvseCode(QStringLiteral("GBP"), t); }, "GBP"},
        {[](db::Table* t) { return w_RechDvseCode(QStringLiteral("gbp"), t); }, nullptr},
        {[](db::Table* t) { return w_RechDvseAbrev(QStringLiteral("yen"), t); }, "JPY"},
        {[](db::Table* t) { return w_RechDvseAbrevLib(QStringLiteral("Yen"), t); }, "JPY"},
        {[](db::Table* t) { return w_RechDvseAbrevLib(QStringLiteral("Livre sterling"), t); }, "GBP"},
        {[](db::Table* t) { return w_RechDvseAbrevLib(QStringLiteral("Livre"), t); }, nullptr},
        {[](db::Table* t) { return w_RechDvseLib(QStringLiteral("Dinar tunisien"), t); }, "TND"},
        {[](db::Table* t) { return w_RechDvseLib(QStringLiteral("Dinar"), t); }, nullptr},
    };
    db::Table liste; // another table of the same layout, as the creation windows give
    liste.SetDatabaseName(dossier_.Rep());
    liste.SetTableName(QStringLiteral("Devise"));
    liste.Open();
    // The cast gives both items of the list the same type, without which it would not compile.
    for (db::Table* table : {static_cast<db::Table*>(nullptr), &liste}) {
        db::Table& t = table ? *table : dmDossier->tDevise;
        for (std::size_t i = 0; i < std::size(cas); ++i) {
            SCOPED_TRACE(testing::Message() << (table ? "given table, case " : "dossier table, case ") << i);
            // Goes back to the first row so that a match left by the previous case is not mistaken
            // for a new one.
            t.First();
            EXPECT_EQ(cas[i].cherche(table), cas[i].trouve != nullptr);
            if (cas[i].trouve) {
                EXPECT_EQ(t.FieldByName(QStringLiteral("Code")).AsString(),
                          QString::fromLatin1(cas[i].trouve));
            }
            // An empty name means the primary index. A finder that changes the index has to
            // restore it, also when nothing is found.
            EXPECT_TRUE(t.IndexName().isEmpty());
        }
    }
}

TEST_F(DevisesTest, ANewDossierStoresItsCurrencySettingsOnFirstRead) {
    struct Cas {
        std::function<QString()> lit;
        const char* cle;
        const char* lib;
        const char* valeur;
    };
    const Cas cas[] = {
        {w_DeviseLocale, "DEVISE_LOCALE", "Code de la devise locale", "EUR"},
        {w_DeviseContrevaleur, "DEVISE_CONTREVALEUR", "Code de la devise de contrevaleur", "FRF"},
        {w_PaiementDefVirements, "PAIEMNT_DEFVIR", "Mode paiement par défaut des virements", "Virement"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cle);
        // This first read has to come before the look into the table, because it is what stores
        // the default.
        EXPECT_EQ(c.lit(), QString::fromUtf8(c.valeur));
        TableParam& t = dmParam->tParam;
        // Besides finding the row, FindKey makes it current, and the field checks below read from
        // it.
        ASSERT_TRUE(t.FindKey({QString::fromLatin1(c.cle)}));
        EXPECT_EQ(t.Type->AsString(), QStringLiteral("D"));
        EXPECT_EQ(t.Lib->AsString(), QString::fromUtf8(c.lib));
        EXPECT_EQ(t.Alpha1->AsString(), QString::fromUtf8(c.valeur));
        // The value is held as text, so the numeric field stays null.
        EXPECT_TRUE(t.Vn1->IsNull());
    }
    EXPECT_EQ(w_DeviseDossier(), QStringLiteral("CHF"));

    // Once written, the new values take the place of the stored defaults on the next read.
    w_EcritDeviseLocale(QStringLiteral("CHF"));
    w_EcritDeviseContrevaleur(QStringLiteral("USD"));
    w_EcritPaiementDefVirements(QStringLiteral("Transfert"));
    EXPECT_EQ(w_DeviseLocale(), QStringLiteral("CHF"));
    EXPECT_EQ(w_DeviseContrevaleur(), QStringLiteral("USD"));
    EXPECT_EQ(w_PaiementDefVirements(), QStringLiteral("Transfert"));
}

TEST_F(DevisesTest, WithoutAnOpenDossierTheSettingsAreAnInternalError) {
    const std::pair<const char*, std::function<QString()>> cas[] = {
        {"w_DeviseLocale", w_DeviseLocale},
        {"w_DeviseContrevaleur", w_DeviseContrevaleur},
        {"w_PaiementDefVirements", w_PaiementDefVirements},
        {"w_DeviseDossier", w_DeviseDossier},
    };
    // Stands in for a closed dossier. The pointer is kept because the dossier is still open and
    // the fixture needs it again at the end.
    TdmDossier* ouvert = std::exchange(dmDossier, nullptr);
    for (const auto& [routine, lit] : cas) {
        SCOPED_TRACE(routine);
        rapports_.clear();
        EXPECT_THROW(lit(), base::EAbort);
        ASSERT_EQ(rapports_.size(), 1);
        // The report names the routine that was called, so each case expects its own place.
        EXPECT_EQ(rapports_[0][2], QStringLiteral("DmDoss/%1/10").arg(QString::fromLatin1(routine)));
        EXPECT_EQ(rapports_[0][5], QStringLiteral("Dossier non ouvert. Instance dmDossier à nil"));
    }
    dmDossier = ouvert;
}

TEST_F(DevisesTest, RoundingSendsExactHalvesToTheEvenNeighbour) {
    // The first six values are held exactly in binary and are true halves: 2.5 goes down to 2 and
    // 3.5 up to 4, 0.125 to 0.12 and 0.375 to 0.38. 1e300 must come back unchanged.
    const std::tuple<int, double, double> cas[] = {
        {0, 2.5, 2},
        {0, 3.5, 4},
        {1, 0.25, 0.2},
        {0, -2.5, -2},
        {2, 0.125, 0.12},
        {2, 0.375, 0.38},
        {5, 1.234567, 1.23457},
        {0, 1e300, 1e300},
        // Held in binary as 4.32462500000000016: above the half, so up, although the product
        // computed in double would be exactly 432462.5.
        {5, 4.324625, 4.32463},
    };
    for (const auto& [decimales, x, attendu] : cas) {
        SCOPED_TRACE(testing::Message() << decimales << ", " << x);
        EXPECT_EQ(w_Arrondi(decimales, x), attendu);
    }
}

} // namespace
