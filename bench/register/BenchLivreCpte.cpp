// The account register on generated dossiers of 10 000, 100 000 (and 1 000 000) operations, on the
// account that holds the most: opening it until its last rows are painted, the progressive balances
// of its first row, scrolling to the end, a filter change, F6 on a row, and the account manager's
// refresh, each beside the bare SQLite work that gives the same rows. A measure that paints a window
// is also set beside "bare Qt": the same query filling a plain QStandardItemModel shown in a plain
// QTableView (same columns, rows shown and size), painted once; its goal is judged against that, and
// its ratio to the bare query is printed too. With --apercu FILE the register is shown on the smaller
// dossier for a few seconds instead (for a screenshot).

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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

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
    }
    sqlite3* Handle() { return dossier_.Handle(); }

    bench::GrandDossier dossier_; // first in, last out: the dossier closes after the windows
    bench::MainWindow principale;
    QMdiArea* zone = principale.zone;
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

double Mediane(std::vector<double> valeurs) {
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t n = valeurs.size();
    return n == 0 ? 0 : n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

// Times ours, the bare query and bare Qt once each per iteration, after one run of each left out
// (the first window of a process pays for fonts, styles and pictures); kept as medians under two
// works: ours beside bare Qt (the goal) and ours beside the bare query.
template <class Ours, class Bare, class BareQt>
void CompareQt(benchmark::State& state, const std::string& work, Ours&& ours, Bare&& bare, BareQt&& bareQt) {
    ours();
    bare();
    bareQt();
    std::vector<double> o, b, q;
    for (auto _ : state) {
        o.push_back(ours());
        b.push_back(bare());
        q.push_back(bareQt());
        state.SetIterationTime(o.back());
    }
    const double oursMs = Mediane(o) * 1000;
    const double bareMs = Mediane(b) * 1000;
    const double qtMs = Mediane(q) * 1000;
    state.counters["median_ms"] = oursMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["bareqt_ms"] = qtMs;
    state.counters["ratio"] = oursMs / qtMs;
    state.counters["ratio_query"] = oursMs / bareMs;
    state.counters["goal"] = kRatioVise;
    const long size = static_cast<long>(state.range(0));
    bench::Measures()[work + " (vs bare Qt)"][size] = {oursMs, qtMs, kRatioVise};
    bench::Measures()[work + " (vs query)"][size] = {oursMs, bareMs, kRatioVise};
}

// Bare Qt: rows of a query in a plain QStandardItemModel, in a plain QTableView of a given size.
class TableNue {
public:
    TableNue(const QStringList& titres, QSize taille) : titres_(titres), taille_(taille) {}

    // Builds the view when there is none yet, fills it with `lignes` (rows of text) and paints it.
    void Montre(const std::vector<QStringList>& lignes) {
        if (!vue_) {
            vue_ = std::make_unique<QTableView>();
            vue_->setModel(&modele_);
            vue_->resize(taille_);
            vue_->show();
        }
        modele_.clear();
        modele_.setHorizontalHeaderLabels(titres_);
        for (const QStringList& ligne : lignes) {
            QList<QStandardItem*> cellules;
            for (const QString& texte : ligne)
                cellules << new QStandardItem(texte);
            modele_.appendRow(cellules);
        }
        vue_->scrollToBottom();
        QApplication::processEvents();
        vue_->viewport()->repaint();
    }
    // Changes one cell of the last row and paints.
    void ChangeCellule(int colonne, const QString& texte) {
        modele_.item(modele_.rowCount() - 1, colonne)->setText(texte);
        QApplication::processEvents();
        vue_->viewport()->repaint();
    }
    void Ferme() { vue_.reset(); }

private:
    QStringList titres_;
    QSize taille_;
    QStandardItemModel modele_;
    std::unique_ptr<QTableView> vue_;
};

// The register's rows as text, the category by the first split line, as the register shows them.
constexpr const char* kValeursLigne =
    "SELECT e.Nr, e.Dt, e.Paimnt, e.Tiers, r.Lib, CASE e.Sens WHEN 'D' THEN e.Mt END,"
    " CASE e.Sens WHEN 'C' THEN e.Mt END, e.Mt, e.Etat, e.Dtdeb, e.Nature FROM Ecri e"
    " LEFT JOIN Ventil v ON v.Code = e.Ventil AND v.Nr = 1 LEFT JOIN Rubrique r ON r.Code = v.Rubrique"
    " WHERE e.rowid = ?";

// The current row of a statement as text.
QStringList Textes(sqlite3_stmt* s) {
    QStringList ligne;
    for (int c = 0; c < sqlite3_column_count(s); ++c)
        ligne << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    return ligne;
}

// Every row of a query as text.
std::vector<QStringList> LignesRequete(sqlite3* h, const char* sql) {
    std::vector<QStringList> lignes;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        lignes.push_back(Textes(s));
    sqlite3_finalize(s);
    return lignes;
}

// The keys of the rows in order, then the values of the last `shown` rows.
std::vector<QStringList> LignesNues(sqlite3* h, int compte, const char* sqlCles, int shown) {
    std::vector<sqlite3_int64> cles;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sqlCles, -1, &s, nullptr);
    sqlite3_bind_int(s, 1, compte);
    while (sqlite3_step(s) == SQLITE_ROW)
        cles.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    std::vector<QStringList> lignes;
    sqlite3_prepare_v2(h, kValeursLigne, -1, &s, nullptr);
    for (std::size_t i = cles.size() > std::size_t(shown) ? cles.size() - shown : 0; i < cles.size(); ++i) {
        sqlite3_bind_int64(s, 1, cles[i]);
        if (sqlite3_step(s) == SQLITE_ROW)
            lignes.push_back(Textes(s));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return lignes;
}

// The register's grid: its titles, its size and how many rows it shows.
struct FormeGrille {
    QStringList titres;
    QSize taille;
    int lignes = 0;
};
FormeGrille Forme(TKlevDBGrid& grille) {
    FormeGrille f;
    for (int c = 0; c < grille.ColumnCount(); ++c)
        f.titres << grille.Model().headerData(c, Qt::Horizontal).toString();
    f.taille = grille.size();
    f.lignes = grille.rowHeight(0) > 0 ? grille.viewport()->height() / grille.rowHeight(0) + 1 : 30;
    return f;
}

constexpr const char* kLignesLivre =
    "SELECT rowid FROM Ecri WHERE Cpte = ? AND Genre = 'O' ORDER BY Cpte, Dt, Nr, Genre";
constexpr const char* kLignesDebits = "SELECT rowid FROM Ecri WHERE Cpte = ? AND Genre = 'O' AND Sens = 'D'"
                                      " ORDER BY Cpte, Dt, Nr, Genre";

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

double Nue(TableNue& table, sqlite3* h, int compte, const char* sqlCles, int lignes) {
    const auto debut = Clock::now();
    table.Montre(LignesNues(h, compte, sqlCles, lignes));
    return Seconds(debut);
}

void OuvertureLivre(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    const FormeGrille forme = Forme(*LivreOuvert(r).sdbgEcri);
    delete fLivreCpte->SousFenetre();
    QApplication::processEvents();
    CompareQt(
        state, "register: open, last rows painted",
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
        [&] { return Bare(r.Handle(), r.compte, kLignesLivre); },
        [&] {
            TableNue table(forme.titres, forme.taille);
            const double t = Nue(table, r.Handle(), r.compte, kLignesLivre, forme.lignes);
            table.Ferme();
            return t;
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

void DefilementFin(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    const FormeGrille forme = Forme(*livre.sdbgEcri);
    TableNue table(forme.titres, forme.taille);
    CompareQt(
        state, "register: scroll to the end",
        [&] {
            livre.sdbgEcri->scrollToTop();
            Peint(livre, Clock::now());
            const auto debut = Clock::now();
            livre.sdbgEcri->scrollToBottom();
            return Peint(livre, debut);
        },
        [&] { return Bare(r.Handle(), r.compte, kLignesLivre); },
        [&] { return Nue(table, r.Handle(), r.compte, kLignesLivre, forme.lignes); });
}

void ChangementFiltre(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    livre.MenuEditionFiltrer();
    Peint(livre, Clock::now());
    const FormeGrille forme = Forme(*livre.sdbgEcri);
    TableNue table(forme.titres, forme.taille);
    bool debits = false;
    CompareQt(
        state, "register: filter change",
        [&] {
            debits = !debits;
            livre.cbFiltreDebits->setChecked(debits);
            const auto debut = Clock::now();
            livre.AppliqueFiltre();
            return Peint(livre, debut);
        },
        [&] { return Bare(r.Handle(), r.compte, kLignesDebits); },
        [&] {
            return Nue(table, r.Handle(), r.compte, debits ? kLignesDebits : kLignesLivre, forme.lignes);
        });
}

// The bare toggle: the operation's reconciliation date and the account's bank balance changed in one
// transaction (values that really change: SQLite writes nothing for a row rewritten as it was).
constexpr const char* kPointage =
    "BEGIN; UPDATE Ecri SET Dtpoint = CASE WHEN Dtpoint IS NULL THEN date('now') END"
    " WHERE rowid = (SELECT max(rowid) FROM Ecri);"
    " UPDATE Compte SET Soldebqe = -Soldebqe - 1, Dtmodif = datetime('now') WHERE Code = 1; COMMIT;";

void RapprochementF6(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    TfLivreCpte& livre = LivreOuvert(r);
    livre.MenuEditionFiltrer(); // the current row stays: each run toggles the same operation
    Peint(livre, Clock::now());
    const FormeGrille forme = Forme(*livre.sdbgEcri);
    TableNue table(forme.titres, forme.taille);
    table.Montre(LignesNues(r.Handle(), r.compte, kLignesLivre, forme.lignes));
    bool pointee = false;
    CompareQt(
        state, "register: F6 on a row",
        [&] {
            livre.tEcri.Last();
            const auto debut = Clock::now();
            livre.MenuEditionRapprocher();
            return Peint(livre, debut);
        },
        [&] {
            const auto debut = Clock::now();
            sqlite3_exec(r.Handle(), kPointage, nullptr, nullptr, nullptr);
            return Seconds(debut);
        },
        [&] {
            const auto debut = Clock::now();
            sqlite3_exec(r.Handle(), kPointage, nullptr, nullptr, nullptr);
            pointee = !pointee;
            table.ChangeCellule(8, pointee ? QStringLiteral("R") : QString());
            return Seconds(debut);
        });
}

// The manager's rows: every bank account with the columns it shows.
constexpr const char* kComptes =
    "SELECT Code, Lib, Codebqe, Guichetbqe, Num, Clerib, Nombqe, Devise, Soldereel, Soldereel, Soldebqe,"
    " Soldebqe, Soldediff, Soldediff, Nboper FROM Compte WHERE Type = 'B' ORDER BY Lib";

void RafraichissementGestionnaire(benchmark::State& state) {
    Registre r(static_cast<int>(state.range(0)));
    auto* gestionnaire = new TfGestCpte(r.zone);
    QApplication::processEvents();
    const FormeGrille forme = Forme(*gestionnaire->sdbgCpte);
    TableNue table(forme.titres, forme.taille);
    CompareQt(
        state, "manager: refresh",
        [&] {
            const auto debut = Clock::now();
            gestionnaire->ActualiseFenetre();
            QApplication::processEvents();
            gestionnaire->sdbgCpte->viewport()->repaint();
            return Seconds(debut);
        },
        [&] { return Bare(r.Handle(), r.compte, kComptes); },
        [&] {
            const auto debut = Clock::now();
            table.Montre(LignesRequete(r.Handle(), kComptes));
            return Seconds(debut);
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
