/*
 * Exercises the register routines on a dossier with two euro accounts, c1 opened at 1000 and c2 at
 * 500. A test saves operations or transfers, passes their codes or their account to a routine,
 * then reads the tables back by query rather than from the objects in memory. Balances are
 * compared as Soldes: the actual balance, the bank balance, the balance including deferred
 * operations and the number of operations. VerifieSoldes() ends several tests by setting the
 * figures kept along the way against a full recomputation, and rapports_ shows whether an error
 * was reported.
 */
#include "ApplicationTest.h"
#include "DossierEcri.h"

#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/WaitDlg.h"

namespace {

class LibEcriTest : public SurDossierEcri {
protected:
    // The base class has to set up the dossier first, since Compte() writes the two accounts into
    // it.
    void SetUp() override {
        SurDossierEcri::SetUp();
        c1 = Compte("EUR", 1000);
        c2 = Compte("EUR", 500);
    }

    // A new register operation of account cpte, saved; returns its code.
    static int Nouvelle(int cpte, const QString& sens, double mt, const QString& etat = QStringLiteral("E"),
                        std::optional<QDate> dtpoint = std::nullopt,
                        std::optional<QDate> dtdeb = std::nullopt, const QString& tiers = QString(),
                        const QDate& dt = QDate(2024, 5, 10)) {
        TEcriOper oper;
        Oper(oper, cpte, sens, mt, etat);
        // Set after Oper(), so that these values stand whatever the helper put in the same fields.
        oper.Dtpoint = dtpoint;
        oper.Dtdeb = dtdeb;
        oper.Tiers = tiers;
        oper.Dt = dt;
        oper.Enregistre();
        return oper.Code;
    }

    // A new transfer, saved; returns its debit and credit codes.
    std::pair<int, int> NouveauVirement(double mt, const QString& etat = QStringLiteral("E"),
                                        std::optional<QDate> dtdeb = std::nullopt) const {
        TEcriOper vir;
        // c1 is debited and c2 credited: a transfer of 25 takes c1 from 1000 to 975 and c2 from
        // 500 to 525.
        Virement(vir, c1, c2, mt);
        vir.Etat = etat;
        vir.Dtdeb = dtdeb;
        vir.Enregistre();
        return {vir.CodeD, vir.CodeC};
    }

    static QString EtatDe(int code) {
        return Valeur("select Etat from Ecri where Code = :p0", {code}).toString();
    }

    // The stored figures of every account match a recomputation from the operations.
    void VerifieSoldes() const {
        // The check covers these two accounts; one that a test creates for itself is not
        // recomputed here.
        for (int cpte : {c1, c2}) {
            // Read before the recomputation, which writes over the stored figures; read
            // afterwards, they would be compared with themselves.
            const Soldes stockes = SoldesCpte(cpte);
            w_RecalcSoldeCpte(cpte);
            EXPECT_EQ(stockes, SoldesCpte(cpte)) << "compte " << cpte;
        }
    }

    int c1 = 0;
    int c2 = 0;
};

TEST_F(LibEcriTest, LesCompteursDonnentLeCodeSuivant) {
    EXPECT_EQ(w_NouvCodeEcri(), 1);
    EXPECT_EQ(w_NouvCodeEcri(), 2);
    // Splits have a counter of their own: two operation codes are already drawn and the first
    // split code is still 1.
    EXPECT_EQ(w_NouvCodeVentil(), 1);
    EXPECT_EQ(Valeur("select Lib from Param where Code = 'DER_CODE_ECRI'"), "Dernier code écriture utilisé");
    EXPECT_EQ(Valeur("select Lib from Param where Code = 'DER_CODE_VENTIL'"),
              "Dernier code ventilation utilisé");
}

// Cancelling toggles: the state a register operation goes to.
struct CasAnnulation {
    // The state at the start: E for effective, D for deferred, A for cancelled.
    const char* etat;
    // When set, the operation is reconciled and the cancellation must leave it alone.
    std::optional<QDate> dtpoint;
    // The due date, which decides between D and E when a cancelled operation is restored.
    std::optional<QDate> dtdeb;
    const char* attendu;
};

// WithParamInterface adds just the parameter access. The gtest base class already comes through
// LibEcriTest, and TestWithParam would bring in a second one.
class AnnulationTest : public LibEcriTest, public ::testing::WithParamInterface<CasAnnulation> {};

TEST_P(AnnulationTest, LAnnulationBasculeLEtat) {
    const CasAnnulation& cas = GetParam();
    const int code = Nouvelle(c1, "D", 40, cas.etat, cas.dtpoint, cas.dtdeb);
    w_AnnuleOper(code);
    EXPECT_EQ(EtatDe(code), cas.attendu);
    // Refusing to cancel a reconciled operation is silent too: the state stays and no report is
    // made.
    EXPECT_TRUE(rapports_.isEmpty());
    VerifieSoldes();
}

// One week after 15 May 2024, the tests' today, so an operation with this due date is still to
// come.
const QDate kSemaineProchaine{2024, 5, 22};

// The last three rows restore a cancelled operation: due on 22 May it becomes deferred again,
// while due on 15 May, which is today, or without a due date it becomes effective. The third row
// is reconciled and keeps E.
INSTANTIATE_TEST_SUITE_P(Cas, AnnulationTest,
                         ::testing::Values(CasAnnulation{"E", std::nullopt, std::nullopt, "A"},
                                           CasAnnulation{"D", std::nullopt, kSemaineProchaine, "A"},
                                           CasAnnulation{"E", QDate(2024, 5, 12), std::nullopt, "E"},
                                           CasAnnulation{"A", std::nullopt, kSemaineProchaine, "D"},
                                           CasAnnulation{"A", std::nullopt, QDate(2024, 5, 15), "E"},
                                           CasAnnulation{"A", std::nullopt, std::nullopt, "E"}));

TEST_F(LibEcriTest, UnDiffereAnnuleDeuxFoisRedevientDiffere) {
    const int code = Nouvelle(c1, "D", 40, "D", std::nullopt, kSemaineProchaine);
    w_AnnuleOper(code);
    w_AnnuleOper(code);
    EXPECT_EQ(EtatDe(code), "D");
    // The deferred 40 leaves the actual and bank balances at 1000 and lowers only the third
    // figure, to 960; the operation is counted once although its state changed twice.
    EXPECT_EQ(SoldesCpte(c1), (Soldes{1000, 1000, 960, 1}));
}

// Either code stands for the whole transfer: cancelling through the credit and restoring through
// the debit both change the two rows.
TEST_F(LibEcriTest, UnVirementNestAnnuleQueSiAucuneLigneNestRapprochee) {
    const auto [debit, credit] = NouveauVirement(25);
    w_AnnuleOper(credit);
    EXPECT_EQ(EtatDe(debit), "A");
    EXPECT_EQ(EtatDe(credit), "A");
    w_AnnuleOper(debit);
    // Fatal on failure, because the loop below expects E throughout and would prove nothing on a
    // transfer still cancelled.
    ASSERT_EQ(EtatDe(credit), "E");

    for (int pointee : {debit, credit}) {
        // Reconciling one row is enough to block the cancellation, whichever of the two codes it
        // is asked through.
        w_PointeDepointeOper(pointee, QDate(2024, 5, 14));
        for (int demandee : {debit, credit}) {
            w_AnnuleOper(demandee);
            EXPECT_EQ(EtatDe(debit), "E");
            EXPECT_EQ(EtatDe(credit), "E");
        }
        // The second call takes the reconciliation off again, so that the next turn starts with no
        // row reconciled and tests the other one alone.
        w_PointeDepointeOper(pointee, QDate(2024, 5, 14));
    }
    EXPECT_TRUE(rapports_.isEmpty());
    VerifieSoldes();
}

TEST_F(LibEcriTest, LesRoutinesNeTraitentQueLesOperationsDuRegistre) {
    TEcri modele;
    Oper(modele, c1, "D", 10);
    // A template sits in the Ecri table beside the register operations, so the code is found and
    // only its genre can turn it away.
    modele.Genre = "M";
    modele.Enregistre();
    EXPECT_THROW(w_AnnuleOper(modele.Code), base::EAbort);
    EXPECT_THROW(w_PointeDepointeOper(modele.Code, kAujourdhui), base::EAbort);
    EXPECT_THROW(w_AnnuleOper(99), base::EAbort);
    // The number ending the step tells the two causes apart: 20 for a row of the wrong genre, 100
    // for a code that has no row.
    EXPECT_EQ(Etapes(), QStringList({"DmEcrit/w_AnnuleOper/20", "DmEcrit/w_PointeDepointeOper/20",
                                     "DmEcrit/w_AnnuleOper/100"}));
    EXPECT_EQ(rapports_.value(0).value(5),
              QString("Genre de l'écriture %1 inattendu ('M')").arg(modele.Code));
}

TEST_F(LibEcriTest, PointerDeuxFoisRevientAuDepart) {
    const int code = Nouvelle(c1, "D", 40);
    w_PointeDepointeOper(code, QDate(2024, 5, 13));
    EXPECT_EQ(Valeur("select Dtpoint from Ecri").toDate(), QDate(2024, 5, 13));
    // Reconciling moves only the bank balance, from 1000 to 960; the other two figures already
    // included the debit.
    EXPECT_EQ(SoldesCpte(c1), (Soldes{960, 960, 960, 1}));
    // The account records the day the reconciliation was done, not the 13 May given for the
    // operation.
    EXPECT_EQ(Valeur("select Dtpoint from Compte where Code = :p0", {c1}).toDateTime().date(), kAujourdhui);

    w_PointeDepointeOper(code, QDate(2024, 5, 13));
    EXPECT_FALSE(Valeur("select Dtpoint from Ecri").isValid());
    EXPECT_EQ(SoldesCpte(c1), (Soldes{960, 1000, 960, 1}));
}

TEST_F(LibEcriTest, SeulesLesOperationsEffectivesSePointent) {
    const int differee = Nouvelle(c1, "D", 40, "D", std::nullopt, kSemaineProchaine);
    const int annulee = Nouvelle(c1, "D", 40, "A");
    // A snapshot of the whole content, so that a change in any table it covers shows, not just one
    // in the two rows.
    const auto avant = Contenu();
    w_PointeDepointeOper(differee, kAujourdhui);
    w_PointeDepointeOper(annulee, kAujourdhui);
    EXPECT_EQ(Contenu(), avant);
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(LibEcriTest, ChaqueLigneDUnVirementSePointeSurSonCompte) {
    const auto [debit, credit] = NouveauVirement(25);
    w_PointeDepointeOper(credit, QDate(2024, 5, 13));
    // Only the credit row is reconciled, so the bank balance of c2 takes the 25 while that of c1
    // stays at 1000.
    EXPECT_EQ(SoldesCpte(c1), (Soldes{975, 1000, 975, 1}));
    EXPECT_EQ(SoldesCpte(c2), (Soldes{525, 525, 525, 1}));
    EXPECT_FALSE(Valeur("select Dtpoint from Ecri where Code = :p0", {debit}).isValid());
    VerifieSoldes();
}

TEST_F(LibEcriTest, LeRapprochementAutomatiquePointeLesOperationsOuvertes) {
    const int credit = Nouvelle(c1, "C", 10.5);
    const int debit = Nouvelle(c1, "D", 4);
    const int dejaPointee = Nouvelle(c1, "D", 1, "E", QDate(2024, 5, 1));
    Nouvelle(c1, "D", 100, "D", std::nullopt, kSemaineProchaine);
    Nouvelle(c1, "D", 100, "A");
    const int autreCompte = Nouvelle(c2, "D", 3);

    w_PointeAutoCpte(c1, QDate(2024, 5, 14));
    // The bank balance starts at 1000, has lost the 1 reconciled beforehand, and gains 10.5 - 4 =
    // 6.5 from the two open operations, which gives 1005.5.
    EXPECT_EQ(SoldesCpte(c1).bqe, 1000 - 1 + 6.5);
    for (int code : {credit, debit})
        EXPECT_EQ(Valeur("select Dtpoint from Ecri where Code = :p0", {code}).toDate(), QDate(2024, 5, 14));
    // An operation already reconciled keeps its first date.
    EXPECT_EQ(Valeur("select Dtpoint from Ecri where Code = :p0", {dejaPointee}).toDate(), QDate(2024, 5, 1));
    EXPECT_FALSE(Valeur("select Dtpoint from Ecri where Code = :p0", {autreCompte}).isValid());
    // Two new dates and the earlier one make 3, which proves that the deferred and cancelled
    // operations of c1 were passed over.
    EXPECT_EQ(Valeur("select count(*) from Ecri where Dtpoint is not null").toInt(), 3);
    VerifieSoldes();
}

TEST_F(LibEcriTest, LesDifferesArrivesAEcheanceDeviennentEffectifs) {
    NouveauVirement(25, "D", QDate(2024, 5, 15));
    const int echue = Nouvelle(c1, "D", 40, "D", std::nullopt, QDate(2024, 5, 1));
    const int future = Nouvelle(c1, "D", 7, "D", std::nullopt, QDate(2024, 5, 16));
    // The transfer counts once although it has two rows, and its due date of 15 May is today,
    // which is already due. The one of 16 May is not counted.
    EXPECT_EQ(w_OperDiffEchues(), 2);

    w_ActualiseOperDiff();
    EXPECT_EQ(w_OperDiffEchues(), 0);
    // Three rows have become effective, the two of the transfer first because they were saved
    // first. Their due dates are kept.
    EXPECT_EQ(Lignes("select Etat, Dtdeb from Ecri where Etat <> 'D' order by Code"),
              QList<QVariantList>(
                  {{"E", QDate(2024, 5, 15)}, {"E", QDate(2024, 5, 15)}, {"E", QDate(2024, 5, 1)}}));
    EXPECT_EQ(EtatDe(echue), "E");
    EXPECT_EQ(EtatDe(future), "D");
    // The actual balance is 1000 - 25 - 40 = 935; the 7 still deferred takes the third figure down
    // to 928. Nothing is reconciled, so the bank stays at 1000.
    EXPECT_EQ(SoldesCpte(c1), (Soldes{935, 1000, 928, 3}));
    EXPECT_EQ(SoldesCpte(c2), (Soldes{525, 500, 525, 1}));
    VerifieSoldes();
}

TEST_F(LibEcriTest, LaDerniereOperationDUnTiers) {
    Nouvelle(c1, "D", 1, "E", std::nullopt, std::nullopt, "L'épicerie", QDate(2024, 3, 1));
    const int derniere =
        Nouvelle(c1, "D", 1, "E", std::nullopt, std::nullopt, "L'épicerie", QDate(2024, 4, 1));
    // Later than the expected operation but on the other account, so it must not be picked.
    Nouvelle(c2, "D", 1, "E", std::nullopt, std::nullopt, "L'épicerie", QDate(2024, 5, 1));
    TEcriOper vir;
    Virement(vir, c1, c2, 5);
    vir.Tiers = "L'épicerie";
    vir.Enregistre();

    int code = 0;
    // With N transfers are left out: the one on c1 has the same payee and is passed over.
    EXPECT_TRUE(w_DerniereOperTiers(c1, "L'épicerie", "N", code));
    EXPECT_EQ(code, derniere);
    EXPECT_TRUE(w_DerniereOperTiers(c1, "L'épicerie", "V", code));
    EXPECT_EQ(code, vir.CodeD);
    // With V only the debit side of a transfer is found. c2 holds the credit row and a plain
    // operation for this payee, and neither is returned.
    EXPECT_FALSE(w_DerniereOperTiers(c2, "L'épicerie", "V", code));
    EXPECT_EQ(code, -1);
    // Put back to 0 so that the -1 below has to come from the next call.
    code = 0;
    // The quotes are part of the name searched for, as is the apostrophe of the payee above; no
    // operation has this name.
    EXPECT_FALSE(w_DerniereOperTiers(c1, "Inconnu' or '1'='1", "N", code));
    EXPECT_EQ(code, -1);
}

TEST_F(LibEcriTest, LesSoldesAvantUneDateExcluentCetteDate) {
    Nouvelle(c1, "D", 10, "E", std::nullopt, std::nullopt, {}, QDate(2024, 5, 9));
    Nouvelle(c1, "C", 4, "E", QDate(2024, 5, 9), std::nullopt, {}, QDate(2024, 5, 9));
    Nouvelle(c1, "D", 20, "D", std::nullopt, kSemaineProchaine, {}, QDate(2024, 5, 9));
    Nouvelle(c1, "D", 100, "A", std::nullopt, std::nullopt, {}, QDate(2024, 5, 9));
    Nouvelle(c1, "D", 1000, "E", std::nullopt, std::nullopt, {}, QDate(2024, 5, 10));

    double reel = -1, bqe = -1, diff = -1;
    w_SoldesCpteAvantDate(c1, reel, bqe, QDate(2024, 5, 10), diff);
    // Operations of 9 May count and the one of 10 May does not: 1000 - 10 + 4 = 994 actual, 1000 +
    // 4 = 1004 at the bank since only the credit is reconciled, and 994 - 20 = 974 with the
    // deferred debit.
    EXPECT_EQ(QList<double>({reel, bqe, diff}), QList<double>({994, 1004, 974}));
    // An unknown account gives zeros over the previous results, without a report.
    w_SoldesCpteAvantDate(99, reel, bqe, QDate(2024, 5, 10), diff);
    EXPECT_EQ(QList<double>({reel, bqe, diff}), QList<double>({0, 0, 0}));
    EXPECT_TRUE(rapports_.isEmpty());
}

TEST_F(LibEcriTest, UnCompteEnDeviseCompteSonSoldeInitialAuTauxDuJour) {
    const int usd = Compte("USD", 100);
    TEcriOper oper;
    Oper(oper, usd, "D", 10, "E", "USD");
    oper.Enregistre();
    w_EnregTauxChange("USD", "EUR", QDate(2024, 5, 12), 0.8, 1.25);
    double reel = 0, bqe = 0, diff = 0;
    w_SoldesCpteAvantDate(usd, reel, bqe, QDate(2024, 6, 1), diff);
    // The opening 100 dollars are converted at the new rate of 0.8, giving 80, while the debit of
    // 10 dollars keeps the 9 euros it was saved with.
    EXPECT_DOUBLE_EQ(reel, 80 - 9);
    EXPECT_DOUBLE_EQ(bqe, 80);
    EXPECT_DOUBLE_EQ(diff, 80 - 9);
}

TEST_F(LibEcriTest, LesTotauxPortentSurLaListeOuSurTousLesComptes) {
    const int clos = Compte("EUR", 7);
    dmCompte->tCpte.FindKey({clos});
    dmCompte->tCpte.Edit();
    dmCompte->tCpte.Clos->SetAsInteger(1);
    dmCompte->tCpte.Post();
    Nouvelle(c2, "D", 100);

    double reel = 0, bqe = 0, diff = 0;
    const QStringList liste = {QString::number(c2), QString::number(clos)};
    w_TotalSoldesAvantDate(&liste, reel, bqe, QDate(2024, 6, 1), diff);
    // c2 gives 500 - 100 = 400 and the closed account in the list still adds its 7. The debit is
    // not reconciled, so the bank total is 507.
    EXPECT_EQ(QList<double>({reel, bqe, diff}), QList<double>({407, 507, 407}));
    const QStringList vide;
    // An empty list and a null pointer both mean all accounts, the closed one included: 1000 more
    // from c1. The cast is needed because the initializer list cannot deduce one type from a
    // pointer and nullptr.
    for (const QStringList* tous : {&vide, static_cast<const QStringList*>(nullptr)}) {
        w_TotalSoldesAvantDate(tous, reel, bqe, QDate(2024, 6, 1), diff);
        EXPECT_EQ(QList<double>({reel, bqe, diff}), QList<double>({1407, 1507, 1407}));
    }
}

TEST_F(LibEcriTest, LActualisationRecalculeMontantsEtSoldes) {
    ApplicationTest();

    const int usd = Compte("USD", 0);
    TEcriOper oper;
    Oper(oper, c1, "D", 100, "E", "USD");
    LigneTmp(oper, 1, "D", 100);
    Rubrique(1, "Loyer");
    oper.Enregistre();
    TEcriOper vir;
    Virement(vir, c1, usd, 10);
    vir.Enregistre();
    TEcri modele;
    Oper(modele, c1, "D", 10, "E", "USD");
    modele.Genre = "M";
    modele.Enregistre();
    // The 100 dollars were saved as 90 euros, so the later result of 50 can only come from the new
    // rate.
    ASSERT_EQ(SoldesCpte(c1).reel, 1000 - 90 - 10);

    // A rate entered afterwards for the operations' date.
    w_EnregTauxChange("USD", "EUR", QDate(2024, 5, 10), 0.5, 2);
    w_ActualiseEcritures();
    EXPECT_TRUE(rapports_.isEmpty());
    // Mt is in the currency of the account and Mtdvd is the signed euro amount. The transfer of 10
    // euros therefore credits 20 dollars at the rate of 2, with Mtdvd at 10. The template is
    // recalculated as well.
    EXPECT_EQ(Lignes("select Code, Mt, Mtdvd from Ecri order by Code"),
              QList<QVariantList>({{oper.Code, 50.0, -50.0},
                                   {vir.CodeD, 10.0, -10.0},
                                   {vir.CodeC, 20.0, 10.0},
                                   {modele.Code, 5.0, -5.0}}));
    EXPECT_EQ(Lignes("select Mt, Mtdvd from Ventil"), QList<QVariantList>({{50.0, -50.0}}));
    EXPECT_EQ(Nombre("Viremnt"), 1);
    EXPECT_EQ(Nombre("Ventiltmp"), 0);
    // 1000 - 50 - 10 = 940, with two operations: the template has a new amount but does not enter
    // the balance or the count.
    EXPECT_EQ(SoldesCpte(c1), (Soldes{940, 1000, 940, 2}));
    EXPECT_EQ(SoldesCpte(usd), (Soldes{20, 0, 20, 1}));
    EXPECT_FALSE(WaitDlgOuverte());
}

} // namespace
