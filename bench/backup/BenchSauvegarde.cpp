// Backing up a generated dossier of 100 000 operations, beside the bare work it stands for: the
// dossier's files packed by "zip -9" plus a plain "VACUUM INTO" of its tables file.

#include "DossierGenerator.h"
#include "db/SqliteSupport.h"
#include "dossier/DmDossier.h"
#include "dossier/Sauvegarde.h"
#include "support/BenchReport.h"
#include "support/DossierGenere.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

using Dossier = bench::DossierGenere;

// Only the call to w_SauvegardeDossierOuvert is timed: the previous run's bench.vqs is deleted and
// the options are filled before the clock starts, so each iteration writes its file afresh.
double Sauvegarde(const QString& destination) {
    QFile::remove(destination + QStringLiteral("/bench.vqs"));
    TOptionsSauvegarde options;
    options.RepDest = destination;
    options.NomFic = QStringLiteral("bench.vqs");
    options.DateSvg = QDateTime::currentDateTime();
    const auto debut = Clock::now();
    w_SauvegardeDossierOuvert(options);
    return Seconds(debut);
}

// Times the two bare steps as one total. The old outputs go first, outside the timing, because zip
// would update an existing archive instead of building one, and VACUUM INTO refuses a target file
// that already has content.
double ZipEtVacuum(const QString& rep, const QString& destination) {
    const QString archive = destination + QStringLiteral("/bare.zip");
    const QString copie = destination + QStringLiteral("/Tables.db");
    QFile::remove(archive);
    QFile::remove(copie);
    const auto debut = Clock::now();
    QProcess zip;
    zip.setWorkingDirectory(rep);
    zip.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-9"), QStringLiteral("-q"),
                                               QStringLiteral("-r"), archive, QStringLiteral(".")});
    // The -1 lifts QProcess's default 30-second limit, which a large dossier could exceed. A zip
    // that cannot be started also ends here, since waitForFinished then returns false.
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        throw std::runtime_error("zip failed");
    sqlite3* base = nullptr;
    sqlite3_open_v2(QFile::encodeName(rep + QStringLiteral("/Tables.db")).constData(), &base,
                    SQLITE_OPEN_READONLY, nullptr);
    // Collations belong to a connection, so this new handle must get them before VACUUM INTO
    // rebuilds the indexes.
    db::sql::RegisterTextRules(base); // the collations of the dossier's indexes
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(copie) + "'";
    const int resultat = sqlite3_exec(base, sql.constData(), nullptr, nullptr, nullptr);
    // The message is copied because it belongs to the connection, which is closed before the throw
    // so that a failure does not leak the handle.
    const std::string erreur = sqlite3_errmsg(base);
    sqlite3_close(base);
    if (resultat != SQLITE_OK)
        throw std::runtime_error("VACUUM INTO failed: " + erreur);
    return Seconds(debut);
}

// The dossier is generated once, outside the timings, and both sides read it. They share one
// destination folder without clashing, as their file names differ: bench.vqs against bare.zip and
// Tables.db.
void BM_SauvegardeDossier(benchmark::State& state) {
    Dossier dossier(static_cast<int>(state.range(0)));
    QTemporaryDir destination;
    const QString rep = dmDossier->CheminDossier;
    bench::Compare(
        state, "backup", 1.5, [&] { return Sauvegarde(destination.path()); },
        [&] { return ZipEtVacuum(rep, destination.path()); });
}

} // namespace

// The argument is the number of operations, read through state.range(0). Manual time is used
// because the two functions measure themselves and leave their cleanup out.
BENCHMARK(BM_SauvegardeDossier)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

LEDGORA_BENCHMARK_MAIN();
