// The category manager and the payee list opened on a large dossier (2 000 categories on five
// levels, 20 000 payees): the time until the window has painted itself once, beside the bare SQLite
// reads of the rows it shows ("bare_ms") and beside the same rows shown directly with Qt, a plain
// view over a QStandardItemModel and plain combo boxes in a window of the same size ("bare_qt_ms").
// Counters: ratio (window / bare reads), ratio_qt (window / bare Qt), goal_ratio and goal_ms; for the
// payee list, whose grid reads only the rows on screen, also the bare reads of that page alone
// ("bare_page_ms", "ratio_page").

#include "ListeRub.h"
#include "ListeTiers.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "support/BenchWindows.h"
#include "support/GrandDossier.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioVise = 3.0;
constexpr double kMsVises = 200.0;
// Runs of each measure; the figures are their medians.
constexpr int kMesures = 9;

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

// The time until the widget, shown at the given size (none: its own), has painted itself once.
double Affichage(QWidget& fenetre, QSize taille = {}) {
    const auto debut = Clock::now();
    if (taille.isValid())
        fenetre.resize(taille);
    fenetre.show();
    QApplication::processEvents();
    fenetre.repaint();
    return Secondes(debut);
}

struct Mesure {
    double secondes;
    QSize taille;
    int lignesVisibles; // rows of the window's grid on screen (0: none)
};

// Opens the window and waits for its first complete paint.
template <class Fenetre> Mesure Ouverture() {
    const auto debut = Clock::now();
    Fenetre fenetre;
    Affichage(fenetre);
    const double secondes = Secondes(debut);
    const auto* grille = fenetre.Grille;
    const Mesure mesure{secondes, fenetre.size(),
                        grille ? grille->rowAt(grille->viewport()->height() - 1) + 1 : 0};
    fenetre.hide();
    LibereDataModules();
    return mesure;
}

// The rows of a query, read as text (the bare program's items).
QList<QStringList> Lignes(Instruction& requete) {
    QList<QStringList> lignes;
    while (sqlite3_step(*requete) == SQLITE_ROW) {
        QStringList ligne;
        for (int c = 0; c < sqlite3_column_count(*requete); ++c)
            ligne << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(*requete, c)));
        lignes << ligne;
    }
    sqlite3_reset(*requete);
    return lignes;
}

// The bare program's label list: a plain combo box filled with the first column of the rows.
QComboBox* ListeNue(Instruction& requete) {
    auto* liste = new QComboBox;
    liste->setEditable(true);
    // Sized without measuring every label, as a long list is.
    liste->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QStringList libelles;
    for (const QStringList& ligne : Lignes(requete))
        libelles << ligne.first();
    liste->addItems(libelles);
    return liste;
}

// The same work done directly with Qt: the view and the label lists, filled from the bare queries,
// in a plain window of the same size, shown and painted once.
double AffichageNu(QAbstractItemView* vue, const QList<QComboBox*>& listes, QSize taille) {
    const auto debut = Clock::now();
    QWidget fenetre;
    auto* disposition = new QHBoxLayout(&fenetre);
    disposition->addWidget(vue, 1);
    auto* detail = new QVBoxLayout;
    for (QComboBox* liste : listes)
        detail->addWidget(liste);
    detail->addStretch();
    disposition->addLayout(detail, 2);
    Affichage(fenetre, taille);
    return Secondes(debut);
}

void Rapporte(benchmark::State& state, double fenetre, double nu, double nuQt) {
    state.SetIterationTime(fenetre);
    state.counters["bare_ms"] = nu * 1000;
    state.counters["bare_qt_ms"] = nuQt * 1000;
    state.counters["ratio"] = fenetre / nu;
    state.counters["ratio_qt"] = fenetre / nuQt;
    state.counters["goal_ratio"] = kRatioVise;
    state.counters["goal_ms"] = kMsVises;
}

void BM_OuvreListeRub(benchmark::State& state) {
    sqlite3* h = Dossier().Handle();
    Instruction arbre(h, "SELECT Lib, Code, RubParent FROM Rubrique ORDER BY RubParent, Lib");
    Instruction libelles(h, "SELECT Lib FROM Rubrique ORDER BY Lib");
    for (auto _ : state) {
        const Mesure fenetre = Ouverture<TfListeRub>();
        auto debut = Clock::now();
        benchmark::DoNotOptimize(arbre.LitTout() + libelles.LitTout());
        const double nu = Secondes(debut);

        debut = Clock::now();
        auto* modele = new QStandardItemModel;
        QHash<QString, QStandardItem*> parCode;
        QList<std::pair<QStandardItem*, QString>> rattachements;
        for (const QStringList& ligne : Lignes(arbre)) {
            auto* noeud = new QStandardItem(ligne.at(0));
            parCode.insert(ligne.at(1), noeud);
            rattachements.append({noeud, ligne.at(2)});
        }
        for (const auto& [noeud, parent] : rattachements)
            (parCode.value(parent, modele->invisibleRootItem()))->appendRow(noeud);
        auto* vue = new QTreeView;
        vue->setHeaderHidden(true);
        vue->setUniformRowHeights(true);
        vue->setModel(modele);
        modele->setParent(vue);
        if (dmDossier->Prefs->ListeRubToutDev) // as the window opens
            vue->expandAll();
        const double nuQt = Secondes(debut) + AffichageNu(vue, {ListeNue(libelles)}, fenetre.taille);
        Rapporte(state, fenetre.secondes, nu, nuQt);
    }
}

// The category manager's data work: the rows read and hung in French order, beside the bare query
// returning them in order of parent and label.
void BM_RemplitArbreRub(benchmark::State& state) {
    sqlite3* h = Dossier().Handle();
    Instruction arbre(h, "SELECT Code, Lib, Categ, RubParent FROM Rubrique ORDER BY RubParent, Lib");
    TModeleRub modele;
    for (auto _ : state) {
        auto debut = Clock::now();
        modele.Charge(TModeleRub::Lit());
        const double nous = Secondes(debut);
        debut = Clock::now();
        benchmark::DoNotOptimize(arbre.LitTout());
        const double nu = Secondes(debut);
        state.SetIterationTime(nous);
        state.counters["bare_ms"] = nu * 1000;
        state.counters["ratio"] = nous / nu;
        state.counters["goal_ratio"] = kRatioVise;
    }
}

void BM_OuvreListeTiers(benchmark::State& state) {
    sqlite3* h = Dossier().Handle();
    Instruction tiers(h, "SELECT * FROM Tiers ORDER BY Lib");
    Instruction rubriques(h, "SELECT Lib FROM Rubrique ORDER BY Lib");
    Instruction banques(h, "SELECT Nom FROM Banque");
    // What the grid needs of the rows: their number and the page on screen.
    Instruction nombre(h, "SELECT count(*) FROM Tiers");
    Instruction page(h, "SELECT * FROM Tiers ORDER BY Lib LIMIT ?");
    for (auto _ : state) {
        const Mesure fenetre = Ouverture<TfListeTiers>();
        auto debut = Clock::now();
        benchmark::DoNotOptimize(tiers.LitTout() + rubriques.LitTout() + banques.LitTout());
        const double nu = Secondes(debut);

        debut = Clock::now();
        sqlite3_bind_int(*page, 1, fenetre.lignesVisibles);
        benchmark::DoNotOptimize(nombre.LitTout() + page.LitTout() + rubriques.LitTout() + banques.LitTout());
        const double nuPage = Secondes(debut);
        state.counters["bare_page_ms"] = nuPage * 1000;
        state.counters["ratio_page"] = fenetre.secondes / nuPage;
        state.counters["rows_on_screen"] = fenetre.lignesVisibles;

        debut = Clock::now();
        const int lib = [&] {
            for (int c = 0; c < sqlite3_column_count(*tiers); ++c)
                if (qstrcmp(sqlite3_column_name(*tiers, c), "Lib") == 0)
                    return c;
            throw std::runtime_error("Tiers.Lib");
        }();
        auto* modele = new QStandardItemModel(0, 1);
        modele->setHorizontalHeaderLabels({QStringLiteral("Libellé")});
        for (const QStringList& ligne : Lignes(tiers))
            modele->appendRow(new QStandardItem(ligne.at(lib)));
        auto* vue = new QTableView;
        vue->setModel(modele);
        modele->setParent(vue);
        vue->horizontalHeader()->setStretchLastSection(true);
        vue->setSelectionBehavior(QAbstractItemView::SelectRows);
        const double nuQt =
            Secondes(debut) + AffichageNu(vue, {ListeNue(rubriques), ListeNue(banques)}, fenetre.taille);
        Rapporte(state, fenetre.secondes, nu, nuQt);
    }
}

} // namespace

// One opening per run; the medians of the runs are the figures.
BENCHMARK(BM_OuvreListeRub)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kMesures)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_RemplitArbreRub)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kMesures)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_OuvreListeTiers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kMesures)
    ->DisplayAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {.data = LEDGORA_DATA_DIR});
}
