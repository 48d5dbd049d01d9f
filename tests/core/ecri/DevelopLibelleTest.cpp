#include "DossierEcri.h"

#include "ecri/DevelopLibelle.h"

namespace {

struct CasLibelle {
    const char* modele;
    const char* attendu;
};

void PrintTo(const CasLibelle& cas, std::ostream* os) {
    *os << cas.modele;
}

// Operation dated Thursday 3 March 2005, payee "Élise Café", dossier of Jeanne Martin, today
// Wednesday 15 May 2024.
class DevelopLibelleTest : public SurDossierEcri, public ::testing::WithParamInterface<CasLibelle> {};

TEST_P(DevelopLibelleTest, LesJetonsConnusSontRemplacesLesAutresGardes) {
    const CasLibelle& cas = GetParam();
    EXPECT_EQ(
        w_DevelopLibelle(QString::fromUtf8(cas.modele), QStringLiteral("Élise Café"), QDate(2005, 3, 3)),
        QString::fromUtf8(cas.attendu));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DevelopLibelleTest,
    ::testing::Values(
        CasLibelle{"", ""}, CasLibelle{"Loyer", "Loyer"}, CasLibelle{"Loyer <nmo> <ao>", "Loyer mars 2005"},
        CasLibelle{"<jo->/<mo-> <jo>/<mo>", "3/3 03/03"}, CasLibelle{"<do> <ao->", "03/03/2005 05"},
        CasLibelle{"<njo> <Njo> <NJO>", "jeudi Jeudi JEUDI"},
        CasLibelle{"<nmo-> <Nmo-> <NMO->", "mars Mars MARS"},
        CasLibelle{"<dc> <jc-> <Njc> <NMC> <ac->", "15/05/2024 15 Mercredi MAI 24"},
        CasLibelle{"<tie> / <TIE>", "Élise Café / ÉLISE CAFé"}, CasLibelle{"<dos>", "Jeanne Martin"},
        // Unknown, differently cased or unfinished tokens stay as written.
        CasLibelle{"<DO> <Do> <xyz> <>", "<DO> <Do> <xyz> <>"}, CasLibelle{"a <nmo b", "a <nmo b"},
        CasLibelle{"<ab<nmo>", "<ab<nmo>"}, CasLibelle{"<nmo>>", "mars>"},
        CasLibelle{"x < y <ao>", "x < y <ao>"}));

TEST_F(SurDossierEcri, LesMoisEnCapitalesGardentLeursAccents) {
    EXPECT_EQ(w_DevelopLibelle("<NMO>", {}, QDate(2024, 2, 1)), QString::fromUtf8("FéVRIER"));
    EXPECT_EQ(w_DevelopLibelle("<NMO>", {}, QDate(2024, 8, 1)), QString::fromUtf8("AOûT"));
    EXPECT_EQ(w_DevelopLibelle("<nmo->", {}, QDate(2024, 12, 1)), QString::fromUtf8("déc"));
}

} // namespace
