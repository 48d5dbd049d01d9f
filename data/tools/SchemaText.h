#pragma once

#include "db/Structure.h"

#include <QList>
#include <QString>

namespace datagen {

// One table of a schema text: its name as written, its fields in order and its indexes.
struct TableLayout {
    QString name;
    QList<db::FieldDef> fields;
    QList<db::IndexDef> indexes;
};

// Reads a schema text (see data/tables/dossier.schema for the notation). Throws std::runtime_error
// naming the file and line of the first fault.
QList<TableLayout> ReadSchema(const QString& path);

// The layout of a table, by name without regard to case or a ".db" extension; throws when missing.
const TableLayout& FindLayout(const QList<TableLayout>& layouts, const QString& name);

} // namespace datagen
