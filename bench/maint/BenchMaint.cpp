// Checking the database files of a sound generated dossier of 10 000 and 100 000 operations with the
// repairer, beside SQLite's integrity check of the same files.

#include "DossierGenerator.h"
#include "db/Session.h"
#include "db/SqliteSupport.h"
#include "repair/PdxRepair.h"
#include "support/BenchReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

// SQLite's integrity check of every database file of the folder, each on a connection of its own.
void IntegrityCheckBare(const QString& rep) {
    const QDir dossier(rep);
    // Only files ending in .db directly in the folder are checked, as entryList does not go into
    // subfolders; a folder without any makes the loop do nothing.
    for (const QString& nom : dossier.entryList({QStringLiteral("*.db")}, QDir::Files)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(dossier.filePath(nom)).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + nom.toStdString());
        db::sql::RegisterTextRules(db);
        {
            // The inner block ends the statement's life before the connection is closed:
            // sqlite3_close_v2 keeps a connection with unfinalized statements open until the last
            // of them is gone.
            db::sql::Statement check(db, QStringLiteral("PRAGMA integrity_check"));
            // A sound file gives a single row, "ok"; a damaged one gives its problems instead, so
            // the first row is enough to decide.
            if (!check.Step() || check.Text(0) != QLatin1String("ok"))
                throw std::runtime_error("the generated dossier is damaged");
        }
        sqlite3_close_v2(db);
    }
}

void BM_ControleDossier(benchmark::State& state) {
    QTemporaryDir dir;
    // Copied once, before any timing, so both sides check the same files and the temporary folder
    // goes away with dir.
    generator::CopyDossier(generator::SharedDossier({.operations = static_cast<int>(state.range(0))}),
                           dir.path());
    repair::TPdxRepair reparateur;
    reparateur.RepDossier = dir.path();
    int endommagees = 0;
    reparateur.OnCheckTable = [&](const QString&, repair::StatutTable statut, repair::ActionTable&) {
        // The comparison adds 1 for each table not reported as SansErreur and 0 otherwise. The
        // count is not reset between runs, so one bad table counts again in each.
        endommagees += statut != repair::StatutTable::SansErreur;
    };
    bench::Compare(
        state, "check of every table (repairer)", 2.0,
        [&] {
            const auto debut = Clock::now();
            reparateur.CheckRepairDB(false);
            return Seconds(debut);
        },
        [&] {
            const auto debut = Clock::now();
            IntegrityCheckBare(dir.path());
            return Seconds(debut);
        });
    // Tested after the timed runs, so that one bad report in any of them marks the whole benchmark
    // as failed.
    if (endommagees > 0)
        state.SkipWithError("the generated dossier was found damaged");
}

} // namespace

BENCHMARK(BM_ControleDossier)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

LEDGORA_BENCHMARK_MAIN();
