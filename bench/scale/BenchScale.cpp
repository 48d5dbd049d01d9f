// The dataset layer on generated dossiers of 10 000, 100 000 and 1 000 000 operations, each work
// beside the same work done with the bare SQLite API on a connection of its own: opening, cursors
// to their first row, a jump to the end, a search, and a grid's first rows; and the peak memory of
// a register's work beside that on a dossier without operations.

#include "DossierGenerator.h"
#include "support/BenchReport.h"

#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "grid/DataSetModel.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using bench::Clock;
using bench::Seconds;

QString Dossier(const benchmark::State& state) {
    return generator::SharedDossier({.operations = static_cast<int>(state.range(0))});
}

// The bare SQLite API on a dossier: a connection of its own (Tables.db with Dossier.db attached)
// or the layer's connection (its collations, its warm page cache).
class Bare {
public:
    explicit Bare(const QString& folder) : owned_(true) {
        if (sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tables.db")).constData(), &db_,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("open");
        const std::string attach =
            "ATTACH DATABASE '" + QDir(folder).filePath("Dossier.db").toStdString() + "' AS dossier";
        sqlite3_exec(db_, attach.c_str(), nullptr, nullptr, nullptr);
    }
    explicit Bare(sqlite3* shared) : db_(shared) {}
    ~Bare() {
        if (owned_)
            sqlite3_close_v2(db_);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // Prepares, binds one text, steps `rows` rows reading every column, finalizes.
    double Rows(const char* sql, int rows = 1, const QString& text = QString()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        if (!text.isNull()) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(s, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        double sink = 0;
        for (int i = 0; i < rows && sqlite3_step(s) == SQLITE_ROW; ++i) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                sink += sqlite3_column_type(s, c) == SQLITE_TEXT ? sqlite3_column_bytes(s, c)
                                                                 : sqlite3_column_double(s, c);
            }
        }
        sqlite3_finalize(s);
        return sink;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    bool owned_ = false;
};

// The layer's connection, Tables.db as its main file.
sqlite3* LayerHandle(const QString& folder) {
    db::Table t;
    t.SetDatabaseName(folder);
    t.SetTableName("Ecri");
    t.Open();
    return t.GetDatabase().Handle();
}

double ReadFields(db::DataSet& t) {
    double sink = 0;
    for (int i = 0; i < t.FieldCount(); ++i) {
        sink += static_cast<double>(t.Fields(i).AsString().size());
    }
    return sink;
}

void OpenTable(db::Table& t, const QString& folder, const QString& name) {
    t.SetDatabaseName(folder);
    t.SetTableName(name);
    t.Open();
}

// Ours: the dossier's database, its record, its accounts and its operations, each to a first row;
// bare: its two files opened, the same rows read. Each side is timed up to its rows read, its
// files closed afterwards.
void BM_OpenDossier(benchmark::State& state) {
    const QString folder = Dossier(state);
    bench::Compare(
        state, "opening the dossier", 3.0,
        [&] {
            double seconds = 0;
            {
                const auto start = Clock::now();
                db::Table dossier, compte, ecri;
                OpenTable(dossier, folder, "Dossier");
                OpenTable(compte, folder, "Compte");
                OpenTable(ecri, folder, "Ecri");
                benchmark::DoNotOptimize(ReadFields(dossier) + ReadFields(compte) + ReadFields(ecri));
                seconds = Seconds(start);
            }
            db::Session::instance().CloseDatabase(folder);
            return seconds;
        },
        [&] {
            const auto start = Clock::now();
            Bare bare(folder);
            benchmark::DoNotOptimize(bare.Rows("SELECT * FROM dossier.Dossier") +
                                     bare.Rows("SELECT * FROM Compte ORDER BY Code") +
                                     bare.Rows("SELECT * FROM Ecri ORDER BY Code"));
            return Seconds(start); // before `bare` closes its files
        });
}

// Ours: a cursor on Ecri (limited by `filter` when given) opened to its first record; bare: the
// statement of the same rows stepped once.
void FirstRow(benchmark::State& state, const char* work, const QString& filter, const char* bareSql) {
    const QString folder = Dossier(state);
    Bare bare(LayerHandle(folder));
    bench::Compare(
        state, work, 3.0,
        [&] {
            const auto start = Clock::now();
            db::Table t;
            if (!filter.isEmpty()) {
                t.SetFilter(filter);
                t.SetFiltered(true);
            }
            OpenTable(t, folder, "Ecri");
            benchmark::DoNotOptimize(ReadFields(t));
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(bare.Rows(bareSql));
            return Seconds(start);
        });
    db::Session::instance().CloseDatabase(folder);
}

void BM_OpenEcriCursor(benchmark::State& state) {
    FirstRow(state, "unfiltered Ecri cursor", QString(), "SELECT * FROM Ecri ORDER BY Code");
}

void BM_FilteredCursorFirstRow(benchmark::State& state) {
    FirstRow(state, "one account to its first row", "Cpte = 3",
             "SELECT * FROM Ecri WHERE Cpte = 3 ORDER BY Code");
}

// Ours: `move` on an open cursor on Ecri, then its record read; bare: the statement of the row it
// reaches stepped once.
template <class Move>
void MoveOnCursor(benchmark::State& state, const char* work, Move&& move, const char* bareSql,
                  const QString& text = QString()) {
    const QString folder = Dossier(state);
    Bare bare(LayerHandle(folder));
    bench::Compare(
        state, work, 3.0,
        [&] {
            db::Table t;
            OpenTable(t, folder, "Ecri");
            const auto start = Clock::now();
            move(t);
            benchmark::DoNotOptimize(ReadFields(t));
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(bare.Rows(bareSql, 1, text));
            return Seconds(start);
        });
    db::Session::instance().CloseDatabase(folder);
}

void BM_LastRow(benchmark::State& state) {
    MoveOnCursor(
        state, "jump to the last row", [](db::Table& t) { t.Last(); },
        "SELECT * FROM Ecri ORDER BY Code DESC LIMIT 1");
}

// A payee that one operation in 500 has, from the first row.
void BM_LocatePayee(benchmark::State& state) {
    const QString payee = QStringLiteral("Tiers numéro 250");
    MoveOnCursor(
        state, "Locate on payee (1 in 500)",
        [&](db::Table& t) {
            if (!t.Locate("Tiers", {payee}))
                throw std::runtime_error("payee not found");
            benchmark::DoNotOptimize(t.RecNo()); // numbered by the search itself
        },
        "SELECT * FROM Ecri WHERE Tiers = ?1 ORDER BY Code", payee);
}

// A register's columns in a grid model on the cursor.
const char* const kRegisterColumns[] = {"Dt", "Tiers", "Nature", "Paimnt", "Etat", "Mt"};

void AddRegisterColumns(grid::DataSetModel& model) {
    for (const char* column : kRegisterColumns)
        model.AddColumn(column, column, Qt::AlignLeft);
}

// The text of 50 rows of the model from `first`, every column.
double RowsText(const grid::DataSetModel& model, int first) {
    double sink = 0;
    for (int row = first; row < first + 50; ++row) {
        for (int column = 0; column < model.ColumnCount(); ++column)
            sink += static_cast<double>(model.CellText(row, column).size());
    }
    return sink;
}

// A register's columns for the first 50 rows, as text, through the grid's model.
void BM_GridFirst50Rows(benchmark::State& state) {
    const QString folder = Dossier(state);
    Bare bare(LayerHandle(folder));
    bench::Compare(
        state, "grid: first 50 rows", 3.0,
        [&] {
            const auto start = Clock::now();
            db::Table t;
            OpenTable(t, folder, "Ecri");
            grid::DataSetModel model;
            AddRegisterColumns(model);
            model.SetDataSet(&t);
            model.Reload();
            benchmark::DoNotOptimize(RowsText(model, 0));
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(bare.get(),
                               "SELECT Dt, Tiers, Nature, Paimnt, Etat, Mt FROM Ecri ORDER BY Code LIMIT 50",
                               -1, &s, nullptr);
            double sink = 0;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto text = [&](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                             sqlite3_column_bytes(s, c));
                };
                sink += static_cast<double>(
                    QDate::fromString(text(0), Qt::ISODate).toString("dd/MM/yyyy").size());
                for (int c = 1; c < 5; ++c)
                    sink += static_cast<double>(text(c).size());
                sink += static_cast<double>(QString::number(sqlite3_column_double(s, 5), 'f', 2).size());
            }
            sqlite3_finalize(s);
            return Seconds(start);
        });
    db::Session::instance().CloseDatabase(folder);
}

// A line of /proc/self/status in MB ("VmRSS:" now, "VmHWM:" the peak since the last reset).
double StatusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024;
    }
    throw std::runtime_error("no memory figure in /proc/self/status");
}

// The peak memory, above the memory before it, of what a register does on a dossier: its tables
// opened, a grid of its columns showing the first rows, then the last ones, then a search.
double RegisterPeakMegabytes(const QString& folder) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from the memory now
    const double before = StatusMegabytes("VmRSS:");
    {
        db::Table dossier, compte, ecri;
        OpenTable(dossier, folder, "Dossier");
        OpenTable(compte, folder, "Compte");
        OpenTable(ecri, folder, "Ecri");
        grid::DataSetModel model;
        AddRegisterColumns(model);
        model.SetDataSet(&ecri);
        model.Reload();
        double sink = RowsText(model, 0);
        ecri.Last();
        sink += RowsText(model, std::max(0, model.rowCount() - 50));
        sink += ecri.Locate("Tiers", {QStringLiteral("Tiers numéro 250")}) ? ecri.RecNo() : 0;
        benchmark::DoNotOptimize(sink);
    }
    db::Session::instance().CloseDatabase(folder);
    return StatusMegabytes("VmHWM:") - before;
}

// The peak memory of a register's work beside the same work on a dossier without operations.
void BM_PeakMemory(benchmark::State& state) {
    static const double empty = RegisterPeakMegabytes(generator::SharedDossier({.operations = 0}));
    const QString folder = Dossier(state);
    double peak = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        peak = std::max(peak, RegisterPeakMegabytes(folder));
        state.SetIterationTime(Seconds(start));
    }
    state.counters["peak_MB"] = peak;
    state.counters["empty_MB"] = empty;
    state.counters["goal_MB"] = empty + 100;
    std::printf("peak memory of a register's work at %ld operations: %.1f MB, without operations %.1f MB "
                "(goal: within 100 MB of it)\n",
                static_cast<long>(state.range(0)), peak, empty);
}

void Sizes(benchmark::internal::Benchmark* b, int iterations) {
    b->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

void Sizes(benchmark::internal::Benchmark* b) {
    Sizes(b, 3);
}

// A work of a few milliseconds: enough iterations that a moment of load elsewhere weighs little.
void ShortWorkSizes(benchmark::internal::Benchmark* b) {
    Sizes(b, 30);
}

} // namespace

BENCHMARK(BM_OpenDossier)->Apply(ShortWorkSizes);
BENCHMARK(BM_OpenEcriCursor)->Apply(Sizes);
BENCHMARK(BM_FilteredCursorFirstRow)->Apply(Sizes);
BENCHMARK(BM_LastRow)->Apply(Sizes);
BENCHMARK(BM_LocatePayee)->Apply(Sizes);
BENCHMARK(BM_GridFirst50Rows)->Apply(Sizes);
BENCHMARK(BM_PeakMemory)->Apply(Sizes);

LEDGORA_BENCHMARK_MAIN();
