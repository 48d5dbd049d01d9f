#pragma once

#include "db/Structure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace db {

class DataSet;

// Where CreateTable puts a new table that no file holds yet.
enum class TablePlacement {
    Default, // "Dossier" in "Dossier.db", every other table in "Tables.db"
    OwnFile, // "<table>.db" (the program folder keeps one table per file)
};

// One folder of tables = one SQLite connection. Table T lives in "<T>.db" of the folder when such a
// file exists (names matched without regard to case), else in "Tables.db". Every file uses a rollback
// journal and synchronous=FULL; one transaction covers every file of the folder.
//
// Reach a Database through Session::DatabaseFor; table names are accepted with or without a ".db"
// extension and matched without regard to case. Structure changes (create, drop, add/drop/alter
// field, indexes) are refused with TableInUse while a dataset holds that table open.
class Database {
public:
    explicit Database(const QString& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Folder() const;

    // Nestable: the outer level is BEGIN / COMMIT / ROLLBACK, inner levels are savepoints. A file
    // is locked for writing when the work first writes it (one file written commits alone).
    // An inner Rollback undoes only the work since its own StartTransaction. After any rollback the
    // open datasets of this Database refresh from the files; one in Edit/Insert state is cancelled.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    int TransactionLevel() const; // 0 outside any transaction

    bool TableExists(const QString& table);
    // The tables of every file of the folder, as first created.
    QStringList TableNames();
    // The path of the file that holds the table ("" when no file holds it).
    QString TableFile(const QString& table);

    // Creates (or replaces) a table. Text fields get the French collation; a case-insensitive
    // index compares its text fields without regard to case.
    void CreateTable(const QString& table, const QList<FieldDef>& fields, const QList<IndexDef>& indexes,
                     TablePlacement placement = TablePlacement::Default);
    void DropTable(const QString& table);
    void EmptyTable(const QString& table);

    // The definitions read back from the file.
    QList<FieldDef> FieldDefs(const QString& table);
    QList<IndexDef> IndexDefs(const QString& table); // the primary index first

    // A primary index replaces the current primary index. An index name already used is replaced.
    void AddIndex(const QString& table, const IndexDef& index);
    void DropIndex(const QString& table, const QString& indexName); // "" = the primary index
    void RebuildIndexes(const QString& table);

    // Restructuring keeps the rows. AddField appends a column (Null in existing rows). AlterField
    // renames, resizes (a narrower string cuts values) or retypes a field, converting values where
    // the types allow and leaving Null where they do not. Indexes follow a renamed field.
    void AddField(const QString& table, const FieldDef& field);
    void DropField(const QString& table, const QString& field);
    void AlterField(const QString& table, const QString& field, const FieldDef& newDefinition);

    // Table passwords: protect the file that holds the table ("Ecri", "Ecri.DB" or a path such as
    // "<folder>/ECRI.DB"). Opening a table of a protected file needs a matching session password,
    // else EDBEngineError (InvalidPassword). Unprotect needs the file to be accessible.
    void Protect(const QString& tableOrFile, const QString& password);
    void Unprotect(const QString& tableOrFile);
    bool IsProtected(const QString& tableOrFile);

    // Writes every buffer: each commit is already durable, so this only checks that no transaction
    // is open (EDBEngineError TransactionError otherwise: the files are then mid-work).
    void Flush();

    // Runs one statement with positional parameters ("?"), bound (never spliced); QDate and
    // QDateTime bind as ISO text. Returns the number of rows changed.
    int ExecSQL(const QString& sql, const QVariantList& params = {});

    // SQLite's quick check of every database file of the folder, each attached first (a hot journal
    // left by a killed save is rolled back on the way, the connection being writable). The faults
    // found, each as "file: fault"; empty when every file is sound.
    QStringList QuickCheck();

    // The connection, for tools that need SQLite itself (integrity check, repair).
    sqlite3* Handle();

    // The datasets that have a table of this Database open (a query counts while open).
    bool HasOpenDataSets() const;
    void CloseDataSets();

    struct Impl;
    Impl& impl() { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// Scoped unit of work: rolls back in its destructor unless committed.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();

private:
    Database& database_;
    bool open_ = true;
};

} // namespace db
