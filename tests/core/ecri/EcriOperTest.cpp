#include "DossierEcri.h"

#include "db/Errors.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"

namespace {

// One state of an operation on an account whose opening balance is 1000.
struct Etat {
    const char* etat;
    const char* sens;
    double mt;
    bool pointee;
};

struct CasTransition {
    Etat avant;
    Etat apres;
    Soldes soldesAvant;
    Soldes soldesApres;
};

void PrintTo(const CasTransition& cas, std::ostream* os) {
    *os << cas.avant.etat << cas.avant.sens << cas.avant.mt << (cas.avant.pointee ? "P" : "") << " -> "
        << cas.apres.etat << cas.apres.sens << cas.apres.mt << (cas.apres.pointee ? "P" : "");
}

class TransitionTest : public SurDossierEcri, public ::testing::WithParamInterface<CasTransition> {
protected:
    static void Applique(TEcriOper& oper, const Etat& etat) {
        oper.Etat = etat.etat;
        oper.Sens = etat.sens;
        oper.MtDevise = etat.mt;
        oper.Dtpoint = etat.pointee ? std::optional<QDate>(QDate(2024, 5, 12)) : std::nullopt;
    }
};

TEST_P(TransitionTest, LesSoldesSuiventChaqueEnregistrement) {
    const CasTransition& cas = GetParam();
    const int cpte = Compte("EUR", 1000);
    TEcriOper oper;
    Oper(oper, cpte, "D", 0);
    Applique(oper, cas.avant);
    oper.Enregistre();
    EXPECT_EQ(SoldesCpte(cpte), cas.soldesAvant);

    TEcriOper relu(oper.Code);
    Applique(relu, cas.apres);
    relu.Enregistre();
    EXPECT_EQ(SoldesCpte(cpte), cas.soldesApres);

    w_RecalcSoldeCpte(cpte);
    EXPECT_EQ(SoldesCpte(cpte), cas.soldesApres);
    EXPECT_TRUE(rapports_.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TransitionTest,
    ::testing::Values(
        CasTransition{{"E", "D", 50, false}, {"E", "D", 80, false}, {950, 1000, 950, 1}, {920, 1000, 920, 1}},
        CasTransition{
            {"E", "D", 50, false}, {"E", "C", 50, false}, {950, 1000, 950, 1}, {1050, 1000, 1050, 1}},
        CasTransition{{"E", "D", 50, false}, {"E", "D", 50, true}, {950, 1000, 950, 1}, {950, 950, 950, 1}},
        CasTransition{
            {"E", "C", 20, true}, {"E", "C", 20, false}, {1020, 1020, 1020, 1}, {1020, 1000, 1020, 1}},
        CasTransition{
            {"E", "D", 50, false}, {"A", "D", 50, false}, {950, 1000, 950, 1}, {1000, 1000, 1000, 0}},
        CasTransition{
            {"A", "D", 50, false}, {"E", "D", 50, false}, {1000, 1000, 1000, 0}, {950, 1000, 950, 1}},
        CasTransition{
            {"D", "D", 30, false}, {"E", "D", 30, false}, {1000, 1000, 970, 1}, {970, 1000, 970, 1}},
        CasTransition{
            {"E", "D", 30, false}, {"D", "D", 30, false}, {970, 1000, 970, 1}, {1000, 1000, 970, 1}},
        CasTransition{
            {"D", "C", 30, false}, {"A", "C", 30, false}, {1000, 1000, 1030, 1}, {1000, 1000, 1000, 0}},
        CasTransition{
            {"E", "C", 20, true}, {"A", "C", 20, true}, {1020, 1020, 1020, 1}, {1000, 1000, 1000, 0}},
        // Amounts at the fifth decimal come off exactly as they went on.
        CasTransition{{"E", "D", 0.123455, false},
                      {"E", "C", 2.000025, true},
                      {999.87655, 1000, 999.87655, 1},
                      {1002.00002, 1002.00002, 1002.00002, 1}}));

TEST_F(SurDossierEcri, UneOperationChangeeDeCompteQuitteSesSoldes) {
    const int c1 = Compte("EUR", 100);
    const int c2 = Compte("USD", 100);
    TEcriOper oper;
    Oper(oper, c1, "D", 10);
    oper.Enregistre();
    oper.Cpte = c2;
    oper.Enregistre();
    EXPECT_EQ(SoldesCpte(c1), (Soldes{100, 100, 100, 0}));
    EXPECT_EQ(SoldesCpte(c2), (Soldes{89, 100, 89, 1}));
}

TEST_F(SurDossierEcri, LesModelesNeTouchentPasAuxSoldes) {
    const int cpte = Compte("EUR", 100);
    TEcriOper modele;
    Oper(modele, cpte, "D", 10);
    modele.Genre = "M";
    modele.Enregistre();
    modele.MtDevise = 20;
    modele.Enregistre();
    modele.Supprime();
    EXPECT_EQ(SoldesCpte(cpte), (Soldes{100, 100, 100, 0}));
}

TEST_F(SurDossierEcri, LaDateDeRapprochementDuCompteNeFaitQueAvancer) {
    const int cpte = Compte();
    auto pointe = [cpte](const QDate& date) {
        TEcriOper oper;
        Oper(oper, cpte, "C", 1);
        oper.Dtpoint = date;
        oper.Enregistre();
        return Valeur("select Dtpoint from Compte").toDateTime().date();
    };
    EXPECT_EQ(pointe(QDate(2024, 5, 10)), QDate(2024, 5, 10));
    EXPECT_EQ(pointe(QDate(2024, 5, 1)), QDate(2024, 5, 10));
    EXPECT_EQ(pointe(QDate(2024, 5, 12)), QDate(2024, 5, 12));
}

TEST_F(SurDossierEcri, LaSuppressionRetireLOperationDesSoldes) {
    const int cpte = Compte("EUR", 1000);
    TEcriOper oper;
    Oper(oper, cpte, "D", 50);
    oper.Dtpoint = QDate(2024, 5, 10);
    oper.Enregistre();
    TEcriOper(oper.Code).Supprime();
    EXPECT_EQ(SoldesCpte(cpte), (Soldes{1000, 1000, 1000, 0}));
}

// Automatic cheque numbers.
struct CasCheque {
    int format;
    int carnet;
    int numero;
    const char* etat;
    const char* paimnt;
};

class ChequeTest : public SurDossierEcri, public ::testing::WithParamInterface<CasCheque> {
protected:
    void SetUp() override {
        SurDossierEcri::SetUp();
        Paiement(1, "Chèque carnet 1", "1");
        Paiement(2, "Chèque carnet 2", "2");
        Paiement(3, "Carte", "");
    }
    static QList<int> Numeros(int cpte) {
        const QVariantList l =
            Lignes("select Numchq1, Numchq2 from Compte where Code = :p0", {cpte}).value(0);
        return {l.value(0).toInt(), l.value(1).toInt()};
    }
};

TEST_P(ChequeTest, UnChequeNumeroteEstTireUneSeuleFois) {
    const CasCheque& cas = GetParam();
    dmDossier->Prefs->ChqFormat = cas.format;
    const int cpte = Compte("EUR", 0, 123, 500);
    TEcriOper oper;
    Oper(oper, cpte, "D", 10, cas.etat);
    oper.Paimnt = cas.carnet == 1 ? "Chèque carnet 1" : "Chèque carnet 2";
    oper.Enregistre();
    EXPECT_EQ(oper.Paimnt, QString(cas.paimnt));
    EXPECT_EQ(Valeur("select Paimnt from Ecri").toString(), QString(cas.paimnt));
    const QList<int> apres = cas.carnet == 1 ? QList<int>({124, 500}) : QList<int>({123, 501});
    EXPECT_EQ(Numeros(cpte), apres);

    TEcriOper relu(oper.Code);
    relu.MtDevise = 12;
    relu.Enregistre();
    EXPECT_EQ(relu.Paimnt, QString(cas.paimnt));
    EXPECT_FALSE(relu.ChqAuto1 || relu.ChqAuto2);
    EXPECT_EQ(Numeros(cpte), apres);
}

INSTANTIATE_TEST_SUITE_P(Cas, ChequeTest,
                         ::testing::Values(CasCheque{-7, 1, 0, "E", "Chèque 0000123"},
                                           CasCheque{4, 1, 0, "E", "0123"},
                                           CasCheque{-1, 2, 0, "D", "Chèque 500"},
                                           CasCheque{2, 1, 0, "A", "123"}));

TEST_F(ChequeTest, UnPaiementSansCarnetNeNumeroteRien) {
    const int cpte = Compte("EUR", 0, 7, 8);
    TEcriOper oper;
    Oper(oper, cpte, "D", 10);
    oper.Paimnt = "Carte";
    oper.Enregistre();
    EXPECT_EQ(oper.Paimnt, "Carte");
    EXPECT_EQ(Numeros(cpte), QList<int>({7, 8}));
}

TEST_F(ChequeTest, UnChequeSansCompteEstSignaleAvantToutEcriture) {
    TEcriOper oper;
    Oper(oper, 99, "D", 10);
    oper.Paimnt = "Chèque carnet 2";
    const QStringList champs = Champs(oper);
    const auto avant = Contenu();
    EXPECT_THROW(oper.Enregistre(), base::EAbort);
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/TEcriOper.Enregistre (n°chq auto)/10"}));
    EXPECT_EQ(Champs(oper), champs);
    EXPECT_EQ(Contenu(), avant);
}

TEST_F(ChequeTest, LeChequeDUnVirementEstTireSurLeCompteDebite) {
    const int c1 = Compte("EUR", 0, 10, 20);
    const int c2 = Compte("EUR", 0, 30, 40);
    TEcriOper vir;
    Virement(vir, c1, c2, 10);
    vir.Cpte = c2;
    vir.Paimnt = "Chèque carnet 1";
    vir.Enregistre();
    EXPECT_EQ(vir.Paimnt, "Chèque 0000010");
    EXPECT_EQ(Numeros(c1), QList<int>({11, 20}));
    EXPECT_EQ(Numeros(c2), QList<int>({30, 40}));
}

TEST_F(ChequeTest, UnEnregistrementEchoueLaisseLObjetCommeAvant) {
    const int cpte = Compte("EUR", 1000, 123);
    TEcriOper oper;
    Oper(oper, cpte, "D", 10);
    oper.Paimnt = "Chèque carnet 1";
    oper.Nature = "Loyer <nmo>";
    LigneTmp(oper, 1, "D", 10);
    const QStringList champs = Champs(oper);
    const auto avant = Contenu();

    dmEcri->tEcri.BeforePost = [](db::DataSet&) {
        throw db::EDBEngineError(db::ErrorCode::RecordLocked, "occupé");
    };
    EXPECT_THROW(oper.Enregistre(), db::EDBEngineError);
    EXPECT_EQ(Champs(oper), champs);
    EXPECT_EQ(Contenu(), avant);

    dmEcri->tEcri.BeforePost = nullptr;
    oper.Enregistre();
    EXPECT_EQ(oper.Paimnt, "Chèque 0000123");
    EXPECT_EQ(oper.Nature, "Loyer mai");
    EXPECT_EQ(oper.Nrventil, 1);
    EXPECT_EQ(Numeros(cpte), QList<int>({124, 1}));
    EXPECT_EQ(SoldesCpte(cpte), (Soldes{990, 1000, 990, 1}));
}

} // namespace
