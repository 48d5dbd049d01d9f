#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {
class DataSet;
}

namespace report {

// A named dataset that a template reads: its rows and fields, each field with an alias (the name a
// template uses). An alias entry beginning with "-" hides the field from a designer but still
// resolves. Rows are read by number; the engine never opens nor closes the data.
class Dataset {
public:
    virtual ~Dataset() = default;
    const QString& name() const { return name_; }
    // "field=Alias" lines, in order.
    const QStringList& aliases() const { return aliases_; }
    // The field named by an alias or by its own name (without regard to case); empty when none.
    QString fieldOf(const QString& reference) const;

    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;

protected:
    Dataset(const QString& name, const QStringList& aliases) : name_(name), aliases_(aliases) {}

private:
    QString name_;
    QStringList aliases_;
};

// Rows kept in memory (tests, summaries built by a module).
class MemoryDataset : public Dataset {
public:
    MemoryDataset(const QString& name, const QStringList& fields, const QStringList& aliases = {});
    void append(const QVariantList& row);
    void clear() { rows_.clear(); }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QVariant value(int row, const QString& field) const override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// The rows of an open dataset of the dataset layer, read without moving its cursor (calculated
// fields included).
class DataSetDataset : public Dataset {
public:
    DataSetDataset(const QString& name, db::DataSet& data, const QStringList& aliases);
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;

private:
    db::DataSet& data_;
};

// What a report is filled from: its datasets by name and its typed variables (a text, a number, a
// date) by name.
struct Sources {
    QList<const Dataset*> datasets;
    QMap<QString, QVariant> variables;
    const Dataset* find(const QString& name) const;
};

} // namespace report
