#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include <memory>

namespace db {

class Database;

// A read-only SQL statement stepped row by row, without a copy of the rows: for a routine that
// computes over many rows of a table and needs no cursor. Tables are named as the code writes them
// ("Ecri", "Ecri.DB"); the "?" parameters are bound in order (QDate as ISO text), never spliced.
// EDBEngineError (SqlError) for a statement that writes.
class Reader {
public:
    Reader(Database& database, const QString& sql, const QVariantList& params = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Next(); // moves to the next row; false after the last
    bool IsNull(int column) const;
    // 0 for Null; stored text is converted as a field converts it (EConvertError when not a number).
    double AsFloat(int column) const;
    int AsInteger(int column) const;
    QString AsString(int column) const;
    // The stored text as UTF-8 bytes, without a copy (valid until the next call on this row).
    QByteArrayView Utf8(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
