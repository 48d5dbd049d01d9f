// Computing a budget of 300 categories from 100 000 generated operations, beside the one bare
// SQLite GROUP BY that gives the same sums; and carrying one hand edit of a month into the parents,
// totals and balances (goal: under 10 ms), beside the bare update of the line and the four fixed
// lines it changes.

#include "budget/CalcBudg.h"
#include "budget/LibBudg.h"
#include "support/BenchReport.h"
#include "support/DossierGenere.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kCategories = 300;

// A copy of the generated dossier with budget 1 over the dossier's whole span (2000 to 2025), so
// that the computation reads every one of its operations, its standard lines computed once.
class Dossier : public bench::DossierGenere {
public:
    explicit Dossier(int operations) : DossierGenere({.operations = operations, .categories = kCategories}) {
        Base().ExecSQL(QStringLiteral(
            "insert into Budget (Code, Lib, Abrev, Devise, AnneeRef, DtDeb, DtFin, Nbmois, Arrondi, Auto, "
            "Derlig) "
            "values (1, 'Banc', 'BANC', 'EUR', 2000, '2000-01-01', '2025-12-31', 12, 0, 'O', 0)"));
        w_CreeLignesBudget(1, true);
        w_CalcRubBudget(1);
    }

    sqlite3* Handle() { return Base().Handle(); }
};

// Runs a statement over its rows and returns the sum of its last column (or its change count).
double Execute(sqlite3* h, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    double somme = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        somme += sqlite3_column_double(s, sqlite3_column_count(s) - 1);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(h));
    return somme;
}

void BM_CalculBudget(benchmark::State& state) {
    Dossier dossier(static_cast<int>(state.range(0)));
    bench::Compare(
        state, "budget computation", 3.0,
        [] {
            const auto debut = Clock::now();
            w_RecalcBudget(1, kRecalcTout);
            return Seconds(debut);
        },
        [&dossier] {
            const auto debut = Clock::now();
            benchmark::DoNotOptimize(Execute(
                dossier.Handle(),
                "select v.Rubrique, substr(e.Dt, 6, 2), sum(case when v.Sens = 'D' then -v.Mt else v.Mt "
                "end) from Ecri e join Ventil v on v.Code = e.Ventil where e.Genre = 'O' and e.Etat = 'E' "
                "and e.Dt >= '2000-01-01' and e.Dt <= '2025-12-31' group by 1, 2"));
            return Seconds(debut);
        });
}

void BM_MajCumulsBudget(benchmark::State& state) {
    Dossier dossier(static_cast<int>(state.range(0)));
    TValMois delta{};
    delta[4] = 10;
    bench::Compare(
        state, "hand edit propagation", 3.0,
        [&delta] {
            const auto debut = Clock::now();
            w_MajCumulsBudget(1, 2, 0, kCategRecette, 10, delta);
            return Seconds(debut);
        },
        [&dossier] {
            const auto debut = Clock::now();
            Execute(dossier.Handle(), "begin");
            Execute(dossier.Handle(),
                    "update Budetail set Val05 = Val05 + 10, ValTot = ValTot + 10 where Budget = 1 "
                    "and (Nrlig = 2 or Type in ('2', 'S'))");
            Execute(dossier.Handle(),
                    "update Budetail set Val05 = Val05 + 10, Val06 = Val06 + 10, Val07 = Val07 + "
                    "10, Val08 = Val08 + 10, Val09 = Val09 + 10, Val10 = Val10 + 10, Val11 = "
                    "Val11 + 10, Val12 = Val12 + 10, ValTot = ValTot + 10 where Budget = 1 and "
                    "Type = 'T'");
            Execute(dossier.Handle(), "commit");
            return Seconds(debut);
        });
    state.counters["limit_ms"] = 10;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace

BENCHMARK(BM_CalculBudget)->Apply(Sizes);
BENCHMARK(BM_MajCumulsBudget)->Apply(Sizes);

LEDGORA_BENCHMARK_MAIN();
