#pragma once

// Reading of SQL text as the code writes it (internal to the dataset layer).

#include <QString>
#include <QStringList>

#include <functional>

namespace db::sql {

struct PreparedText {
    QString text;            // ":Name" replaced by "?N", table names without a ".db" extension
    QStringList paramNames;  // the names of ?1, ?2 ... in order (each name once)
    QStringList identifiers; // every bare or quoted identifier, as written
};

// Reads `sql` outside its string literals and comments: each ":Name" becomes "?N" (the same name
// the same N), and `Name.db` / "Name.db" loses its extension unless `isSchema(Name)` says that
// Name is a schema of the connection.
PreparedText PrepareText(const QString& sql, const std::function<bool(const QString&)>& isSchema);

} // namespace db::sql
