/*
 * Runs the budget calculations on a small database and compares the stored lines cell by cell.
 * Typically a test enters categories, a budget and its lines, then operations or direct SQL
 * amounts, and reads the lines back after a recalculation or a spread. The categories come before
 * the lines because the lines are made from those existing at that moment. Amounts go from leaf
 * lines up to parents, section totals and the two balances, so one wrong leaf shows up in several
 * checks.
 */
#include "DossierBudget.h"

#include "budget/CalcBudg.h"
#include "budget/LibBudg.h"

#include <random>

namespace {

class CalcBudgTest : public SurDossierBudget {
protected:
    // A month missing from the map is expected to be zero, so an amount landing in a wrong month
    // fails as well. The line total must equal the sum of the expected months: {{3, 50}, {7, -50}}
    // wants 0.
    static void ExpectMois(const TLigneBudget& l, const std::map<int, double>& attendus) {
        double total = 0;
        for (int m = 1; m <= 12; ++m) {
            const auto it = attendus.find(m);
            const double attendu = it == attendus.end() ? 0 : it->second;
            EXPECT_NEAR(l.Val[size_t(m - 1)], attendu, 1e-9) << l.Lib.toStdString() << " month " << m;
            total += attendu;
        }
        EXPECT_NEAR(l.ValTot, total, 1e-9) << l.Lib.toStdString();
    }

    // The lines after a full recomputation of the parents, totals and balances of a hand-made budget.
    static std::vector<TLigneBudget> Recalcule(int budget) {
        // Auto is written before the call so that the budget is recomputed as a hand-made one,
        // with its leaf amounts as the input.
        Sql1(QStringLiteral("update Budget set Auto = 'N' where Code = %1").arg(budget));
        w_RecalcBudget(budget, kRecalcTotaux);
        return Lignes(budget);
    }

    static void Sql1(const QString& sql) { BaseBudget().ExecSQL(sql); }

    static void ExpectMemesMontants(const std::vector<TLigneBudget>& a, const std::vector<TLigneBudget>& b) {
        // Leaves the helper before b could be indexed past its end. The tolerance is wider than in
        // ExpectMois because one side has gathered rounding errors over many additions.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].ValTot, b[i].ValTot, 1e-6) << a[i].Lib.toStdString();
            for (size_t m = 0; m < 12; ++m)
                EXPECT_NEAR(a[i].Val[m], b[i].Val[m], 1e-6) << a[i].Lib.toStdString() << " month " << m + 1;
        }
    }
};

// Each case has its own category, so its effect is read on a line no other case touches. An
// expense grows with "D" and shrinks with "C"; an income does the reverse. January 1 and December
// 31 of 2023 count, the days just outside do not.
TEST_F(CalcBudgTest, OperationsFillTheCellsOfTheirCategoryAndMonth) {
    struct Cas {
        const char* nom;
        const char* categ;
        QDate dt;
        const char* genre;
        const char* etat;
        const char* sens;
        double mt;
        int mois; // 0: adds nothing
        double attendu;
    };
    const Cas cas[] = {
        {"debit on an expense", "D", {2023, 3, 15}, "O", "E", "D", 50, 3, 50},
        {"refund on an expense", "D", {2023, 7, 2}, "O", "E", "C", 50, 7, -50},
        {"credit on an income", "R", {2023, 1, 1}, "O", "E", "C", 80, 1, 80},
        {"debit on an income", "R", {2023, 12, 31}, "O", "E", "D", 30, 12, -30},
        {"cancelled", "D", {2023, 5, 1}, "O", "A", "D", 10, 0, 0},
        {"deferred", "D", {2023, 5, 1}, "O", "D", "D", 10, 0, 0},
        {"planned template", "D", {2023, 5, 1}, "P", "E", "D", 10, 0, 0},
        {"model template", "D", {2023, 5, 1}, "M", "E", "D", 10, 0, 0},
        {"before the year", "D", {2022, 12, 31}, "O", "E", "D", 10, 0, 0},
        {"after the year", "D", {2024, 1, 1}, "O", "E", "D", 10, 0, 0},
    };
    // The counter restarts before each loop over the cases, so case n has category n in creation,
    // entry and check alike.
    int rub = 0;
    for (const Cas& c : cas)
        Rub(++rub, QString::fromUtf8(c.nom), QString::fromLatin1(c.categ));
    Budget(1);
    w_CreeLignesBudget(1, true);
    rub = 0;
    for (const Cas& c : cas)
        Oper(c.dt, {{++rub, c.sens, c.mt}}, 1, c.genre, c.etat);
    // Category 99 comes after the lines were made and has none of its own; its 10 in April must
    // not slip into the expense total.
    Rub(99, QStringLiteral("Créée après le budget"), kCategDepense);
    Oper({2023, 4, 4}, {{99, "D", 10}});

    w_CalcRubBudget(1);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    rub = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TLigneBudget& l = LigneRub(lignes, ++rub);
        ExpectMois(l, c.mois ? std::map<int, double>{{c.mois, c.attendu}} : std::map<int, double>{});
        EXPECT_EQ(l.Modif, kModifCalcule);
    }
    ExpectMois(LigneType(lignes, kLigTotalRecettes), {{1, 80}, {12, -30}});
    ExpectMois(LigneType(lignes, kLigTotalDepenses), {{3, 50}, {7, -50}});
    ExpectMois(LigneType(lignes, kLigSoldeMensuel), {{1, 80}, {3, -50}, {7, 50}, {12, -30}});
    const TLigneBudget& cumul = LigneType(lignes, kLigSoldeCumule);
    // Running sum of income minus expenses: 80 from January, 80 - 50 = 30 from March, 30 + 50 = 80
    // after the July refund, 80 - 30 = 50 in December. The line total is this final 50, not the
    // sum of the cells, which is why ExpectMois is not used here.
    const double cumuls[] = {80, 80, 30, 30, 30, 30, 80, 80, 80, 80, 80, 50};
    for (size_t m = 0; m < 12; ++m)
        EXPECT_DOUBLE_EQ(cumul.Val[m], cumuls[m]) << "month " << m + 1;
    EXPECT_DOUBLE_EQ(cumul.ValTot, 50);
}

// An amount entered directly on a category with children goes to a catch-all line that the
// calculation inserts right below the parent. The parent thus stays the sum of its sub-lines.
TEST_F(CalcBudgTest, SplitsOnAParentGoToItsCatchAllLine) {
    Rub(1, QStringLiteral("Maison"), kCategDepense);
    Rub(2, QStringLiteral("Loyer"), kCategDepense, 1);
    Rub(3, QStringLiteral("Travaux"), kCategDepense, 1);
    Rub(4, QStringLiteral("Peinture"), kCategDepense, 3);
    Budget(1);
    w_CreeLignesBudget(1, true);
    w_AffDetailRubBudget(1, 5); // Maison collapsed: Travaux is hidden under it
    Oper({2023, 2, 1}, {{1, "D", 40}, {2, "D", 500}});
    Oper({2023, 2, 9}, {{1, "D", 2}, {3, "D", 7}, {4, "D", 3}});

    w_CalcRubBudget(1);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    QStringList libs;
    for (const TLigneBudget& l : lignes)
        libs << l.Lib.trimmed() + QLatin1Char('/') + l.Etat;
    EXPECT_EQ(libs.mid(4, 6), (QStringList{"Maison/E", "Autre, Maison/ ", "Loyer/ ", "Travaux/ ",
                                           "Autre, Travaux/ ", "Peinture/ "}));
    EXPECT_EQ(lignes[5].Lib, QStringLiteral("      Autre, Maison"));
    ExpectMois(lignes[5], {{2, 42}});
    ExpectMois(LigneRub(lignes, 3, kLigCumul), {{2, 10}});
    // 42 on the catch-all line, 500 for Loyer and 7 + 3 = 10 for Travaux.
    ExpectMois(LigneRub(lignes, 1, kLigCumul), {{2, 552}});
    ExpectMois(LigneType(lignes, kLigTotalDepenses), {{2, 552}});
    EXPECT_EQ(Derlig(1), int(lignes.size()));
}

// The first calculation turns 100 into 90 and keeps its rate with the budget. The newer rate of
// 0.5 therefore leaves a full recalculation at 90, until kRecalcActualise fetches it and gives 50.
TEST_F(CalcBudgTest, AForeignRateIsStoredOnceAndRenewedOnlyOnRequest) {
    Rub(1, QStringLiteral("Voyages"), kCategDepense);
    Budget(1);
    w_CreeLignesBudget(1, true);
    Oper({2023, 6, 1}, {{1, "D", 100}}, 2);
    w_CalcRubBudget(1);
    ExpectMois(LigneRub(Lignes(1), 1), {{6, 90}});

    w_EnregTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), QDate(2024, 5, 1), 0.5, 2);
    w_RecalcBudget(1, kRecalcTout);
    ExpectMois(LigneRub(Lignes(1), 1), {{6, 90}});
    w_RecalcBudget(1, kRecalcActualise);
    ExpectMois(LigneRub(Lignes(1), 1), {{6, 50}});
    // Exactly one row: renewing replaces the stored rate and adds no second one for the same
    // currency.
    db::Reader cours(BaseBudget(), QStringLiteral("select Devise, Cours from Budetdv where Budget = 1"));
    ASSERT_TRUE(cours.Next());
    EXPECT_EQ(cours.AsString(0), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(cours.AsFloat(1), 0.5);
    EXPECT_FALSE(cours.Next());
}

TEST_F(CalcBudgTest, AMissingRateLeavesTheBudgetAsItWas) {
    AjouteDevise(QStringLiteral("GBP"), QStringLiteral("Livre"), QStringLiteral("GBP"), 2);
    Sql("insert into Compte (Code, Lib, Type, Devise) values (3, 'Livres', 'B', 'GBP')");
    Rub(1, QStringLiteral("Voyages"), kCategDepense);
    Rub(2, QStringLiteral("Loyer"), kCategDepense);
    Budget(1);
    w_CreeLignesBudget(1, true);
    Oper({2023, 6, 1}, {{2, "D", 700}});
    w_CalcRubBudget(1);
    const std::vector<TLigneBudget> avant = Lignes(1);

    // This convertible operation would raise Loyer from 700 to 800; entered along with the failing
    // one, it shows that no part of the recalculation stays written.
    Oper({2023, 6, 2}, {{2, "D", 100}});
    Oper({2023, 6, 3}, {{1, "D", 100}}, 3);
    // value(1) picks the message and yields an empty string when nothing was raised, so that case
    // fails the comparison without an out-of-range read.
    EXPECT_EQ(ErreurInterneDe([] { w_RecalcBudget(1, kRecalcTout); }).value(1),
              QStringLiteral("Taux de change non trouvé (GBP;EUR)"));
    EXPECT_EQ(Lignes(1), avant);
}

TEST_F(CalcBudgTest, ModeZeroKeepsTheLinesChangedByHand) {
    Rub(1, QStringLiteral("Loyer"), kCategDepense);
    Rub(2, QStringLiteral("Courses"), kCategDepense);
    Budget(1);
    w_CreeLignesBudget(1, true);
    Oper({2023, 1, 5}, {{1, "D", 700}, {2, "D", 300}});
    w_CalcRubBudget(1);
    // The edit bypasses the expense total, which still holds 700 + 300 = 1000; the recalculation
    // has to rebuild it as 650 + 300 = 950. The February 700 entered next must not reach this
    // line.
    Sql("update Budetail set Val01 = 650, ValTot = 650, Modif = 'M' where Budget = 1 and Rubrique = 1");
    Oper({2023, 2, 5}, {{1, "D", 700}, {2, "D", 200}});

    w_RecalcBudget(1, kRecalcNonModifies);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    ExpectMois(LigneRub(lignes, 1), {{1, 650}});
    EXPECT_EQ(LigneRub(lignes, 1).Modif, kModifManuel);
    ExpectMois(LigneRub(lignes, 2), {{1, 300}, {2, 200}});
    ExpectMois(LigneType(lignes, kLigTotalDepenses), {{1, 950}, {2, 200}});
}

TEST_F(CalcBudgTest, AHandMadeBudgetRecomputesOnlyItsTotals) {
    Rub(1, QStringLiteral("Maison"), kCategDepense);
    Rub(2, QStringLiteral("Loyer"), kCategDepense, 1);
    Budget(1, false, 2);
    w_CreeLignesBudget(1, false);
    Sql("update Budetail set Val03 = 1234.5, ValTot = 1234.5 where Budget = 1 and Rubrique = 2");
    // In a calculated budget this operation on a parent would call for a catch-all line. Here it
    // is ignored, which leaves 10 lines: two categories and eight fixed ones.
    Oper({2023, 3, 1}, {{1, "D", 40}});

    w_RecalcBudget(1, kRecalcTotaux);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    EXPECT_EQ(lignes.size(), 10u); // no catch-all line
    ExpectMois(LigneRub(lignes, 2), {{3, 1234.5}});
    ExpectMois(LigneRub(lignes, 1, kLigCumul), {{3, 1234.5}});
    ExpectMois(LigneType(lignes, kLigSoldeMensuel), {{3, -1234.5}});
}

TEST_F(CalcBudgTest, RoundingAppliesToCategoryLinesOnly) {
    Rub(1, QStringLiteral("Loyer"), kCategDepense);
    Budget(1, true, 2);
    w_CreeLignesBudget(1, true);
    w_AjouteLigBudget(1, QStringLiteral("Manuelle"), kLigManuelle, 1, kLigDeroulee, -1, kCategDepense,
                      kModifManuel, 0);
    Sql("update Budetail set Val03 = 1234.5, ValTot = 1234.5 where Budget = 1 and Type = 'M'");
    // Cells are rounded one by one to the nearest ten: 1234.5 gives 1230 and the halfway 1235 goes
    // up to 1240. The line total follows the rounded cells, 2470.
    Oper({2023, 3, 1}, {{1, "D", 1234.5}});
    Oper({2023, 4, 1}, {{1, "D", 1235}});
    w_CalcRubBudget(1);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    ExpectMois(LigneRub(lignes, 1), {{3, 1230}, {4, 1240}});
    ExpectMois(LigneType(lignes, kLigManuelle), {{3, 1234.5}});
}

TEST_F(CalcBudgTest, SpreadingKeepsTheTotalAndMarksTheLine) {
    Rub(1, QStringLiteral("Loyer"), kCategDepense);
    Budget(1, false);
    w_CreeLignesBudget(1, false);
    Sql("update Budetail set Val01 = 100, Val02 = 100, Val03 = 1200, Val04 = 100, Val05 = 100, Val06 = 100, "
        "Val07 = 100, Val08 = 100, Val09 = 100, Val10 = 100, Val11 = 100, Val12 = 100, ValTot = 2300 "
        "where Budget = 1 and Rubrique = 1");
    // The direct update leaves the parents and totals behind; recomputing them first gives the
    // spread a consistent starting point.
    w_RecalcBudget(1, kRecalcTotaux);
    const int nrlig = LigneRub(Lignes(1), 1).Nrlig;

    w_RepartitLigBudget(1, nrlig, 3);
    const std::vector<TLigneBudget> lignes = Lignes(1);
    std::map<int, double> attendus;
    // A twelfth of March's 1200 is 100: March ends at 100 and the others at 100 + 100 = 200. The
    // total stays 11 x 200 + 100 = 2300.
    for (int m = 1; m <= 12; ++m)
        attendus[m] = m == 3 ? 100 : 200;
    ExpectMois(LigneRub(lignes, 1), attendus);
    EXPECT_EQ(LigneRub(lignes, 1).Modif, kModifManuel);
    ExpectMois(LigneType(lignes, kLigTotalDepenses), attendus);
    EXPECT_DOUBLE_EQ(LigneType(lignes, kLigSoldeCumule).Val[0], -200);
    EXPECT_DOUBLE_EQ(LigneType(lignes, kLigSoldeCumule).ValTot, -2300);
}

// Random hand edits and spreads carried by the propagation leave the same parents, totals and
// balances as a full recomputation, with sub-lines of either side under parents of either side.
TEST_F(CalcBudgTest, PropagationEqualsAFullRecomputation) {
    Budget(1, false);
    // The trailing 0 appends, so the calls below must run in display order, a parent before its
    // deeper lines. The level also fills the category code, so codes repeat and the lines are
    // found by number instead.
    const auto ligne = [](const char* lib, const QString& type, int niv, const QString& categ) {
        return w_AjouteLigBudget(1, QString::fromLatin1(lib), type, niv, kLigDeroulee, niv, categ,
                                 kModifCalcule, 0);
    };
    const QString R = kCategRecette, D = kCategDepense;
    ligne("Recettes", kLigEnteteRecettes, 1, R);
    ligne("R1", kLigRubrique, 1, R);
    ligne("RC", kLigCumul, 1, R);
    ligne("RC.r", kLigRubrique, 2, R);
    ligne("RC.d", kLigRubrique, 2, D);
    ligne("RC.C", kLigCumul, 2, D);
    ligne("RC.C.r", kLigRubrique, 3, R);
    ligne("RC.C.d", kLigRubrique, 3, D);
    ligne("Total Recettes", kLigTotalRecettes, 1, R);
    ligne("", kLigVide, 1, QString());
    ligne("Depenses", kLigEnteteDepenses, 1, D);
    ligne("DC", kLigCumul, 1, D);
    ligne("DC.r", kLigRubrique, 2, R);
    ligne("DC.C", kLigCumul, 2, R);
    ligne("DC.C.d", kLigRubrique, 3, D);
    ligne("D1", kLigRubrique, 1, D);
    ligne("Total Depenses", kLigTotalDepenses, 1, D);
    ligne("", kLigVide, 1, QString());
    ligne("Solde mensuel", kLigSoldeMensuel, 1, QString());
    ligne("Solde cumule", kLigSoldeCumule, 1, QString());
    w_RecalcBudget(1, kRecalcTotaux);

    // Only leaves are edited, since the other amounts derive from them. Their numbers stay valid
    // because the loop inserts and deletes nothing.
    std::vector<int> feuilles;
    for (const TLigneBudget& l : Lignes(1))
        if (l.Type == kLigRubrique)
            feuilles.push_back(l.Nrlig);
    // The fixed seed gives the same sequence at each run, so a failure can be replayed.
    std::mt19937 alea(20231);
    for (int pas = 0; pas < 60; ++pas) {
        const int nrlig = feuilles[alea() % feuilles.size()];
        const int mois = int(alea() % 12) + 1;
        // Read again at each step because earlier edits and spreads change the cell from which the
        // difference is taken. Numbers start at 1 without gaps, hence the index nrlig - 1.
        const TLigneBudget avant = Lignes(1)[size_t(nrlig - 1)];
        if (alea() % 3 == 0) {
            w_RepartitLigBudget(1, nrlig, mois);
            continue;
        }
        // A hand edit of one month, written as the window writes it, then carried.
        const double nouveau = double(int(alea() % 200000) - 100000) / 100.0;
        // New amounts lie between -1000.00 and 999.99. A draw of 125050 gives 250.50, and over a
        // cell holding 100 the difference is 150.50.
        const double delta = nouveau - avant.Val[size_t(mois - 1)];
        BaseBudget().ExecSQL(QStringLiteral("update Budetail set Val%1 = ?, ValTot = ValTot + ?, Modif = 'M' "
                                            "where Budget = 1 and Nrlig = ?")
                                 .arg(mois, 2, 10, QLatin1Char('0')),
                             {nouveau, delta, nrlig});
        TValMois deltas{};
        deltas[size_t(mois - 1)] = delta;
        // The leaf already holds its new amount, so just the difference is carried, with the side
        // of the leaf, which can differ from that of its parent.
        w_MajCumulsBudget(1, nrlig, 0, avant.Categ, delta, deltas);
    }
    // Copied before Recalcule, which overwrites the stored parents, totals and balances.
    const std::vector<TLigneBudget> propagees = Lignes(1);
    ExpectMemesMontants(propagees, Recalcule(1));
}

} // namespace
