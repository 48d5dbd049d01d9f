#pragma once

// SQLite helpers shared by the units of the dataset layer (not part of its interface).

#include "db/Errors.h"
#include "db/Structure.h"

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace db::sql {

// Registers upper(), lower(), like() and the collations FRENCH and FRENCH_NOCASE.
void RegisterTextRules(sqlite3* db);

// "name" with inner quotes doubled.
QString Quote(const QString& identifier);

bool IsTextType(FieldType type);
// The declared column type that stores a field (its SQLite affinity follows from it).
QString DeclaredType(const FieldDef& field);
// The field type and size that a declared type gives (also for tables made by plain SQL).
FieldType TypeOfDeclared(const QString& declared, int* size);

// Throws the EDBEngineError that an SQLite result code stands for.
[[noreturn]] void Throw(sqlite3* db, int rc, const QString& context = QString());
void Check(sqlite3* db, int rc, const QString& context = QString());

// Binds a value: Null, text, integer, double, bool (0/1), QDate/QTime/QDateTime as ISO text, blob.
void Bind(sqlite3_stmt* stmt, int index, const QVariant& value);
// Reads a column as a field of that type holds it (Unknown: by the stored value's own type).
QVariant Column(sqlite3_stmt* stmt, int index, FieldType type);
QString ColumnText(sqlite3_stmt* stmt, int index);
// The value as SQLite stores it (what Bind writes): dates as ISO text, booleans as 0/1.
QVariant StorageValue(const QVariant& value);
// Compares two stored values as SQLite orders them (Null, numbers, text, blobs); text by the
// collation: "FRENCH_NOCASE", "FRENCH", or "" for binary.
int CompareStored(const QVariant& a, const QVariant& b, const QString& collation);

// A prepared statement used once (finalized) or taken from a cache (reset and unbound on leaving).
class Statement {
public:
    Statement(sqlite3* db, const QString& sql); // prepares; owns the statement
    // A statement prepared elsewhere: finalized on leaving when owned, else reset for reuse.
    explicit Statement(sqlite3_stmt* stmt, bool owned = false) : stmt_(stmt), owned_(owned) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void Bind(int index, const QVariant& value) { sql::Bind(stmt_, index, value); }
    void BindAll(const QVariantList& values);
    bool Step(); // true when a row is there; throws on error
    void Run();  // steps to the end
    int ColumnCount() const { return sqlite3_column_count(stmt_); }
    bool IsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
    qint64 Int64(int index) const { return sqlite3_column_int64(stmt_, index); }
    QString Text(int index) const { return ColumnText(stmt_, index); }
    QVariant Value(int index, FieldType type = FieldType::Unknown) const {
        return Column(stmt_, index, type);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool owned_ = true;
};

} // namespace db::sql
