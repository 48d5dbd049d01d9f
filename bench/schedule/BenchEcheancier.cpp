// The schedule of a generated dossier of 10 000 operations with 5 000 (then 50 000) monthly plans,
// 500 of them due and entered automatically: opening the schedule window until its first rows are painted,
// beside the same joined rows shown in a plain Qt table view (bare Qt, the goal's reference) and the bare
// query alone; and the automatic entry of the 500 due occurrences, beside
// the same rows written with bare SQLite statements in one transaction. With --apercu the window is
// shown for a few seconds instead (for a screenshot).

#include "DossierGenerator.h"
#include "Echeancier.h"
#include "support/BenchReport.h"
#include "support/BenchWindows.h"
#include "support/GrandDossier.h"

#include "db/OwnConnection.h"
#include "ecri/LibEch.h"
#include "grid/KlevDBGrid.h"
#include "services/Dates.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

using bench::Clock;
using bench::Seconds;

constexpr double kRatioVise = 3.0;
constexpr int kEchus = 500;

void Exec(sqlite3* h, const char* sql) {
    char* erreur = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &erreur) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", erreur);
        sqlite3_free(erreur);
        std::abort();
    }
}

// Adds the plans to a dossier's tables: a template row each, the first kEchus due yesterday and
// entered automatically, the others due later; the counters follow.
void AjoutePlans(sqlite3* h, int plans) {
    Exec(h, "BEGIN");
    Exec(h, "CREATE TEMP TABLE n(i INTEGER PRIMARY KEY)");
    Exec(h, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                           "INSERT INTO n SELECT i FROM c")
                .arg(plans)
                .toUtf8()
                .constData());
    Exec(h, "CREATE TEMP TABLE base AS SELECT (SELECT max(Code) FROM Ecri) AS ecri, date('now') AS jour");
    Exec(
        h,
        "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, Ventil, "
        "Paimnt, "
        "Tiers, Nature) SELECT base.ecri + i, 1 + i % 12, 0, "
        "CASE WHEN i <= 500 THEN date(jour, '-1 day') ELSE date(jour, '+' || (30 + i % 300) || ' days') END, "
        "'P', 'N', 'E', 'EUR', 'D', 10 + i % 50, 0, 0, 'Prélèvement', 'Tiers ' || (i % 40), 'Plan ' || i "
        "FROM n, base");
    Exec(
        h,
        "INSERT INTO Echeanc (Code, Lib, Abrev, Ecri, Etat, Period, Nbech, Dtech, EcriSai, AutoSai) "
        "SELECT i, 'Plan ' || i, 'P' || i, base.ecri + i, CASE WHEN i <= 500 THEN 'E' ELSE 'F' END, 4, NULL, "
        "(SELECT Dt FROM Ecri WHERE Code = base.ecri + i), 0, CASE WHEN i <= 500 THEN 'O' ELSE 'N' END "
        "FROM n, base");
    Exec(h, "UPDATE Param SET Vn1 = (SELECT max(Code) FROM Ecri) WHERE Code = 'DER_CODE_ECRI'");
    Exec(h, QStringLiteral("INSERT OR REPLACE INTO Param (Code, Type, Lib, Vn1) VALUES ('DER_CODE_ECHEANC', "
                           "'', 'Dernier code échéance utilisé', %1)")
                .arg(plans)
                .toUtf8()
                .constData());
    Exec(h, "DROP TABLE n");
    Exec(h, "DROP TABLE base");
    Exec(h, "COMMIT");
}

// A copy of a dossier opened in a shown main window.
struct Dossier {
    explicit Dossier(const QString& source) : dossier(source) {}
    sqlite3* Handle() { return dossier.Handle(); }

    bench::GrandDossier dossier;
    bench::MainWindow fenetre;
    QMdiArea* const zone = fenetre.zone;
};

// The shared generated dossier of 10 000 operations with that many plans, built once; each use
// takes a fresh copy.
QString DossierModele(int plans) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> modeles;
    std::unique_ptr<QTemporaryDir>& modele = modeles[plans];
    if (!modele) {
        modele = std::make_unique<QTemporaryDir>();
        generator::CopyDossier(generator::SharedDossier({.operations = 10000}), modele->path());
        const db::OwnConnection tables(modele->filePath(QStringLiteral("Tables.db")));
        AjoutePlans(tables.get(), plans);
    }
    return modele->path();
}

// The rows the schedule window shows first: the joined rows in due-date order, with the
// category's label.
const char* const kLignesNues =
    "SELECT h.Etat, h.Dtech, h.Lib, h.Period, e.Tiers, e.Paimnt, r.Lib, e.Mt, e.Sens, e.Nature "
    "FROM Echeanc h JOIN Ecri e ON e.Code = h.Ecri LEFT JOIN Ventil v ON v.Code = e.Ventil AND "
    "v.Nr = 1 LEFT JOIN Rubrique r ON r.Code = v.Rubrique ORDER BY h.Dtech LIMIT 64";

// Steps the count and the first rows of the window, giving each row to `ligne`.
template <class Ligne> void LignesNues(sqlite3* h, Ligne&& ligne) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT count(*) FROM Echeanc", -1, &s, nullptr);
    sqlite3_step(s);
    benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(h, kLignesNues, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        ligne(s);
    sqlite3_finalize(s);
}

// The bare query of the window.
double OuvertureNue(sqlite3* h) {
    const auto debut = Clock::now();
    double puits = 0;
    LignesNues(h, [&puits](sqlite3_stmt* s) { puits += sqlite3_column_double(s, 7); });
    benchmark::DoNotOptimize(puits);
    return Seconds(debut);
}

// The bare Qt figure of the window: the same rows in a plain model, shown in a plain table view of
// the window's size with the same columns, painted once.
double OuvertureQtNue(sqlite3* h, QMdiArea* zone) {
    const auto debut = Clock::now();
    auto* sous = new QMdiSubWindow;
    auto* vue = new QTableView;
    auto* modele = new QStandardItemModel(0, 10, vue);
    const QLocale francais(QLocale::French, QLocale::France);
    const auto texte = [](sqlite3_stmt* s, int colonne) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, colonne)));
    };
    LignesNues(h, [&](sqlite3_stmt* s) {
        const double mt = sqlite3_column_double(s, 7) * (texte(s, 8) == QLatin1String("D") ? -1 : 1);
        const QString nature = texte(s, 9);
        QList<QStandardItem*> ligne;
        ligne << new QStandardItem(texte(s, 0))
              << new QStandardItem(QDate::fromString(texte(s, 1), Qt::ISODate).toString("dd/MM/yyyy"))
              << new QStandardItem(texte(s, 2)) << new QStandardItem(texte(s, 3))
              << new QStandardItem(texte(s, 4)) << new QStandardItem(texte(s, 5))
              << new QStandardItem(texte(s, 6)) << new QStandardItem(francais.toString(mt, 'f', 2))
              << new QStandardItem(francais.toString(mt, 'f', 2))
              << new QStandardItem(nature.left(nature.indexOf(u'\r')));
        modele->appendRow(ligne);
    });
    vue->setModel(modele);
    sous->setWidget(vue);
    zone->addSubWindow(sous);
    sous->resize(980, 480);
    sous->show();
    QApplication::processEvents();
    vue->viewport()->repaint();
    const double t = Seconds(debut);
    delete sous;
    QApplication::processEvents();
    return t;
}

void OuvertureEcheancier(benchmark::State& state) {
    Dossier d(DossierModele(static_cast<int>(state.range(0))));
    double requete = 0;
    int fois = 0;
    bench::Compare(
        state, "schedule: open, first rows painted", kRatioVise,
        [&] {
            const auto debut = Clock::now();
            auto* fenetre = new TfEcheancier(d.zone);
            QApplication::processEvents();
            fenetre->sdbgEch->viewport()->repaint();
            const double t = Seconds(debut);
            delete fenetre->SousFenetre();
            QApplication::processEvents();
            return t;
        },
        [&] {
            requete += OuvertureNue(d.Handle());
            ++fois;
            return OuvertureQtNue(d.Handle(), d.zone);
        });
    // The goal is against bare Qt; the bare query alone is shown beside it.
    const double requeteMs = requete / fois * 1000;
    state.counters["query_ms"] = requeteMs;
    state.counters["ratio_query"] = state.counters["ratio"] * state.counters["bare_ms"] / requeteMs;
}

// The bare figure of the automatic entry: for each due automatic occurrence, the operation
// numbered in its account, the account's number, balance and time of change, the template
// written again with its dossier-currency amount, the occurrence entered, and the next template
// row (numbered too) and occurrence: the rows the program writes.
double SaisieNue(sqlite3* h) {
    const auto debut = Clock::now();
    Exec(h, "BEGIN");
    sqlite3_stmt* echus = nullptr;
    sqlite3_prepare_v2(
        h,
        "SELECT h.Code, h.Ecri, e.Cpte, e.Dt, e.Mt, e.Tiers, e.Nature FROM Echeanc h JOIN Ecri e ON "
        "e.Code = h.Ecri WHERE h.Etat = 'E' AND h.AutoSai = 'O' ORDER BY h.Dtech",
        -1, &echus, nullptr);
    sqlite3_stmt *code = nullptr, *numero = nullptr, *oper = nullptr, *solde = nullptr, *reecrit = nullptr,
                 *marque = nullptr, *gabarit = nullptr, *suivante = nullptr;
    sqlite3_prepare_v2(h, "UPDATE Param SET Vn1 = Vn1 + 1 WHERE Code = ?1 RETURNING Vn1", -1, &code, nullptr);
    sqlite3_prepare_v2(h, "UPDATE Compte SET Dernecr = Dernecr + 1 WHERE Code = ?1 RETURNING Dernecr", -1,
                       &numero, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, Ventil, "
        "Paimnt, Tiers, Nature, Mtdvd) VALUES (?1, ?2, ?3, ?4, 'O', 'N', 'E', 'EUR', 'D', ?5, 0, 0, "
        "'Prélèvement', ?6, ?7, -?5)",
        -1, &oper, nullptr);
    sqlite3_prepare_v2(h,
                       "UPDATE Compte SET Nboper = Nboper + 1, Soldereel = Soldereel - ?2, Soldediff = "
                       "Soldediff - ?2, Dtmodif = strftime('%Y-%m-%dT%H:%M:%S', 'now') WHERE Code = ?1",
                       -1, &solde, nullptr);
    sqlite3_prepare_v2(h, "UPDATE Ecri SET Mtdvd = -Mt WHERE Code = ?1", -1, &reecrit, nullptr);
    sqlite3_prepare_v2(h, "UPDATE Echeanc SET Etat = 'S', EcriSai = ?2 WHERE Code = ?1", -1, &marque,
                       nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Devise, Sens, Mt, Nrventil, Ventil, "
        "Paimnt, Tiers, Nature, Mtdvd) SELECT ?1, Cpte, ?3, date(Dt, '+1 month'), 'P', 'N', 'E', 'EUR', "
        "'D', Mt, 0, 0, Paimnt, Tiers, Nature, -Mt FROM Ecri WHERE Code = ?2",
        -1, &gabarit, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO Echeanc (Code, Lib, Abrev, Ecri, Etat, Period, Dtech, EcriSai, AutoSai) SELECT ?1, "
        "Lib, Abrev, ?2, 'F', Period, date(Dtech, '+1 month'), 0, AutoSai FROM Echeanc WHERE Code = ?3",
        -1, &suivante, nullptr);
    // Steps a statement that returns one value, and gives it.
    const auto valeur = [](sqlite3_stmt* s) {
        sqlite3_step(s);
        const int v = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return v;
    };
    const auto nouveau = [&](const char* compteur) {
        sqlite3_bind_text(code, 1, compteur, -1, SQLITE_STATIC);
        return valeur(code);
    };
    const auto nr = [&](int cpte) {
        sqlite3_bind_int(numero, 1, cpte);
        return valeur(numero);
    };
    const auto execute = [](sqlite3_stmt* s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    while (sqlite3_step(echus) == SQLITE_ROW) {
        const int occurrence = sqlite3_column_int(echus, 0);
        const int modele = sqlite3_column_int(echus, 1);
        const int cpte = sqlite3_column_int(echus, 2);
        const double mt = sqlite3_column_double(echus, 4);
        const int ecri = nouveau("DER_CODE_ECRI");
        sqlite3_bind_int(oper, 1, ecri);
        sqlite3_bind_int(oper, 2, cpte);
        sqlite3_bind_int(oper, 3, nr(cpte));
        sqlite3_bind_value(oper, 4, sqlite3_column_value(echus, 3));
        sqlite3_bind_double(oper, 5, mt);
        sqlite3_bind_value(oper, 6, sqlite3_column_value(echus, 5));
        sqlite3_bind_value(oper, 7, sqlite3_column_value(echus, 6));
        execute(oper);
        sqlite3_bind_int(solde, 1, cpte);
        sqlite3_bind_double(solde, 2, mt);
        execute(solde);
        sqlite3_bind_int(reecrit, 1, modele);
        execute(reecrit);
        sqlite3_bind_int(marque, 1, occurrence);
        sqlite3_bind_int(marque, 2, ecri);
        execute(marque);
        const int prochain = nouveau("DER_CODE_ECRI");
        sqlite3_bind_int(gabarit, 1, prochain);
        sqlite3_bind_int(gabarit, 2, modele);
        sqlite3_bind_int(gabarit, 3, nr(cpte));
        execute(gabarit);
        sqlite3_bind_int(suivante, 1, nouveau("DER_CODE_ECHEANC"));
        sqlite3_bind_int(suivante, 2, prochain);
        sqlite3_bind_int(suivante, 3, occurrence);
        execute(suivante);
    }
    for (sqlite3_stmt* s : {echus, code, numero, oper, solde, reecrit, marque, gabarit, suivante})
        sqlite3_finalize(s);
    Exec(h, "COMMIT");
    return Seconds(debut);
}

void SaisieAutomatique(benchmark::State& state) {
    bench::Compare(
        state, "schedule: automatic entry of 500", kRatioVise,
        [&] {
            Dossier d(DossierModele(static_cast<int>(state.range(0))));
            const auto debut = Clock::now();
            w_SaisieAutoEcheances();
            return Seconds(debut);
        },
        [&] {
            Dossier d(DossierModele(static_cast<int>(state.range(0))));
            return SaisieNue(d.Handle());
        });
}

BENCHMARK(OuvertureEcheancier)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaisieAutomatique)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The schedule window, for a screenshot.
std::shared_ptr<void> Apercu(const QStringList&) {
    auto d = std::make_shared<Dossier>(DossierModele(5000));
    auto* fenetre = new TfEcheancier(d->zone);
    fenetre->SousFenetre()->showMaximized();
    return d;
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {.data = LEDGORA_DATA_DIR, .preview = Apercu});
}
