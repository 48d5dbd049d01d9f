/*
 * Checks the report modules that turn a budget into records, by filling a small budget in a test
 * database and reading back the dataset named "Budget". SetUp creates the categories, then the
 * budget lines, then two amounts, and has the totals recalculated. A test adds operations if it
 * needs realised amounts, then creates module 70001 (the budget) or 75001 (the follow-up) from its
 * .rpt definition. Operations must be in place before the module is created, since its sources are
 * read straight afterwards. One test goes further and lays both reports out as text.
 */
#include "DossierBudget.h"

#include "DmEtatBudget.h"
#include "ModulesEtats.h"
#include "PrintQString.h"
#include "budget/CalcBudg.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "report/Template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kBudget = QStringLiteral(LEDGORA_DATA_DIR "/Etats/Budget.rpt");
const QString kSuivi = QStringLiteral(LEDGORA_DATA_DIR "/Etats/Suivi budgétaire.rpt");

class ModulesBudgetTest : public SurDossierBudget {
protected:
    // Expense: Maison > (Loyer, Travaux > Peinture); Courses. Income: Salaire. Budget 1 by hand.
    void SetUp() override {
        SurDossierBudget::SetUp();
        EnregistreModulesBudget();
        Rub(1, QStringLiteral("Maison"), kCategDepense);
        Rub(2, QStringLiteral("Loyer"), kCategDepense, 1);
        Rub(3, QStringLiteral("Travaux"), kCategDepense, 1);
        Rub(4, QStringLiteral("Peinture"), kCategDepense, 3);
        Rub(5, QStringLiteral("Courses"), kCategDepense);
        Rub(6, QStringLiteral("Salaire"), kCategRecette);
        Budget(1, false);
        // The lines are made from the categories, so those come first. The updates below come
        // after, because an update of Budetail changes nothing while the line does not exist.
        w_CreeLignesBudget(1, false);
        Sql("update Budetail set Val03 = 100, ValTot = 100 where Budget = 1 and Rubrique = 5");
        Sql("update Budetail set Val03 = 1000, ValTot = 1000 where Budget = 1 and Rubrique = 6");
        // Brings the total and balance lines into step with the two amounts set by SQL: March gets
        // 1000 - 100 = 900 as its monthly balance.
        w_RecalcBudget(1, kRecalcTotaux);
    }

    static std::unique_ptr<TdmEtatsAnc> Module(int acces, const QString& definition) {
        return CreeModuleEtat(acces, definition);
    }

    // The amount of the record of that line label, month index and indicator.
    static double Mt(const TdmEtatsAnc& module, const QString& lib, int periode, const char* indic) {
        // Takes the first record that matches all three keys. Labels are trimmed, so a caller
        // gives "Loyer" without any indentation, and periods count from 0, so the amount in Val03
        // is found under 2.
        const report::Dataset& d = *module.Sources().find(QStringLiteral("Budget"));
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.value(r, QStringLiteral("Librub")).toString().trimmed() == lib &&
                d.value(r, QStringLiteral("Periode")).toInt() == periode &&
                d.value(r, QStringLiteral("Indic")).toString() == QLatin1String(indic))
                return d.value(r, QStringLiteral("Mt")).toDouble();
        // ADD_FAILURE marks the test as failed but lets it go on, so an expected amount of 0
        // cannot pass merely because its record is missing.
        ADD_FAILURE() << "no record " << lib.toStdString() << " " << periode << " " << indic;
        return 0;
    }
};

TEST_F(ModulesBudgetTest, TheBudgetModuleLaysEachLineOutAsThreeRecordsAMonth) {
    const std::unique_ptr<TdmEtatsAnc> module = Module(70001, kBudget);
    ASSERT_NE(module, nullptr);
    const report::Dataset& d = *module->Sources().find(QStringLiteral("Budget"));
    // Ten lines: the six categories, the two totals and the two balances.
    ASSERT_EQ(d.rowCount(), 36 * 10);
    // Nr numbers the records from 1 to 360 in dataset order, without gaps.
    for (int r = 0; r < d.rowCount(); ++r)
        ASSERT_EQ(d.value(r, QStringLiteral("Nr")).toInt(), r + 1);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Courses"), 2, "B"), 100);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Courses"), 2, "R"), 0);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Courses"), 2, "E"), 0);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Solde mensuel"), 2, "B"), 900);
    for (int r = 0; r < d.rowCount(); ++r) {
        // Mtsigne carries the direction: the 100 of Courses, an expense, becomes -100, while a
        // record that is not an expense keeps its amount as it is.
        const double signe = d.value(r, QStringLiteral("Categ")).toString() == kCategDepense ? -1 : 1;
        ASSERT_DOUBLE_EQ(d.value(r, QStringLiteral("Mtsigne")).toDouble(),
                         signe * d.value(r, QStringLiteral("Mt")).toDouble());
    }
}

TEST_F(ModulesBudgetTest, TheFollowUpGivesTheGapBetweenBudgetAndRealised) {
    struct Cas {
        double depense;
        double ecart;
    };
    for (const Cas& c : {Cas{80, 20}, Cas{120, -20}}) {
        SCOPED_TRACE(c.depense);
        // Each case starts without operations; otherwise the second would find 80 + 120 = 200
        // realised instead of 120.
        Sql("delete from Ventil");
        Sql("delete from Ecri");
        Oper({2024, 3, 10}, {{5, "D", c.depense}});
        const std::unique_ptr<TdmEtatsAnc> module = Module(75001, kSuivi);
        EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Courses"), 2, "R"), c.depense);
        // For an expense the gap is budget minus realised: 100 - 80 = 20, and overspending gives
        // 100 - 120 = -20.
        EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Courses"), 2, "E"), c.ecart);
        EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Total Dépenses"), 2, "R"), c.depense);
        // With no income entered, the realised balance is minus the expense, so the gap is 900 -
        // (-80) = 980 in the first case and 1020 in the second.
        EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Solde mensuel"), 2, "E"), 900 + c.depense);
    }
}

// A parent's realised amount is its sub-lines', at every depth, with what was entered on the
// parent category itself when it has no catch-all line.
TEST_F(ModulesBudgetTest, AParentRealisesItsSubLinesAndItsOwnCategory) {
    Oper({2024, 6, 1}, {{2, "D", 500}, {4, "D", 30}, {3, "D", 5}, {1, "D", 7}, {6, "C", 1500}});
    // A credit on an expense category lowers what was spent: Loyer ends at 500 - 50 = 450.
    Oper({2024, 6, 20}, {{2, "C", 50}});
    const std::unique_ptr<TdmEtatsAnc> module = Module(75001, kSuivi);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Loyer"), 5, "R"), 450);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Peinture"), 5, "R"), 30);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Travaux"), 5, "R"), 35);
    // Maison adds its own 7 to the 450 of Loyer and the 35 of Travaux. The expense total is also
    // 492, so the sub-lines are not counted a second time there.
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Maison"), 5, "R"), 492);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Total Dépenses"), 5, "R"), 492);
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Total Recettes"), 5, "R"), 1500);
    // June's 1500 - 492 = 1008 is carried on to December, period 11.
    EXPECT_DOUBLE_EQ(Mt(*module, QStringLiteral("Solde cumulé"), 11, "R"), 1008);
}

// Both standard reports on the fixture, exported as text and compared with the committed files: a
// table of the lines by month, the follow-up with each line's budget, realised and difference.
TEST_F(ModulesBudgetTest, TheStandardReportsAreTablesOfTheLinesByMonth) {
    Oper({2024, 3, 10}, {{5, "D", 80}, {6, "C", 1200}});
    Oper({2024, 6, 1}, {{2, "D", 500}, {4, "D", 30}});
    const struct {
        const char* etat;
        int acces;
        const char* attendu;
    } cas[] = {{"Budget", 70001, "budget.txt"}, {"Suivi budgétaire", 75001, "suivi.txt"}};
    const QDir etats(QStringLiteral(LEDGORA_DATA_DIR "/Etats"));
    const QDir attendus(QStringLiteral(LEDGORA_TEST_DIR "/attendu"));
    QTemporaryDir sorties;
    ASSERT_TRUE(sorties.isValid());
    // A file that cannot be opened reads as "(absent)", which tells it apart from an empty one.
    const auto lit = [](const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(absent)");
    };
    for (const auto& c : cas) {
        const QString etat = QString::fromUtf8(c.etat);
        SCOPED_TRACE(c.etat);
        const auto module = Module(c.acces, etats.filePath(etat + QStringLiteral(".rpt")));
        ASSERT_NE(module, nullptr);
        module->InitVariables();
        const report::Document doc = report::Lay(
            report::LoadTemplate(etats.filePath(etat + QStringLiteral(".gab"))), module->Sources(), etat);
        // The output takes the name of the expected file but goes to the temporary directory, so
        // the committed file is not overwritten.
        const QString sortie = QDir(sorties.path()).filePath(QLatin1String(c.attendu));
        report::WriteText(doc, sortie);
        EXPECT_EQ(lit(sortie), lit(attendus.filePath(QLatin1String(c.attendu))));
    }
}

TEST_F(ModulesBudgetTest, AMissingBudgetGivesNoRecords) {
    Sql("delete from Budget");
    const std::unique_ptr<TdmEtatsAnc> module = Module(75001, kSuivi);
    // The dataset must exist even without a budget: the result of find is dereferenced at once,
    // and only its row count may be zero.
    EXPECT_EQ(module->Sources().find(QStringLiteral("Budget"))->rowCount(), 0);
}

} // namespace
