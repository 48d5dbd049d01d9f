// Appending and walking an operations table through db::Table, beside the same work done with the
// bare SQLite API on the same connection, with the ratio and its goal.

#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "support/BenchReport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

// Both writing loops run to this constant; the benchmarks below pass it as their argument too, but
// their bodies do not read state.range.
constexpr int kRows = 100000;

using bench::Clock;
using bench::Seconds;

// The order is a contract: f[0] to f[17], the bind positions 1 to 18 and the columns of SELECT *
// in WalkBare all count on it. A field added or moved here must be carried into each of them.
const QList<db::FieldDef> kEcriFields = {
    {"Code", db::FieldType::Integer, 0, true},      {"Cpte", db::FieldType::Integer, 0, false},
    {"Nr", db::FieldType::Integer, 0, false},       {"Dt", db::FieldType::Date, 0, false},
    {"Genre", db::FieldType::String, 1, false},     {"Type", db::FieldType::String, 1, false},
    {"Etat", db::FieldType::String, 1, false},      {"Devise", db::FieldType::String, 3, false},
    {"Sens", db::FieldType::String, 1, false},      {"Mt", db::FieldType::Float, 0, false},
    {"Nrventil", db::FieldType::Integer, 0, false}, {"Ventil", db::FieldType::Integer, 0, false},
    {"Paimnt", db::FieldType::String, 20, false},   {"Tiers", db::FieldType::String, 80, false},
    {"Nature", db::FieldType::Memo, 30, false},     {"Dtpoint", db::FieldType::Date, 0, false},
    {"Dtdeb", db::FieldType::Date, 0, false},       {"Mtdvd", db::FieldType::Float, 0, false},
};

// The second index has the same columns, in the same order, as the ORDER BY in WalkBare, so the
// two walks visit the rows in the same sequence.
const QList<db::IndexDef> kEcriIndexes = {
    {.name = "", .fields = {"Code"}, .primary = true},
    {.name = "I_Cptedtnrgenre", .fields = {"Cpte", "Dt", "Nr", "Genre"}},
};

// The values of row i, the same for both ways of writing.
struct Row {
    // MakeRow fills the members by position, so their order must stay that of its initializer
    // list.
    int code, cpte, nr;
    QDate dt;
    QString genre, type, etat, devise, sens;
    double mt;
    int nrventil, ventil;
    QString paimnt, tiers, nature;
    QDate dtpoint, dtdeb;
    double mtdvd;
};

// Depends on i alone, so both writers store identical data. For i = 3: account 2, number 1, date
// 2021-02-09, genre O, type N, a credit of 2.11 and a Dtpoint of 2024-01-04. For i = 4 the row is
// a debit of 2.48, its Mtdvd is -2.48 and its Dtpoint is null.
Row MakeRow(int i) {
    // 7 and 20 share no factor, so twenty successive rows fall on twenty different accounts, 1 to
    // 20. The rows therefore arrive out of index order.
    const int cpte = 1 + (i * 7) % 20;
    const bool debit = i % 3 != 0;
    // Amounts run from 1.00 to 1000.99 without repeating over the 100 000 rows, and the product i
    // * 37 stays under 3.7 million, well within an int.
    const double mt = 1.0 + (i * 37 % 100000) / 100.0;
    return Row{i + 1,
               cpte,
               i / 20 + 1,
               QDate(2021, 1, 1).addDays((i * 13) % 1100),
               i % 10 == 0 ? "P" : "O",
               i % 17 == 0 ? "V" : "N",
               "E",
               "EUR",
               debit ? "D" : "C",
               mt,
               0,
               0,
               "Chèque",
               QStringLiteral("Tiers numéro %1").arg(i % 500),
               QStringLiteral("Opération %1").arg(i),
               i % 2 ? QDate(2024, 1, 1).addDays(i % 300) : QDate(),
               QDate(),
               debit ? -mt : mt};
}

// A temporary folder holding an empty Ecri table. The destructor's body runs before dir_ is
// destroyed, so the databases are closed before their directory is deleted.
class Folder {
public:
    Folder() { db().CreateTable("Ecri", kEcriFields, kEcriIndexes); }
    ~Folder() { db::Session::instance().CloseAll(); }
    db::Database& db() { return db::Session::instance().DatabaseFor(dir_.path()); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

void AppendThroughTable(Folder& folder) {
    db::Database& database = folder.db();
    db::Table t;
    t.SetDatabaseName(folder.path());
    t.SetTableName("Ecri");
    t.Open();
    // The fields are looked up once, before the loop, so the rows do not pay for the lookup;
    // WalkThroughTable does the same.
    db::Field* f[18];
    for (int i = 0; i < 18; ++i) {
        f[i] = &t.Fields(i);
    }
    // One transaction spans all the rows, the counterpart of BEGIN IMMEDIATE and COMMIT in
    // AppendBare, so that both sides pay for a single commit.
    db::Transaction work(database);
    for (int i = 0; i < kRows; ++i) {
        const Row r = MakeRow(i);
        t.Append();
        f[0]->SetAsInteger(r.code);
        f[1]->SetAsInteger(r.cpte);
        f[2]->SetAsInteger(r.nr);
        f[3]->SetAsDate(r.dt);
        f[4]->SetAsString(r.genre);
        f[5]->SetAsString(r.type);
        f[6]->SetAsString(r.etat);
        f[7]->SetAsString(r.devise);
        f[8]->SetAsString(r.sens);
        f[9]->SetAsFloat(r.mt);
        f[10]->SetAsInteger(r.nrventil);
        f[11]->SetAsInteger(r.ventil);
        f[12]->SetAsString(r.paimnt);
        f[13]->SetAsString(r.tiers);
        f[14]->SetAsString(r.nature);
        f[15]->SetAsDate(r.dtpoint);
        f[16]->SetAsDate(r.dtdeb);
        f[17]->SetAsFloat(r.mtdvd);
        t.Post();
    }
    work.Commit();
}

void BindText(sqlite3_stmt* s, int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; utf8 is destroyed on return, before the
    // statement is stepped.
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// An invalid QDate becomes NULL, as for Dtdeb in each row and Dtpoint in the even ones; other
// dates are stored as ISO text such as 2021-02-09.
void BindDate(sqlite3_stmt* s, int i, const QDate& d) {
    if (d.isValid()) {
        BindText(s, i, d.toString(Qt::ISODate));
    } else {
        sqlite3_bind_null(s, i);
    }
}

// Writes the rows of AppendThroughTable with one prepared statement reused throughout. It also
// fills the table for the walking benchmark.
void AppendBare(Folder& folder) {
    sqlite3* h = folder.db().Handle();
    // Without an explicit transaction SQLite would commit after each INSERT, and the cost of the
    // commits would swamp the comparison.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO Ecri (Code,Cpte,Nr,Dt,Genre,Type,Etat,Devise,Sens,Mt,Nrventil,Ventil,Paimnt,"
        "Tiers,Nature,Dtpoint,Dtdeb,Mtdvd) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const Row r = MakeRow(i);
        // Bind positions start at 1, so field f[n] of the other writer is parameter n + 1 here.
        sqlite3_bind_int(s, 1, r.code);
        sqlite3_bind_int(s, 2, r.cpte);
        sqlite3_bind_int(s, 3, r.nr);
        BindDate(s, 4, r.dt);
        BindText(s, 5, r.genre);
        BindText(s, 6, r.type);
        BindText(s, 7, r.etat);
        BindText(s, 8, r.devise);
        BindText(s, 9, r.sens);
        sqlite3_bind_double(s, 10, r.mt);
        sqlite3_bind_int(s, 11, r.nrventil);
        sqlite3_bind_int(s, 12, r.ventil);
        BindText(s, 13, r.paimnt);
        BindText(s, 14, r.tiers);
        BindText(s, 15, r.nature);
        BindDate(s, 16, r.dtpoint);
        BindDate(s, 17, r.dtdeb);
        sqlite3_bind_double(s, 18, r.mtdvd);
        if (sqlite3_step(s) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(h));
        }
        // A stepped statement must be reset before it can be bound again. The reset keeps the old
        // bindings, which is harmless as all 18 are set again for the next row.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_AppendInOneTransaction(benchmark::State& state) {
    bench::Compare(
        state, "append 100 000 rows in one transaction", 1.5,
        [] {
            // Each run needs a new folder, since Code is the primary key and the same codes come
            // back. It is created before the clock starts and destroyed after the elapsed time is
            // taken, so neither counts.
            Folder folder;
            const auto start = Clock::now();
            AppendThroughTable(folder);
            return Seconds(start);
        },
        [] {
            Folder folder;
            const auto start = Clock::now();
            AppendBare(folder);
            return Seconds(start);
        });
}

// Reads every field of the current record the way the system's code does.
double ReadRecord(db::Field* const* f) {
    // The values are folded into a sum that the caller hands to DoNotOptimize, which keeps the
    // compiler from dropping the reads.
    double sink = 0;
    sink += f[0]->AsInteger() + f[1]->AsInteger() + f[2]->AsInteger();
    sink += f[3]->AsDate().day();
    for (int i : {4, 5, 6, 7, 8, 12, 13, 14}) {
        sink += static_cast<double>(f[i]->AsString().size());
    }
    sink += f[9]->AsFloat() + f[10]->AsInteger() + f[11]->AsInteger();
    // Dtpoint is null in half of the rows and Dtdeb in all of them; a null adds 0 and its date is
    // not read.
    sink += f[15]->IsNull() ? 0 : f[15]->AsDate().day();
    sink += f[16]->IsNull() ? 0 : f[16]->AsDate().day();
    sink += f[17]->AsFloat();
    return sink;
}

double WalkThroughTable(Folder& folder) {
    db::Table t;
    t.SetDatabaseName(folder.path());
    t.SetTableName("Ecri");
    // The index chosen here sets the order in which First and Next move through the rows.
    t.SetIndexName("I_Cptedtnrgenre");
    t.Open();
    db::Field* f[18];
    for (int i = 0; i < 18; ++i) {
        f[i] = &t.Fields(i);
    }
    double sink = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        sink += ReadRecord(f);
    }
    return sink;
}

// Its sum is not meant to equal that of WalkThroughTable: a date adds its text length, 10, instead
// of its day, and text counts UTF-8 bytes, so "Chèque" adds 7 here and 6 there.
double WalkBare(Folder& folder) {
    sqlite3* h = folder.db().Handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM Ecri ORDER BY Cpte, Dt, Nr, Genre", -1, &s, nullptr);
    double sink = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sink += sqlite3_column_int(s, 0) + sqlite3_column_int(s, 1) + sqlite3_column_int(s, 2);
        sink += static_cast<double>(sqlite3_column_bytes(s, 3));
        for (int i : {4, 5, 6, 7, 8, 12, 13, 14}) {
            sink += static_cast<double>(sqlite3_column_bytes(s, i));
            // The length alone would not show that the text was fetched, so the pointer is passed
            // to DoNotOptimize as well.
            benchmark::DoNotOptimize(sqlite3_column_text(s, i));
        }
        sink += sqlite3_column_double(s, 9) + sqlite3_column_int(s, 10) + sqlite3_column_int(s, 11);
        sink += static_cast<double>(sqlite3_column_bytes(s, 15) + sqlite3_column_bytes(s, 16));
        sink += sqlite3_column_double(s, 17);
    }
    sqlite3_finalize(s);
    return sink;
}

// The table is filled once, untimed, through the bare API. Both walks only read, so all the
// iterations can share it.
void BM_WalkInIndexOrder(benchmark::State& state) {
    Folder folder;
    AppendBare(folder);
    bench::Compare(
        state, "walk 100 000 rows in index order", 3.0,
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(WalkThroughTable(folder));
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(WalkBare(folder));
            return Seconds(start);
        });
}

} // namespace

BENCHMARK(BM_AppendInOneTransaction)
    ->Arg(kRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// More iterations than for the append, which has to build and fill two new tables each time.
BENCHMARK(BM_WalkInIndexOrder)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

LEDGORA_BENCHMARK_MAIN();
