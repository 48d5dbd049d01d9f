/*
 * Checks the loan solver with tables of cases: a loan with one value left at 0 goes to
 * CalculeEmprunt, which returns it completed or throws EEmprunt. One table holds solvable loans
 * with their result and cost, the other holds refusals with their message and the value to blame.
 * Two more tests cover rate searches that are hard to end and an instalment larger than the debt.
 */
#include "Emprunt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The loans are written as capital, yearly rate in percent, number of instalments, months per
// period and instalment. The cost is what is repaid beyond the capital: 120 x 106.0655152 - 10000
// = 2727.86.
struct CasEmprunt {
    const char* nom;
    TEmprunt saisie;
    TEmprunt attendu;
    double cout;
};

// 10 000 at 5 % over 120 months, solved for each of its four values in turn.
const CasEmprunt kCas[] = {
    {"echeance", {10000, 5, 120, 1, 0}, {10000, 5, 120, 1, 106.0655}, 2727.86},
    {"taux", {10000, 0, 120, 1, 106.0655152}, {10000, 5, 120, 1, 106.0655}, 2727.86},
    {"capital", {0, 5, 120, 1, 106.0655152}, {10000, 5, 120, 1, 106.0655}, 2727.86},
    {"nombre", {10000, 5, 0, 1, 106.0655152}, {10000, 5, 120, 1, 106.0655}, 2727.86},
    {"trimestriel", {10000, 5, 40, 3, 0}, {10000, 5, 40, 3, 319.2141}, 2768.57},
    {"sans_interet", {12000, 0, 12, 12, 1000}, {12000, 0, 12, 12, 1000}, 0},
};

TEST(CalculeEmprunt, ResoutLaDonneeManquante) {
    for (const CasEmprunt& c : kCas) {
        SCOPED_TRACE(c.nom);
        const TEmprunt e = CalculeEmprunt(c.saisie);
        EXPECT_NEAR(e.Capital, c.attendu.Capital, 0.01);
        EXPECT_NEAR(e.Taux, c.attendu.Taux, 1e-4);
        EXPECT_EQ(e.NbEch, c.attendu.NbEch);
        EXPECT_NEAR(e.MtEch, c.attendu.MtEch, 1e-4);
        // The cost is taken from the solved loan and not from the input, so it also depends on the
        // value just found.
        EXPECT_NEAR(CoutEmprunt(e), c.cout, 0.01);
    }
}

// The value named here is the one the user has to correct; it is Aucune when the fault lies in how
// many values were left out.
struct CasRefus {
    const char* nom;
    TEmprunt saisie;
    const char* message;
    DonneeEmprunt donnee;
};

const CasRefus kRefus[] = {
    {"deux_inconnues",
     {10000, 0, 120, 1, 0},
     "Une seule donnée ne doit pas être saisie. Celle-ci sera calculée.",
     DonneeEmprunt::Aucune},
    {"aucune_inconnue",
     {10000, 5, 120, 1, 106},
     "Une seule donnée ne doit pas être saisie. Celle-ci sera calculée.",
     DonneeEmprunt::Aucune},
    {"echeance_trop_faible",
     {10000, 0, 120, 1, 80},
     "Emprunt impossible à rembourser (Echéance trop faible)",
     DonneeEmprunt::MtEch},
    {"echeance_trop_elevee",
     {10000, 0, 120, 1, 900},
     "Emprunt impossible à rembourser (Echéance trop élevée)",
     DonneeEmprunt::MtEch},
    // 10 000 at 6 % a year is 50 of interest a month.
    {"echeance_egale_interet", {10000, 6, 0, 1, 50}, "Nombre d'échéances trop élevé", DonneeEmprunt::NbEch},
    {"nombre_hors_limite",
     {10000, 0.06, 0, 1, 0.5000001},
     "Nombre d'échéances trop élevé",
     DonneeEmprunt::NbEch},
    {"capital_negatif",
     {-10000, 5, 120, 1, 0},
     "Les données d'un emprunt ne peuvent pas être négatives.",
     DonneeEmprunt::Capital},
    {"taux_negatif",
     {10000, -5, 120, 1, 0},
     "Les données d'un emprunt ne peuvent pas être négatives.",
     DonneeEmprunt::Taux},
    {"echeance_negative",
     {10000, 5, 0, 1, -106},
     "Les données d'un emprunt ne peuvent pas être négatives.",
     DonneeEmprunt::MtEch},
};

TEST(CalculeEmprunt, RefuseAvecSonMessage) {
    for (const CasRefus& c : kRefus) {
        SCOPED_TRACE(c.nom);
        try {
            CalculeEmprunt(c.saisie);
            // Reached when no exception came, since a refusal leaves the try block on the line
            // before.
            ADD_FAILURE() << "accepted";
        } catch (const EEmprunt& refus) {
            EXPECT_EQ(refus.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(refus.Donnee(), c.donnee);
        }
    }
}

TEST(CalculeEmprunt, LaRechercheDuTauxSeTermine) {
    // The target ratio lies on a rounding half at 8 decimals, and a huge count makes the ratio flat.
    const TEmprunt cas[] = {
        {100000000, 0, 120, 1, 1060655.5}, {1, 0, 32767, 1, 0.00003052}, {3, 0, 3, 1, 1.0000001}};
    // Coming back at all is half of the test: a search that waited for an exact match might never
    // stop on these values.
    for (const TEmprunt& saisie : cas) {
        const TEmprunt e = CalculeEmprunt(saisie);
        EXPECT_TRUE(std::isfinite(e.Taux));
        EXPECT_GE(e.Taux, 0);
    }
    // The first case is the loan of 10 000 at 5 % multiplied by 10 000, with its instalment
    // rounded, hence the wider tolerance.
    EXPECT_NEAR(CalculeEmprunt(cas[0]).Taux, 5, 1e-3);
}

TEST(CalculeEmprunt, UneEcheanceAuDelaDuCapitalFaitUneSeuleEcheance) {
    // One month's interest is 10, so 1010 settles the loan. The formula would give a count below
    // 1, yet the answer must be a whole instalment.
    const TEmprunt e = CalculeEmprunt({1000, 12, 0, 1, 5000});
    EXPECT_EQ(e.NbEch, 1);
}

} // namespace
