#pragma once

// Filter expressions as the code writes them, turned into an SQL condition (internal).

#include "db/Structure.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace db::sql {

struct FilterCondition {
    QString where;       // SQL with "?" placeholders, in the order of `params`
    QVariantList params; // bound values (literals converted to the type of their field)
    QSet<int> columns;   // indexes into the fields of the columns the condition reads
};

// Field names, = <> != < > <= >=, IS [NOT] NULL, and/or/not, parentheses, 'quoted' strings ('' is
// a quote), numbers and NULL. A string that ends with '*' compared with = or <> means "starts
// with". upper(Field) compares the field in upper case (the literal is written in upper case). A field
// compared with '' with = or <> treats Null as empty, and <> keeps Null fields. Throws EDBEngineError
// (InvalidValue, FieldNotFound) on a malformed expression.
FilterCondition TranslateFilter(const QString& expression, const QList<FieldDef>& fields);

} // namespace db::sql
