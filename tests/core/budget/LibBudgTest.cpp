/*
 * Checks how the lines of a budget are laid out and renumbered when they are created from the
 * category tree, inserted, deleted or collapsed, and what goes when a whole budget is removed.
 * Line numbers run from 1 without gaps and Derlig follows the last one, so a change at one line
 * shifts those behind it. Several tests change budget 1 while budget 2, filled from the same tree,
 * reveals anything that spills over. Lines are addressed by number, so a change in Categories
 * shifts the numbers used in the tests.
 */
#include "DossierBudget.h"

#include "base/Errors.h"
#include "budget/LibBudg.h"
#include "data/DmBudget.h"

namespace {

class LibBudgTest : public SurDossierBudget {
protected:
    // Income: Salaire; Primes > (Noël, Été). Expense: Maison > (Loyer, Travaux > (Peinture, Sol));
    // Alimentation. "Divers" has no side.
    void Categories() {
        // Codes run against label order in places (Salaire 1 and Primes 2, Travaux 6 and Loyer 7,
        // Sol 8 and Peinture 9), so lines sorted by code would fail. Divers, having no side, gets
        // no line.
        Rub(1, QStringLiteral("Salaire"), kCategRecette);
        Rub(2, QStringLiteral("Primes"), kCategRecette);
        Rub(3, QStringLiteral("Été"), kCategRecette, 2);
        Rub(4, QStringLiteral("Noël"), kCategRecette, 2);
        Rub(5, QStringLiteral("Maison"), kCategDepense);
        Rub(6, QStringLiteral("Travaux"), kCategDepense, 5);
        Rub(7, QStringLiteral("Loyer"), kCategDepense, 5);
        Rub(8, QStringLiteral("Sol"), kCategDepense, 6);
        Rub(9, QStringLiteral("Peinture"), kCategDepense, 6);
        Rub(10, QStringLiteral("Alimentation"), kCategDepense);
        Rub(11, QStringLiteral("Divers"), QString());
    }

    // Budget 1 with its standard lines, and budget 2 with the same lines, for the untouched checks.
    void DeuxBudgets() {
        // Has to come first, as the lines are made from the categories found; each budget then has
        // 18 lines.
        Categories();
        Budget(1);
        Budget(2);
        w_CreeLignesBudget(1, true);
        w_CreeLignesBudget(2, false);
    }
};

TEST_F(LibBudgTest, StandardLinesFollowTheTreeInLabelOrder) {
    Categories();
    Budget(1);
    w_CreeLignesBudget(1, true);
    // The headers and blank lines are expected without amounts, the totals and balances with them.
    // Labels carry six spaces per level below the first, so a level 3 line starts with twelve. "É"
    // sorts as "E": Été stands before Noël although its code point is above that of "N".
    struct Attendu {
        const char* lib;
        const char* type;
        int niv;
        int rub;
        const char* categ;
        const char* modif;
        bool montants;
    };
    const Attendu attendus[] = {
        {"Recettes", "1", 1, -1, "R", "N", false},
        {"Primes", "C", 1, 2, "R", "C", true},
        {"      Été", "R", 2, 3, "R", "C", true},
        {"      Noël", "R", 2, 4, "R", "C", true},
        {"Salaire", "R", 1, 1, "R", "C", true},
        {"Total Recettes", "2", 1, -1, "R", "N", true},
        {"", "V", 1, -1, "", "N", false},
        {"Dépenses", "3", 1, -1, "D", "N", false},
        {"Alimentation", "R", 1, 10, "D", "C", true},
        {"Maison", "C", 1, 5, "D", "C", true},
        {"      Loyer", "R", 2, 7, "D", "C", true},
        {"      Travaux", "C", 2, 6, "D", "C", true},
        {"            Peinture", "R", 3, 9, "D", "C", true},
        {"            Sol", "R", 3, 8, "D", "C", true},
        {"Total Dépenses", "4", 1, -1, "D", "N", true},
        {"", "V", 1, -1, "", "N", false},
        {"Solde mensuel", "S", 1, -1, "", "N", true},
        {"Solde cumulé", "T", 1, -1, "", "N", true},
    };
    const std::vector<TLigneBudget> lignes = Lignes(1);
    // Fatal on a mismatch, because the loop uses the same index in both lists.
    ASSERT_EQ(lignes.size(), std::size(attendus));
    for (size_t i = 0; i < lignes.size(); ++i) {
        const TLigneBudget& l = lignes[i];
        const Attendu& a = attendus[i];
        SCOPED_TRACE(a.lib);
        EXPECT_EQ(l.Nrlig, int(i) + 1);
        EXPECT_EQ(l.Lib, QString::fromUtf8(a.lib));
        EXPECT_EQ(l.Type, QString::fromLatin1(a.type));
        EXPECT_EQ(l.Niv, a.niv);
        EXPECT_EQ(l.Rubrique, a.rub);
        EXPECT_EQ(l.Categ, QString::fromLatin1(a.categ));
        EXPECT_EQ(l.Modif, QString::fromLatin1(a.modif));
        EXPECT_EQ(l.Etat, kLigDeroulee);
        EXPECT_EQ(l.AvecMontants, a.montants);
    }
    EXPECT_EQ(Derlig(1), 18);

    // A budget that has lines gets no second set; a hand-made one marks its categories "N".
    w_CreeLignesBudget(1, true);
    EXPECT_EQ(Lignes(1).size(), 18u);
    Budget(2, false);
    w_CreeLignesBudget(2, false);
    EXPECT_EQ(LigneRub(Lignes(2), 1).Modif, kModifCalcule);
}

TEST_F(LibBudgTest, InsertionRenumbersTheFollowingLinesOfItsBudgetOnly) {
    DeuxBudgets();
    // 18 lines: two more at the end make 20.
    w_AjouteLigBudget(1, QStringLiteral("Fin 1"), kLigManuelle, 1, kLigDeroulee, -1, kCategDepense,
                      kModifManuel, 0);
    w_AjouteLigBudget(1, QStringLiteral("Fin 2"), kLigManuelle, 1, kLigDeroulee, -1, kCategDepense,
                      kModifManuel, 0);
    const QStringList avant = Libelles(1);
    ASSERT_EQ(avant.size(), 20);
    const QStringList autre = Libelles(2);

    EXPECT_EQ(w_AjouteLigBudget(1, QStringLiteral("  Nouvelle  "), kLigManuelle, 2, kLigDeroulee, 3,
                                kCategRecette, kModifManuel, 5),
              6);
    QStringList attendu = avant;
    attendu.insert(5, QStringLiteral("Nouvelle"));
    EXPECT_EQ(Libelles(1), attendu);
    EXPECT_EQ(Lignes(1)[5].Lib, QStringLiteral("      Nouvelle"));
    EXPECT_EQ(Derlig(1), 21);
    EXPECT_EQ(Libelles(2), autre);
    EXPECT_EQ(Derlig(2), 18);
}

TEST_F(LibBudgTest, InsertionAfterAMissingLineChangesNothing) {
    DeuxBudgets();
    EXPECT_EQ(ErreurInterneDe([] {
                  w_AjouteLigBudget(1, QStringLiteral("X"), kLigManuelle, 1, kLigDeroulee, -1, kCategRecette,
                                    kModifManuel, 40);
              }),
              (QStringList{"LibBudg/w_AjouteLigBudg (insert)/20",
                           "Problème de recherche (Budetail.db):\r\nLigne 40 du budget 1 non trouvée"}));
    EXPECT_EQ(Derlig(1), 18);
    EXPECT_EQ(Lignes(1).size(), 18u);
}

TEST_F(LibBudgTest, DeletingAParentRemovesItsSubLinesAndClosesTheGap) {
    DeuxBudgets();
    const QStringList autre = Libelles(2);
    // "Maison" (line 10) with Loyer, Travaux, Peinture, Sol; Total Dépenses follows.
    EXPECT_TRUE(w_SupprimeLigBudget(1, 10));
    EXPECT_EQ(Libelles(1),
              (QStringList{"Recettes", "Primes", "Été", "Noël", "Salaire", "Total Recettes", "", "Dépenses",
                           "Alimentation", "Total Dépenses", "", "Solde mensuel", "Solde cumulé"}));
    EXPECT_EQ(Derlig(1), 13);
    EXPECT_EQ(Libelles(2), autre);

    // A nested parent takes only its own sub-lines, never the lines of the next parent.
    EXPECT_TRUE(w_SupprimeLigBudget(2, 12)); // Travaux with Peinture and Sol
    EXPECT_EQ(Libelles(2).mid(8, 4), (QStringList{"Alimentation", "Maison", "Loyer", "Total Dépenses"}));
    EXPECT_EQ(Derlig(2), 15);
}

TEST_F(LibBudgTest, FixedAndCatchAllLinesAreNotDeleted) {
    DeuxBudgets();
    const int autre = w_AjouteLigBudget(1, LibLigneAutre(QStringLiteral("Maison")), kLigRubrique, 2,
                                        kLigDeroulee, 5, kCategDepense, kModifCalcule, 10);
    const std::vector<TLigneBudget> avant = Lignes(1);
    // Headers, total, empty, balance lines and the catch-all line of Maison.
    for (int nrlig : {1, 6, 7, 8, 16, 17, 18, 19, autre}) {
        SCOPED_TRACE(nrlig);
        EXPECT_FALSE(w_SupprimeLigBudget(1, nrlig));
    }
    EXPECT_EQ(Lignes(1), avant);
    EXPECT_EQ(Derlig(1), 19);
}

TEST_F(LibBudgTest, CollapseHidesEveryDeeperLineAndExpandShowsTheDirectOnes) {
    DeuxBudgets();
    const auto etats = [] {
        QStringList e;
        for (const TLigneBudget& l : Lignes(1))
            e << l.Etat;
        return e.join(QString()).mid(9, 6); // Maison .. Total Dépenses
    };
    w_AffDetailRubBudget(1, 10); // Maison
    EXPECT_EQ(etats(), QStringLiteral("E    D"));
    // The same call toggles the line. Travaux reappears collapsed, so Peinture and Sol stay hidden
    // until it is expanded itself.
    w_AffDetailRubBudget(1, 10);
    EXPECT_EQ(etats(), QStringLiteral("DDE  D"));
    w_AffDetailRubBudget(1, 12); // Travaux
    EXPECT_EQ(etats(), QStringLiteral("DDDDDD"));
    w_AffDetailRubBudget(1, 11); // a leaf: nothing
    EXPECT_EQ(etats(), QStringLiteral("DDDDDD"));

    // Travaux is a parent too but lies under Maison, so it ends up hidden and not as "E".
    w_EnrouleToutBudget(1);
    EXPECT_EQ(etats(), QStringLiteral("E    D"));
    EXPECT_EQ(Lignes(1)[1].Etat, kLigEnroulee); // Primes
    w_DerouleToutBudget(1);
    for (const TLigneBudget& l : Lignes(1))
        EXPECT_EQ(l.Etat, kLigDeroulee);
}

TEST_F(LibBudgTest, FindersAndDeletionOfABudget) {
    DeuxBudgets();
    // Gives the removal of the budget a rate row to take along; the delete statement further down
    // must then find 0 rows.
    Sql("insert into Budetdv (Budget, Devise, Cours) values (1, 'USD', 0.9)");
    // The search matches an abbreviation or a label and leaves tBudget on the record found, which
    // the next check reads.
    EXPECT_TRUE(w_RechBudgetAbrevLib(QStringLiteral("b2")));
    EXPECT_EQ(dmBudget->tBudget.Code->AsInteger(), 2);
    EXPECT_TRUE(w_RechBudgetAbrevLib(QStringLiteral("Budget 1")));
    EXPECT_EQ(dmBudget->tBudget.Code->AsInteger(), 1);

    w_SupprimeBudget(1);
    EXPECT_FALSE(w_RechBudgetCode(1));
    EXPECT_TRUE(Lignes(1).empty());
    EXPECT_EQ(Lignes(2).size(), 18u);
    EXPECT_EQ(dossier_.Base().ExecSQL(QStringLiteral("delete from Budetdv where Budget = 1")), 0);
    // Removing the same budget again raises an error and is not silently ignored.
    EXPECT_EQ(ErreurInterneDe([] { w_SupprimeBudget(1); }),
              (QStringList{"DmBudg/w_SupprimeBudget/10",
                           "Problème de recherche (Budget.db): \r\nBudget 1 inexistant"}));
}

} // namespace
