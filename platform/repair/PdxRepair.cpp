/*
 * Checks the SQLite files of a folder table by table and rebuilds the damaged ones. For each file,
 * Passe takes an exclusive lock, runs the integrity checks, reports through the callbacks of
 * TPdxRepair and copies the readable rows into a fresh file built from the layout. Remplace then
 * completes that file, checks a compact copy of it and renames the copy over the original, which
 * stays under the name given by NomFichierConserve. The locked connection is also the source of
 * the rows and must stay open until the swap is done. A file held elsewhere is reported and left
 * alone.
 */
#include "repair/PdxRepair.h"

#include "base/Errors.h"
#include "db/OwnConnection.h"
#include "db/Session.h"
#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace repair {
namespace {

using db::EDBEngineError;
using db::ErrorCode;
using db::sql::Quote;
using db::sql::Statement;

// Left out of the names shown and reported, but copied with the other tables when a file is
// rebuilt.
const QString kProtection = QStringLiteral("__protection");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The low byte of an extended SQLite code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
// SQLITE_BUSY.
bool TenuAilleurs(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// The verdict of an integrity check: empty when sound.
QStringList Defauts(sqlite3* db, const QString& pragma) {
    QStringList defauts;
    // A check that cannot even run counts as a defect, so the exception's message joins the list
    // instead of leaving it empty.
    try {
        Statement check(db, pragma);
        while (check.Step())
            if (check.Text(0) != QLatin1String("ok"))
                defauts << check.Text(0);
    } catch (const base::Exception& erreur) {
        defauts << erreur.message();
    }
    return defauts;
}

// The tables of a file as created: name and the statements that make it and its indexes.
struct DefTable {
    QString nom;
    // The CREATE TABLE comes first and the indexes after it; CreeDepuis runs them in this order.
    QStringList creation;
};

QList<DefTable> TablesDe(sqlite3* db) {
    QList<DefTable> tables;
    // The underscore is escaped because LIKE would otherwise take it for any character and also
    // hide a table named, say, sqlitedata.
    Statement liste(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT "
                                       "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (liste.Step())
        tables.append({liste.Text(0), {liste.Text(1)}});
    for (DefTable& table : tables) {
        // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have a null sql; they come
        // back with the CREATE TABLE.
        Statement index(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=?1 "
                                           "AND sql IS NOT NULL ORDER BY name"));
        index.Bind(1, table.nom);
        while (index.Step())
            table.creation << index.Text(0);
    }
    return tables;
}

QStringList Colonnes(sqlite3* db, const QString& table) {
    QStringList colonnes;
    Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quote(table)));
    while (info.Step())
        colonnes << info.Text(1);
    return colonnes;
}

bool TableExiste(sqlite3* db, const QString& table) {
    Statement existe(
        db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    existe.Bind(1, table);
    return existe.Step();
}

// Copies the readable rows of a table of `source` into the table of that name of `cible`, by the
// columns both have, keeping each row's rowid. A stretch of rows that cannot be read is stepped over:
// the next readable row is found by seeking further and further, then back to the nearest readable
// bound. A row that the target refuses (a constraint) is left behind.
class CopieLignes {
public:
    // With id, nom, ville in the source and Id, nom, pays in the target, rowid, id and nom are
    // copied, and pays takes its default. An error on the target's columns is thrown, while one on
    // the source's only leaves nothing to copy.
    CopieLignes(sqlite3* source, sqlite3* cible, const QString& table) : source_(source), cible_(cible) {
        QStringList communes;
        QStringList colonnesCible = Colonnes(cible, table);
        QStringList colonnesSource;
        try {
            colonnesSource = Colonnes(source, table);
        } catch (const base::Exception&) {
            // The definition cannot be read: no row can be.
        }
        for (const QString& colonne : colonnesSource)
            if (colonnesCible.contains(colonne, Qt::CaseInsensitive))
                communes << Quote(colonne);
        // The order by rowid and the bound let a reading resume after any given row, on which the
        // stepping over damage depends.
        lecture_ = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid > ?1 ORDER BY rowid")
                       .arg(communes.isEmpty() ? QString() : u',' + communes.join(u','), Quote(table));
        QStringList marques(communes.size() + 1, QStringLiteral("?"));
        ecriture_ = QStringLiteral("INSERT INTO %1(rowid%2) VALUES(%3)")
                        .arg(Quote(table), communes.isEmpty() ? QString() : u',' + communes.join(u','),
                             marques.join(u','));
        nbColonnes_ = static_cast<int>(communes.size());
        lisible_ = !colonnesSource.isEmpty();
    }

    void Copie() {
        if (!lisible_)
            return;
        sqlite3_stmt* insertion = nullptr;
        db::sql::Check(cible_,
                       sqlite3_prepare_v2(cible_, ecriture_.toUtf8().constData(), -1, &insertion, nullptr));
        const Statement garde(insertion, true);
        qint64 borne = std::numeric_limits<qint64>::min();
        // Lit moves the bound to the last row it handled, and BorneLisibleApres moves it past the
        // damage. The copy ends at the end of the table or when no readable bound is found.
        while (true) {
            if (Lit(borne, insertion))
                return;
            const std::optional<qint64> suite = BorneLisibleApres(borne);
            if (!suite)
                return;
            borne = *suite;
        }
    }

private:
    // Copies the rows after the bound; true when it reached the end, false on an unreadable row
    // (the bound is then the last row copied).
    bool Lit(qint64& borne, sqlite3_stmt* insertion) {
        sqlite3_stmt* lecture = nullptr;
        if (sqlite3_prepare_v2(source_, lecture_.toUtf8().constData(), -1, &lecture, nullptr) != SQLITE_OK) {
            sqlite3_finalize(lecture);
            return true; // the table cannot be read at all
        }
        const Statement garde(lecture, true);
        sqlite3_bind_int64(lecture, 1, borne);
        int rc;
        while ((rc = sqlite3_step(lecture)) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(lecture, 0);
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(insertion);
            // Columns count from 0 and parameters from 1. Column 0 is the rowid, so there is one
            // more value than nbColonnes_.
            for (int i = 0; i <= nbColonnes_; ++i)
                sqlite3_bind_value(insertion, i + 1, sqlite3_column_value(lecture, i));
            // A refused row is dropped and the bound still moves past it. Other write errors are
            // thrown, since they concern the target and not the damaged source.
            const int ecrit = sqlite3_step(insertion);
            if (ecrit != SQLITE_DONE && (ecrit & 0xFF) != SQLITE_CONSTRAINT)
                db::sql::Throw(cible_, ecrit);
            borne = rowid;
        }
        sqlite3_reset(insertion);
        return rc == SQLITE_DONE;
    }

    // True when the first row after the bound can be read, and also when no row follows, so that
    // damage at the end of a table still yields a bound.
    bool LisibleApres(qint64 borne) {
        sqlite3_stmt* lecture = nullptr;
        const QString sql = lecture_ + QStringLiteral(" LIMIT 1");
        if (sqlite3_prepare_v2(source_, sql.toUtf8().constData(), -1, &lecture, nullptr) != SQLITE_OK) {
            sqlite3_finalize(lecture);
            return false;
        }
        const Statement garde(lecture, true);
        sqlite3_bind_int64(lecture, 1, borne);
        int rc;
        while ((rc = sqlite3_step(lecture)) == SQLITE_ROW) {
            for (int i = 0; i <= nbColonnes_; ++i)
                sqlite3_column_value(lecture, i);
        }
        return rc == SQLITE_DONE;
    }

    // Doubles the jump until a bound is readable, then halves the gap, with bas unreadable and
    // haut readable throughout. If rows 101 to 110 are damaged and the bound is 100, it tries 101,
    // 103, 107 and 115; 115 reads, and the halving tries 111, 109 and 110. It returns 110, from
    // which Lit goes on with row 111.
    std::optional<qint64> BorneLisibleApres(qint64 illisible) {
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        qint64 bas = illisible;
        for (qint64 saut = 1;; saut *= 2) {
            // Compared by subtraction because bas + saut could overflow; the trial stops at the
            // largest rowid.
            const qint64 essai = bas > kMax - saut ? kMax : bas + saut;
            if (LisibleApres(essai)) {
                qint64 haut = essai;
                while (haut - bas > 1) {
                    const qint64 milieu = bas + (haut - bas) / 2;
                    (LisibleApres(milieu) ? haut : bas) = milieu;
                }
                return haut;
            }
            if (essai == kMax || saut > kMax / 2)
                return std::nullopt;
            bas = essai;
        }
    }

    sqlite3* source_;
    sqlite3* cible_;
    QString lecture_;
    QString ecriture_;
    int nbColonnes_ = 0;
    bool lisible_ = false;
};

// The POSIX rename replaces an existing target in one step, where QFile::rename would refuse it.
// Remplace needs this to put the copy over the original.
void Renomme(const QString& de, const QString& vers) {
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) != 0)
        throw EDBEngineError(
            ErrorCode::FileError,
            QStringLiteral("Impossible de renommer %1 en %2.").arg(Native(de), Native(vers)));
}

// The run over one folder.
class Passe {
public:
    Passe(TPdxRepair& reparateur, bool force) : r_(reparateur), force_(force) {}

    void Execute() {
        QDir rep(r_.RepDossier);
        rep.setNameFilters({QStringLiteral("*.db")});
        rep.setFilter(QDir::Files | QDir::Hidden);
        rep.setSorting(QDir::Name);
        QList<std::pair<QString, QStringList>> fichiers;
        // The names are all read first, so that the total is known before the first percentage is
        // reported. A file that shows no table counts as one.
        for (const QString& nom : rep.entryList()) {
            const QString chemin = rep.filePath(nom);
            fichiers.append({chemin, NomsTables(chemin)});
            total_ += std::max<int>(1, static_cast<int>(fichiers.back().second.size()));
        }
        for (const auto& [chemin, tables] : fichiers)
            TraiteFichier(chemin, tables);
    }

private:
    // The table names shown for a file; its bare name when they cannot be read.
    static QStringList NomsTables(const QString& chemin) {
        QStringList noms;
        try {
            db::OwnConnection connexion(chemin);
            // No waiting: a file locked elsewhere fails at once and is shown by its bare name.
            sqlite3_busy_timeout(connexion.get(), 0);
            for (const DefTable& table : TablesDe(connexion.get()))
                if (table.nom != kProtection)
                    noms << table.nom;
        } catch (const base::Exception&) {
            noms << QFileInfo(chemin).completeBaseName();
        }
        return noms;
    }

    void Avance() {
        ++faites_;
        if (r_.OnProgress)
            r_.OnProgress(total_ > 0 ? faites_ * 100 / total_ : 100);
    }

    // By default a damaged table is repaired, a sound one only when forced, and a busy one is
    // ignored. TraiteFichier rebuilds only when Reparer is returned.
    ActionTable Signale(const QString& table, StatutTable statut) {
        ActionTable action = ActionTable::Aucune;
        if (statut == StatutTable::Endommagee || (statut == StatutTable::SansErreur && force_))
            action = ActionTable::Reparer;
        else if (statut == StatutTable::Occupee)
            action = ActionTable::Ignorer;
        if (r_.OnCheckTable)
            r_.OnCheckTable(table, statut, action);
        return action;
    }

    void TraiteFichier(const QString& chemin, const QStringList& noms) {
        db::OwnConnection garde(chemin);
        sqlite3_busy_timeout(garde.get(), 0);
        // The code is kept rather than thrown, because a busy file is skipped while any other
        // failure is treated below as damage to the file.
        const int verrou = sqlite3_exec(garde.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (TenuAilleurs(verrou)) {
            for (const QString& table : noms) {
                Avant(table);
                Signale(table, StatutTable::Occupee);
                Avance();
            }
            return;
        }
        // No value means that the list cannot be read, which differs from an empty list: every
        // name shown then counts as damaged, and Remplace has no definitions to copy from.
        std::optional<QList<DefTable>> tables;
        try {
            db::sql::Check(garde.get(), verrou);
            tables = TablesDe(garde.get());
        } catch (const base::Exception&) {
            // Not even the list of the tables can be read: the damage is file-wide.
        }
        // The check of the whole file comes first; the tables are checked one by one only when it
        // finds something.
        const bool fautif =
            !tables || !Defauts(garde.get(), QStringLiteral("PRAGMA integrity_check")).isEmpty();

        std::unique_ptr<db::OwnConnection> neuf;
        // Made on the first need and shared by all the tables of the file. Once neuf is set, the
        // file will be replaced.
        const auto fichierNeuf = [&]() -> db::OwnConnection& {
            if (!neuf)
                neuf = OuvreFichierNeuf(chemin);
            return *neuf;
        };
        QStringList refaites;
        for (const QString& table : noms) {
            Avant(table);
            const bool endommagee =
                fautif && (!tables || !Defauts(garde.get(),
                                               QStringLiteral("PRAGMA integrity_check(%1)").arg(Quote(table)))
                                           .isEmpty());
            if (Signale(table, endommagee ? StatutTable::Endommagee : StatutTable::SansErreur) ==
                ActionTable::Reparer) {
                ResultatReparation resultat = ResultatReparation::Reparee;
                try {
                    // Without the list of its tables, the fresh file of the layout is the repair.
                    db::OwnConnection& cible = fichierNeuf();
                    if (tables)
                        RefaitTable(garde.get(), cible.get(), table, tables);
                    // Added only once the copy is complete. A table that failed stays out of the
                    // list, so Remplace drops its partial copy and makes it again from its own
                    // definition.
                    refaites << table;
                } catch (const base::Exception&) {
                    resultat = ResultatReparation::Echec;
                }
                if (r_.OnRepairTable)
                    r_.OnRepairTable(table, resultat);
            }
            Avance();
        }
        // Outside the try of the loop: a failure here ends the whole run.
        if (fautif && !neuf)
            fichierNeuf(); // damage that no table shows: the file is rebuilt all the same
        if (neuf)
            Remplace(garde, chemin, std::move(neuf), tables, refaites);
    }

    void Avant(const QString& table) {
        if (r_.BeforeTableCheck)
            r_.BeforeTableCheck(table);
    }

    // The fresh copy of a file: that file of a scratch dossier built from the layout, or an empty
    // file when the layout has none of that name.
    std::unique_ptr<db::OwnConnection> OuvreFichierNeuf(const QString& chemin) {
        // The scratch dossier is built once and serves all the files of the run; QTemporaryDir
        // removes it with the Passe.
        if (!brouillon_) {
            if (!r_.ConstruitTables)
                throw base::Exception(QStringLiteral("Aucune construction de tables n'est définie."));
            const QString racine = r_.RepTemporaire.isEmpty() ? QDir::tempPath() : r_.RepTemporaire;
            brouillon_ =
                std::make_unique<QTemporaryDir>(QDir(racine).filePath(QStringLiteral("ldgrrep-XXXXXX")));
            if (!brouillon_->isValid())
                throw EDBEngineError(
                    ErrorCode::FileError,
                    QStringLiteral("Impossible de créer un dossier dans %1.").arg(Native(racine)));
            r_.ConstruitTables(brouillon_->path());
            db::Session::instance().CloseDatabase(brouillon_->path());
        }
        const QString nom = QFileInfo(chemin).fileName();
        QString cible = QDir(brouillon_->path()).filePath(nom);
        // Matched without regard to case, so COMPTES.DB takes the layout's comptes.db.
        for (const QString& present : QDir(brouillon_->path()).entryList(QDir::Files))
            if (present.compare(nom, Qt::CaseInsensitive) == 0)
                cible = QDir(brouillon_->path()).filePath(present);
        auto connexion = std::make_unique<db::OwnConnection>(cible, true);
        // Set before BEGIN, as SQLite does not change them inside a transaction. Without a journal
        // there is no rollback, which is acceptable for a scratch file: a failed table is dropped
        // and made again. The transaction opened here ends with the COMMIT in Remplace.
        connexion->Exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        connexion->Exec(QStringLiteral("PRAGMA synchronous=OFF"));
        connexion->Exec(QStringLiteral("BEGIN"));
        return connexion;
    }

    // The pointer is into the caller's list and lasts as long as it does. Null means an unknown
    // table or no list at all.
    static const DefTable* Definition(const std::optional<QList<DefTable>>& tables, const QString& nom) {
        if (tables)
            for (const DefTable& table : *tables)
                if (table.nom.compare(nom, Qt::CaseInsensitive) == 0)
                    return &table;
        return nullptr;
    }

    static void CreeDepuis(sqlite3* cible, const DefTable& definition) {
        for (const QString& sql : definition.creation)
            Statement(cible, sql).Run();
    }

    // The fresh table of the layout receives the readable rows; a table that the layout lacks is
    // made from its own definition first.
    static void RefaitTable(sqlite3* source, sqlite3* cible, const QString& table,
                            const std::optional<QList<DefTable>>& tables) {
        if (!TableExiste(cible, table)) {
            const DefTable* definition = Definition(tables, table);
            if (!definition)
                throw EDBEngineError(ErrorCode::TableNotFound, table);
            CreeDepuis(cible, *definition);
        }
        CopieLignes(source, cible, table).Copie();
    }

    // Completes the fresh file (the tables not rebuilt copied as they are, the layout's tables that
    // the original did not hold dropped), checks it, and puts it in the original's place, which is
    // kept aside. The lock of `garde` is held until the end.
    void Remplace(db::OwnConnection& garde, const QString& chemin, std::unique_ptr<db::OwnConnection> neuf,
                  const std::optional<QList<DefTable>>& tables, const QStringList& refaites) {
        sqlite3* cible = neuf->get();
        if (tables) {
            for (const DefTable& table : *tables) {
                if (refaites.contains(table.nom, Qt::CaseInsensitive))
                    continue;
                // Removes both the layout's version and any partial copy left by a failed repair,
                // so that the original's definition and indexes apply.
                Statement(cible, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(table.nom))).Run();
                CreeDepuis(cible, table);
                CopieLignes(garde.get(), cible, table.nom).Copie();
            }
            QStringList enTrop;
            for (const DefTable& table : TablesDe(cible))
                if (!Definition(tables, table.nom))
                    enTrop << table.nom;
            for (const QString& table : enTrop)
                Statement(cible, QStringLiteral("DROP TABLE %1").arg(Quote(table))).Run();
        } else {
            // Without the original's list, the tables of the layout stay as built, except this
            // one.
            Statement(cible, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(kProtection))).Run();
        }
        // VACUUM cannot run inside a transaction.
        neuf->Exec(QStringLiteral("COMMIT"));

        // A random number in 16 hexadecimal digits, padded with zeros: 255 gives 00000000000000ff.
        // The copy lies beside the original because a rename cannot cross file systems.
        const QString copie = chemin + QStringLiteral(".%1.tmp").arg(QRandomGenerator::system()->generate64(),
                                                                     16, 16, QChar(u'0'));
        try {
            {
                // The inner block finalises the statement before neuf is closed below.
                Statement vers(cible, QStringLiteral("VACUUM INTO ?1"));
                vers.Bind(1, copie);
                vers.Run();
            }
            neuf.reset();
            {
                // A new connection checks the file as written, and the block closes it before the
                // file is renamed.
                db::OwnConnection verifie(copie);
                const QStringList defauts = Defauts(verifie.get(), QStringLiteral("PRAGMA integrity_check"));
                if (!defauts.isEmpty())
                    throw EDBEngineError(ErrorCode::SqlError,
                                         QStringLiteral("La reconstruction de %1 a échoué : %2")
                                             .arg(Native(chemin), defauts.join(u' ')));
            }
            // The contents must be on disk before the rename, or a power cut could leave the
            // original's name on an incomplete file.
            db::SyncToDisk(copie, O_RDONLY);
            // The original takes its second name first, so that the dossier is never without the
            // file; without hard links it is renamed.
            const QString conserve = NomFichierConserve(chemin);
            if (::link(QFile::encodeName(chemin).constData(), QFile::encodeName(conserve).constData()) != 0)
                Renomme(chemin, conserve);
        } catch (...) {
            // Up to this point the original still has its own name, so removing the copy leaves
            // the dossier's file as it was.
            QFile::remove(copie);
            throw;
        }
        // A failure here leaves the checked copy on disk under its .tmp name. The sync of the
        // folder that follows makes the new names durable.
        Renomme(copie, chemin);
        db::SyncToDisk(QFileInfo(chemin).absolutePath(), O_RDONLY | O_DIRECTORY);
        // The transaction wrote nothing; ending it only frees the lock, which lies on the original
        // file, now under its kept name.
        sqlite3_exec(garde.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    TPdxRepair& r_;
    const bool force_;
    int total_ = 0;
    int faites_ = 0;
    std::unique_ptr<QTemporaryDir> brouillon_;
};

} // namespace

// Earlier kept files are not overwritten: comptes.db gives comptes.db.avant-reparation, then
// comptes.db.avant-reparation2, and so on.
QString NomFichierConserve(const QString& path) {
    QString nom = path + QStringLiteral(".avant-reparation");
    for (int n = 2; QFileInfo::exists(nom); ++n)
        nom = path + QStringLiteral(".avant-reparation%1").arg(n);
    return nom;
}

void TPdxRepair::CheckRepairDB(bool Force) {
    // Our own connections on these files would keep them from being locked or replaced.
    db::Session::instance().CloseDatabase(RepDossier);
    Passe(*this, Force).Execute();
    // Files that show no table are counted in the total but do not advance it, so the end is
    // reported here.
    if (OnProgress)
        OnProgress(100);
}

} // namespace repair
