#pragma once

#include "db/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

namespace grid {

// One column of a grid: the field it shows, its title and the alignment of its cells.
struct Column {
    QString fieldName;
    QString title;
    Qt::Alignment alignment;
};

// The rows of a dataset as a table model, in cursor order, one model column per grid column.
//
// The model keeps a copy of the shown values, read row by row without moving the cursor (the
// current record stays, no AfterScroll runs; OnCalcFields computes the calculated columns of each
// row). The copy is read again, once the current handler has returned, after the dataset opens, is
// refreshed, posts or deletes, and when a move shows that the rows changed (a new filter); never
// while a record is being edited. Reload() reads it at once.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return dataSet_; }

    // Adds a column; returns its index.
    int AddColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment);
    int ColumnCount() const { return int(columns_.size()); }
    const Column& ColumnAt(int column) const { return columns_.at(column); }

    void Reload();
    // The row of the dataset's current record; -1 when there is none.
    int CurrentRow() const { return currentRow_; }
    // Makes the record of the row the dataset's current record (a pending edit is posted first, as
    // for any move; errors pass to the caller).
    void MoveToRow(int row);

    // The text of a cell as the grid shows it: empty for Null, a number by its field's display
    // format, a date as dd/MM/yyyy.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The dataset's current record is now at this row (-1: none).
    void currentRowChanged(int row);
    // Reading the rows after a change of the dataset failed (the rows are then empty).
    void loadFailed(const QString& message);

private:
    struct Row {
        db::Bookmark bookmark;
        std::vector<QVariant> values;
    };

    void scheduleReload();
    void readRows();
    void onRecordMoved();
    void onRecordChanged();
    void onStateChanged();
    void clear();
    void setCurrentRow(int row);
    bool browsing() const;

    QPointer<db::DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QList<Column> columns_;
    std::vector<Row> rows_;
    int currentRow_ = -1;
    bool reading_ = false;
    bool reloadScheduled_ = false;
    bool reloadWanted_ = false; // asked while editing: read once the edit ends
};

} // namespace grid
