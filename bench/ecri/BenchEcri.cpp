// Saving operations one by one through TEcriOper, and recomputing an account's balances, on generated
// dossiers of 10 000, 100 000 and 1 000 000 operations, each beside the bare SQLite work that does
// the same on the same connection.

#include "DossierGenerator.h"
#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "data/DmCompte.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"
#include "support/BenchReport.h"
#include "support/DossierGenere.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

// A copy of the generated dossier of `operations` operations, open as the dossier database.
class Dossier : public bench::DossierGenere {
public:
    using DossierGenere::DossierGenere;

    sqlite3* Handle() { return Base().Handle(); }

    void Exec(const char* sql) {
        char* erreur = nullptr;
        if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &erreur) != SQLITE_OK) {
            const std::string message = erreur ? erreur : "sqlite";
            sqlite3_free(erreur);
            throw std::runtime_error(message);
        }
    }
};

double Montant(int i) {
    return 1.0 + (i * 37 % 100000) / 100.0;
}

const char* Sens(int i) {
    return i % 3 ? "D" : "C";
}

QDate Dt(int i) {
    return QDate(2021, 1, 1).addDays((i * 13) % 1100);
}

void SaveThroughObjects(int n) {
    TEcriOper oper;
    for (int i = 0; i < n; ++i) {
        oper.Initialise();
        oper.Cpte = 1;
        oper.Dt = Dt(i);
        oper.Devise = QStringLiteral("EUR");
        oper.Sens = QString::fromLatin1(Sens(i));
        oper.MtDevise = Montant(i);
        oper.Tiers = QStringLiteral("Tiers %1").arg(i % 500);
        oper.Nature = QStringLiteral("Opération %1").arg(i);
        oper.Enregistre();
    }
}

class Statement {
public:
    Statement(sqlite3* h, const char* sql) : h_(h) {
        if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() { return s_; }
    // Runs it; the first column of its first row, 0 for none.
    double Run() {
        double valeur = 0;
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) {
            valeur = sqlite3_column_double(s_, 0);
            rc = sqlite3_step(s_);
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h_));
        sqlite3_reset(s_);
        return valeur;
    }

private:
    sqlite3* h_;
    sqlite3_stmt* s_ = nullptr;
};

void BindText(sqlite3_stmt* s, int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// What one save of a new operation writes: the code counter, the account's entry number, the row,
// the account's figures that change (count and balances), in one transaction.
void SaveBare(Dossier& dossier, int n) {
    sqlite3* h = dossier.Handle();
    Statement begin(h, "BEGIN");
    Statement commit(h, "COMMIT");
    Statement code(h, "UPDATE Param SET Vn1 = Vn1 + 1 WHERE Code = 'DER_CODE_ECRI' RETURNING Vn1");
    Statement nr(h, "UPDATE Compte SET Dernecr = Dernecr + 1 WHERE Code = 1 RETURNING Dernecr");
    Statement insert(h,
                     "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, "
                     "Ventil, Paimnt, Tiers, Nature, Dtpoint, Dtdeb, Mtdvd) "
                     "VALUES (?, 1, ?, ?, 'O', 'N', 'E', 'EUR', ?, ?, 0, 0, '', ?, ?, NULL, NULL, ?)");
    Statement soldes(h, "UPDATE Compte SET Nboper = Nboper + 1, Soldereel = round(Soldereel + ?1, 5), "
                        "Soldediff = round(Soldediff + ?1, 5) WHERE Code = 1");
    for (int i = 0; i < n; ++i) {
        const double mt = Montant(i);
        const double signe = i % 3 ? -mt : mt;
        begin.Run();
        const int codeEcri = static_cast<int>(code.Run());
        const int nrEcri = static_cast<int>(nr.Run());
        sqlite3_bind_int(*insert, 1, codeEcri);
        sqlite3_bind_int(*insert, 2, nrEcri);
        BindText(*insert, 3, Dt(i).toString(Qt::ISODate));
        BindText(*insert, 4, QString::fromLatin1(Sens(i)));
        sqlite3_bind_double(*insert, 5, mt);
        BindText(*insert, 6, QStringLiteral("Tiers %1").arg(i % 500));
        BindText(*insert, 7, QStringLiteral("Opération %1").arg(i));
        sqlite3_bind_double(*insert, 8, signe);
        insert.Run();
        sqlite3_bind_double(*soldes, 1, signe);
        soldes.Run();
        commit.Run();
    }
}

constexpr int kSaves = 200;

// Saves of new operations into a dossier of state.range(0) operations, each one durable.
void BM_EnregistreOperations(benchmark::State& state) {
    const int operations = static_cast<int>(state.range(0));
    bench::Compare(
        state, "Enregistre (200 saves)", 1.5,
        [&] {
            Dossier dossier(operations);
            const auto debut = Clock::now();
            SaveThroughObjects(kSaves);
            return Seconds(debut);
        },
        [&] {
            Dossier dossier(operations);
            const auto debut = Clock::now();
            SaveBare(dossier, kSaves);
            return Seconds(debut);
        });
}

// What w_RecalcSoldeCpte does: the account's operations in the order of their codes, summed step
// by step with the same rounding, and the account's figures written in one transaction.
void RecalcBare(Dossier& dossier) {
    sqlite3* h = dossier.Handle();
    Statement begin(h, "BEGIN");
    Statement commit(h, "COMMIT");
    Statement initial(h, "SELECT Soldeinit FROM Compte WHERE Code = 1");
    Statement lecture(
        h, "SELECT Etat, Sens, Mt, Dtpoint FROM Ecri WHERE Cpte = 1 AND Genre = 'O' ORDER BY Code");
    Statement ecrit(
        h, "UPDATE Compte SET Soldereel = ?1, Soldebqe = ?2, Soldediff = ?3, Nboper = ?4 WHERE Code = 1");
    begin.Run();
    double reel = initial.Run();
    double bqe = reel;
    double diff = reel;
    int nb = 0;
    while (sqlite3_step(*lecture) == SQLITE_ROW) {
        const char etat = *reinterpret_cast<const char*>(sqlite3_column_text(*lecture, 0));
        if (etat != 'E' && etat != 'D')
            continue;
        const double mt = *reinterpret_cast<const char*>(sqlite3_column_text(*lecture, 1)) == 'D'
                              ? -sqlite3_column_double(*lecture, 2)
                              : sqlite3_column_double(*lecture, 2);
        if (etat == 'E') {
            reel = w_Arrondi(5, reel + mt);
            if (sqlite3_column_type(*lecture, 3) != SQLITE_NULL)
                bqe = w_Arrondi(5, bqe + mt);
        }
        diff = w_Arrondi(5, diff + mt);
        ++nb;
    }
    sqlite3_reset(*lecture);
    sqlite3_bind_double(*ecrit, 1, w_Arrondi(5, reel));
    sqlite3_bind_double(*ecrit, 2, w_Arrondi(5, bqe));
    sqlite3_bind_double(*ecrit, 3, w_Arrondi(5, diff));
    sqlite3_bind_int(*ecrit, 4, nb);
    ecrit.Run();
    commit.Run();
}

void BM_RecalcSoldeCpte(benchmark::State& state) {
    Dossier dossier(static_cast<int>(state.range(0)));
    CreeDmCompte();      // the accounts module, as the dossier's opening makes it
    RecalcBare(dossier); // the account's pages read once, so that neither side is timed on a cold cache
    bench::Compare(
        state, "w_RecalcSoldeCpte (one account)", 1.5,
        [&] {
            const auto debut = Clock::now();
            w_RecalcSoldeCpte(1);
            return Seconds(debut);
        },
        [&] {
            const auto debut = Clock::now();
            RecalcBare(dossier);
            return Seconds(debut);
        });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(BM_EnregistreOperations)->Apply(Sizes);
BENCHMARK(BM_RecalcSoldeCpte)->Apply(Sizes);

LEDGORA_BENCHMARK_MAIN();
