/*
 * Checks the modules that total operations by category and period (50001) and by category and
 * class (60001), along with the static period helpers they share. Operations are added to the
 * fixture first; Cumuls then writes the criteria to a definition and creates the module from it,
 * and the tests compare its datasets row by row as text. The expected rows therefore fix the
 * order, the line numbers and the indentation of labels as well as the amounts.
 */
#include "DossierOperations.h"

#include <gtest/gtest.h>

namespace {

// The fixture dossier with a branch whose sub-categories cancel out and a category never used.
class ModulesCumulTest : public SurDossierOperations {
protected:
    void SetUp() override {
        SurDossierOperations::SetUp();
        const QString rub = QStringLiteral("Code;Lib;Categ;RubParent");
        Ajoute(QStringLiteral("Rubrique"), rub, {30, "Voyages", "D", 0});
        Ajoute(QStringLiteral("Rubrique"), rub, {31, "Train", "D", 30});
        Ajoute(QStringLiteral("Rubrique"), rub, {32, "Avion", "D", 30});
        Ajoute(QStringLiteral("Rubrique"), rub, {40, "Divers", "D", 0});
        // The operation amounts to 0 because its splits cancel out: 40 out on Train and 40 back on
        // Avion. Voyages therefore totals 0 although its two sub-categories were used.
        Oper(10, 1, QDate(2024, 2, 20), "E", "D", 0, 0, {}, "Agence", 2);
        Ventil(10, 1, 31, 1, "D", 40, -40);
        Ventil(10, 2, 32, 1, "C", 40, 40);
    }

    std::unique_ptr<TdmEtatsAnc> Cumuls(int acces, const std::function<void(TEtatCriteres&)>& Modifie = {}) {
        // Narrows the year set by Module to January to March, in monthly periods. The caller's
        // change runs last, so it can override these values. Capturing by reference is enough
        // because Module calls the function before it returns.
        return Module(acces, [&](TEtatCriteres& c) {
            c.OperDtFin = QDate(2024, 3, 31);
            c.TypePeriodes = 0;
            if (Modifie)
                Modifie(c);
        });
    }
};

TEST_F(ModulesCumulTest, PeriodHelpers) {
    struct Cas {
        int type;
        QDate deb, fin;
        int nb;
        QString premier, dernier;
    };
    const Cas cas[] = {
        {0, QDate(2024, 1, 15), QDate(2025, 3, 3), 15, "Janv 2024", "Mars 2025"},
        {1, QDate(2024, 1, 15), QDate(2025, 3, 3), 2, "2024", "2025"},
        {0, QDate(2004, 11, 15), QDate(2005, 2, 3), 4, "Nov 2004", "Fév 2005"},
        {0, QDate(2024, 12, 1), QDate(2024, 12, 31), 1, "Déc 2024", "Déc 2024"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(TdmEtatsAnc::NbPeriodes(c.type, c.deb, c.fin), c.nb) << c.nb;
        EXPECT_EQ(TdmEtatsAnc::LibPeriode(0, c.type, c.deb), c.premier);
        EXPECT_EQ(TdmEtatsAnc::LibPeriode(c.nb - 1, c.type, c.deb), c.dernier);
        // The date to place comes before the start date here, the reverse of NbPeriodes. Indexes
        // start at 0, so the end date falls in period nb - 1.
        EXPECT_EQ(TdmEtatsAnc::IndicePeriode(c.type, c.fin, c.deb), c.nb - 1);
    }
}

// The tree rolled up, the branches without amounts left out, income first, the totals after the
// last category of their side, then the balance and the cumulative balance.
TEST_F(ModulesCumulTest, CategoryTotalsByMonth) {
    const auto m = Cumuls(50001);
    const report::Sources s = m->Sources();
    // Maison has 100 + 5 in January, the 5 being 10 dollars at 0.5. Loisirs has 50 + 30 in
    // February, as the deferred and the cancelled operation both count. The transfer and the
    // refund have no split lines and appear nowhere. Line numbers may jump, as from 9 to 13. The
    // cumulative balance adds up month by month: 1895, then 1815, then 1735.
    EXPECT_EQ(Lignes(s, "Cumuls Rubriques",
                     {"Numéro ligne", "Libellé rubrique", "Période", "Montant cumulé période"}),
              (QStringList{"1|Salaire|Janv 2024|2000",
                           "2|Salaire|Fév 2024|0",
                           "3|Salaire|Mars 2024|0",
                           "4|Total Recettes|Janv 2024|2000",
                           "5|Total Recettes|Fév 2024|0",
                           "6|Total Recettes|Mars 2024|0",
                           "7|Loisirs|Janv 2024|0",
                           "8|Loisirs|Fév 2024|80",
                           "9|Loisirs|Mars 2024|0",
                           "13|Maison|Janv 2024|105",
                           "14|Maison|Fév 2024|0",
                           "15|Maison|Mars 2024|80",
                           "19|     Alimentation|Janv 2024|100",
                           "20|     Alimentation|Fév 2024|0",
                           "21|     Alimentation|Mars 2024|60",
                           "25|     Électricité|Janv 2024|5",
                           "26|     Électricité|Fév 2024|0",
                           "27|     Électricité|Mars 2024|20",
                           "28|Total Dépenses|Janv 2024|105",
                           "29|Total Dépenses|Fév 2024|80",
                           "30|Total Dépenses|Mars 2024|80",
                           "31|Solde|Janv 2024|1895",
                           "32|Solde|Fév 2024|-80",
                           "33|Solde|Mars 2024|-80",
                           "34|Solde cumulé|Janv 2024|1895",
                           "35|Solde cumulé|Fév 2024|1815",
                           "36|Solde cumulé|Mars 2024|1735"}));
    EXPECT_EQ(
        Lignes(s, "Cumul Dépenses", {"Période", "Montant cumulé période", "Montant cumulé période (signé)"}),
        (QStringList{"Janv 2024|105|-105", "Fév 2024|80|-80", "Mars 2024|80|-80"}));
    EXPECT_EQ(Lignes(s, "Cumul Recettes", {"Période", "Montant cumulé période"}),
              (QStringList{"Janv 2024|2000", "Fév 2024|0", "Mars 2024|0"}));
    // The dataset name is looked up with its trailing space. Amounts here cover the whole period:
    // Maison is -185, from -160 and -25.
    EXPECT_EQ(
        Lignes(s, "Cumul Global Rubriques ",
               {"Numéro ligne", "Libellé rubrique", "Libellé rubrique parent", "Montant cumulé (signé)"}),
        (QStringList{"1|Salaire||2000", "2|Loisirs||-80", "3|Maison||-185", "4|     Alimentation|Maison|-160",
                     "5|     Électricité|Maison|-25"}));
    // Top-level categories are sorted under the name of their side, Dépense or Recette, although
    // their parent label is empty in the dataset above.
    EXPECT_EQ(Lignes(s, "Cumul Global Rubriques (trié par rubrique parent)",
                     {"Libellé rubrique parent", "Numéro ligne"}),
              (QStringList{"Dépense|2", "Dépense|3", "Maison|4", "Maison|5", "Recette|1"}));
}

// Edge cases of the period bounds and of the sides: no row at all, a start after the end, only
// expenses (no income total and no balance), yearly periods.
TEST_F(ModulesCumulTest, EmptyAndOneSidedTotals) {
    struct Cas {
        std::function<void(TEtatCriteres&)> criteres;
        QStringList libelles; // of the first period
    };
    const Cas cas[] = {
        {[](TEtatCriteres& c) { c.TiersTexte = "personne"; }, {}},
        {[](TEtatCriteres& c) { c.OperDtDeb.reset(), c.OperDtFin.reset(), c.TiersTexte = "personne"; }, {}},
        {[](TEtatCriteres& c) { c.OperDtDeb = QDate(2024, 5, 1); }, {}},
        {[](TEtatCriteres& c) { c.Rubriques = {"20"}; }, {"Loisirs", "Total Dépenses"}},
        {[](TEtatCriteres& c) { c.TypePeriodes = 1; },
         {"Salaire", "Total Recettes", "Loisirs", "Maison", "     Alimentation", "     Électricité",
          "Total Dépenses", "Solde", "Solde cumulé"}},
    };
    for (const Cas& c : cas) {
        const auto m = Cumuls(50001, c.criteres);
        QStringList premiers;
        const report::Sources s = m->Sources();
        const report::Dataset* d = s.find(QStringLiteral("Cumuls Rubriques"));
        for (int r = 0; r < d->rowCount(); ++r)
            if (d->value(r, "Periode").toInt() == 1)
                premiers << d->value(r, "Librub").toString();
        EXPECT_EQ(premiers, c.libelles);
    }
}

// Totals by category and class: class 0 as "(Non affecté)", an empty class not counted, a class or
// a category that no longer exists as "#REF=" and its code.
TEST_F(ModulesCumulTest, CategoryAndClassTotals) {
    Ventil(9, 1, 99, 7, "C", 15, 15); // the refund, on a deleted category and class
    // Added directly because Oper would link the operation to splits of its own code. Here
    // operation 11 points to split code 9, so the split must be found through the Ventil field and
    // not through the operation's code.
    Ajoute(QStringLiteral("Ecri"),
           QStringLiteral("Code;Cpte;Nr;Dt;Genre;Type;Etat;Sens;Mt;Mtdvd;Nrventil;Ventil"),
           {11, 1, 11, QDate(2024, 3, 20), "O", "N", "E", "C", 15.0, 15.0, 1, 9});
    const auto m = Cumuls(60001);
    // Loisirs shows 50 and not 80, since the split of 30 has no class at all. Avion is -40 because
    // a credit on an expense category counts against it. Nothing is left to tell the side of
    // deleted category 99, and its credit of 15 is listed under Recette.
    EXPECT_EQ(Lignes(m->Sources(), "Cumul Global Classes",
                     {"Libellé rubrique", "Libellé classe", "Catégorie rubrique", "Montant cumulé"}),
              (QStringList{"Salaire|(Non affecté)|Recette|2000", "Alimentation|Vacances|Dépense|100",
                           "Alimentation|Travaux|Dépense|60", "Électricité|(Non affecté)|Dépense|20",
                           "Électricité|Vacances|Dépense|5", "Loisirs|Travaux|Dépense|50",
                           "Train|Vacances|Dépense|40", "Avion|Vacances|Dépense|-40",
                           "#REF=99|#REF=7|Recette|15"}));
    // Takes the three months of the second line, whose 100 is that of Alimentation with Vacances.
    // Months without operations still get a row, with 0.
    EXPECT_EQ(Lignes(m->Sources(), "Cumuls Rubriques et Classes",
                     {"Numéro ligne", "Période", "Montant cumulé période"})
                  .mid(3, 3),
              (QStringList{"4|Janv 2024|100", "5|Fév 2024|0", "6|Mars 2024|0"}));
}

} // namespace
