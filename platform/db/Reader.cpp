/*
 * Prepares one read-only statement, binds its values once and steps through the rows, leaving each
 * value in SQLite until it is asked for. Next has to return true before a column is read, and the
 * accessors read the row it stopped on.
 */
#include "db/Reader.h"

#include "db/DatabaseImpl.h"
#include "db/Field.h"

namespace db {

struct Reader::Impl {
    explicit Impl(sqlite3_stmt* prepared) : statement(prepared, true) {}
    sql::Statement statement;
};

Reader::Reader(Database& database, const QString& sqlText, const QVariantList& params) {
    Database::Impl& impl = database.impl();
    const sql::PreparedText prepared = impl.PrepareUserText(sqlText);
    d = std::make_unique<Impl>(impl.Prepare(prepared.text));
    // Preparing runs nothing, so a statement that writes is refused here before its first step.
    if (!sqlite3_stmt_readonly(d->statement.get())) {
        throw EDBEngineError(ErrorCode::SqlError,
                             QStringLiteral("Une lecture ne peut modifier les tables : %1").arg(sqlText));
    }
    d->statement.BindAll(params);
}

Reader::~Reader() = default;

bool Reader::Next() {
    return d->statement.Step();
}

bool Reader::IsNull(int column) const {
    return d->statement.IsNull(column);
}

double Reader::AsFloat(int column) const {
    sqlite3_stmt* statement = d->statement.get();
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
        return sqlite3_column_double(statement, column);
    default: // Null, or text converted as a field converts it (EConvertError when not a number)
        return Conversion::ToFloat(d->statement.Value(column));
    }
}

int Reader::AsInteger(int column) const {
    sqlite3_stmt* statement = d->statement.get();
    // Only a stored integer is read directly; a real number, text or Null goes through the
    // conversion, then is cut to int.
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
        return sqlite3_column_int(statement, column);
    }
    return static_cast<int>(Conversion::ToLargeInt(d->statement.Value(column)));
}

QString Reader::AsString(int column) const {
    return d->statement.Text(column);
}

QByteArrayView Reader::Utf8(int column) const {
    sqlite3_stmt* statement = d->statement.get();
    // The text is fetched before its length, because fetching may convert the value to UTF-8 and
    // so change the number of bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return {text, sqlite3_column_bytes(statement, column)};
}

} // namespace db
