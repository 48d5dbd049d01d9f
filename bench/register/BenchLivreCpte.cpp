// The account register on generated dossiers of 10 000, 100 000 (and 1 000 000) operations, on the
// account that holds the most: opening it until its last rows are painted, the progressive balances
// of its first row, scrolling to the end, a filter change, F6 on a row, and the account manager's
// refresh, each beside the bare SQLite work that gives the same rows. With --apercu FILE the
// register is shown on the smaller dossier for a few seconds instead (for a screenshot).

#include "GestCpte.h"
#include "LivreCpte.h"
#include "support/BenchReport.h"
#include "support/BenchWindows.h"
#include "support/GrandDossier.h"

#include "db/Database.h"
#include "dossier/DmDossier.h"
#include "grid/KlevDBGrid.h"
#include "services/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <sqlite3.h>

#include <memory>

namespace {

using bench::Clock;
using bench::Seconds;

constexpr double kRatioVise = 3.0;

// A copy of the generated dossier opened in a shown main window; the account with most operations.
class Registre {
public:
    explicit Registre(int operations) : dossier_(operations) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(Handle(),
                           "SELECT Cpte FROM Ecri WHERE Genre = 'O' GROUP BY Cpte ORDER BY count(*) DESC", -1,
                           &s, nullptr);
        sqlite3_step(s);
        compte = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        principale.setCentralWidget(zone);
        principale.resize(1200, 800);
        principale.show();
        DefinitFenetrePrincipale(&principale);
    }
    ~Registre() {
        delete zone;
        DefinitFenetrePrincipale(nullptr);
    }
    sqlite3* Handle() { return dossier_.Handle(); }

    bench::GrandDossier dossier_; // first in, last out: the dossier closes after the windows
    QMainWindow principale;
    QMdiArea* zone = new QMdiArea;
    int compte = 0;
};

// The bare figure: the register's rows in its order, the last page of them read in full.
double Bare(sqlite3* h, int compte, const char* sql) {
    const auto debut = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    sqlite3_bind_int(s, 1, compte);
    double puits = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            puits += sqlite3_column_double(s, c);
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(puits);
    return Seconds(debut);
}

void OuvertureLivre(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    bench::Compare(
        state, "register: open, last rows painted", kRatioVise,
        [&] {
            const auto debut = Clock::now();
            OuvreLivreCpte(r.compte);
            QApplication::processEvents();
            fLivreCpte->sdbgEcri->viewport()->repaint();
            const double t = Seconds(debut);
            delete fLivreCpte->SousFenetre();
            QApplication::processEvents();
            return t;
        },
        [&] {
            return Bare(r.Handle(), r.compte,
                        "SELECT rowid FROM Ecri WHERE Cpte = ? AND Genre = 'O' ORDER BY Cpte, Dt, Nr, Genre");
        });
}

void SoldesProgressifsPremiereLigne(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    const QString expression = ExpressionFiltreLivre(r.compte, nullptr);
    bench::Compare(
        state, "register: progressive balances", kRatioVise,
        [&] {
            const auto debut = Clock::now();
            benchmark::DoNotOptimize(SoldesProgressifs(expression, 0, 0, 0, 0, 0, QDate(1990, 1, 1)));
            return Seconds(debut);
        },
        [&] {
            return Bare(
                r.Handle(), r.compte,
                "SELECT Etat, Dtpoint IS NOT NULL, Sens, sum(Mt), count(*) FROM Ecri WHERE Cpte = ? AND"
                " Genre = 'O' AND Dt > '1990-01-01' AND Etat IN ('E', 'D') GROUP BY 1, 2, 3");
        });
}

constexpr const char* kLignesLivre =
    "SELECT rowid FROM Ecri WHERE Cpte = ? AND Genre = 'O' ORDER BY Cpte, Dt, Nr, Genre";

// The register of the account open and painted, outside the timed work.
TfLivreCpte& LivreOuvert(Registre& r) {
    OuvreLivreCpte(r.compte);
    QApplication::processEvents();
    fLivreCpte->sdbgEcri->viewport()->repaint();
    return *fLivreCpte;
}

double Peint(TfLivreCpte& livre, std::chrono::steady_clock::time_point debut) {
    QApplication::processEvents();
    livre.sdbgEcri->viewport()->repaint();
    return Seconds(debut);
}

void DefilementFin(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    bench::Compare(
        state, "register: scroll to the end", kRatioVise,
        [&] {
            livre.sdbgEcri->scrollToTop();
            Peint(livre, Clock::now());
            const auto debut = Clock::now();
            livre.sdbgEcri->scrollToBottom();
            return Peint(livre, debut);
        },
        [&] { return Bare(r.Handle(), r.compte, kLignesLivre); });
}

void ChangementFiltre(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    livre.MenuEditionFiltrer();
    bool debits = false;
    bench::Compare(
        state, "register: filter change", kRatioVise,
        [&] {
            debits = !debits;
            livre.cbFiltreDebits->setChecked(debits);
            const auto debut = Clock::now();
            livre.AppliqueFiltre();
            return Peint(livre, debut);
        },
        [&] {
            return Bare(r.Handle(), r.compte,
                        "SELECT rowid FROM Ecri WHERE Cpte = ? AND Genre = 'O' AND Sens = 'D'"
                        " ORDER BY Cpte, Dt, Nr, Genre");
        });
}

void RapprochementF6(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    livre.MenuEditionFiltrer(); // the current row stays: each run toggles the same operation
    bench::Compare(
        state, "register: F6 on a row", kRatioVise,
        [&] {
            livre.tEcri.Last();
            const auto debut = Clock::now();
            livre.MenuEditionRapprocher();
            return Peint(livre, debut);
        },
        [&] {
            const auto debut = Clock::now();
            sqlite3_exec(
                r.Handle(),
                "BEGIN; UPDATE Ecri SET Dtpoint = Dtpoint WHERE rowid = (SELECT max(rowid) FROM Ecri);"
                " UPDATE Compte SET Soldebqe = Soldebqe WHERE Code = 1; COMMIT;",
                nullptr, nullptr, nullptr);
            return Seconds(debut);
        });
}

void RafraichissementGestionnaire(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    auto* gestionnaire = new TfGestCpte(r.zone);
    QApplication::processEvents();
    bench::Compare(
        state, "manager: refresh", kRatioVise,
        [&] {
            const auto debut = Clock::now();
            gestionnaire->ActualiseFenetre();
            QApplication::processEvents();
            gestionnaire->sdbgCpte->viewport()->repaint();
            return Seconds(debut);
        },
        [&] {
            return Bare(
                r.Handle(), r.compte,
                "SELECT Code, Soldereel, Soldebqe, Soldediff, ? FROM Compte WHERE Type = 'B' ORDER BY Lib");
        });
    delete gestionnaire->SousFenetre();
}

// 1 000 000 operations when LEDGORA_BENCH_MILLION is set (the dossier takes minutes to generate).
void Tailles(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIsSet("LEDGORA_BENCH_MILLION"))
        b->Arg(1000000);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(OuvertureLivre)->Apply(Tailles);
BENCHMARK(SoldesProgressifsPremiereLigne)->Apply(Tailles);
BENCHMARK(DefilementFin)->Apply(Tailles);
BENCHMARK(ChangementFiltre)->Apply(Tailles);
BENCHMARK(RapprochementF6)->Apply(Tailles);
BENCHMARK(RafraichissementGestionnaire)->Apply(Tailles);

// The register of the smaller dossier with its progressive balances, for a screenshot.
std::shared_ptr<void> Apercu(const QStringList&) {
    auto r = std::make_shared<Registre>(10000);
    OuvreLivreCpte(r->compte);
    fLivreCpte->SousFenetre()->showMaximized();
    fLivreCpte->MenuEditionSoldesProgr();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {.data = LEDGORA_DATA_DIR, .preview = Apercu});
}
