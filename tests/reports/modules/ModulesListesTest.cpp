/*
 * Checks the list modules 89001 to 89004: the rows they give, their order, and the criteria pages
 * they offer. The fixture adds payees and banks, out of sorted order, to the data set up by its
 * base class. A case names a module and its criteria; the test builds the module, takes its
 * sources and compares one dataset, each row joined with bars, with the literal lines expected.
 */
#include "DossierOperations.h"

#include <gtest/gtest.h>

namespace {

class ModulesListesTest : public SurDossierOperations {
protected:
    void SetUp() override {
        SurDossierOperations::SetUp();
        int code = 0;
        // Codes count from 1 in list order, so Zoé is 1 and Alain is 3. The mix of capitals,
        // lowercase and accents matters: a plain character comparison would put bernard after Zoé
        // and émile last.
        for (const char* lib : {"Zoé", "émile", "Alain", "L'Épicerie", "bernard"})
            Ajoute(QStringLiteral("Tiers"), QStringLiteral("Code;Lib"), {++code, QString::fromUtf8(lib)});
        Ajoute(QStringLiteral("Banque"), QStringLiteral("Code;Nom;Num"), {1, "Société Générale", "30003"});
        Ajoute(QStringLiteral("Banque"), QStringLiteral("Code;Nom;Num"), {2, "Crédit Agricole", "18206"});
        Ajoute(QStringLiteral("Banque"), QStringLiteral("Code;Nom;Num"), {3, "banque Postale", "20041"});
    }
};

TEST_F(ModulesListesTest, ListsSortedAndSelected) {
    struct Cas {
        int acces;
        // Left empty by the cases that set no criteria, so Module must accept an empty function.
        std::function<void(TEtatCriteres&)> criteres;
        QString jeu;
        QStringList champs;
        QStringList lignes;
    };
    // ÉPI finds L'Épicerie whatever the case, and a lone quote is matched as text. The key
    // "tiers_lib desc" leaves the names ascending, while banque_num gives 18206, 20041, 30003.
    const Cas cas[] = {
        {89001, {}, "Tiers", {"Libellé"}, {"Alain", "bernard", "émile", "L'Épicerie", "Zoé"}},
        {89001, [](TEtatCriteres& c) { c.TiersTexte = "ÉPI"; }, "Tiers", {"Libellé"}, {"L'Épicerie"}},
        {89001, [](TEtatCriteres& c) { c.TiersTexte = "'"; }, "Tiers", {"Libellé"}, {"L'Épicerie"}},
        {89001,
         [](TEtatCriteres& c) {
             // Codes 1 and 3 are Zoé and Alain, which still come out by name.
             c.Tiers = {"1", "3"};
         },
         "Tiers",
         {"Libellé"},
         {"Alain", "Zoé"}},
        {89001,
         [](TEtatCriteres& c) { c.CleTri = "tiers_lib desc"; },
         "Tiers",
         {"Libellé"},
         {"Alain", "bernard", "émile", "L'Épicerie", "Zoé"}},
        {89002, {}, "Classes", {"Libellé"}, {"Travaux", "Vacances"}},
        {89002, [](TEtatCriteres& c) { c.Classes = {"1"}; }, "Classes", {"Libellé"}, {"Vacances"}},
        {89004,
         {},
         "Banques",
         {"Nom", "Numéro"},
         {"banque Postale|20041", "Crédit Agricole|18206", "Société Générale|30003"}},
        {89004,
         [](TEtatCriteres& c) { c.CleTri = "banque_num"; },
         "Banques",
         {"Nom"},
         {"Crédit Agricole", "banque Postale", "Société Générale"}},
        {89003,
         {},
         "Arbre Rubriques",
         {"Libellé", "Catégorie", "Affectable", "Inconnu"},
         {"Loisirs|Dépense|Oui|#REF!", "Maison|Dépense|Non|#REF!", "     Alimentation|Dépense|Oui|#REF!",
          "     Électricité|Dépense|Oui|#REF!", "Salaire|Recette|Oui|#REF!"}},
        {89003,
         [](TEtatCriteres& c) {
             // The rows follow the tree, not the order of these codes, and a child keeps its
             // five-space indent.
             c.Rubriques = {"12", "10", "1"};
         },
         "Arbre Rubriques",
         {"Libellé"},
         {"Maison", "     Électricité", "Salaire"}},
        {89003, [](TEtatCriteres& c) { c.Rubriques = {"11"}; }, "Arbre Rubriques", {"Libellé"}, {}},
    };
    for (const Cas& c : cas) {
        const auto m = Module(c.acces, c.criteres);
        ASSERT_TRUE(m) << c.acces;
        const report::Sources s = m->Sources();
        QStringList lignes;
        // A dataset that is not found leaves lignes empty, which fails each case that expects
        // rows.
        if (const report::Dataset* d = s.find(c.jeu))
            for (int r = 0; r < d->rowCount(); ++r) {
                QStringList valeurs;
                // A column is named by its alias; a name with no field behind it is passed as it
                // stands, and Inconnu then yields #REF!.
                for (const QString& champ : c.champs)
                    valeurs
                        << d->value(r, d->fieldOf(champ).isEmpty() ? champ : d->fieldOf(champ)).toString();
                lignes << valeurs.join(u'|');
            }
        EXPECT_EQ(lignes, c.lignes) << c.acces << " " << c.jeu.toStdString();
    }
}

TEST_F(ModulesListesTest, CriteriaPages) {
    struct Cas {
        int acces;
        QList<PageCriteres> pages;
    };
    const Cas cas[] = {
        {89001, {PageCriteres::Tiers, PageCriteres::Tri}},
        {89002, {PageCriteres::Classes, PageCriteres::Tri}},
        {89003, {PageCriteres::Rubriques}},
        {89004, {PageCriteres::Tri}},
    };
    for (const Cas& c : cas) {
        const auto m = Module(c.acces);
        // Both sides are compared for values 0 to 9, so a page offered in excess fails just like a
        // missing one.
        for (int p = 0; p < 10; ++p)
            EXPECT_EQ(m->Page(static_cast<PageCriteres>(p)), c.pages.contains(static_cast<PageCriteres>(p)))
                << c.acces << " page " << p;
    }
}

} // namespace
