// Report modules on generated dossiers of 10 000 and 100 000 operations: the category totals by
// month over ten years and the operation list by category, each from its definition to its filled
// datasets, beside the bare SQLite query that gives the same sums or rows. With --apercu FILE the
// standard report of that definition file is shown in the preview on the smaller dossier for a few
// seconds instead (for a screenshot), with the report manager over it when --gestionnaire follows.

#include "DmEtatAnc.h"
#include "DossierGenerator.h"
#include "EtatApercu.h"
#include "EtatCriteres.h"
#include "ModulesEtats.h"
#include "support/BenchReport.h"
#include "support/BenchWindows.h"
#include "support/GrandDossier.h"

#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

using bench::Clock;
using bench::Seconds;

constexpr double kRatioVise = 2.0;

// A copy of the generated dossier, open.
class Dossier : public bench::GrandDossier {
public:
    using GrandDossier::GrandDossier;

    // A definition file with these criteria.
    QString Definition(const TEtatCriteres& criteres) {
        const QString fichier = QDir(Racine()).filePath(QStringLiteral("etat.rpt"));
        QFile::remove(fichier);
        criteres.Enregistre(fichier);
        return fichier;
    }
};

// The bare figure: every row of the statement read, each column once.
double Bare(sqlite3* h, const char* sql) {
    const auto debut = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    double puits = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            puits += sqlite3_column_type(s, c) == SQLITE_TEXT ? sqlite3_column_bytes(s, c)
                                                              : sqlite3_column_double(s, c);
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(puits);
    return Seconds(debut);
}

double Module(int acces, const QString& definition) {
    const auto debut = Clock::now();
    const auto m = CreeModuleEtat(acces, definition);
    benchmark::DoNotOptimize(m->Sources().datasets.size());
    return Seconds(debut);
}

void CumulsMensuelsParRubrique(benchmark::State& state) {
    Dossier d(static_cast<int>(state.range(0)));
    TEtatCriteres c;
    c.OperPeriode = 12;
    c.OperDtDeb = QDate(2015, 1, 1);
    c.OperDtFin = QDate(2024, 12, 31);
    c.TypePeriodes = 0;
    const QString definition = d.Definition(c);
    bench::Compare(
        state, "50001: totals by month, 10 years", kRatioVise, [&] { return Module(50001, definition); },
        [&] {
            return Bare(d.Handle(),
                        "select v.rubrique, substr(e.dt, 1, 7), sum(v.mtdvd) from ecri e, ventil v"
                        " where e.genre = 'O' and e.nrventil > 0 and e.ventil = v.code"
                        " and e.dt >= '2015-01-01' and e.dt <= '2024-12-31'"
                        " group by 1, 2 order by 1, 2");
        });
}

void OperationsParRubrique(benchmark::State& state) {
    Dossier d(static_cast<int>(state.range(0)));
    TEtatCriteres c;
    c.OperPeriode = 0;
    c.OperDtDeb.reset();
    c.OperDtFin.reset();
    const QString definition = d.Definition(c);
    bench::Compare(
        state, "15001: operations by category", kRatioVise, [&] { return Module(15001, definition); },
        [&] {
            return Bare(
                d.Handle(),
                "select e.code, e.cpte, e.nr, e.dt, e.genre, e.type, e.etat, e.devise, e.sens, e.mt,"
                " e.mtdvd, e.nrventil, e.paimnt, e.tiers, e.nature, e.dtpoint, e.dtdeb, c.lib, c.abrev,"
                " c.intitule, c.codebqe, c.nombqe, c.guichetbqe, c.num, c.clerib, c.iban, c.swift,"
                " c.type, c.classeur, c.dtpoint, c.nboper, c.dernecr, c.verrouille, c.clos, c.devise,"
                " c.soldeinit, c.soldemin, c.soldemax, c.soldereel, c.soldebqe, c.soldediff,"
                " c.debitdiff, c.jourdebit, v.code, v.nr, v.rubrique, v.classe, v.sens, v.mt, v.mtdvd,"
                " v.nature, r.lib, r.abrev, r.categ, r.affect"
                " from compte c, ecri e, ventil v, rubrique r"
                " where e.cpte = c.code and e.ventil = v.code and e.genre = 'O' and e.type <> 'V'"
                " and e.nrventil > 0 and v.rubrique = r.code"
                " order by r.categ, r.lib, e.dt, e.nr, c.lib");
        });
}

BENCHMARK(CumulsMensuelsParRubrique)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OperationsParRubrique)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The standard report of a definition file in the preview on the smaller dossier, the report manager
// over it with --gestionnaire.
struct Apercu {
    // The window takes a report of the program's folder by name; the definition is any path, so it is
    // loaded by its full path once the window is shown.
    explicit Apercu(const QString& definition) : fenetre(new TfEtatApercu(principale.zone, QString())) {
        fenetre->SousFenetre()->showMaximized();
        fenetre->ChargeEtat(QFileInfo(definition).absoluteFilePath());
    }
    Dossier d{10000}; // first in, last out: the dossier closes after the windows
    bench::MainWindow principale{{1200, 950}};
    TfEtatApercu* fenetre;
};

std::shared_ptr<void> MontreApercu(const QStringList& arguments) {
    if (arguments.isEmpty() || !QFileInfo(arguments.first()).isFile()) {
        std::fprintf(stderr, "--apercu FICHIER [--gestionnaire]: FICHIER is a report definition file\n");
        return nullptr;
    }
    auto apercu = std::make_shared<Apercu>(arguments.first());
    if (arguments.value(1) == QLatin1String("--gestionnaire"))
        QTimer::singleShot(500, apercu->fenetre, &TfEtatApercu::GestionEtats);
    return apercu;
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {.data = LEDGORA_DATA_DIR, .preview = MontreApercu});
}
