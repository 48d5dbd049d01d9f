/*
 * Checks that stored account balances always match a recomputation, and that an operation
 * interrupted at any write leaves no trace. One test applies 300 random actions and verifies the
 * balances after each. The other two run saves, edits, cancels and deletes under a failure counter
 * hooked into the tables' write events, moving the failure one write further at each try until the
 * work succeeds. Contents of the tables and fields of the object are captured before the first try
 * and compared after each failure.
 */
#include "DossierEcri.h"

#include "data/DmParam.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"

#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Makes the n-th write (post or delete) of the operation, account and parameter tables throw.
class Panne {
public:
    // Both calls come before the loop because its list takes the addresses of tables inside
    // dmCompte and dmParam.
    explicit Panne(int n) : reste_(n) {
        CreeDmParam();
        CreeDmCompte();
        for (db::Table* t : std::initializer_list<db::Table*>{
                 &dmEcri->tEcri, &dmEcri->tEcridv, &dmEcri->tVentil, &dmEcri->tVentiltmp, &dmEcri->tVentildv,
                 &dmEcri->tViremnt, &dmEcri->tCpte, &dmEcri->tEcheanc, &dmEcri->tModele, &dmCompte->tCpte,
                 &dmCompte->tCpteBanque, &dmParam->tParam}) {
            // The handlers must be saved before the next lines replace them, since the destructor
            // puts back exactly these.
            surveillees_.push_back({t, t->BeforePost, t->BeforeDelete});
            // The lambda holds both this and a copy of the former handler. The count comes first,
            // so on the failing write the former handler does not run.
            t->BeforePost = [this, avant = t->BeforePost](db::DataSet& d) {
                Ecriture();
                if (avant)
                    avant(d);
            };
            t->BeforeDelete = [this, avant = t->BeforeDelete](db::DataSet& d) {
                Ecriture();
                if (avant)
                    avant(d);
            };
        }
    }
    // Also runs while the injected exception unwinds, so the original handlers are back before the
    // catch block compares the tables.
    ~Panne() {
        for (const Surveillee& s : surveillees_) {
            s.table->BeforePost = s.avantPost;
            s.table->BeforeDelete = s.avantDelete;
        }
    }
    // A copy would restore the handlers a second time, while the installed lambdas would still
    // point at the first object.
    Panne(const Panne&) = delete;
    Panne& operator=(const Panne&) = delete;

private:
    // One counter serves all the tables. With n = 3 it goes 2, 1, 0 and throws on the third write;
    // it then turns negative, so later writes, such as those made while undoing the work, pass.
    void Ecriture() {
        if (--reste_ == 0)
            throw std::runtime_error("panne injectée");
    }

    struct Surveillee {
        db::Table* table;
        db::DataSet::Event avantPost;
        db::DataSet::Event avantDelete;
    };
    std::vector<Surveillee> surveillees_;
    int reste_;
};

class ProprietesTest : public SurDossierEcri {
protected:
    void SetUp() override {
        SurDossierEcri::SetUp();
        comptes = {Compte("EUR", 1000, 100), Compte("EUR", 0, 200), Compte("USD", 500, 300)};
        Paiement(1, "Chèque", "1");
        Paiement(2, "Carte", "");
        Rubrique(1, "Loyer");
        Rubrique(2, "Courses");
    }

    // Every stored figure equals a recomputation from the operations.
    void VerifieSoldes(int etape) const {
        // The stored figures must be read before the recomputation, or the recomputed balance
        // would be compared with itself.
        for (int cpte : comptes) {
            const Soldes stockes = SoldesCpte(cpte);
            w_RecalcSoldeCpte(cpte);
            ASSERT_EQ(stockes, SoldesCpte(cpte)) << "compte " << cpte << ", étape " << etape;
        }
    }

    // Runs the work with a failure at its first write, then its second, and so on until it succeeds:
    // each failure leaves every table and the object as they were, so the next try starts over.
    // Returns how many writes the successful run made.
    template <class Travail> static int EchoueAChaqueEcriture(TEcri& objet, Travail travail) {
        // Taken once, before any try, so that damage left by any failed try shows against the same
        // reference.
        const auto contenu = Contenu();
        const QStringList champs = Champs(objet);
        // Has no upper bound: it ends when n exceeds the number of writes. Work that makes 3
        // writes fails for n = 1, 2 and 3, succeeds for n = 4 and returns 3.
        for (int n = 1;; ++n) {
            try {
                Panne panne(n);
                travail();
            } catch (const std::runtime_error& e) {
                // The text must stay identical to the one thrown by Ecriture; any other
                // runtime_error is a real one and goes on to fail the test.
                if (std::string(e.what()) != "panne injectée")
                    throw;
                EXPECT_EQ(Contenu(), contenu) << "panne à l'écriture " << n;
                EXPECT_EQ(Champs(objet), champs) << "panne à l'écriture " << n;
                // Stops at the first difference, because the next try would start from altered
                // tables.
                if (::testing::Test::HasFailure())
                    return n;
                continue;
            }
            return n - 1;
        }
    }

    // Account codes. Index 2 is the USD account; the tests rely on this order.
    std::vector<int> comptes;
};

// Random saves, edits, cancels, reconciliations and deletes over three accounts, one of them in
// another currency, never leave a stored balance apart from its recomputation.
TEST_F(ProprietesTest, LesSoldesStockesSuiventToujoursLesOperations) {
    // The fixed seed repeats the same draws on each run of a build, so the step number in a
    // failure message can be replayed.
    std::mt19937 alea(20240515);
    auto tirage = [&alea](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    auto compte = [&] { return comptes[static_cast<std::size_t>(tirage(3))]; };
    // From 0 to 999.99999 with five decimals: a draw of 12345678 gives 123.45678, which puts
    // rounding to the test.
    auto montant = [&] { return tirage(100000000) / 100000.0; };
    auto date = [&] { return QDate(2024, 5, 1).addDays(tirage(30)); };
    auto etat = [&] { return QString("EEEDA").at(tirage(5)); };
    auto pointage = [&]() -> std::optional<QDate> {
        return tirage(3) == 0 ? std::optional<QDate>(date()) : std::nullopt;
    };
    // Read again at every step since operations come and go; the ordering keeps the indexed pick
    // repeatable.
    auto operations = [] {
        std::vector<int> codes;
        for (const QVariantList& l : Lignes("select Code from Ecri where Genre = 'O' order by Code"))
            codes.push_back(l.value(0).toInt());
        return codes;
    };

    for (int etape = 0; etape < 300; ++etape) {
        const std::vector<int> codes = operations();
        // With no operation left, creation is forced, which also avoids a modulo by zero when
        // picking a code. Otherwise 0 to 7 is drawn, and 7 falls to the default case.
        const int action = codes.empty() ? 0 : tirage(8);
        const int code =
            codes.empty() ? 0 : codes[static_cast<std::size_t>(tirage(static_cast<int>(codes.size())))];
        switch (action) {
        case 0: {
            TEcriOper oper;
            Oper(oper, compte(), tirage(2) ? "D" : "C", montant(), QString(etat()),
                 tirage(4) ? "EUR" : "USD");
            oper.Dt = date();
            oper.Dtdeb = date();
            oper.Dtpoint = pointage();
            oper.Paimnt = tirage(2) ? "Chèque" : "Carte";
            // Two halves, so the split lines add up to the amount of the operation.
            if (tirage(2)) {
                LigneTmp(oper, 1, oper.Sens, oper.MtDevise / 2);
                LigneTmp(oper, 2, oper.Sens, oper.MtDevise / 2);
            }
            oper.Enregistre();
            break;
        }
        case 1: {
            TEcriOper vir;
            const int d = compte();
            int c = compte();
            // Draws again until the credit account differs from the debit one.
            while (c == d)
                c = compte();
            Virement(vir, d, c, montant());
            vir.Etat = etat();
            vir.Dtdeb = date();
            vir.DtpointD = pointage();
            vir.DtpointC = pointage();
            vir.Enregistre();
            break;
        }
        case 2: {
            TEcriOper oper(code);
            oper.MtDevise = montant();
            oper.Etat = etat();
            oper.Dt = date();
            // Type N has a single account and reconciliation date; the other operations carry one
            // date for each side.
            if (oper.Type == "N") {
                oper.Sens = tirage(2) ? "D" : "C";
                oper.Cpte = compte();
                oper.Dtpoint = pointage();
            } else {
                oper.DtpointD = pointage();
                oper.DtpointC = pointage();
            }
            oper.Enregistre();
            break;
        }
        case 3:
            w_AnnuleOper(code);
            break;
        case 4:
            w_PointeDepointeOper(code, date());
            break;
        case 5:
            TEcriOper(code).Supprime();
            break;
        case 6:
            w_PointeAutoCpte(compte(), date());
            break;
        default:
            w_ActualiseOperDiff();
            break;
        }
        ASSERT_TRUE(rapports_.isEmpty())
            << "étape " << etape << ": " << rapports_.value(0).join('\n').toStdString();
        VerifieSoldes(etape);
    }
    // Guards against a run that proves little because hardly any operation survived.
    EXPECT_GT(Nombre("Ecri"), 20);
}

TEST_F(ProprietesTest, UnePanneAChaqueEtapeDUnEnregistrementNeLaisseRien) {
    TEcriOper oper;
    Oper(oper, comptes[0], "D", 100, "E", "USD");
    oper.Paimnt = "Chèque";
    oper.Nature = "<tie> <nmo>";
    oper.Tiers = "Garage";
    LigneTmp(oper, 1, "D", 60);
    LigneTmp(oper, 2, "D", 40);
    EXPECT_GT(EchoueAChaqueEcriture(oper, [&] { oper.Enregistre(); }), 8);
    // The account was set up with 100. Despite all the failed tries, the payment takes 100 and the
    // next number is 101, so failures used up no cheque number.
    EXPECT_EQ(oper.Paimnt, "Chèque 0000100");
    EXPECT_EQ(Valeur("select Numchq1 from Compte where Code = :p0", {comptes[0]}).toInt(), 101);

    // Moves the operation to the USD account and changes its currency, so the balances of two
    // accounts must change together or not at all.
    TEcriOper edition(oper.Code);
    edition.Cpte = comptes[2];
    edition.Devise = "EUR";
    edition.Dtpoint = QDate(2024, 5, 12);
    EXPECT_GT(EchoueAChaqueEcriture(edition, [&] { edition.Enregistre(); }), 6);

    TEcriOper suppression(oper.Code);
    EXPECT_GT(EchoueAChaqueEcriture(suppression, [&] { suppression.Supprime(); }), 2);
    EXPECT_EQ(Nombre("Ecri"), 0);
    VerifieSoldes(0);
}

TEST_F(ProprietesTest, UnePanneAChaqueEtapeDUnVirementNeLaisseRien) {
    TEcriOper vir;
    Virement(vir, comptes[0], comptes[2], 100);
    vir.Paimnt = "Chèque";
    EXPECT_GT(EchoueAChaqueEcriture(vir, [&] { vir.Enregistre(); }), 8);
    EXPECT_EQ(Nombre("Viremnt"), 1);

    // Loaded through the credit side's code, to edit the transfer from that end.
    TEcriOper edition(vir.CodeC);
    edition.MtDevise = 50;
    edition.DtpointC = QDate(2024, 5, 12);
    EXPECT_GT(EchoueAChaqueEcriture(edition, [&] { edition.Enregistre(); }), 4);

    // The base class alone, as the re-save of every operation uses it (it keeps no balances).
    TEcri resave(vir.CodeD);
    resave.Nature = "refait";
    EXPECT_GT(EchoueAChaqueEcriture(resave, [&] { resave.Enregistre(); }), 3);

    // The work goes through a code, not through this object; passing edition checks that its
    // fields stay untouched too.
    EXPECT_GT(EchoueAChaqueEcriture(edition, [&] { w_AnnuleOper(edition.CodeD); }), 1);
    EXPECT_GT(EchoueAChaqueEcriture(edition, [&] { w_PointeDepointeOper(edition.CodeD, kAujourdhui); }), 1);
    VerifieSoldes(0);
}

} // namespace
