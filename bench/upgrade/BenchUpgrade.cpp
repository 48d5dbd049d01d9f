// Converting a dossier of Paradox tables of 100 000 operations, and upgrading a dossier of layout
// 04.00 of 100 000 operations, each beside the bare work: a pxlib read loop with prepared inserts;
// the same ALTERs and UPDATEs written by hand.

#include "DossierGenerator.h"
#include "EcritureParadox.h"
#include "FormatAncien.h"
#include "data/DataModule.h"
#include "data/DataModules.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/ConvertitParadox.h"
#include "dossier/DmDossier.h"
#include "dossier/MigreDossier.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::Seconds;

// Both the size of the generated dossier and the benchmark argument, under which Compare files the
// result in the table of growth.
constexpr int kOperations = 100000;

// QCoreApplication keeps references to argc and argv, so they are static and live as long as it
// does. The first call creates the application and later calls return the same one.
QCoreApplication& Application() {
    static int argc = 1;
    static char nom[] = "bench_upgrade";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Copies the files directly inside the folder, not its sub-folders. QFile::copy refuses to
// overwrite, so a name already present in the target throws as well.
void CopieFichiers(const QString& de, const QString& vers) {
    QDir().mkpath(vers);
    for (const QString& nom : QDir(de).entryList(QDir::Files))
        if (!QFile::copy(QDir(de).filePath(nom), QDir(vers).filePath(nom)))
            throw std::runtime_error("cannot copy " + nom.toStdString());
}

// The generated dossier brought back to the 04.00 layout, made once.
QString Dossier400() {
    static QTemporaryDir dir;
    static bool fait = false;
    if (!fait) {
        generator::CopyDossier(generator::SharedDossier({.operations = kOperations}), dir.path());
        format_ancien::RameneAuFormat(dir.path(), QStringLiteral("04.00"));
        // The folder is copied file by file afterwards, so the session closes its connection to it
        // first. The flag is set last: if a step throws, the next call starts again.
        db::Session::instance().CloseDatabase(dir.path());
        fait = true;
    }
    return dir.path();
}

// The generated dossier as Paradox tables, made once.
QString DossierParadox() {
    static QTemporaryDir dir;
    static bool fait = false;
    if (!fait) {
        const QString source = generator::SharedDossier({.operations = kOperations});
        db::Database& base = db::Session::instance().DatabaseFor(source);
        // Each table goes to its own file, named after it; ConvertitBrut later takes the table
        // name back from the file name.
        for (const QString& table : base.TableNames())
            ecriture_paradox::EcritTable(base, table,
                                         QDir(dir.path()).filePath(table + QStringLiteral(".DB")), {});
        db::Session::instance().CloseDatabase(source);
        fait = true;
    }
    return dir.path();
}

// Runs one statement or several separated by semicolons, stopping at the first that fails. SQLite
// allocates the message, so it is copied and freed before the throw.
void Exec(sqlite3* h, const QString& sql) {
    char* erreur = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &erreur) != SQLITE_OK) {
        const std::string message = erreur ? erreur : "sqlite";
        sqlite3_free(erreur);
        throw std::runtime_error(message + " in " + sql.toStdString());
    }
}

// A plain connection to the dossier's tables, with the collations that their indexes name (compared
// as bytes: the bare work sorts nothing).
sqlite3* OuvreBrut(const QString& fichier) {
    sqlite3* h = nullptr;
    sqlite3_open(fichier.toUtf8().constData(), &h);
    // Compares the common length first, then puts the shorter text first: "ab" against "abc" gives
    // 2 - 3 = -1.
    const auto octets = [](void*, int n1, const void* a, int n2, const void* b) {
        const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
        return c != 0 ? c : n1 - n2;
    };
    // SQLite refuses to use or maintain an index whose collation is not registered on the
    // connection, so both names must exist before any statement touches the tables.
    for (const char* nom : {"FRENCH", "FRENCH_NOCASE"})
        sqlite3_create_collation(h, nom, SQLITE_UTF8, nullptr, octets);
    return h;
}

// Ours: the four steps on the open dossier, as the opening runs them.
double Migre(const QString& rep) {
    db::Session& session = db::Session::instance();
    session.AddPassword(MotPasseTables1());
    session.AddPassword(MotPasseTables2());
    session.SetAlias(dbnLedgora, rep);
    dmDossier = new TdmDossier();
    dmDossier->CheminDossier = rep;
    dmDossier->tDossier.Open();
    // Only the four steps are timed; opening the module before them and closing it after them are
    // setup. The steps run in rising version order, each starting from the layout the previous one
    // leaves.
    const auto debut = Clock::now();
    w_MigreDossierV450(rep);
    w_MigreDossierV500(rep);
    w_MigreDossierV600(rep);
    w_MigreDossierV602(rep);
    const double duree = Seconds(debut);
    // The modules go first, then the dossier module, then the alias and the connection. The
    // caller's temporary folder is removed right after the return, so nothing may still hold its
    // files open.
    LibereDataModules();
    delete std::exchange(dmDossier, nullptr);
    session.DeleteAlias(dbnLedgora);
    session.CloseDatabase(rep);
    return duree;
}

// The statements that create the tables in a new dossier.
QString SqlCreation(const QString& table) {
    static QTemporaryDir neuf;
    static bool fait = false;
    if (!fait) {
        // Only the table definitions are read from this dossier, so it is generated as small as
        // possible, once for all calls.
        generator::Generate(neuf.path(), {.operations = 1, .accounts = 1, .categories = 1, .payees = 1});
        fait = true;
    }
    sqlite3* h = nullptr;
    sqlite3_open(QDir(neuf.path()).filePath(QStringLiteral("Tables.db")).toUtf8().constData(), &h);
    sqlite3_stmt* s = nullptr;
    // Matches the name without regard to ASCII letter case. A name the new dossier does not have
    // gives an empty string, which Exec runs as nothing.
    sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE lower(name) = lower(?1) AND sql IS NOT NULL",
                       -1, &s, nullptr);
    const QByteArray nom = table.toUtf8();
    sqlite3_bind_text(s, 1, nom.constData(), -1, SQLITE_TRANSIENT);
    QStringList sql;
    while (sqlite3_step(s) == SQLITE_ROW)
        sql << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return sql.join(QStringLiteral(";\n"));
}

// Bare: the same changes by hand, in one transaction.
double MigreBrut(const QString& rep) {
    sqlite3* h = OuvreBrut(QDir(rep).filePath(QStringLiteral("Tables.db")));
    // Tables.db is the main database, so unqualified names mean the dossier's own tables; d holds
    // the version record, p and r the program's currency and rate tables. Attaching happens before
    // the clock starts.
    Exec(h, QStringLiteral("ATTACH '%1' AS d").arg(QDir(rep).filePath(QStringLiteral("Dossier.db"))));
    Exec(
        h,
        QStringLiteral("ATTACH '%1' AS p").arg(QDir(RepApplication()).filePath(QStringLiteral("Devise.db"))));
    Exec(h, QStringLiteral("ATTACH '%1' AS r")
                .arg(QDir(RepApplication()).filePath(QStringLiteral("Changedv.db"))));
    // The order matters: the first three tables are created in the 05.00 step with mid(0, 3), the
    // others in the 06.00 step with mid(3). A table added for 05.00 has to go among the first and
    // both counts change.
    const QStringList creations = {
        QStringLiteral("Impoper"),    QStringLiteral("Paiemnt"),   QStringLiteral("Aidemem"),
        QStringLiteral("Classe"),     QStringLiteral("Classeur"),  QStringLiteral("Tmpedccla"),
        QStringLiteral("Tmpedcclat"), QStringLiteral("Tmpedccpt"), QStringLiteral("Tmpedcrub"),
        QStringLiteral("Tmpedcrubt"), QStringLiteral("Tmpedbudg")};
    QStringList sqlCreations;
    for (const QString& table : creations)
        sqlCreations << SqlCreation(table);
    // The opening balance plus the signed sum of the account's entries of Genre 'O', with %1 left
    // for the condition on Etat. An opening balance of 100 with a 'D' entry of 30 and another of
    // 50 gives 100 - 30 + 50 = 120. The sum over no rows is NULL, which coalesce turns into 0 so
    // that the account keeps its opening balance.
    const QString solde =
        QStringLiteral("Soldeinit + coalesce((SELECT sum(CASE Sens WHEN 'D' THEN -Mt ELSE Mt END) "
                       "FROM Ecri e WHERE e.Cpte = Compte.Code AND e.Genre = 'O' AND e.Etat %1), 0)");
    const auto debut = Clock::now();
    Exec(h, QStringLiteral("BEGIN"));
    // SQLite adds one column per ALTER TABLE, hence one statement for each field.
    for (const auto& [table, champs] : format_ancien::kChamps450)
        for (const QString& champ : champs)
            Exec(h, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(table), champ));
    // Belongs to the intermediate layout only: the 06.00 step below drops it again, and the bare
    // work pays for both changes.
    Exec(h, QStringLiteral("ALTER TABLE Compte ADD COLUMN Soustype"));
    Exec(h, QStringLiteral("ALTER TABLE Devise DROP COLUMN Police"));
    // The table is emptied first, so old rows cannot break the unique index and dropping the
    // column has no rows to rewrite.
    Exec(h, QStringLiteral("DELETE FROM Changedv"));
    Exec(h, QStringLiteral("CREATE UNIQUE INDEX cle ON Changedv (Devise1, Devise2, Dtmaj)"));
    Exec(h, QStringLiteral("ALTER TABLE Changedv DROP COLUMN Rmq"));
    Exec(h, QStringLiteral("DELETE FROM Devise"));
    // The columns are named on both sides because the two tables need not have them in the same
    // order.
    Exec(h,
         QStringLiteral("INSERT INTO Devise (Code, Lib, Abrev, Pays, Zoneuro, Nbdec, Symb) SELECT Code, Lib, "
                        "Abrev, Pays, Zoneuro, Nbdec, Symb FROM p.Devise"));
    Exec(h, QStringLiteral(
                "INSERT INTO Changedv (Devise1, Devise2, Dtmaj, Cours) SELECT Devise1, Devise2, Dtmaj, "
                "Cours FROM r.Changedv"));
    // Soldereel counts entries in state E, Soldebqe only those of them with Dtpoint set, Soldediff
    // states E and D. From an opening balance of 100, with a credit of 50 (E, Dtpoint set), a
    // debit of 30 (E, no Dtpoint) and a debit of 20 (D), they become 120, 150 and 100, and Nboper
    // is 3.
    const QString soldes =
        QStringLiteral("UPDATE Compte SET Soldereel = %1, Soldebqe = %2, Soldediff = %3, Nboper = "
                       "(SELECT count(*) FROM Ecri e WHERE e.Cpte = Compte.Code AND e.Genre = 'O' "
                       "AND e.Etat IN ('E', 'D'))")
            .arg(solde.arg(QStringLiteral("= 'E'")),
                 solde.arg(QStringLiteral("= 'E' AND e.Dtpoint IS NOT NULL")),
                 solde.arg(QStringLiteral("IN ('E', 'D')")));
    Exec(h, soldes);
    Exec(h, QStringLiteral("UPDATE d.Dossier SET Ver = '04.50'"));
    Exec(h, sqlCreations.mid(0, 3).join(QStringLiteral(";\n")));
    Exec(h, QStringLiteral("ALTER TABLE Echeanc ADD COLUMN AutoSai"));
    Exec(h, QStringLiteral("UPDATE Echeanc SET AutoSai = 'N'"));
    // The balances are computed a second time for the 05.00 step, so the bare time includes two
    // full passes over the accounts.
    Exec(h, soldes);
    Exec(h, QStringLiteral("UPDATE d.Dossier SET Ver = '05.00'"));
    Exec(h, sqlCreations.mid(3).join(QStringLiteral(";\n")));
    for (const auto& [table, champs] : format_ancien::kChamps600)
        for (const QString& champ : champs)
            Exec(h, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(table), champ));
    Exec(h, QStringLiteral("ALTER TABLE Compte DROP COLUMN Soustype"));
    Exec(h, QStringLiteral("UPDATE d.Dossier SET Ver = '06.00'"));
    // Comes after the balances without upsetting them: they count only Genre 'O', and this changes
    // only Genre 'P'.
    Exec(h, QStringLiteral("UPDATE Ecri SET Etat = 'E' WHERE Genre = 'P'"));
    Exec(h, QStringLiteral("UPDATE d.Dossier SET Ver = '06.02'"));
    // The commit is inside the timed part, since writing the changes to disk belongs to the work;
    // closing the connection is not.
    Exec(h, QStringLiteral("COMMIT"));
    const double duree = Seconds(debut);
    sqlite3_close(h);
    return duree;
}

// The application and the 04.00 dossier are made before Compare, so neither counts in a
// measurement. The goal of 2.0 is the ratio of ours to bare.
void BM_MigreDossier400(benchmark::State& state) {
    Application();
    DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
    const QString source = Dossier400();
    bench::Compare(
        state, "upgrade 04.00 -> 06.02", 2.0,
        [&] {
            // An upgrade changes the files in place, so each side starts every iteration from a
            // fresh copy of the same source. Copying is not timed, because Migre and MigreBrut
            // start their own clocks.
            QTemporaryDir copie;
            CopieFichiers(source, copie.path());
            return Migre(copie.path());
        },
        [&] {
            QTemporaryDir copie;
            CopieFichiers(source, copie.path());
            return MigreBrut(copie.path());
        });
}

// Bare: every table read with pxlib and written with prepared inserts, in one transaction.
double ConvertitBrut(const QString& source, const QString& cible) {
    PX_boot();
    // The target folder has no Tables.db yet; opening the connection creates it.
    sqlite3* h = OuvreBrut(QDir(cible).filePath(QStringLiteral("Tables.db")));
    const auto debut = Clock::now();
    Exec(h, QStringLiteral("BEGIN"));
    for (const QString& fichier : QDir(source).entryList({QStringLiteral("*.DB")}, QDir::Files)) {
        pxdoc_t* doc = PX_new();
        PX_open_file(doc, QFile::encodeName(QDir(source).filePath(fichier)).constData());
        const int nbChamps = PX_get_num_fields(doc);
        pxfield_t* champs = PX_get_fields(doc);
        QStringList colonnes, marques;
        for (int i = 0; i < nbChamps; ++i) {
            // The columns are declared without a type, so SQLite applies no conversion and stores
            // each value as it is bound.
            colonnes << QStringLiteral("\"%1\"").arg(QString::fromLatin1(champs[i].px_fname));
            marques << QStringLiteral("?");
        }
        const QString table = QFileInfo(fichier).completeBaseName();
        Exec(h, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, colonnes.join(u',')));
        sqlite3_stmt* insertion = nullptr;
        sqlite3_prepare_v2(h,
                           QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                               .arg(table, marques.join(u','))
                               .toUtf8()
                               .constData(),
                           -1, &insertion, nullptr);
        // One buffer of the record size serves all the records of the table, each read overwriting
        // the last.
        std::vector<char> ligne(static_cast<std::size_t>(PX_get_recordsize(doc)));
        for (int n = 0; n < PX_get_num_records(doc); ++n) {
            PX_get_record(doc, n, ligne.data());
            // The fields lie one after another in the record, so the position moves on by each
            // field's length: after an alpha field of 10 bytes and a short of 2, the third field
            // starts at byte 12.
            char* position = ligne.data();
            for (int i = 0; i < nbChamps; ++i) {
                const int longueur = champs[i].px_flen;
                switch (champs[i].px_ftype) {
                case pxfAlpha: {
                    char* texte = nullptr;
                    // A result above 0 means that a text was allocated. SQLITE_TRANSIENT makes
                    // SQLite copy it at once, so it can be freed on the next line with the
                    // document's own function.
                    if (PX_get_data_alpha(doc, position, longueur, &texte) > 0) {
                        sqlite3_bind_text(insertion, i + 1, texte, -1, SQLITE_TRANSIENT);
                        doc->free(doc, texte);
                    } else {
                        sqlite3_bind_null(insertion, i + 1);
                    }
                    break;
                }
                case pxfShort: {
                    short v = 0;
                    PX_get_data_short(doc, position, longueur, &v);
                    sqlite3_bind_int(insertion, i + 1, v);
                    break;
                }
                case pxfLong:
                // A date is bound as the plain integer read from the record, not turned into a
                // calendar date.
                case pxfDate: {
                    long v = 0;
                    PX_get_data_long(doc, position, longueur, &v);
                    sqlite3_bind_int64(insertion, i + 1, v);
                    break;
                }
                case pxfNumber:
                case pxfTimestamp: {
                    double v = 0;
                    PX_get_data_double(doc, position, longueur, &v);
                    sqlite3_bind_double(insertion, i + 1, v);
                    break;
                }
                default:
                    // Other field types are stored as their raw bytes in the record. The copy is
                    // needed because the buffer is reused for the next record.
                    sqlite3_bind_blob(insertion, i + 1, position, longueur, SQLITE_TRANSIENT);
                    break;
                }
                position += longueur;
            }
            // The reset makes the statement ready for the next record; old bindings do not leak
            // into it, since every field is bound again.
            sqlite3_step(insertion);
            sqlite3_reset(insertion);
        }
        sqlite3_finalize(insertion);
        PX_close(doc);
        PX_delete(doc);
    }
    Exec(h, QStringLiteral("COMMIT"));
    const double duree = Seconds(debut);
    sqlite3_close(h);
    return duree;
}

void BM_ConvertitDossierParadox(benchmark::State& state) {
    Application();
    // Answers each message box with OK, so the conversion never waits for a user.
    DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
    const QString source = DossierParadox();
    bench::Compare(
        state, "Paradox conversion", 2.0,
        [&] {
            QTemporaryDir racine;
            // The conversion works in the folder it is given, so ours gets its own copy, made
            // before the clock starts. The bare side only reads the source and writes to an empty
            // folder, so it needs no copy.
            const QString rep = QDir(racine.path()).filePath(QStringLiteral("Dossier.vqw"));
            CopieFichiers(source, rep);
            const auto debut = Clock::now();
            w_ConvertitDossierParadox(rep);
            return Seconds(debut);
        },
        [&] {
            QTemporaryDir cible;
            return ConvertitBrut(source, cible.path());
        });
}

} // namespace

// Compare reports each time through SetIterationTime, which the library uses only with
// UseManualTime. Fixing two iterations keeps it from repeating the long work until its own minimum
// time is reached.
BENCHMARK(BM_MigreDossier400)
    ->Arg(kOperations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ConvertitDossierParadox)
    ->Arg(kOperations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

LEDGORA_BENCHMARK_MAIN();
