/*
 * Serves a dataset's rows to a table view, reading cells a block at a time as they are asked for.
 * A refresh, post or deletion is not read at once: it is noted in pending_ and one readRows is
 * queued, which works out how many rows to show and then signals an inserted row, a removed row,
 * changed data or a reset. Cell access goes through blockOf, whose cache each reload drops. While
 * reading_ is set the model ignores the dataset's signals, and a reload asked for during an edit
 * waits until the dataset is browsing again.
 */
#include "DataSetModel.h"

#include "db/Errors.h"

#include <QScopedValueRollback>
#include <exception>

namespace grid {

namespace {

// The current row's mark in the indicator column.
const QString kIndicator = QStringLiteral("\u25BA");

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The old connections go first, so that a late signal of the previous dataset cannot reach a model
// that already shows the new one.
void DataSetModel::SetDataSet(db::DataSet* dataSet) {
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataSet_ = dataSet;
    clear();
    if (!dataSet)
        return;
    connections_ << connect(dataSet, &db::DataSet::opened, this, &DataSetModel::onRefreshed)
                 << connect(dataSet, &db::DataSet::refreshed, this, &DataSetModel::onRefreshed)
                 << connect(dataSet, &db::DataSet::closed, this, &DataSetModel::clear)
                 << connect(dataSet, &db::DataSet::recordMoved, this, &DataSetModel::onRecordMoved)
                 << connect(dataSet, &db::DataSet::recordChanged, this, &DataSetModel::onRecordChanged)
                 << connect(dataSet, &db::DataSet::stateChanged, this, &DataSetModel::onStateChanged);
    // A dataset that is already open will not send opened for this connection, so its first read
    // is queued here.
    if (dataSet->Active())
        onRefreshed();
}

void DataSetModel::SetColumnTitle(int column, const QString& title) {
    columns_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::AddColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment) {
    const int column = int(columns_.size());
    beginInsertColumns({}, column, column);
    columns_.append({fieldName, title, alignment, false, {}});
    // Each cached row holds one value per model column, so blocks read before the insertion are
    // too short for the new column.
    blocks_.clear();
    endInsertColumns();
    if (rowCount_ > 0) {
        // The rows did not change, so the read must not take this for a post or a deletion. The
        // reload also rebuilds fields_ and places_, without which the new column has no values.
        resetWanted_ = true;
        scheduleReload();
    }
    return column;
}

int DataSetModel::AddPictureColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment,
                                   const QHash<int, QString>& pictureTexts) {
    const int column = AddColumn(fieldName, title, alignment);
    columns_[column].picture = true;
    columns_[column].pictureTexts = pictureTexts;
    return column;
}

void DataSetModel::SetPictures(const QList<QIcon>& pictures) {
    pictures_ = pictures;
    // The cached values stay valid because only the icons changed, so just the decoration is
    // signalled and nothing is read again.
    if (rowCount_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount_ - 1, int(columns_.size()) - 1), {Qt::DecorationRole});
}

bool DataSetModel::browsing() const {
    return dataSet_ && dataSet_->State() == db::DataSetState::Browse;
}

void DataSetModel::scheduleReload() {
    // Signals raised by the model's own read would otherwise queue another read, and so on without
    // end.
    if (reading_)
        return;
    if (!browsing()) {
        // Remembers the request for onStateChanged, which calls back here once the dataset is
        // browsing. A closed dataset leaves nothing to remember.
        reloadWanted_ = dataSet_ && dataSet_->Active();
        return;
    }
    // Several signals in one handler share one queued read.
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct Reload() or a clear() made since the call was queued has reset the flag,
            // and this call then has nothing left to do.
            if (!reloadScheduled_)
                return;
            try {
                // An exception must not escape into the event loop, so a failure leaves as
                // loadFailed. Reload() calls readRows directly and lets the error pass to its
                // caller.
                readRows(false);
            } catch (const std::exception& e) {
                const auto* error = dynamic_cast<const base::Exception*>(&e);
                emit loadFailed(error ? error->message() : QString::fromLocal8Bit(e.what()));
            }
        },
        Qt::QueuedConnection);
}

void DataSetModel::onRefreshed() {
    if (reading_)
        return;
    // A post or a deletion refreshes too: whether its rows can be signalled is known at the read.
    if (!pending_.edit)
        pending_.removal = true;
    scheduleReload();
}

void DataSetModel::Reload() {
    readRows(true);
}

void DataSetModel::readRows(bool reset) {
    reloadScheduled_ = false;
    reloadWanted_ = false;
    if (!dataSet_ || !dataSet_->Active()) {
        clear();
        return;
    }
    if (!browsing()) {
        reloadWanted_ = true; // read once the edit ends
        return;
    }
    Extent extent;
    int current = -1;
    bool removed = false;
    // Stays set until the function returns, so it also covers the signals emitted at the end: a
    // slot that moves the dataset from there does not start another read.
    const QScopedValueRollback<bool> reading(reading_, true);
    try {
        // The columns whose field exists, and where each one goes in a row.
        fields_.clear();
        places_.clear();
        for (int column = 0; column < int(columns_.size()); ++column) {
            if (db::Field* field = dataSet_->FindField(columns_[column].fieldName)) {
                fields_ << field;
                places_.push_back(column);
            }
        }
        current = dataSet_->CurrentRow();
        // Whether the record the current row showed went away (a deletion).
        if (!pending_.edit && pending_.removal && currentRow_ >= 0) {
            // The deletion can only be proved while the old block is still cached. Row 70, for
            // example, is place 6 of block 1 (70 / 64 and 70 % 64). Without its block, removed
            // stays false and the rows are not signalled as a deletion.
            const auto found = blocks_.find(currentRow_ / kBlockRows);
            if (found != blocks_.end()) {
                const std::size_t place = std::size_t(currentRow_ % kBlockRows);
                removed = place < found->second.bookmarks.size() &&
                          !dataSet_->BookmarkValid(found->second.bookmarks[place]);
            }
        }
        extent = extentAfter(current, removed);
    } catch (...) {
        // The model is emptied before the error passes on, so that the view does not keep rows
        // that no longer match the dataset.
        beginResetModel();
        blocks_.clear();
        rowCount_ = 0;
        complete_ = false;
        currentRow_ = -1;
        endResetModel();
        emit currentRowChanged(-1);
        throw;
    }
    // Lets reportReadError report again: one message is sent between two successful reads.
    readFailed_ = false;
    // Must run before pending_ is cleared and currentRow_ is replaced, as it compares the new
    // extent with both. A wanted reset only skips this step; matching rows below are still
    // signalled as changed data, which keeps the view's selection.
    const bool changed = !reset && !resetWanted_ && applyChange(extent, current, removed);
    pending_ = {};
    resetWanted_ = false;
    if (!changed && extent.count == rowCount_ && extent.count > 0 && heldRowsMatch(rowCount_, 0)) {
        // The same records in the rows read so far: their values may have changed, not the rows.
        blocks_.clear();
        complete_ = extent.complete;
        if (!columns_.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount_ - 1, int(columns_.size()) - 1));
    } else if (!changed) {
        beginResetModel();
        blocks_.clear();
        rowCount_ = extent.count;
        complete_ = extent.complete;
        currentRow_ = -1;
        endResetModel();
    }
    // After a reset or a removal of the current row this is -1, so no header signal names a row
    // that is gone.
    const int previous = currentRow_;
    currentRow_ = current;
    if (previous >= 0 && previous < rowCount_ && previous != current)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (changed && current >= 0)
        emit headerDataChanged(Qt::Vertical, current, current);
    // Sent even when the number is the same, since another record may now be at that row.
    emit currentRowChanged(current);
}

// Every row when the model showed every row; else as many as before (one more after an insert,
// one fewer after the current record's deletion; a block of rows, enough to fill a view, for a new
// model) and up to the current row, or every row when fewer exist.
DataSetModel::Extent DataSetModel::extentAfter(int current, bool removed) {
    if (!complete_) {
        // With 576 rows shown, an insert asks for 577 and a deletion for 575; a model without rows
        // starts with 64.
        int count = rowCount_ == 0 ? kBlockRows : rowCount_;
        if (pending_.edit && pending_.editedRow < 0)
            ++count;
        else if (removed)
            --count;
        if (current >= count) {
            // The current record lies beyond the rows shown (reached from the end, found).
            return {current + 1, !dataSet_->RowExists(current + 1)};
        }
        // One probe of the last wanted row avoids counting the dataset. If exactly 64 rows exist
        // the result is still marked incomplete; the next fetchMore finds no row 64 and completes
        // it.
        if (count > 0 && dataSet_->RowExists(count - 1))
            return {count, false};
    }
    return {dataSet_->RecordCount(), true};
}

// Only cached rows are compared, so an empty cache matches. For a removal at row 10 (shift -1),
// row 10 is skipped, row 9 must still be at 9 and the old row 11 at 10; for an insert at 10 (shift
// 1), the old row 10 must be at 11.
bool DataSetModel::heldRowsMatch(int at, int shift) const {
    for (const auto& [number, block] : blocks_) {
        for (std::size_t k = 0; k < block.bookmarks.size(); ++k) {
            const int held = number * kBlockRows + int(k);
            if (shift < 0 && held == at)
                continue;
            const int row = held < at ? held : held + shift;
            if (row < 0 || !dataSet_->RowExists(row) || dataSet_->BookmarkAt(row) != block.bookmarks[k])
                return false;
        }
    }
    return true;
}

// Signals the rows that a post or a deletion changed; false when the rows changed otherwise.
bool DataSetModel::applyChange(const Extent& extent, int current, bool removed) {
    // The view may move its own current row while rows are inserted or removed; ChangingRows()
    // tells it not to pass that move to the dataset.
    const QScopedValueRollback<bool> changing(changingRows_, true);
    const int old = rowCount_;
    const int count = extent.count;
    const PendingChange change = pending_;
    if (!change.edit && !change.removal)
        return false;
    // A count that is not every row does not show by itself that the other rows stayed.
    const auto shiftedOnly = [&](int at, int shift) { return extent.complete || heldRowsMatch(at, shift); };
    if (change.edit && change.editedRow < 0 && count == old + 1 && current >= 0 && shiftedOnly(current, 1)) {
        // Dropped only after shiftedOnly has compared the held bookmarks, and before the signals,
        // during which the view may ask for cells at their new rows.
        blocks_.clear();
        beginInsertRows({}, current, current);
        rowCount_ = count;
        endInsertRows();
    } else if (change.edit && change.editedRow >= 0 && change.editedRow < old && count == old - 1) {
        // The edited record left the rows, as when it no longer fits a filter. This count can only
        // come from RecordCount, so the extent is complete and needs no check of the held rows.
        blocks_.clear();
        beginRemoveRows({}, change.editedRow, change.editedRow);
        rowCount_ = count;
        endRemoveRows();
    } else if (change.edit && count == old) {
        blocks_.clear();
    } else if (!change.edit && count == old - 1 && removed && shiftedOnly(currentRow_, -1)) {
        blocks_.clear();
        beginRemoveRows({}, currentRow_, currentRow_);
        rowCount_ = count;
        // The row it named is gone; readRows sets the new current row afterwards.
        currentRow_ = -1;
        endRemoveRows();
    } else {
        return false;
    }
    complete_ = extent.complete;
    // The rows between may have moved (a changed key): the shown ones are read again.
    if (rowCount_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount_ - 1, int(columns_.size()) - 1));
    return true;
}

void DataSetModel::growTo(int count, bool complete) {
    const QScopedValueRollback<bool> changing(changingRows_, true);
    // The model never shrinks here: a smaller or equal count only updates complete_. Growing from
    // 64 to 576 inserts rows 64 to 575.
    if (count > rowCount_) {
        beginInsertRows({}, rowCount_, count - 1);
        rowCount_ = count;
        endInsertRows();
    }
    complete_ = complete;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_ && rowCount_ > 0 && dataSet_ && dataSet_->Active() && !reading_;
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        // Asks for rows without fields, just to learn how many exist. With 64 rows shown and 300
        // left, 300 come back, fewer than the 512 asked for, so the model ends complete at 364. A
        // full 512 leaves it incomplete until the next fetch.
        const int more =
            dataSet_->RowExists(rowCount_) ? int(dataSet_->RowsValues(rowCount_, kFetchRows, {}).size()) : 0;
        growTo(rowCount_ + more, more < kFetchRows);
    } catch (const std::exception& e) {
        reportReadError(e);
    }
}

void DataSetModel::reportReadError(const std::exception& e) const {
    // Painting cannot fail: the cells stay empty and the error is reported once.
    if (readFailed_)
        return;
    readFailed_ = true;
    const auto* error = dynamic_cast<const base::Exception*>(&e);
    const QString message = error ? error->message() : QString::fromLocal8Bit(e.what());
    auto* self = const_cast<DataSetModel*>(this);
    // Queued because the caller may be in the middle of painting, where a message box or a reset
    // of the model would re-enter the view.
    QMetaObject::invokeMethod(
        self, [self, message] { emit self->loadFailed(message); }, Qt::QueuedConnection);
}

// The returned pointer holds only until the cache is next cleared, which another call for a
// different row can do, so callers use it at once.
const DataSetModel::Block* DataSetModel::blockOf(int row) const {
    if (row < 0 || row >= rowCount_ || !dataSet_ || !dataSet_->Active())
        return nullptr;
    const int number = row / kBlockRows;
    auto found = blocks_.find(number);
    if (found != blocks_.end())
        return &found->second;
    // A full cache, 64 blocks or 4096 rows, is dropped whole; the visible rows are then read again
    // on demand.
    if (blocks_.size() >= kMaxBlocks)
        blocks_.clear();
    try {
        const std::vector<db::DataSet::RowRead> rows =
            dataSet_->RowsValues(number * kBlockRows, kBlockRows, fields_);
        Block block;
        for (const db::DataSet::RowRead& read : rows) {
            block.bookmarks.push_back(read.bookmark);
            std::vector<QVariant> values(columns_.size());
            // The values come in the order of fields_. If the second of three columns has no
            // field, places_ is {0, 2} and the value of column 1 stays invalid, which shows as an
            // empty cell.
            for (std::size_t k = 0; k < places_.size(); ++k)
                values[std::size_t(places_[k])] = read.values.at(int(k));
            block.values.push_back(std::move(values));
        }
        if (row - number * kBlockRows >= int(block.bookmarks.size()))
            return nullptr; // fewer rows than counted: a reload follows
        return &blocks_.emplace(number, std::move(block)).first->second;
    } catch (const std::exception& e) {
        reportReadError(e);
        return nullptr;
    }
}

db::Bookmark DataSetModel::bookmarkAt(int row) const {
    const Block* block = blockOf(row);
    return block ? block->bookmarks.at(std::size_t(row % kBlockRows)) : db::NoBookmark;
}

void DataSetModel::clear() {
    // Cancels a queued read: its call still arrives but finds the flag down.
    reloadScheduled_ = false;
    pending_ = {};
    resetWanted_ = false;
    beginResetModel();
    blocks_.clear();
    rowCount_ = 0;
    complete_ = false;
    currentRow_ = -1;
    endResetModel();
    emit currentRowChanged(-1);
}

void DataSetModel::setCurrentRow(int row) {
    if (row == currentRow_)
        return;
    const int previous = currentRow_;
    currentRow_ = row;
    if (previous >= 0)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

void DataSetModel::onRecordMoved() {
    // A queued reload will set the current row itself, and during an edit the rows are left alone.
    if (reading_ || reloadScheduled_ || !browsing())
        return;
    const int row = dataSet_->CurrentRow();
    // Rows not read yet (an incomplete model shows some), another count, or no row any more.
    if (complete_ ? dataSet_->RecordCount() != rowCount_ : rowCount_ == 0 || row < 0) {
        resetWanted_ = true;
        scheduleReload();
        return;
    }
    // With 64 rows shown and the cursor at row 80, the model grows to 81 rows and is complete if
    // row 81 does not exist.
    if (!complete_ && row >= rowCount_)
        growTo(row + 1, !dataSet_->RowExists(row + 1));
    if (row < 0 && rowCount_ == 0)
        setCurrentRow(-1);
    else if (row >= 0 && row < rowCount_ && bookmarkAt(row) == dataSet_->GetBookmark())
        setCurrentRow(row);
    else {
        // The row number fits but holds another record than the cached one, as after a new filter
        // with the same count.
        resetWanted_ = true;
        scheduleReload();
    }
}

void DataSetModel::onRecordChanged() {
    if (!reading_ && browsing())
        scheduleReload();
}

void DataSetModel::onStateChanged() {
    if (!dataSet_)
        return;
    const db::DataSetState state = dataSet_->State();
    // Notes the row before the edit can move or drop it. The note lasts until the next read, so
    // the refresh after a post is not mistaken for a deletion.
    if (state == db::DataSetState::Edit || state == db::DataSetState::Insert) {
        pending_.edit = true;
        pending_.editedRow = state == db::DataSetState::Insert ? -1 : currentRow_;
    }
    if (reloadWanted_ && browsing())
        scheduleReload();
}

void DataSetModel::MoveToRow(int row) {
    if (!dataSet_ || row < 0 || row >= rowCount_)
        return;
    const db::Bookmark bookmark = bookmarkAt(row);
    if (bookmark == db::NoBookmark)
        return;
    // Skips a needless move. While editing, the call goes on even for the current row, so that the
    // move posts the edit.
    if (row == currentRow_ && browsing() && dataSet_->GetBookmark() == bookmark)
        return;
    try {
        dataSet_->GotoBookmark(bookmark);
    } catch (const db::EDBEngineError& error) {
        // The record went away since the rows were read: show the rows as they are now.
        if (error.ErrorCode() != db::ErrorCode::NoRecord)
            throw;
        resetWanted_ = true;
        scheduleReload();
    }
}

QVariant DataSetModel::cellValue(int row, int column) const {
    if (column < 0 || column >= int(columns_.size()))
        return {};
    const Block* block = blockOf(row);
    if (!block)
        return {};
    return block->values.at(std::size_t(row % kBlockRows)).at(std::size_t(column));
}

// Gives -1 for a column without pictures, a Null, an unreadable row or a value that is not a whole
// number. A negative value is returned as it is, so CellPicture checks both bounds.
int DataSetModel::pictureIndex(int row, int column) const {
    if (column < 0 || column >= int(columns_.size()) || !columns_[column].picture)
        return -1;
    const QVariant value = cellValue(row, column);
    bool number = false;
    const int picture = value.toInt(&number);
    return value.isValid() && number ? picture : -1;
}

QIcon DataSetModel::CellPicture(int row, int column) const {
    const int picture = pictureIndex(row, column);
    return picture >= 0 && picture < pictures_.size() ? pictures_.at(picture) : QIcon();
}

QString DataSetModel::CellText(int row, int column) const {
    if (column >= 0 && column < int(columns_.size()) && columns_[column].picture)
        return columns_[column].pictureTexts.value(pictureIndex(row, column));
    const QVariant value = cellValue(row, column);
    // Also covers a column out of range, for which cellValue gives an invalid value, so the index
    // used below exists.
    if (!value.isValid())
        return {};
    const db::Field* field = dataSet_ ? dataSet_->FindField(columns_[column].fieldName) : nullptr;
    if (!field)
        return value.toString();
    return db::Conversion::ToDisplayText(value, field->DataType(), field->DisplayFormat());
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const bool picture = columns_.at(index.column()).picture;
    switch (role) {
    case Qt::DisplayRole:
        return picture ? QVariant() : QVariant(CellText(index.row(), index.column()));
    case Qt::DecorationRole:
        return picture ? QVariant(CellPicture(index.row(), index.column())) : QVariant();
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // A picture column has no display text; its text is offered as tooltip and accessible text
        // instead.
        return picture ? QVariant(CellText(index.row(), index.column())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < int(columns_.size()) ? columns_.at(section).title : QString();
    // The mark depends on currentRow_ alone, so whoever changes that row must signal the vertical
    // header for the old and the new row, as setCurrentRow does.
    return section == currentRow_ ? kIndicator : QString();
}

} // namespace grid
