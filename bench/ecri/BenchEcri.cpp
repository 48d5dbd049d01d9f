// Saving operations one by one through TEcriOper, and recomputing an account's balances, each beside
// the bare SQLite work it stands for on the same connection. The counter "ratio" is object time /
// bare time.

#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A new dossier in a temporary folder, open as the dossier database, with one account in its
// currency.
class Dossier {
public:
    Dossier() {
        CreeTables(QStringLiteral(LEDGORA_DATA_DIR "/Modele"), QStringLiteral("Ldgr60"), dir_.path());
        db::Session::instance().SetAlias(dbnLedgora, dir_.path());
        dmDossier = new TdmDossier();
        dmDossier->CheminDossier = dir_.path();
        dmDossier->Prefs = std::make_unique<TPrefDossier>();
        dmDossier->tDossier.Open();
        dmDossier->tDevise.Open();
        dmDossier->tChangedv.Open();
        Exec("insert into Dossier (Nom, Prenom, Devise) values ('Martin', 'Jeanne', 'EUR')");
        Exec("insert into Devise (Code, Lib, Abrev, Nbdec) values ('EUR', 'Euro', 'EUR', 2)");
        Exec(
            "insert into Compte (Code, Lib, Type, Devise, Soldeinit, Soldereel, Soldebqe, Soldediff, Nboper, "
            "Nboperarch, Dernecr, Numchq1, Numchq2) values (1, 'Courant', 'B', 'EUR', 0, 0, 0, 0, 0, 0, 0, "
            "1, 1)");
        dmDossier->tDossier.Refresh();
        dmDossier->tDevise.Refresh();
    }
    ~Dossier() {
        delete std::exchange(dmDossier, nullptr);
        db::Session::instance().DeleteAlias(dbnLedgora);
        db::Session::instance().CloseDatabase(dir_.path());
    }
    Dossier(const Dossier&) = delete;
    Dossier& operator=(const Dossier&) = delete;

    sqlite3* Handle() { return db::Session::instance().DatabaseFor(dir_.path()).Handle(); }

    void Exec(const char* sql) {
        char* erreur = nullptr;
        if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &erreur) != SQLITE_OK) {
            const std::string message = erreur ? erreur : "sqlite";
            sqlite3_free(erreur);
            throw std::runtime_error(message);
        }
    }

private:
    QTemporaryDir dir_;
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
// the account's figures, in one transaction.
void SaveBare(Dossier& dossier, int n) {
    sqlite3* h = dossier.Handle();
    dossier.Exec("insert into Param (Code, Type, Lib, Vn1) values ('DER_CODE_ECRI', '', 'Dernier code', 0)");
    Statement begin(h, "BEGIN IMMEDIATE");
    Statement commit(h, "COMMIT");
    Statement code(h, "UPDATE Param SET Vn1 = Vn1 + 1 WHERE Code = 'DER_CODE_ECRI' RETURNING Vn1");
    Statement nr(h, "UPDATE Compte SET Dernecr = Dernecr + 1 WHERE Code = 1 RETURNING Dernecr");
    Statement insert(h,
                     "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, "
                     "Ventil, Paimnt, Tiers, Nature, Dtpoint, Dtdeb, Mtdvd) "
                     "VALUES (?, 1, ?, ?, 'O', 'N', 'E', 'EUR', ?, ?, 0, 0, '', ?, ?, NULL, NULL, ?)");
    Statement soldes(h, "UPDATE Compte SET Nboper = Nboper + 1, Soldereel = round(Soldereel + ?1, 5), "
                        "Soldediff = round(Soldediff + ?1, 5), Dtmodif = ?2 WHERE Code = 1");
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
        BindText(*soldes, 2, QDateTime::currentDateTime().toString(Qt::ISODate));
        soldes.Run();
        commit.Run();
    }
}

void BM_EnregistreOperations(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double objets = 0;
        double nu = 0;
        {
            Dossier dossier;
            const auto debut = Clock::now();
            SaveThroughObjects(n);
            objets = Seconds(debut);
            LibereDataModules();
        }
        {
            Dossier dossier;
            const auto debut = Clock::now();
            SaveBare(dossier, n);
            nu = Seconds(debut);
        }
        state.SetIterationTime(objets);
        state.counters["bare_ms"] = nu * 1000;
        state.counters["ratio"] = objets / nu;
    }
}

// The account's operations written straight into the table: a fifth reconciled, a tenth deferred.
void RemplitCompte(Dossier& dossier, int n) {
    sqlite3* h = dossier.Handle();
    dossier.Exec("BEGIN");
    Statement insert(
        h, "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, "
           "Ventil, Dtpoint, Mtdvd) VALUES (?1, 1, ?1, ?2, 'O', 'N', ?3, 'EUR', ?4, ?5, 0, 0, ?6, ?7)");
    for (int i = 0; i < n; ++i) {
        const double mt = Montant(i);
        sqlite3_bind_int(*insert, 1, i + 1);
        BindText(*insert, 2, Dt(i).toString(Qt::ISODate));
        BindText(*insert, 3, i % 10 ? QStringLiteral("E") : QStringLiteral("D"));
        BindText(*insert, 4, QString::fromLatin1(Sens(i)));
        sqlite3_bind_double(*insert, 5, mt);
        if (i % 5)
            sqlite3_bind_null(*insert, 6);
        else
            BindText(*insert, 6, Dt(i).toString(Qt::ISODate));
        sqlite3_bind_double(*insert, 7, i % 3 ? -mt : mt);
        insert.Run();
    }
    dossier.Exec("COMMIT");
}

void BM_RecalcSoldeCpte(benchmark::State& state) {
    Dossier dossier;
    RemplitCompte(dossier, static_cast<int>(state.range(0)));
    Statement somme(dossier.Handle(), "SELECT sum(CASE WHEN Sens = 'D' THEN -Mt ELSE Mt END) FROM Ecri "
                                      "WHERE Cpte = 1 AND Genre = 'O' AND Etat = 'E'");
    for (auto _ : state) {
        auto debut = Clock::now();
        w_RecalcSoldeCpte(1);
        const double objets = Seconds(debut);
        debut = Clock::now();
        benchmark::DoNotOptimize(somme.Run());
        const double nu = Seconds(debut);
        state.SetIterationTime(objets);
        state.counters["bare_ms"] = nu * 1000;
        state.counters["ratio"] = objets / nu;
    }
    LibereDataModules();
}

} // namespace

BENCHMARK(BM_EnregistreOperations)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecalcSoldeCpte)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
