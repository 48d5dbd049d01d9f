// The category manager and the payee list opened on a large dossier (2 000 categories on five
// levels, 20 000 payees): the time until the window has painted itself once, beside the bare SQLite
// reads of the rows it shows. Counters: bare_ms, ratio (window / bare), goal_ratio and goal_ms.

#include "ListeRub.h"
#include "ListeTiers.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "support/BenchWindows.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioVise = 3.0;
constexpr double kMsVises = 200.0;
// Categories per level, 2 000 in all.
constexpr int kNiveaux[] = {5, 20, 75, 300, 1600};
constexpr int kTiers = 20000;

double Secondes(Clock::time_point debut) {
    return std::chrono::duration<double>(Clock::now() - debut).count();
}

void Exec(sqlite3* h, const char* sql) {
    char* erreur = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &erreur) != SQLITE_OK) {
        const std::string message = erreur ? erreur : "sqlite";
        sqlite3_free(erreur);
        throw std::runtime_error(message);
    }
}

class Instruction {
public:
    Instruction(sqlite3* h, const char* sql) : h_(h) {
        if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
    }
    ~Instruction() { sqlite3_finalize(s_); }
    Instruction(const Instruction&) = delete;
    Instruction& operator=(const Instruction&) = delete;
    sqlite3_stmt* operator*() { return s_; }
    void Texte(int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(s_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void Execute() {
        if (sqlite3_step(s_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h_));
        sqlite3_reset(s_);
    }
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
    sqlite3* h_;
    sqlite3_stmt* s_ = nullptr;
};

// An open dossier of the program's own making, filled with the rows through SQLite.
class GrandDossier {
public:
    GrandDossier() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        db::Session::instance().AddPassword(MotPasseTables2());
        DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
        const QString rep = w_CreeDossier(QStringLiteral("Martin"), QStringLiteral("Jeanne"), {}, {}, {}, {},
                                          {}, {}, {}, QStringLiteral("EUR"), {}, {});
        w_OuvreDossier(rep, true);
        sqlite3* h = Handle();
        Exec(h, "BEGIN");
        Instruction rub(h, "INSERT INTO Rubrique (Code, Lib, Abrev, Categ, Affect, Nature, RubParent) "
                           "VALUES (?, ?, ?, ?, 1, '', ?)");
        int code = 0;
        int debutNiveauPrecedent = 0, tailleNiveauPrecedent = 0;
        for (int taille : kNiveaux) {
            const int debutNiveau = code;
            for (int i = 0; i < taille; ++i) {
                ++code;
                const int parent =
                    tailleNiveauPrecedent ? debutNiveauPrecedent + 1 + i % tailleNiveauPrecedent : 0;
                sqlite3_bind_int(*rub, 1, code);
                rub.Texte(2, QStringLiteral("Rubrique %1 é").arg(code * 7919 % 100003));
                rub.Texte(3, QStringLiteral("R%1").arg(code));
                rub.Texte(4, (parent ? parent : code) % 2 ? QStringLiteral("D") : QStringLiteral("R"));
                sqlite3_bind_int(*rub, 5, parent);
                rub.Execute();
            }
            debutNiveauPrecedent = debutNiveau;
            tailleNiveauPrecedent = taille;
        }
        Instruction tiers(h, "INSERT INTO Tiers (Code, Lib, Abrev, Ville, Rub) VALUES (?, ?, ?, 'PARIS', ?)");
        for (int i = 1; i <= kTiers; ++i) {
            sqlite3_bind_int(*tiers, 1, i);
            tiers.Texte(2, QStringLiteral("Tiers %1 è").arg(i * 104729 % 1000003));
            tiers.Texte(3, QStringLiteral("T%1").arg(i));
            sqlite3_bind_int(*tiers, 4, 1 + i % 2000);
            tiers.Execute();
        }
        Exec(h, "COMMIT");
    }
    ~GrandDossier() {
        if (dmDossier)
            w_FermeDossier();
        DefinitAfficheurBoite({});
    }
    GrandDossier(const GrandDossier&) = delete;
    GrandDossier& operator=(const GrandDossier&) = delete;

    sqlite3* Handle() { return dmDossier->dbLedgora().Handle(); }

private:
    QTemporaryDir reglages_;
    QTemporaryDir racine_;
};

GrandDossier& Dossier() {
    static GrandDossier dossier;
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
