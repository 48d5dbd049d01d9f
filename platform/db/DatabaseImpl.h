#pragma once

// The inside of a Database, shared by the units of the dataset layer (not part of its interface).

#include "db/Database.h"
#include "db/SqlText.h"
#include "db/SqliteSupport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <limits>
#include <list>
#include <unordered_map>
#include <vector>

namespace db {

class DataSet;

// Where a table lives: the file (by index into Database::Impl::files), its schema on the
// connection and its name as stored. `key` names the table independently of the connection.
struct TableLocation {
    int file = -1;
    QString schema;
    QString name;
    QString key;

    bool Valid() const { return file >= 0; }
    QString Qualified() const { return sql::Quote(schema) + u'.' + sql::Quote(name); }
};

struct Database::Impl {
    struct File {
        File(const QString& p, const QString& s) : path(p), schema(s) {}
        QString path;
        QString schema;
        bool isProtected = false;
        QByteArray salt;
        QByteArray hash;
        quint64 checkedVersion = std::numeric_limits<quint64>::max();
        bool unlocked = false;
    };

    struct OpenEntry {
        DataSet* dataSet;
        QString key; // "" for a query
        bool exclusive;
    };

    Impl(Database& owner, const QString& folder);
    ~Impl();

    // Connection and files.
    void Connect(const QString& mainPath); // "" = in-memory main
    void Disconnect();
    void Reconnect(const QString& mainPath);
    // The files of the folder: lower-cased file name -> the names that differ only by case.
    QHash<QString, QStringList> FolderFiles() const;
    // The path of the file of that exact name, else of the one file whose name differs only by
    // case; "" when absent. Two or more files that differ from it only by case throw.
    QString FindFile(const QString& fileName) const;
    QString FindFile(const QHash<QString, QStringList>& present, const QString& fileName) const;
    int EnsureFile(const QString& path); // attaches when needed
    int FileOfSchema(const char* schema) const;
    bool IsSchema(const QString& name) const;
    void ConfigureSchema(const QString& schema); // deferred to the end of an open transaction
    void ConfigurePending();
    void LoadProtection(File& file);
    bool Unlocked(File& file);

    // Tables.
    TableLocation Locate(const QString& table);
    // The file that holds or would hold the table, attached when needed (-1 when none can).
    int FileOfTable(const QString& table);
    TableLocation FindTable(int file, const QString& table); // invalid when the file lacks it
    TableLocation LocateOrThrow(const QString& table);
    TableLocation LocateAccessible(const QString& table); // also checks the password
    void CheckAccess(const TableLocation& location, const QString& table);
    QString PathForNewTable(const QString& table, TablePlacement placement);
    QList<FieldDef> ReadFieldDefs(const TableLocation& location);
    QList<IndexDef> ReadIndexDefs(const TableLocation& location);
    // Where a table lives and its definitions, as a cursor opens it (also checks the password).
    // Kept per table name while the connection, the structures changed through this Database
    // (globalGeneration) and the schema version of its file stay the same.
    // The statements of a cursor that depend only on the table's place and fields, built by the
    // first cursor that opens the table with this shape.
    struct TableSql {
        QString columns; // the quoted columns, in order
        QString select;  // one record by rowid
        QString page;    // the records of a page of rowids
        QString insert;
        QString remove;
    };
    struct TableShape {
        TableLocation location;
        QList<FieldDef> defs;
        QList<IndexDef> indexes;
        TableSql sql;
        quint64 epoch = 0;
        quint64 generation = 0;
        qint64 schemaVersion = -1;
    };
    TableShape& Shape(const QString& table);
    qint64 SchemaVersion(const QString& schema);
    void CreateIndexes(const TableLocation& location, const QList<FieldDef>& fields,
                       const QList<IndexDef>& indexes);
    void CreateIndex(const TableLocation& location, const QList<FieldDef>& fields, const IndexDef& index);
    QString IndexSqlName(const TableLocation& location, const QString& indexName) const;
    void Rebuild(const TableLocation& location, const QList<FieldDef>& newFields,
                 const QList<int>& sourceColumns, const QList<IndexDef>& newIndexes);
    void CheckNotOpen(const TableLocation& location, const QString& table) const;
    // Runs `work` inside a savepoint (undone when it throws).
    template <class Work> void Atomically(Work&& work);

    // Statements. Cached() keeps at most kCacheCapacity statements, dropping the least recently
    // used one that no caller is stepping; the statement returned stays valid until the next
    // Cached() call of another text (a caller that steps it keeps it, as sql::Statement does).
    static constexpr int kCacheCapacity = 128;
    sqlite3_stmt* Cached(const QString& sql);
    sqlite3_stmt* Prepare(const QString& sql); // with the password check of the authorizer
    void Exec(const QString& sql);
    void ExecCached(const QString& sql); // a statement run often (transactions), kept prepared
    void ClearCache();
    // SQL as the code writes it: attaches the files it names, rewrites names and parameters.
    sql::PreparedText PrepareUserText(const QString& text);

    // Datasets and changes.
    void Register(DataSet* dataSet, const QString& key, bool exclusive);
    void Unregister(DataSet* dataSet);
    void Touch(const QString& key);
    void TouchAll() { ++globalGeneration; }
    // The change counter of a table; the reference stays valid while the Database lives.
    const quint64& Counter(const QString& key) { return tableGenerations[key]; }
    quint64 Generation(const quint64& counter) const { return globalGeneration + counter; }
    void AfterRollback();
    void ReleaseStatements(); // before statements that drop tables or indexes

    Database& owner;
    QString folder;
    sqlite3* db = nullptr;
    bool mainIsTables = false;
    bool reconnectPending = false;
    quint64 epoch = 0;
    std::vector<File> files;
    struct CachedStatement {
        QString sql;
        sqlite3_stmt* statement;
    };
    std::list<CachedStatement> cache; // most recently used first
    QHash<QString, std::list<CachedStatement>::iterator> cacheIndex;
    int level = 0;
    std::vector<OpenEntry> open;
    quint64 globalGeneration = 1;
    std::unordered_map<QString, quint64> tableGenerations; // node-based: counters do not move
    std::unordered_map<QString, TableShape> shapes;        // by lower-cased table name
    QString deniedTable;
    bool aborted = false;     // SQLite ended the transaction itself (after an I/O error)
    QStringList unconfigured; // schemas attached inside a transaction
};

// A read transaction over its scope when no transaction is open, so that the statements of the
// scope take the lock of each file they read once and see one state of it. Nothing in the scope may
// attach a file or start a transaction.
class ReadTransaction {
public:
    explicit ReadTransaction(Database::Impl& d);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database::Impl& d_;
    bool open_;
};

template <class Work> void Database::Impl::Atomically(Work&& work) {
    owner.StartTransaction();
    try {
        work();
    } catch (...) {
        owner.Rollback();
        throw;
    }
    owner.Commit();
}

} // namespace db
