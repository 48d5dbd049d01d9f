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

void DataSetModel::SetDataSet(db::DataSet* dataSet) {
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataSet_ = dataSet;
    clear();
    if (!dataSet)
        return;
    connections_ << connect(dataSet, &db::DataSet::opened, this, &DataSetModel::scheduleReload)
                 << connect(dataSet, &db::DataSet::refreshed, this, &DataSetModel::scheduleReload)
                 << connect(dataSet, &db::DataSet::closed, this, &DataSetModel::clear)
                 << connect(dataSet, &db::DataSet::recordMoved, this, &DataSetModel::onRecordMoved)
                 << connect(dataSet, &db::DataSet::recordChanged, this, &DataSetModel::onRecordChanged)
                 << connect(dataSet, &db::DataSet::stateChanged, this, &DataSetModel::onStateChanged);
    if (dataSet->Active())
        scheduleReload();
}

int DataSetModel::AddColumn(const QString& fieldName, const QString& title, Qt::Alignment alignment) {
    const int column = int(columns_.size());
    beginInsertColumns({}, column, column);
    columns_.append({fieldName, title, alignment});
    for (Row& row : rows_)
        row.values.emplace_back();
    endInsertColumns();
    if (!rows_.empty())
        scheduleReload();
    return column;
}

bool DataSetModel::browsing() const {
    return dataSet_ && dataSet_->State() == db::DataSetState::Browse;
}

void DataSetModel::scheduleReload() {
    if (reading_)
        return;
    if (!browsing()) {
        reloadWanted_ = dataSet_ && dataSet_->Active();
        return;
    }
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!reloadScheduled_)
                return;
            try {
                Reload();
            } catch (const std::exception& e) {
                const auto* error = dynamic_cast<const base::Exception*>(&e);
                emit loadFailed(error ? error->message() : QString::fromLocal8Bit(e.what()));
            }
        },
        Qt::QueuedConnection);
}

void DataSetModel::Reload() {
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
    beginResetModel();
    rows_.clear();
    currentRow_ = -1;
    int current = -1;
    try {
        const QScopedValueRollback<bool> reading(reading_, true);
        // The columns whose field exists, and where each one goes in a row.
        QList<db::Field*> fields;
        std::vector<int> places;
        for (int column = 0; column < int(columns_.size()); ++column) {
            if (db::Field* field = dataSet_->FindField(columns_[column].fieldName)) {
                fields << field;
                places.push_back(column);
            }
        }
        const int count = dataSet_->RecordCount();
        rows_.reserve(count);
        for (int i = 0; i < count; ++i) {
            Row row{dataSet_->BookmarkAt(i), std::vector<QVariant>(columns_.size())};
            const QVariantList values = dataSet_->RowValues(i, fields);
            for (std::size_t k = 0; k < places.size(); ++k)
                row.values[places[k]] = values.at(int(k));
            rows_.push_back(std::move(row));
        }
        current = dataSet_->CurrentRow();
    } catch (...) {
        rows_.clear();
        endResetModel();
        emit currentRowChanged(-1);
        throw;
    }
    endResetModel();
    currentRow_ = current;
    emit currentRowChanged(current);
}

void DataSetModel::clear() {
    reloadScheduled_ = false;
    beginResetModel();
    rows_.clear();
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
    if (reading_ || reloadScheduled_ || !browsing())
        return;
    const int count = dataSet_->RecordCount();
    if (count != int(rows_.size())) {
        scheduleReload();
        return;
    }
    const int row = dataSet_->CurrentRow();
    if (row < 0 && count == 0)
        setCurrentRow(-1);
    else if (row >= 0 && row < count && rows_[row].bookmark == dataSet_->GetBookmark())
        setCurrentRow(row);
    else
        scheduleReload();
}

void DataSetModel::onRecordChanged() {
    if (!reading_ && browsing())
        scheduleReload();
}

void DataSetModel::onStateChanged() {
    if (reloadWanted_ && browsing())
        scheduleReload();
}

void DataSetModel::MoveToRow(int row) {
    if (!dataSet_ || row < 0 || row >= int(rows_.size()))
        return;
    if (row == currentRow_ && browsing() && dataSet_->GetBookmark() == rows_[row].bookmark)
        return;
    try {
        dataSet_->GotoBookmark(rows_[row].bookmark);
    } catch (const db::EDBEngineError& error) {
        // The record went away since the rows were read: show the rows as they are now.
        if (error.ErrorCode() != db::ErrorCode::NoRecord)
            throw;
        scheduleReload();
    }
}

QString DataSetModel::CellText(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        return {};
    const QVariant& value = rows_[row].values[column];
    if (!value.isValid())
        return {};
    const db::Field* field = dataSet_ ? dataSet_->FindField(columns_[column].fieldName) : nullptr;
    if (!field)
        return value.toString();
    return db::Conversion::ToDisplayText(value, field->DataType(), field->DisplayFormat());
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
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
    return section == currentRow_ ? kIndicator : QString();
}

} // namespace grid
