/*
 * Presents a folder of SQLite files as one database. A single connection has Tables.db as its main
 * file, or a memory database when there is none, and attaches other files as tables are asked for.
 * Table operations resolve a name to a TableLocation, check the file's password and that no
 * dataset has the table open where that matters, release open statements, run their SQL and raise
 * a generation counter. Transactions nest through a level count: BEGIN for the first, savepoints
 * below it. Work that SQLite refuses inside a transaction, or that would replace the connection,
 * waits until the level is back to 0.
 */
#include "db/DatabaseImpl.h"

#include "db/DataSet.h"
#include "db/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace db {
namespace {

// Holds the salt and hash of a protected file. CheckDefinitions refuses names starting with "__"
// and TableNames hides them, so no user table can clash with it. Authorize repeats the name as a
// literal, and the two must stay the same.
const QString kProtectionTable = QStringLiteral("__protection");

QString TablesFileName() {
    return QStringLiteral("Tables.db");
}

// Protect stores this value and Unlocked computes it again, so a change in the order of salt and
// password or in the encoding would shut out files already protected.
QByteArray PasswordHash(const QByteArray& salt, const QString& password) {
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

[[noreturn]] void ThrowInvalidPassword(const QString& table) {
    throw EDBEngineError(ErrorCode::InvalidPassword,
                         QStringLiteral("Mot de passe incorrect ou manquant pour la table %1.").arg(table));
}

[[noreturn]] void ThrowTableNotFound(const QString& table) {
    throw EDBEngineError(ErrorCode::TableNotFound, QStringLiteral("La table %1 n'existe pas.").arg(table));
}

[[noreturn]] void ThrowNoTransaction() {
    throw EDBEngineError(ErrorCode::TransactionError, QStringLiteral("Aucune transaction n'est active."));
}

// The table accesses that a password guards: reading and writing rows.
int Authorize(void* data, int action, const char* table, const char*, const char* schema, const char*) {
    // SQLite calls this while it compiles a statement, so a refusal comes back as an error of
    // Prepare. Other actions, such as creating a table, pass here and are covered by the
    // CheckAccess and Unlocked calls of the methods.
    if (action != SQLITE_READ && action != SQLITE_INSERT && action != SQLITE_UPDATE &&
        action != SQLITE_DELETE) {
        return SQLITE_OK;
    }
    // The protection table has to stay readable while the file is locked, since LoadProtection
    // needs its hash before a password can be tested. SQLite's own tables stay readable so that
    // names can be looked up.
    if (schema == nullptr || table == nullptr || std::strncmp(table, "sqlite_", 7) == 0 ||
        std::strcmp(table, "__protection") == 0) {
        return SQLITE_OK;
    }
    auto* d = static_cast<Database::Impl*>(data);
    const int file = d->FileOfSchema(schema);
    // A schema that is not in files, such as temp or the memory main, has no password.
    if (file < 0 || d->Unlocked(d->files[file])) {
        return SQLITE_OK;
    }
    // SQLite reports only that access was denied; the name is kept for the message that Prepare
    // raises.
    d->deniedTable = QString::fromUtf8(table);
    return SQLITE_DENY;
}

int FindField(const QList<FieldDef>& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

[[noreturn]] void ThrowFieldNotFound(const QString& table, const QString& field) {
    throw EDBEngineError(ErrorCode::FieldNotFound,
                         QStringLiteral("Le champ %1 n'existe pas dans la table %2.").arg(field, table));
}

QString ColumnDefinition(const FieldDef& field) {
    // FRENCH is not built into SQLite, so a connection that has not registered it cannot sort or
    // compare these columns.
    QString sql = sql::Quote(field.name) + u' ' + sql::DeclaredType(field);
    if (sql::IsTextType(field.type)) {
        sql += QLatin1String(" COLLATE FRENCH");
    }
    if (field.required) {
        sql += QLatin1String(" NOT NULL");
    }
    return sql;
}

QString ColumnList(const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& field : fields) {
        columns << ColumnDefinition(field);
    }
    return columns.join(QLatin1String(", "));
}

// Called before the SQL that changes a table, so a bad definition is refused while the file is
// still untouched. The prefix "sqlite_" is reserved by SQLite itself.
void CheckDefinitions(const QString& table, const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
    const QString bare = BareTableName(table);
    if (bare.isEmpty() || bare.startsWith(QLatin1String("__")) ||
        bare.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Nom de table incorrect : %1.").arg(table));
    }
    if (fields.isEmpty()) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("La table %1 n'a aucun champ.").arg(table));
    }
    for (int i = 0; i < fields.size(); ++i) {
        // FindField returns the first match, so a duplicate shows as a different position: with
        // "Nom" at 0 and "NOM" at 2, the check of 2 finds 0 and refuses.
        if (fields.at(i).name.trimmed().isEmpty() || FindField(fields, fields.at(i).name) != i) {
            throw EDBEngineError(ErrorCode::InvalidValue,
                                 QStringLiteral("Nom de champ vide ou en double dans la table %1 : %2.")
                                     .arg(table, fields.at(i).name));
        }
        sql::DeclaredType(fields.at(i)); // refuses an unknown type
    }
    int primaries = 0;
    for (const IndexDef& index : indexes) {
        // An index without a name counts as primary, as in CreateIndex. Two of them would need the
        // same SQL name.
        primaries += (index.primary || index.name.isEmpty()) ? 1 : 0;
        if (index.fields.isEmpty()) {
            throw EDBEngineError(
                ErrorCode::InvalidValue,
                QStringLiteral("L'index %1 de la table %2 n'a aucun champ.").arg(index.name, table));
        }
        for (const QString& field : index.fields) {
            if (FindField(fields, field) < 0) {
                ThrowFieldNotFound(table, field);
            }
        }
    }
    if (primaries > 1) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("La table %1 a plus d'un index primaire.").arg(table));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Connection and files

Database::Impl::Impl(Database& o, const QString& f) : owner(o), folder(f) {
    const QString tables = FindFile(TablesFileName());
    Connect(tables);
}

Database::Impl::~Impl() {
    Disconnect();
}

// An empty path opens a memory database as main, which lets other files be attached without
// creating Tables.db. mainIsTables remembers which case holds, for EnsureFile.
void Database::Impl::Connect(const QString& mainPath) {
    mainIsTables = !mainPath.isEmpty();
    const QByteArray path = mainIsTables ? QFile::encodeName(mainPath) : QByteArray(":memory:");
    const int rc =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can return a handle even when opening fails: it carries the message and still has
        // to be closed.
        const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        db = nullptr;
        throw EDBEngineError(
            ErrorCode::FileError,
            QStringLiteral("Impossible d'ouvrir %1 : %2").arg(QDir::toNativeSeparators(mainPath), detail));
    }
    // Result codes now carry detail in their upper bits, so a test for a general code must mask
    // them, as Prepare does with 0xFF.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    sql::RegisterTextRules(db);
    // Installed before any file is used, so the statements compiled from here on pass through it.
    sqlite3_set_authorizer(db, Authorize, this);
    Exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // Savepoint journals in memory: past 64 KiB they would go to a temporary file, one write per page.
    Exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    files.clear();
    if (mainIsTables) {
        // The main file always takes position 0, which EnsureFile relies on after a reconnect.
        files.push_back(File(mainPath, QStringLiteral("main")));
        ConfigureSchema(QStringLiteral("main"));
        LoadProtection(files.back());
    }
}

void Database::Impl::Disconnect() {
    // Cached statements go first: sqlite3_close_v2 keeps the connection alive in the background
    // while any statement remains.
    ClearCache();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    files.clear();
}

// Replaces the connection once Tables.db exists, because SQLite cannot change the main file of an
// open one. The attached paths are copied before Disconnect empties files, and are attached again
// afterwards, possibly at other positions.
void Database::Impl::Reconnect(const QString& mainPath) {
    ReleaseStatements();
    QStringList attached;
    for (const File& file : files) {
        if (file.schema != QLatin1String("main")) {
            attached << file.path;
        }
    }
    Disconnect();
    Connect(mainPath);
    // Shape compares this number and re-reads what it kept from the earlier connection, whose
    // schema names and file positions may no longer hold.
    ++epoch;
    reconnectPending = false;
    for (const QString& path : attached) {
        // Tables.db may have been attached during a transaction; now that it is main it must not
        // be attached a second time.
        if (path != mainPath) {
            EnsureFile(path);
        }
    }
}

// Groups the real file names under their lower-cased form, so "Clients.db" and "CLIENTS.DB" both
// appear under "clients.db". Callers with several names to look up pass one listing along and do
// not read the folder again.
QHash<QString, QStringList> Database::Impl::FolderFiles() const {
    QHash<QString, QStringList> result;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        QStringList& names = result[name.toLower()];
        // Folders are listed in no fixed order; sorting keeps the error text of FindFile and the
        // first name taken by QuickCheck stable.
        names.insert(std::lower_bound(names.begin(), names.end(), name), name); // in name order
    }
    return result;
}

QString Database::Impl::FindFile(const QString& fileName) const {
    return FindFile(FolderFiles(), fileName);
}

// The exact spelling wins even among several; otherwise a single file that differs in case is
// accepted. For "Clients.db", a lone "CLIENTS.DB" is used, but "CLIENTS.DB" beside "clients.db" is
// an error, as nothing tells which one is meant. An empty result means no such file.
QString Database::Impl::FindFile(const QHash<QString, QStringList>& present, const QString& fileName) const {
    const QStringList names = present.value(fileName.toLower());
    if (names.contains(fileName) || names.size() == 1) {
        return QDir(folder).filePath(names.contains(fileName) ? fileName : names.first());
    }
    if (names.isEmpty()) {
        return {};
    }
    throw EDBEngineError(
        ErrorCode::FileError,
        QStringLiteral("Le dossier %1 contient plusieurs fichiers dont les noms ne diffèrent "
                       "que par les majuscules : %2. Déplacez ceux qui sont en trop.")
            .arg(QDir::toNativeSeparators(folder), names.join(QStringLiteral(", "))));
}

int Database::Impl::FileOfSchema(const char* schema) const {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].schema.compare(QLatin1String(schema), Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Database::Impl::IsSchema(const QString& name) const {
    // SQLite always has these two, even when main is the memory database and so not in files.
    if (name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    return std::any_of(files.begin(), files.end(),
                       [&](const File& f) { return f.schema.compare(name, Qt::CaseInsensitive) == 0; });
}

// Returns the position of the file in files, attaching it when needed. A reconnect rebuilds the
// list, so a position must not be kept across one.
int Database::Impl::EnsureFile(const QString& path) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].path == path) {
            return static_cast<int>(i);
        }
    }
    if (!mainIsTables && QFileInfo(path).fileName().compare(TablesFileName(), Qt::CaseInsensitive) == 0) {
        // Tables.db has appeared since the memory database was opened. Outside a transaction it
        // becomes main at once, at position 0; inside one, closing the connection would lose the
        // work in progress.
        if (level == 0) {
            Reconnect(path);
            return 0;
        }
        reconnectPending = true; // attached for now; the main file once the transaction ends
    }
    // Builds a schema name from ASCII letters, digits and underscores: "Été 2024.db" gives
    // "f__t__2024". The prefix keeps it apart from main and temp.
    QString base = QStringLiteral("f_") + QFileInfo(path).completeBaseName().toLower();
    for (QChar& c : base) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_') {
            c = u'_';
        }
    }
    QString schema = base;
    // Different files can give the same name: "a-b.db" and "a b.db" both give "f_a_b", so the
    // second becomes "f_a_b_2".
    for (int n = 2; IsSchema(schema); ++n) {
        schema = base + QStringLiteral("_%1").arg(n);
    }
    {
        sql::Statement attach(db, QStringLiteral("ATTACH DATABASE ?1 AS ") + sql::Quote(schema));
        // The path is bound as a value, so quotes or accents in it need no escaping.
        attach.Bind(1, path);
        attach.Run();
    }
    files.push_back(File(path, schema));
    ConfigureSchema(schema);
    LoadProtection(files.back());
    return static_cast<int>(files.size()) - 1;
}

void Database::Impl::ConfigureSchema(const QString& schema) {
    // Autocommit is off exactly while a transaction is open.
    if (!sqlite3_get_autocommit(db)) {
        // Not allowed inside a transaction; SQLite's defaults (rollback journal, FULL) hold meanwhile.
        unconfigured << schema;
        return;
    }
    // WAL mode is recorded in the file itself, so a file left in it would keep it if the mode were
    // not set each time.
    Exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(sql::Quote(schema)));
    Exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(sql::Quote(schema)));
    Exec(QStringLiteral("PRAGMA %1.cache_size=-16384").arg(sql::Quote(schema))); // 16 MiB of pages
}

void Database::Impl::ConfigurePending() {
    // The list is emptied before the walk because ConfigureSchema may add to it again. Names no
    // longer attached are passed over.
    const QStringList schemas = std::exchange(unconfigured, {});
    for (const QString& schema : schemas) {
        if (IsSchema(schema)) {
            ConfigureSchema(schema);
        }
    }
}

void Database::Impl::LoadProtection(File& file) {
    file.isProtected = false;
    // No password check has been made yet against this salt and hash; the largest value forces
    // Unlocked to make one.
    file.checkedVersion = std::numeric_limits<quint64>::max();
    // Whether the table exists, from the schema the connection just read (no statement).
    const int rc = sqlite3_table_column_metadata(db, file.schema.toUtf8().constData(),
                                                 kProtectionTable.toUtf8().constData(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
    // Called without a column name, the function reports SQLITE_ERROR when the table does not
    // exist, which is the usual case of an unprotected file.
    if (rc == SQLITE_ERROR) {
        return; // no such table
    }
    if (rc != SQLITE_OK) {
        sql::Throw(db, rc, file.path);
    }
    sql::Statement read(db, QStringLiteral("SELECT salt, hash FROM %1.%2 LIMIT 1")
                                .arg(sql::Quote(file.schema), sql::Quote(kProtectionTable)));
    if (read.Step()) {
        file.isProtected = true;
        file.salt = read.Value(0, FieldType::Blob).toByteArray();
        file.hash = read.Value(1, FieldType::Blob).toByteArray();
    }
}

// Any password held by the session opens the file. The result is kept for the session's password
// version, so hashes are computed again only after the passwords change or LoadProtection has run.
bool Database::Impl::Unlocked(File& file) {
    if (!file.isProtected) {
        return true;
    }
    const Session& session = Session::instance();
    if (file.checkedVersion != session.PasswordsVersion()) {
        const QStringList passwords = session.Passwords();
        file.unlocked = std::any_of(passwords.begin(), passwords.end(), [&](const QString& p) {
            return PasswordHash(file.salt, p) == file.hash;
        });
        file.checkedVersion = session.PasswordsVersion();
    }
    return file.unlocked;
}

// ---------------------------------------------------------------------------------------------
// Tables

int Database::Impl::FileOfTable(const QString& table) {
    const QString bare = BareTableName(table);
    if (bare.isEmpty()) {
        return -1;
    }
    // One listing serves both look-ups. For "Clients" the file Clients.db is taken if present,
    // otherwise Tables.db; a file of the table's own wins even if the table is not in it. The
    // chosen file is attached as a side effect.
    const QHash<QString, QStringList> present = FolderFiles();
    QString path = FindFile(present, bare + QLatin1String(".db"));
    if (path.isEmpty()) {
        path = FindFile(present, TablesFileName());
    }
    return path.isEmpty() ? -1 : EnsureFile(path);
}

TableLocation Database::Impl::FindTable(int file, const QString& table) {
    const QString schema = files[file].schema;
    const QString bare = BareTableName(table);
    // Names equal but for the case of ASCII letters first (no text function called per row), then
    // names equal once lower-cased.
    QString name;
    for (const char* match : {"name=?1 COLLATE NOCASE", "lower(name)=lower(?1)"}) {
        sql::Statement find(
            Cached(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND %2")
                       .arg(sql::Quote(schema), QLatin1String(match))));
        find.Bind(1, bare);
        if (find.Step()) {
            name = find.Text(0);
            break;
        }
    }
    if (name.isNull()) {
        return {};
    }
    // The name keeps the spelling stored in the file, while the key is lower-cased, as
    // "tables.db:clients". Different spellings of a table therefore share one generation counter
    // and one entry for open datasets.
    TableLocation location;
    location.file = file;
    location.schema = schema;
    location.name = name;
    location.key = QFileInfo(files[file].path).fileName().toLower() + u':' + location.name.toLower();
    return location;
}

// Gives an invalid location for an unknown table. LocateOrThrow turns that into an error, and
// LocateAccessible also demands the password.
TableLocation Database::Impl::Locate(const QString& table) {
    const int file = FileOfTable(table);
    return file < 0 ? TableLocation() : FindTable(file, table);
}

TableLocation Database::Impl::LocateOrThrow(const QString& table) {
    TableLocation location = Locate(table);
    if (!location.Valid()) {
        ThrowTableNotFound(table);
    }
    return location;
}

TableLocation Database::Impl::LocateAccessible(const QString& table) {
    TableLocation location = LocateOrThrow(table);
    CheckAccess(location, table);
    return location;
}

void Database::Impl::CheckAccess(const TableLocation& location, const QString& table) {
    if (!Unlocked(files[location.file])) {
        ThrowInvalidPassword(table);
    }
}

// Only chooses the path. An existing file of the table's own wins over the placement asked for,
// otherwise FileOfTable would later look in that file and miss the table. Tables.db keeps the
// spelling it has in the folder.
QString Database::Impl::PathForNewTable(const QString& table, TablePlacement placement) {
    const QString bare = BareTableName(table);
    const QString own = FindFile(bare + QLatin1String(".db"));
    if (!own.isEmpty()) {
        return own;
    }
    if (placement == TablePlacement::OwnFile) {
        return QDir(folder).filePath(bare + QLatin1String(".db"));
    }
    if (bare.compare(QLatin1String("Dossier"), Qt::CaseInsensitive) == 0) {
        return QDir(folder).filePath(QStringLiteral("Dossier.db"));
    }
    const QString tables = FindFile(TablesFileName());
    return tables.isEmpty() ? QDir(folder).filePath(TablesFileName()) : tables;
}

QList<FieldDef> Database::Impl::ReadFieldDefs(const TableLocation& location) {
    QList<FieldDef> fields;
    sql::Statement info(Cached(QStringLiteral("PRAGMA %1.table_info(%2)")
                                   .arg(sql::Quote(location.schema), sql::Quote(location.name))));
    while (info.Step()) {
        FieldDef field;
        // table_info gives the name in column 1, the declared type in 2 and NOT NULL in 3. The
        // fields come in column order, which Rebuild uses to match positions.
        field.name = info.Text(1);
        field.type = sql::TypeOfDeclared(info.Text(2), &field.size);
        field.required = info.Int64(3) != 0;
        fields << field;
    }
    return fields;
}

// SQLite raises this number whenever the schema of the file changes, also when another connection
// changes it.
qint64 Database::Impl::SchemaVersion(const QString& schema) {
    sql::Statement version(Cached(QStringLiteral("PRAGMA %1.schema_version").arg(sql::Quote(schema))));
    return version.Step() ? version.Int64(0) : -1;
}

Database::Impl::TableShape& Database::Impl::Shape(const QString& table) {
    TableShape& shape = shapes[table.toLower()];
    // The kept shape serves only if the connection is the same, no general invalidation has
    // happened and the file's schema is unchanged. Valid() is tested first, since an empty
    // location has no schema to ask.
    if (shape.location.Valid() && shape.epoch == epoch && shape.generation == globalGeneration &&
        shape.schemaVersion == SchemaVersion(shape.location.schema)) {
        // Checked again on a hit, because the session's passwords may have changed since the shape
        // was read.
        CheckAccess(shape.location, table);
        return shape;
    }
    // Emptied first and filled only when everything has been read, so an exception on the way
    // leaves an invalid entry that the next call reads again.
    shape = TableShape();
    // Finding the file comes before the transaction, as it may attach a file, whose settings
    // SQLite would refuse inside one, or replace the connection.
    const int file = FileOfTable(table);
    // The name, the definitions and the schema version are read under one lock of the file.
    const ReadTransaction transaction(*this);
    TableLocation location = file < 0 ? TableLocation() : FindTable(file, table);
    if (!location.Valid()) {
        ThrowTableNotFound(table);
    }
    CheckAccess(location, table);
    TableShape read;
    read.defs = ReadFieldDefs(location);
    read.indexes = ReadIndexDefs(location);
    read.schemaVersion = SchemaVersion(location.schema);
    read.location = std::move(location);
    read.epoch = epoch;
    read.generation = globalGeneration;
    shape = std::move(read);
    return shape;
}

// SQLite wants index names unique within a file, not within a table, so the table name goes in
// front: "Clients$ParNom". The primary index has an empty name and becomes "Clients$".
QString Database::Impl::IndexSqlName(const TableLocation& location, const QString& indexName) const {
    return location.name + u'$' + indexName;
}

QList<IndexDef> Database::Impl::ReadIndexDefs(const TableLocation& location) {
    QList<IndexDef> indexes;
    QList<std::pair<QString, bool>> listed; // SQL name, unique
    {
        // The list is read to its end and released before the details of each index are asked for.
        sql::Statement list(Cached(QStringLiteral("PRAGMA %1.index_list(%2)")
                                       .arg(sql::Quote(location.schema), sql::Quote(location.name))));
        while (list.Step()) {
            listed.append({list.Text(1), list.Int64(2) != 0});
        }
    }
    const QString prefix = location.name + u'$';
    for (const auto& [sqlName, unique] : listed) {
        IndexDef index;
        // Undoes IndexSqlName: for Clients, "Clients$ParNom" gives "ParNom" and "Clients$" gives
        // the empty name that marks the primary index. An index named otherwise keeps its full
        // name.
        if (sqlName.startsWith(prefix, Qt::CaseInsensitive)) {
            index.name = sqlName.mid(prefix.size());
            index.primary = index.name.isEmpty();
        } else {
            index.name = sqlName;
        }
        index.unique = unique;
        sql::Statement info(Cached(QStringLiteral("PRAGMA %1.index_xinfo(%2)")
                                       .arg(sql::Quote(location.schema), sql::Quote(sqlName))));
        while (info.Step()) {
            if (info.Int64(5) == 0) {
                continue; // the rowid
            }
            index.fields << info.Text(2);
            // An IndexDef has one flag for all its columns, so one descending or case-insensitive
            // column marks the whole index.
            index.descending = index.descending || info.Int64(3) != 0;
            index.caseInsensitive =
                index.caseInsensitive ||
                info.Text(4).compare(QLatin1String("FRENCH_NOCASE"), Qt::CaseInsensitive) == 0;
        }
        indexes << index;
    }
    // The primary index comes first, then the others by name.
    std::sort(indexes.begin(), indexes.end(), [](const IndexDef& a, const IndexDef& b) {
        if (a.primary != b.primary) {
            return a.primary;
        }
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return indexes;
}

void Database::Impl::CreateIndex(const TableLocation& location, const QList<FieldDef>& fields,
                                 const IndexDef& index) {
    const bool primary = index.primary || index.name.isEmpty();
    QStringList columns;
    for (const QString& name : index.fields) {
        const int field = FindField(fields, name);
        if (field < 0) {
            ThrowFieldNotFound(location.name, name);
        }
        // Takes the spelling from the field definitions, whatever case the index definition used.
        QString column = sql::Quote(fields.at(field).name);
        if (index.caseInsensitive) {
            column += QLatin1String(" COLLATE FRENCH_NOCASE");
        }
        if (index.descending) {
            column += QLatin1String(" DESC");
        }
        columns << column;
    }
    // A primary index is always unique. The table is named without its schema because SQLite looks
    // for it in the schema of the index.
    Exec(QStringLiteral("CREATE %1INDEX %2.%3 ON %4(%5)")
             .arg((primary || index.unique) ? QStringLiteral("UNIQUE ") : QString(),
                  sql::Quote(location.schema),
                  sql::Quote(IndexSqlName(location, primary ? QString() : index.name)),
                  sql::Quote(location.name), columns.join(QLatin1String(", "))));
}

void Database::Impl::CreateIndexes(const TableLocation& location, const QList<FieldDef>& fields,
                                   const QList<IndexDef>& indexes) {
    for (const IndexDef& index : indexes) {
        CreateIndex(location, fields, index);
    }
}

// Makes changes that ALTER TABLE cannot, by copying the rows into a new table that then takes the
// old name. sourceColumns has one entry for each new field: the position of the old column, or -1
// for Null. Dropping the second of three fields gives 0, 2.
void Database::Impl::Rebuild(const TableLocation& location, const QList<FieldDef>& newFields,
                             const QList<int>& sourceColumns, const QList<IndexDef>& newIndexes) {
    const QList<FieldDef> oldFields = ReadFieldDefs(location);
    const QString schema = sql::Quote(location.schema);
    const QString work = sql::Quote(QStringLiteral("__rebuild"));
    // SQLite refuses to drop a table while a statement is still reading from it.
    ReleaseStatements();
    Atomically([&] {
        Exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(schema, work));
        Exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(schema, work, ColumnList(newFields)));
        QStringList oldColumns;
        for (const FieldDef& field : oldFields) {
            oldColumns << sql::Quote(field.name);
        }
        QStringList newColumns;
        QStringList placeholders;
        for (int i = 0; i < newFields.size(); ++i) {
            newColumns << sql::Quote(newFields.at(i).name);
            // Parameter ?1 is the rowid, so field 0 is ?2 and field i is ?(i + 2), the same shift
            // as in the Bind calls below.
            placeholders << QStringLiteral("?%1").arg(i + 2);
        }
        sql::Statement read(db, QStringLiteral("SELECT rowid%1 FROM %2")
                                    .arg(oldColumns.isEmpty() ? QString() : u',' + oldColumns.join(u','),
                                         location.Qualified()));
        sql::Statement write(db, QStringLiteral("INSERT INTO %1.%2 (rowid, %3) VALUES (?1, %4)")
                                     .arg(schema, work, newColumns.join(u','), placeholders.join(u',')));
        while (read.Step()) {
            // Rows keep their rowid, so bookmarks of table records still designate the same
            // records after the copy.
            write.Bind(1, read.Int64(0));
            for (int i = 0; i < newFields.size(); ++i) {
                const int source = sourceColumns.at(i);
                QVariant value;
                if (source >= 0) {
                    try {
                        const FieldDef& target = newFields.at(i);
                        // Column 0 of the read is the rowid, hence source + 1. The size is passed
                        // on only for String targets.
                        value = Conversion::Convert(read.Value(source + 1, oldFields.at(source).type),
                                                    target.type,
                                                    target.type == FieldType::String ? target.size : 0);
                    } catch (const base::Exception&) {
                        value = QVariant(); // a value the new type cannot hold
                    }
                }
                write.Bind(i + 2, value);
            }
            write.Run();
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(write.get());
        }
        Exec(QStringLiteral("DROP TABLE %1").arg(location.Qualified()));
        Exec(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema, work, sql::Quote(location.name)));
        // Dropping the old table removed its indexes as well. They are created after the rename,
        // because they name the table they belong to.
        CreateIndexes(location, newFields, newIndexes);
    });
    Touch(location.key);
}

// The keys are compared, so the table is found open under any spelling.
void Database::Impl::CheckNotOpen(const TableLocation& location, const QString& table) const {
    for (const OpenEntry& entry : open) {
        if (entry.key == location.key) {
            throw EDBEngineError(ErrorCode::TableInUse,
                                 QStringLiteral("La table %1 est en cours d'utilisation.").arg(table));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Statements

sqlite3_stmt* Database::Impl::Prepare(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Cleared before each compilation, so an authorization error is not blamed on a table refused
    // earlier.
    deniedTable.clear();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        // The mask reduces an extended code to its general one. A refusal noted by Authorize
        // becomes the password error; other failures keep SQLite's message.
        if ((rc & 0xFF) == SQLITE_AUTH && !deniedTable.isEmpty()) {
            ThrowInvalidPassword(deniedTable);
        }
        sql::Throw(db, rc, sql);
    }
    return stmt;
}

// The cache keeps ownership of the statement, so callers must not finalize it. Entries are ordered
// from most to least recently used.
sqlite3_stmt* Database::Impl::Cached(const QString& sql) {
    const auto found = cacheIndex.constFind(sql);
    if (found != cacheIndex.constEnd()) {
        // splice moves the entry without copying it, so the iterator stored in cacheIndex remains
        // valid.
        cache.splice(cache.begin(), cache, *found);
        return cache.front().statement;
    }
    sqlite3_stmt* stmt = Prepare(sql);
    cache.push_front({sql, stmt});
    cacheIndex.insert(sql, cache.begin());
    // Drops the least recently used statements that no walk is stepping.
    for (auto it = std::prev(cache.end());
         static_cast<int>(cache.size()) > kCacheCapacity && it != cache.begin();) {
        // The step back comes before the erase, so the loop continues from a live entry. It stops
        // before the front, which keeps the new statement, and passes over busy ones, so the cache
        // can exceed its capacity for a while.
        const auto victim = it--;
        if (!sqlite3_stmt_busy(victim->statement)) {
            sqlite3_finalize(victim->statement);
            cacheIndex.remove(victim->sql);
            cache.erase(victim);
        }
    }
    return stmt;
}

// For text that runs once, such as a DROP or CREATE: it does not enter the cache and pushes out no
// statement that will be used again.
void Database::Impl::Exec(const QString& sql) {
    sql::Statement statement(Prepare(sql), true);
    statement.Run();
}

void Database::Impl::ExecCached(const QString& sql) {
    sql::Statement statement(Cached(sql));
    statement.Run();
}

void Database::Impl::ClearCache() {
    for (const CachedStatement& entry : cache) {
        sqlite3_finalize(entry.statement);
    }
    cache.clear();
    cacheIndex.clear();
}

// SQLite can compile the text only if the files it refers to are attached, so this must come
// before Prepare.
sql::PreparedText Database::Impl::PrepareUserText(const QString& text) {
    sql::PreparedText prepared =
        sql::PrepareText(text, [this](const QString& name) { return IsSchema(name); });
    const QHash<QString, QStringList> present = FolderFiles();
    const QString tables = FindFile(present, TablesFileName());
    if (!tables.isEmpty()) {
        // Done first because it may replace the connection.
        EnsureFile(tables);
    }
    // Each identifier is tried as a file name; those that match none, such as column names, are
    // passed over.
    for (const QString& identifier : prepared.identifiers) {
        const QString path = FindFile(present, identifier + QLatin1String(".db"));
        if (!path.isEmpty()) {
            EnsureFile(path);
        }
    }
    return prepared;
}

// Begins a transaction only when none is active, as an enclosing one already gives a stable view.
// BEGIN takes no lock by itself: the first read does.
ReadTransaction::ReadTransaction(Database::Impl& d)
    : d_(d), open_(d.level == 0 && sqlite3_get_autocommit(d.db) != 0) {
    if (open_) {
        sql::Statement(d_.Cached(QStringLiteral("BEGIN"))).Run();
    }
}

ReadTransaction::~ReadTransaction() {
    if (!open_ || sqlite3_get_autocommit(d_.db)) {
        return; // none begun, or SQLite ended it after an error
    }
    try {
        sql::Statement(d_.Cached(QStringLiteral("COMMIT"))).Run();
    } catch (const std::exception& error) {
        // A destructor must not throw; a transaction that wrote nothing has nothing to lose.
        qWarning("Fin de lecture impossible : %s", error.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Datasets and changes

void Database::Impl::Register(DataSet* dataSet, const QString& key, bool exclusive) {
    // An empty key names no table and cannot conflict. Several datasets may share a table, but an
    // exclusive one tolerates no other, whichever came first.
    if (!key.isEmpty()) {
        for (const OpenEntry& entry : open) {
            if (entry.key == key && (exclusive || entry.exclusive)) {
                throw EDBEngineError(
                    ErrorCode::TableInUse,
                    QStringLiteral("La table %1 est ouverte en mode exclusif ou déjà utilisée.")
                        .arg(key.section(u':', 1)));
            }
        }
    }
    open.push_back(OpenEntry{dataSet, key, exclusive});
}

void Database::Impl::Unregister(DataSet* dataSet) {
    open.erase(
        std::remove_if(open.begin(), open.end(), [&](const OpenEntry& e) { return e.dataSet == dataSet; }),
        open.end());
}

// Marks one table as changed by raising its counter; readers compare it with the number they
// noted.
void Database::Impl::Touch(const QString& key) {
    ++tableGenerations[key];
}

void Database::Impl::ReleaseStatements() {
    for (const OpenEntry& entry : open) {
        entry.dataSet->ReleaseStatements();
    }
}

void Database::Impl::AfterRollback() {
    TouchAll();
    // The list is copied first, since resynchronizing can close a dataset and so change the list
    // being walked.
    std::vector<DataSet*> dataSets;
    for (const OpenEntry& entry : open) {
        dataSets.push_back(entry.dataSet);
    }
    for (DataSet* dataSet : dataSets) {
        dataSet->ResyncAfterRollback();
    }
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database(const QString& folder) : d(std::make_unique<Impl>(*this, folder)) {}

Database::~Database() {
    // Datasets are closed while the connection they use still exists.
    CloseDataSets();
}

const QString& Database::Folder() const {
    return d->folder;
}

sqlite3* Database::Handle() {
    return d->db;
}

bool Database::HasOpenDataSets() const {
    return !d->open.empty();
}

// Takes the last entry until none is left; the removal after Close guarantees that the loop ends.
void Database::CloseDataSets() {
    while (!d->open.empty()) {
        DataSet* dataSet = d->open.back().dataSet;
        dataSet->Close();
        d->Unregister(dataSet); // in case Close did not
    }
}

void Database::StartTransaction() {
    if (d->level == 0) {
        // The connection can be replaced only while no transaction is open, so a postponed change
        // is made before BEGIN.
        if (d->reconnectPending) {
            d->Reconnect(d->FindFile(TablesFileName()));
        }
        // Deferred: each file is locked for writing when first written, so that work on one file
        // commits without a super-journal (SQLite waits up to the busy timeout for a lock).
        d->ExecCached(QStringLiteral("BEGIN"));
        d->aborted = false;
    } else if (!d->aborted) {
        // Autocommit being on although the level is above 0 shows that SQLite ended the
        // transaction by itself, as it may after a full disk or an input/output error.
        if (sqlite3_get_autocommit(d->db)) {
            d->aborted = true; // SQLite rolled the whole transaction back after an error
            d->AfterRollback();
        } else {
            // Savepoints carry the number of their level: the second nested start creates lvl2,
            // which Commit and Rollback find again from the level alone.
            d->ExecCached(QStringLiteral("SAVEPOINT lvl%1").arg(d->level + 1));
        }
    }
    // Also counted when the transaction is aborted, so that starts and ends still pair up.
    ++d->level;
}

void Database::Commit() {
    if (d->level == 0) {
        ThrowNoTransaction();
    }
    if (!d->aborted && sqlite3_get_autocommit(d->db)) {
        d->aborted = true; // SQLite rolled the whole transaction back after an error
        d->AfterRollback();
    }
    // Work that SQLite has already undone cannot be committed, so this level ends with an error.
    // The flag falls once the outermost level has ended.
    if (d->aborted) {
        if (--d->level == 0) {
            d->aborted = false;
        }
        throw EDBEngineError(
            ErrorCode::TransactionError,
            QStringLiteral("La transaction a été annulée par le moteur ; rien n'a été enregistré."));
    }
    if (d->level == 1) {
        d->ExecCached(
            QStringLiteral("COMMIT")); // a failure leaves the transaction open for the caller's rollback
        // The level drops only after COMMIT has succeeded. Postponed settings and the change of
        // main file come next, as neither is possible with a transaction open.
        d->level = 0;
        d->ConfigurePending();
        if (d->reconnectPending) {
            d->Reconnect(d->FindFile(TablesFileName()));
        }
    } else {
        // Merges the savepoint into the enclosing level; nothing is final until the outermost
        // COMMIT.
        d->ExecCached(QStringLiteral("RELEASE lvl%1").arg(d->level));
        --d->level;
    }
}

void Database::Rollback() {
    if (d->level == 0) {
        ThrowNoTransaction();
    }
    // Statements still reading would otherwise be cut off with an error by the rollback.
    d->ReleaseStatements();
    const bool sqliteEnded = d->aborted || sqlite3_get_autocommit(d->db);
    if (!sqliteEnded) {
        if (d->level == 1) {
            d->Exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to
            // remove it for SQLite to match the level count.
            d->Exec(QStringLiteral("ROLLBACK TO lvl%1").arg(d->level));
            d->Exec(QStringLiteral("RELEASE lvl%1").arg(d->level));
        }
    }
    // If the transaction was already marked aborted, the datasets were resynchronized at that
    // moment.
    const bool notify = !d->aborted;
    // When SQLite has ended everything, the outer levels are lost too. From level 3 the flag stays
    // up through levels 2 and 1, and falls when level 1 is rolled back.
    d->aborted = sqliteEnded && d->level > 1;
    --d->level;
    if (d->level == 0) {
        d->ConfigurePending();
    }
    if (d->level == 0 && d->reconnectPending) {
        d->Reconnect(d->FindFile(TablesFileName()));
    }
    // Comes after the reconnect, so the datasets read their rows again through the final
    // connection.
    if (notify) {
        d->AfterRollback();
    }
}

bool Database::InTransaction() const {
    return d->level > 0;
}

int Database::TransactionLevel() const {
    return d->level;
}

bool Database::TableExists(const QString& table) {
    return d->Locate(table).Valid();
}

// Lists tables by the same rule FileOfTable uses to find them: a file of its own gives only the
// table of its name, and Tables.db gives those without such a file.
QStringList Database::TableNames() {
    QStringList names;
    const QHash<QString, QStringList> present = d->FolderFiles();
    QStringList fileNames = present.keys();
    std::sort(fileNames.begin(), fileNames.end());
    for (const QString& fileName : fileNames) {
        if (!fileName.endsWith(QLatin1String(".db"))) {
            continue;
        }
        const bool shared = fileName == TablesFileName().toLower();
        const int file = d->EnsureFile(d->FindFile(present, shared ? TablesFileName() : fileName));
        sql::Statement list(
            d->Cached(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' ORDER BY name")
                          .arg(sql::Quote(d->files[file].schema))));
        while (list.Step()) {
            const QString name = list.Text(0);
            if (name.startsWith(QLatin1String("__")) || name.startsWith(QLatin1String("sqlite_"))) {
                continue;
            }
            const QString own = name.toLower() + QLatin1String(".db");
            // With both Tables.db and clients.db holding Clients, only the one in clients.db is
            // listed. A table called Tables inside Tables.db is kept, since its own file is that
            // very file.
            if (shared ? (own != fileName && present.contains(own)) : own != fileName) {
                continue; // the table of that name lives in another file
            }
            names << name;
        }
    }
    return names;
}

// Collects the faults and does not throw on a damaged file, so the other files are still checked.
// An empty list means that none reported a fault.
QStringList Database::QuickCheck() {
    QStringList faults;
    const QHash<QString, QStringList> present = d->FolderFiles();
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".db"))) {
            continue;
        }
        const QString fileName = it.value().constFirst();
        try {
            const int file = d->EnsureFile(d->FindFile(present, fileName));
            sql::Statement check(
                d->db, QStringLiteral("PRAGMA %1.quick_check").arg(sql::Quote(d->files[file].schema)));
            // quick_check gives the single row "ok" for a sound file and one row for each problem
            // otherwise.
            while (check.Step()) {
                if (check.Text(0) != QLatin1String("ok")) {
                    faults << fileName + QStringLiteral(" : ") + check.Text(0);
                }
            }
        } catch (const EDBEngineError& error) {
            faults << fileName + QStringLiteral(" : ") + error.message(); // too damaged to be checked
        }
    }
    faults.sort();
    return faults;
}

QString Database::TableFile(const QString& table) {
    const TableLocation location = d->Locate(table);
    return location.Valid() ? d->files[location.file].path : QString();
}

void Database::CreateTable(const QString& table, const QList<FieldDef>& fields,
                           const QList<IndexDef>& indexes, TablePlacement placement) {
    // Definitions, open datasets and passwords are all checked before the first change.
    CheckDefinitions(table, fields, indexes);
    const TableLocation existing = d->Locate(table);
    if (existing.Valid()) {
        d->CheckNotOpen(existing, table);
        d->CheckAccess(existing, table);
    }
    const QString path =
        existing.Valid() ? d->files[existing.file].path : d->PathForNewTable(table, placement);
    const int file = d->EnsureFile(path);
    // Needed for a new table too: the password guards the whole file it will go into.
    if (!d->Unlocked(d->files[file])) {
        ThrowInvalidPassword(table);
    }
    // Filled in by hand because a table not yet created cannot be found; the key must have the
    // form that FindTable gives it.
    TableLocation location;
    location.file = file;
    location.schema = d->files[file].schema;
    location.name = BareTableName(table);
    location.key = QFileInfo(path).fileName().toLower() + u':' + location.name.toLower();
    d->ReleaseStatements();
    d->Atomically([&] {
        // The drop, the creation and the indexes form one unit of work, so the old table is not
        // lost to a later step that fails.
        if (existing.Valid()) {
            d->Exec(QStringLiteral("DROP TABLE %1").arg(existing.Qualified()));
        }
        d->Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(location.Qualified(), ColumnList(fields)));
        d->CreateIndexes(location, fields, indexes);
    });
    d->Touch(location.key);
}

void Database::DropTable(const QString& table) {
    // An unfinished read would make SQLite refuse the DROP.
    d->ReleaseStatements();
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    d->Exec(QStringLiteral("DROP TABLE %1").arg(location.Qualified()));
    d->Touch(location.key);
}

// Unlike DropTable, this accepts a table that datasets have open: its definition stays, and
// raising the counter records that its rows changed.
void Database::EmptyTable(const QString& table) {
    d->ReleaseStatements();
    const TableLocation location = d->LocateAccessible(table);
    d->Exec(QStringLiteral("DELETE FROM %1").arg(location.Qualified()));
    d->Touch(location.key);
}

QList<FieldDef> Database::FieldDefs(const QString& table) {
    return d->ReadFieldDefs(d->LocateAccessible(table));
}

QList<IndexDef> Database::IndexDefs(const QString& table) {
    QList<IndexDef> indexes = d->ReadIndexDefs(d->LocateAccessible(table));
    return indexes;
}

void Database::AddIndex(const QString& table, const IndexDef& index) {
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    const QList<FieldDef> fields = d->ReadFieldDefs(location);
    // Only the new index is checked, not those already there, so adding a primary index does not
    // fail on the one it replaces.
    CheckDefinitions(table, fields, {index});
    const bool primary = index.primary || index.name.isEmpty();
    d->ReleaseStatements();
    d->Atomically([&] {
        // An index with the same name is replaced. A primary index always has the same SQL name,
        // so a new one takes the place of the old.
        d->Exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2")
                    .arg(sql::Quote(location.schema),
                         sql::Quote(d->IndexSqlName(location, primary ? QString() : index.name))));
        d->CreateIndex(location, fields, index);
    });
    d->Touch(location.key);
}

void Database::DropIndex(const QString& table, const QString& indexName) {
    d->ReleaseStatements();
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    const QList<IndexDef> indexes = d->ReadIndexDefs(location);
    // An empty name designates the primary index, as ReadIndexDefs returns it.
    const bool exists = std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef& index) {
        return index.name.compare(indexName, Qt::CaseInsensitive) == 0;
    });
    if (!exists) {
        throw EDBEngineError(
            ErrorCode::IndexNotFound,
            QStringLiteral("L'index %1 n'existe pas dans la table %2.").arg(indexName, table));
    }
    d->Exec(QStringLiteral("DROP INDEX %1.%2")
                .arg(sql::Quote(location.schema), sql::Quote(d->IndexSqlName(location, indexName))));
    d->Touch(location.key);
}

void Database::RebuildIndexes(const QString& table) {
    d->ReleaseStatements();
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    // Sorts the indexes again from the rows, as is needed when the rules of a collation have
    // changed. Rows and definitions stay the same, so no counter is raised.
    d->Exec(QStringLiteral("REINDEX %1").arg(location.Qualified()));
}

void Database::AddField(const QString& table, const FieldDef& field) {
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    QList<FieldDef> fields = d->ReadFieldDefs(location);
    fields << field;
    CheckDefinitions(table, fields, {});
    // An optional field can be added in place, and existing rows read as Null. SQLite refuses to
    // add a NOT NULL column without a default this way, so a required field goes through Rebuild.
    if (!field.required) {
        d->Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(location.Qualified(), ColumnDefinition(field)));
        d->Touch(location.key);
        return;
    }
    QList<int> sources;
    for (int i = 0; i < fields.size(); ++i) {
        // The new field is last and has no source: with two existing fields the list is 0, 1, -1.
        sources << (i < fields.size() - 1 ? i : -1);
    }
    d->Rebuild(location, fields, sources, d->ReadIndexDefs(location));
}

void Database::DropField(const QString& table, const QString& field) {
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    QList<FieldDef> fields = d->ReadFieldDefs(location);
    const int dropped = FindField(fields, field);
    if (dropped < 0) {
        ThrowFieldNotFound(table, field);
    }
    QList<int> sources;
    for (int i = 0; i < fields.size(); ++i) {
        if (i != dropped) {
            sources << i;
        }
    }
    fields.removeAt(dropped);
    QList<IndexDef> indexes;
    for (const IndexDef& index : d->ReadIndexDefs(location)) {
        // An index that uses the dropped field is removed as a whole; shortening it could make a
        // unique index reject existing rows.
        const bool uses = std::any_of(index.fields.begin(), index.fields.end(), [&](const QString& f) {
            return f.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!uses) {
            indexes << index;
        }
    }
    d->Rebuild(location, fields, sources, indexes);
}

void Database::AlterField(const QString& table, const QString& field, const FieldDef& newDefinition) {
    const TableLocation location = d->LocateAccessible(table);
    d->CheckNotOpen(location, table);
    QList<FieldDef> fields = d->ReadFieldDefs(location);
    const int altered = FindField(fields, field);
    if (altered < 0) {
        ThrowFieldNotFound(table, field);
    }
    // The old name is kept before the definition is overwritten, so that the indexes can follow a
    // renamed field.
    const QString oldName = fields.at(altered).name;
    fields[altered] = newDefinition;
    QList<IndexDef> indexes = d->ReadIndexDefs(location);
    for (IndexDef& index : indexes) {
        for (QString& name : index.fields) {
            if (name.compare(oldName, Qt::CaseInsensitive) == 0) {
                name = newDefinition.name;
            }
        }
    }
    // Catches a new name that another field already has, before any row is copied.
    CheckDefinitions(table, fields, indexes);
    QList<int> sources;
    for (int i = 0; i < fields.size(); ++i) {
        // Each field keeps its position, so the values are only converted to the new type.
        sources << i;
    }
    d->Rebuild(location, fields, sources, indexes);
}

namespace {

// Accepts a table name or the path of a file, with either kind of slash, and returns the bare
// table name. A path must lie in the folder of this database, otherwise a table of the same name
// here would be taken for it.
QString TableOfProtectionTarget(const Database& database, const QString& tableOrFile) {
    QString path = tableOrFile;
    path.replace(u'\\', u'/');
    if (path.contains(u'/')) {
        const QString folder = QFileInfo(path).absolutePath();
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // The canonical path resolves links and is empty when the folder does not exist; the
        // absolute path then serves for the comparison.
        if ((canonical.isEmpty() ? folder : canonical) != database.Folder()) {
            throw EDBEngineError(
                ErrorCode::InvalidValue,
                QStringLiteral("La table %1 n'est pas dans le dossier %2.")
                    .arg(QDir::toNativeSeparators(tableOrFile), QDir::toNativeSeparators(database.Folder())));
        }
    }
    return BareTableName(path);
}

} // namespace

void Database::Protect(const QString& tableOrFile, const QString& password) {
    if (password.isEmpty()) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Le mot de passe ne peut pas être vide."));
    }
    // A file already protected must be unlocked before its password can be replaced. The password
    // belongs to the file, so protecting a table kept in Tables.db covers every table there.
    const TableLocation location = d->LocateAccessible(TableOfProtectionTarget(*this, tableOrFile));
    // A fresh random salt makes the same password give different hashes in two files.
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QString schema = sql::Quote(location.schema);
    const QString protection = sql::Quote(kProtectionTable);
    d->ReleaseStatements();
    d->Atomically([&] {
        d->Exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(schema, protection));
        d->Exec(QStringLiteral("CREATE TABLE %1.%2 (salt BLOB NOT NULL, hash BLOB NOT NULL)")
                    .arg(schema, protection));
        sql::Statement insert(d->db,
                              QStringLiteral("INSERT INTO %1.%2 VALUES (?1, ?2)").arg(schema, protection));
        insert.Bind(1, salt);
        insert.Bind(2, PasswordHash(salt, password));
        insert.Run();
    });
    // Reads the new salt and hash back, so the next access tests the session's passwords against
    // them. The new password is not added to the session here.
    d->LoadProtection(d->files[location.file]);
}

void Database::Unprotect(const QString& tableOrFile) {
    d->ReleaseStatements();
    const TableLocation location = d->LocateAccessible(TableOfProtectionTarget(*this, tableOrFile));
    d->Exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                .arg(sql::Quote(location.schema), sql::Quote(kProtectionTable)));
    d->LoadProtection(d->files[location.file]);
}

bool Database::IsProtected(const QString& tableOrFile) {
    // Uses the look-up without a password check, so the question can be answered for a file that
    // is still locked.
    const TableLocation location = d->LocateOrThrow(TableOfProtectionTarget(*this, tableOrFile));
    return d->files[location.file].isProtected;
}

void Database::Flush() {
    // Outside a transaction each statement is committed as it ends and nothing remains to be
    // written, so only a call inside one is refused.
    if (d->level > 0) {
        throw EDBEngineError(
            ErrorCode::TransactionError,
            QStringLiteral("Les tampons ne peuvent pas être écrits pendant une transaction."));
    }
}

int Database::ExecSQL(const QString& sqlText, const QVariantList& params) {
    d->ReleaseStatements();
    // Attaches the files that the text refers to, which must happen before it is compiled.
    const sql::PreparedText prepared = d->PrepareUserText(sqlText);
    sql::Statement statement(d->Prepare(prepared.text), true);
    statement.BindAll(params);
    statement.Run();
    const bool writes = !sqlite3_stmt_readonly(statement.get());
    if (writes) {
        // The text may write to any table, so all are marked as changed. A statement that only
        // reads returns 0.
        d->TouchAll();
    }
    return writes ? sqlite3_changes(d->db) : 0;
}

Transaction::Transaction(Database& database) : database_(database) {
    database_.StartTransaction();
}

// Undoes the work unless Commit or Rollback was called, so leaving the scope early or by an
// exception does not keep half of it.
Transaction::~Transaction() {
    if (open_) {
        try {
            database_.Rollback();
        } catch (const std::exception& error) {
            // A destructor must not throw: report and leave the transaction to the caller's level.
            qWarning("Annulation de transaction impossible : %s", error.what());
        }
    }
}

void Transaction::Commit() {
    database_.Commit();
    // Cleared only after success: if COMMIT fails, for instance on a lock, the destructor still
    // rolls back.
    open_ = false;
}

void Transaction::Rollback() {
    // Cleared first, so the destructor does not repeat a rollback that failed.
    open_ = false;
    database_.Rollback();
}

} // namespace db
