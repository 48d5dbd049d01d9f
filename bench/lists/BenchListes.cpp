// The category manager and the payee list opened on a large dossier (2 000 categories on five
// levels, 20 000 payees): the time until the window has painted itself once, beside the bare SQLite
// reads of the rows it shows. Counters: bare_ms, ratio (window / bare), goal_ratio and goal_ms.

#include "ListeRub.h"
#include "ListeTiers.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "support/BenchWindows.h"
#include "support/GrandDossier.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioVise = 3.0;
constexpr double kMsVises = 200.0;

double Secondes(Clock::time_point debut) {
    return std::chrono::duration<double>(Clock::now() - debut).count();
}

class Instruction {
public:
    Instruction(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
    }
    ~Instruction() { sqlite3_finalize(s_); }
    Instruction(const Instruction&) = delete;
    Instruction& operator=(const Instruction&) = delete;
    sqlite3_stmt* operator*() { return s_; }
    // Steps through every row, reading each column as text; the number of rows.
    int LitTout() {
        int lignes = 0;
        while (sqlite3_step(s_) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s_); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s_, c));
            ++lignes;
        }
        sqlite3_reset(s_);
        return lignes;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

bench::GrandDossier& Dossier() {
    static bench::GrandDossier dossier(
        {.operations = 0, .categories = 2000, .categoryLevels = 5, .payees = 20000, .payeeList = true});
    return dossier;
}

// Opens the window and waits for its first complete paint.
template <class Fenetre> double Ouverture() {
    const auto debut = Clock::now();
    {
        Fenetre fenetre;
        fenetre.show();
        QApplication::processEvents();
        fenetre.repaint();
        const double duree = Secondes(debut);
        fenetre.hide();
        LibereDataModules();
        return duree;
    }
}

void Rapporte(benchmark::State& state, double fenetre, double nu) {
    state.SetIterationTime(fenetre);
    state.counters["bare_ms"] = nu * 1000;
    state.counters["ratio"] = fenetre / nu;
    state.counters["goal_ratio"] = kRatioVise;
    state.counters["goal_ms"] = kMsVises;
}

void BM_OuvreListeRub(benchmark::State& state) {
    sqlite3* h = Dossier().Handle();
    Instruction arbre(h, "SELECT Code, Lib, Categ, RubParent FROM Rubrique ORDER BY RubParent, Lib");
    Instruction libelles(h, "SELECT Lib FROM Rubrique ORDER BY Lib");
    for (auto _ : state) {
        const double fenetre = Ouverture<TfListeRub>();
        const auto debut = Clock::now();
        benchmark::DoNotOptimize(arbre.LitTout() + libelles.LitTout());
        Rapporte(state, fenetre, Secondes(debut));
    }
}

void BM_OuvreListeTiers(benchmark::State& state) {
    sqlite3* h = Dossier().Handle();
    Instruction tiers(h, "SELECT * FROM Tiers ORDER BY Lib");
    Instruction rubriques(h, "SELECT Lib FROM Rubrique ORDER BY Lib");
    Instruction banques(h, "SELECT Nom FROM Banque");
    for (auto _ : state) {
        const double fenetre = Ouverture<TfListeTiers>();
        const auto debut = Clock::now();
        benchmark::DoNotOptimize(tiers.LitTout() + rubriques.LitTout() + banques.LitTout());
        Rapporte(state, fenetre, Secondes(debut));
    }
}

} // namespace

BENCHMARK(BM_OuvreListeRub)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OuvreListeTiers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {.data = LEDGORA_DATA_DIR});
}
