/*
 * Resolves the names a template uses to dataset fields and reads values by row number. fieldOf
 * turns an alias or a field name into the field's own name, which value then takes; the two kinds
 * of dataset differ in where their rows come from.
 */
#include "Data.h"

#include "db/DataSet.h"

namespace report {

// The result has the spelling of the alias entry, not that of the reference; MemoryDataset::value
// depends on it, as it looks the field up with regard to case.
QString Dataset::fieldOf(const QString& reference) const {
    for (const QString& entry : aliases_) {
        const int eq = entry.indexOf(u'=');
        if (eq < 0)
            continue;
        QString field = entry.left(eq);
        if (field.startsWith(u'-'))
            field.remove(0, 1);
        if (entry.mid(eq + 1).compare(reference, Qt::CaseInsensitive) == 0 ||
            field.compare(reference, Qt::CaseInsensitive) == 0)
            return field;
    }
    return {};
}

MemoryDataset::MemoryDataset(const QString& name, const QStringList& fields, const QStringList& aliases)
    : Dataset(name,
              [&] {
                  // Each field also gets an entry under its own name, so it resolves without an
                  // alias.
                  QStringList all = aliases;
                  for (const QString& field : fields)
                      all << field + u'=' + field;
                  return all;
              }()),
      fields_(fields) {}

void MemoryDataset::append(const QVariantList& row) {
    rows_.push_back(row);
}

QVariant MemoryDataset::value(int row, const QString& field) const {
    const int column = fields_.indexOf(field);
    if (column < 0 || row < 0 || row >= rowCount())
        return {};
    return rows_[row].value(column);
}

DataSetDataset::DataSetDataset(const QString& name, db::DataSet& data, const QStringList& aliases)
    : Dataset(name, aliases), data_(data) {}

int DataSetDataset::rowCount() const {
    return data_.Active() ? data_.RecordCount() : 0;
}

QVariant DataSetDataset::value(int row, const QString& field) const {
    db::Field* f = data_.FindField(field);
    if (!f)
        return {};
    return data_.RowValues(row, {f}).value(0);
}

const Dataset* Sources::find(const QString& name) const {
    for (const Dataset* d : datasets)
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

} // namespace report
