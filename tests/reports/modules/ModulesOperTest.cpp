/*
 * Checks the operation modules 10001, 15001, 16001 and 17001 on the shared dossier data. Each test
 * builds a module through the fixture, with or without criteria, and reads named columns of one of
 * its datasets as lines joined with bars. The expected lines depend on one another: running
 * balances follow the row order, and the datasets of a module stay aligned row by row, so a change
 * of default order alters many of them. Other tests cover sort keys, the report currency and
 * column aliases.
 */
#include "DossierOperations.h"

#include <gtest/gtest.h>

namespace {

class ModulesOperTest : public SurDossierOperations {};

// Rows of each operation module, in its default order, with the calculated fields.
TEST_F(ModulesOperTest, RowsInDefaultOrderWithCalculatedFields) {
    struct Cas {
        int acces;
        QString jeu;
        QStringList champs;
        QStringList lignes;
    };
    // The balances accumulate down the rows and depend on the state. Row 3, state D, moves the
    // deferred balance alone, from 1900 to 1850; row 4, state A, moves none; the bank balance
    // moves on the R rows, to -100 and then -105. The last column is the real balance plus 1000.
    // Operation 5 has two splits, -60 and -20, hence two lines in Ventilation for its -80. A split
    // without a class gives an empty line in Classes of 10001 but no line at all in 16001.
    const Cas cas[] = {
        {10001,
         "Opérations",
         {"Numéro interne", "Etat", "Montant", "Montant débit", "Montant crédit", "Solde réel ligne",
          "Solde banque ligne", "Solde différé ligne", "Solde réel ligne avec solde de départ"},
         {"1|R|-100|100|0|-100|-100|-100|900", "2||2000|0|2000|1900|-100|1900|2900",
          "3|D|-50|50|0|1900|-100|1850|2900", "4|A|-30|30|0|1900|-100|1850|2900",
          "5||-80|80|0|1820|-100|1770|2820", "6||-200|200|0|1620|-100|1570|2620",
          "9||15|0|15|1635|-100|1585|2635", "8|R|-5|5|0|1630|-105|1580|2630",
          "7||200|0|200|1830|-105|1780|2830"}},
        {10001,
         "Comptes",
         {"Libellé", "cpte_libclasseur", "Solde réel"},
         {"Compte courant|Banques|2635", "Compte courant|Banques|2635", "Compte courant|Banques|2635",
          "Compte courant|Banques|2635", "Compte courant|Banques|2635", "Compte courant|Banques|2635",
          "Compte courant|Banques|2635", "Compte US|#Classeur!|45", "Livret|Non classé|200"}},
        {10001,
         "Ventilation",
         {"Numéro interne", "Numéro ordre", "Montant", "Montant débit"},
         {"1|1|-100|100", "2|1|2000|0", "3|1|-50|50", "4|1|-30|30", "5|1|-60|60", "5|2|-20|20", "8|1|-5|5"}},
        {10001,
         "Rubriques",
         {"Libellé", "Catégorie"},
         {"Alimentation|Dépense", "Salaire|Recette", "Loisirs|Dépense", "Loisirs|Dépense",
          "Alimentation|Dépense", "Électricité|Dépense", "Électricité|Dépense"}},
        {10001, "Classes", {"Libellé"}, {"Vacances", "", "Travaux", "", "Travaux", "", "Vacances"}},
        {15001,
         "Rubriques",
         {"Rubrique", "Catégorie rubrique", "Montant", "Montant débit", "Montant crédit"},
         {"Alimentation|Dépense|-100|100|0", "Alimentation|Dépense|-60|60|0", "Électricité|Dépense|-5|5|0",
          "Électricité|Dépense|-20|20|0", "Loisirs|Dépense|-50|50|0", "Loisirs|Dépense|-30|30|0",
          "Salaire|Recette|2000|0|2000"}},
        {15001, "Opérations", {"Numéro interne", "Etat"}, {"1|R", "5|", "8|R", "5|", "3|D", "4|A", "2|"}},
        {16001,
         "Classes",
         {"Classe", "Numéro ligne ventilation", "Montant"},
         {"Travaux|1|-50", "Travaux|1|-60", "Vacances|1|-100", "Vacances|1|-5"}},
        {17001,
         "Echéances",
         {"Libellé", "Etat", "Périodicité", "Montant", "Solde réel ligne"},
         {"Échéance 2|A échéance|Annuelle|-20|-20", "Échéance 1|A venir|Mensuelle|-10|-30",
          "Échéance 4|A venir|#REF!|-40|-70"}},
    };
    for (const Cas& c : cas) {
        const auto m = Module(c.acces);
        ASSERT_TRUE(m) << c.acces;
        // Lines are compared in order, so this checks the default sort as well as the values.
        EXPECT_EQ(Lignes(m->Sources(), c.jeu, c.champs), c.lignes) << c.acces << " " << c.jeu.toStdString();
    }
}

// The criteria that restrict the rows: payee texts with an accent or a quote, classes, categories.
TEST_F(ModulesOperTest, CriteriaSelectRows) {
    struct Cas {
        int acces;
        std::function<void(TEtatCriteres&)> criteres;
        QStringList codes;
    };
    // Payee texts match whatever the case, and the quote and the ampersand are plain characters.
    const Cas cas[] = {
        {10001, [](TEtatCriteres& c) { c.TiersTexte = "lefèvre"; }, {"1"}},
        {10001, [](TEtatCriteres& c) { c.TiersTexte = "l'employeur"; }, {"2"}},
        {10001, [](TEtatCriteres& c) { c.TiersTexte = "& co"; }, {"5"}},
        {10001,
         [](TEtatCriteres& c) {
             // Operation 8 belongs to account 2 and operation 7 to account 3; they come in the
             // order of the account names, Compte US before Livret.
             c.Comptes = {"2", "3"};
         },
         {"8", "7"}},
        {10001, [](TEtatCriteres& c) { c.OperDtFin = QDate(2024, 1, 31); }, {"1", "2", "8"}},
        {15001, [](TEtatCriteres& c) { c.Rubriques = {"12"}; }, {"8", "5"}},
        {16001, [](TEtatCriteres& c) { c.Classes = {"1"}; }, {"1", "8"}},
        {17001, [](TEtatCriteres& c) { c.OperDtFin = QDate(2024, 4, 9); }, {"22"}},
    };
    for (const Cas& c : cas) {
        const auto m = Module(c.acces, c.criteres);
        // Module 17001 keeps its rows in Echéances; for the others, ecri_code is read from
        // Opérations even when the module is ordered by category or class.
        const QString jeu = c.acces == 17001 ? QStringLiteral("Echéances") : QStringLiteral("Opérations");
        EXPECT_EQ(Lignes(m->Sources(), jeu, {"ecri_code"}), c.codes) << c.acces;
    }
}

// A sort key keeps only the module's sortable fields, else the default; the periodicity sorts on
// the period code.
TEST_F(ModulesOperTest, SortKeys) {
    struct Cas {
        int acces;
        QString cle;
        QString gardee;
    };
    // A refused key is replaced whole by the module's default, so nothing after the semicolon
    // survives. What is sortable depends on the module: echeanc_period is kept by 17001 and
    // refused by 15001.
    const Cas cas[] = {
        {10001, "ecri_mtdvd", "ecri_mtdvd"},
        {10001, "ecri_dt;delete from ecri", "cpte_lib,ecri_dt,ecri_nr"},
        {15001, "echeanc_period", "rubrique_categ,rubrique_lib,ecri_dt,ecri_nr,cpte_lib"},
        {16001, "ventil_mtdvd,classe_lib", "ventil_mtdvd,classe_lib"},
        {17001, "echeanc_period,echeanc_lib", "echeanc_period,echeanc_lib"},
    };
    for (const Cas& c : cas) {
        const auto m = Module(c.acces, [&](TEtatCriteres& cr) { cr.CleTri = c.cle; });
        // The key is read back from the module's own criteria, where the accepted or default value
        // ends up.
        EXPECT_EQ(m->Criteres.CleTri, c.gardee) << c.cle.toStdString();
    }
    const auto m = Module(17001, [](TEtatCriteres& c) { c.CleTri = "echeanc_period,echeanc_lib"; });
    // Échéance 1 is Mensuelle and Échéance 2 is Annuelle; sorting on those labels would put
    // Annuelle first.
    EXPECT_EQ(Lignes(m->Sources(), "Echéances", {"Libellé"}),
              (QStringList{"Échéance 1", "Échéance 2", "Échéance 4"}));
    // Champs holds entries written alias=field, so the displayed label and the sort share the
    // field echeanc_period.
    EXPECT_TRUE(m->Champs.contains(QStringLiteral("Périodicité=echeanc_period")));
}

// The report currency: operation amounts at the dossier rate, account balances at each account's.
TEST_F(ModulesOperTest, ReportCurrency) {
    // One euro is worth two dollars here, which makes each converted amount the double of its euro
    // value.
    Ajoute(QStringLiteral("Changedv"), QStringLiteral("Devise1;Devise2;Dtmaj;Cours"),
           {QStringLiteral("EUR"), QStringLiteral("USD"), QDate(2020, 1, 1), 2.0});
    const auto m = Module(10001, [](TEtatCriteres& c) {
        c.Devise = "USD";
        // Keeps operation 8 alone: its -5 becomes -10, and the line balance starts from zero at
        // -10.
        c.Comptes = {"2"};
    });
    EXPECT_EQ(Lignes(m->Sources(), "Opérations", {"Montant", "Montant débit", "Solde réel ligne"}),
              QStringList{"-10|10|-10"});
    // The account balance of 45 seen in the default-order test becomes 90.
    EXPECT_EQ(Lignes(m->Sources(), "Comptes", {"Solde réel"}), QStringList{"90"});
}

// An alias given twice names the field of its first entry.
TEST_F(ModulesOperTest, RepeatedAliasResolvesToFirst) {
    const auto m = Module(17001);
    const report::Dataset* d = m->Sources().find(QStringLiteral("Echéances"));
    ASSERT_TRUE(d);
    // Etat must give the state's label field, since the rows of this module show texts such as "A
    // venir" under that alias.
    EXPECT_EQ(d->fieldOf(QStringLiteral("Etat")), QStringLiteral("echeanc_libetat"));
    EXPECT_EQ(d->fieldOf(QStringLiteral("Libellé")), QStringLiteral("echeanc_lib"));
}

} // namespace
