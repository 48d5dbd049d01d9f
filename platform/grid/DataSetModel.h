#pragma once

#include "db/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <exception>
#include <unordered_map>
#include <vector>

namespace grid {

// One column of a grid: the field it shows, its title and the alignment of its cells. A picture
// column shows, in place of its integer value, the picture of that index in the model's pictures,
// with the text given for that index as the cell's accessible text (none: no picture, no text).
struct Column {
    QString fieldName;
    QString title;
    Qt::Alignment alignment;
    bool picture = false;
    QHash<int, QString> pictureTexts;
};

// The rows of a dataset as a table model, in cursor order, one model column per grid column.
//
// The model shows the first rows of its dataset (a block) and more as the view fetches them
// (canFetchMore, fetchMore) or as the current record moves past them; it counts the rows only when it showed
// them all or the cursor cannot tell otherwise. It reads the shown fields of the rows asked for (the rows
// painted), a block at a time, without moving the cursor (the current record stays, no AfterScroll runs;
// OnCalcFields computes the calculated columns of each row); it keeps a bounded number of blocks. The rows
// are read again, once the current handler has returned, after the dataset opens, is refreshed, posts or
// deletes, and when a move shows that the rows changed (a new filter); never while a record is being edited.
// After a post or a deletion the model signals the rows that changed (dataChanged, rows inserted or removed);
// after any other change, and Reload(), it signals dataChanged when the count and the records of the rows
// read so far are the same, else resets.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return dataSet_; }

    // Adds a column; returns its index.
    int AddColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment);
    // Adds a picture column (see Column): the field's value picks the picture and its text.
    int AddPictureColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment,
                         const QHash<int, QString>& pictureTexts);
    // The pictures of the picture columns, by index.
    void SetPictures(const QList<QIcon>& pictures);
    int ColumnCount() const { return int(columns_.size()); }
    const Column& ColumnAt(int column) const { return columns_.at(column); }
    void SetColumnTitle(int column, const QString& title);

    void Reload();
    // The row of the dataset's current record; -1 when there is none.
    int CurrentRow() const { return currentRow_; }
    // True while rows are being inserted or removed: the view's own moves of its current row then
    // follow the rows and must not move the dataset.
    bool ChangingRows() const { return changingRows_; }
    // Makes the record of the row the dataset's current record (a pending edit is posted first, as
    // for any move; errors pass to the caller).
    void MoveToRow(int row);

    // The text of a cell as the grid shows it: empty for Null, a number by its field's display
    // format, a date as dd/MM/yyyy; for a picture column the accessible text of its picture.
    QString CellText(int row, int column) const;
    // The picture a cell shows; a null icon for none (and for any column but a picture column).
    QIcon CellPicture(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The dataset's current record is now at this row (-1: none).
    void currentRowChanged(int row);
    // Reading the rows after a change of the dataset failed (the rows are then empty).
    void loadFailed(const QString& message);

private:
    static constexpr int kBlockRows = 64;
    static constexpr int kFetchRows = 512; // rows added to the model at a time
    static constexpr std::size_t kMaxBlocks = 64;
    struct Block {
        std::vector<db::Bookmark> bookmarks;
        std::vector<std::vector<QVariant>> values; // one per model column
    };
    // The change that a post or a deletion made, known from the rows before it.
    struct PendingChange {
        bool edit = false;    // a record was edited or inserted...
        int editedRow = -1;   // ...at this row (-1: inserted)
        bool removal = false; // the current record may have been deleted
    };

    // What the rows are after a change: how many the model shows and whether that is every row.
    struct Extent {
        int count = 0;
        bool complete = false;
    };

    void scheduleReload();
    void readRows(bool reset);
    Extent extentAfter(int current, bool removed);
    bool applyChange(const Extent& extent, int current, bool removed);
    // Whether every row read so far holds the record it held, the rows from `at` on `shift` rows
    // further (the row at `at` itself skipped when rows were removed).
    bool heldRowsMatch(int at, int shift) const;
    // Adds rows at the end, up to `count` rows.
    void growTo(int count, bool complete);
    void reportReadError(const std::exception& error) const;
    // The block of a row, read when needed; nullptr when the row cannot be read.
    const Block* blockOf(int row) const;
    db::Bookmark bookmarkAt(int row) const;
    // The value a cell holds; invalid when its row cannot be read.
    QVariant cellValue(int row, int column) const;
    // The picture index of a picture column's cell; -1 for none.
    int pictureIndex(int row, int column) const;
    void onRecordMoved();
    void onRecordChanged();
    void onStateChanged();
    void onRefreshed();
    void clear();
    void setCurrentRow(int row);
    bool browsing() const;

    QPointer<db::DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QList<Column> columns_;
    QList<QIcon> pictures_;
    int rowCount_ = 0;
    bool complete_ = false;    // rowCount_ is every row of the dataset
    QList<db::Field*> fields_; // the shown fields that exist...
    std::vector<int> places_;  // ...and their model columns
    mutable std::unordered_map<int, Block> blocks_;
    mutable bool readFailed_ = false;
    int currentRow_ = -1;
    PendingChange pending_;
    bool reading_ = false;
    bool changingRows_ = false;
    bool reloadScheduled_ = false;
    bool resetWanted_ = false;
    bool reloadWanted_ = false; // asked while editing: read once the edit ends
};

} // namespace grid
