/*
 * Implements the record cursor that concrete datasets share: position, edit buffer, calculated
 * fields and events, with virtual calls left to read and write the rows. The fields are the single
 * buffer of the current record: LoadRow fills them, CalculateFields completes them, and edits
 * change them until Post calls WriteRecord or CancelEdit reloads the row. row_ is a place that can
 * go stale while bookmark_ names the record, so Sync re-reads a stale cursor and finds the row
 * again from the bookmark. Navigation runs CheckActive, CheckBrowse, Sync and then moves, since
 * the posting done by CheckBrowse can itself make the rows stale.
 */
#include "db/DataSet.h"

#include "db/Errors.h"
#include "db/FrenchText.h"

#include <QtGlobal>

namespace db {
namespace {

// Clears a flag on leaving a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    // Leaves the flag false, not at its earlier value, so two guards must not be nested on one
    // flag; CalculateFields returns early when the flag is already up.
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// The wanted value is first converted to the type of the field, so both sides compare as the same
// type. A Null equals only a Null: once either side is invalid, the answer is whether both are.
bool Matches(const Field& field, const QVariant& wanted, LocateOptions options) {
    const QVariant value = Conversion::Convert(wanted, field.DataType());
    if (!value.isValid() || !field.Value().isValid()) {
        return value.isValid() == field.Value().isValid();
    }
    if (field.DataType() == FieldType::String || field.DataType() == FieldType::Memo) {
        QString text = field.AsString();
        const QString key = value.toString();
        // With a partial key the field text is cut to the key's length: "Dupont" looked up with
        // "Dup" is compared as "Dup". A text shorter than the key is compared whole.
        if (options.partialKey && text.size() > key.size()) {
            text.truncate(key.size());
        }
        return FrenchCompare(text, key, !options.caseInsensitive) == 0;
    }
    return field.Value() == value;
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::Open() {
    if (Active()) {
        return;
    }
    // declared_ runs parallel to fields_. Fields kept from an earlier open start as false,
    // AddDataField ticks those that OpenCursor declares again, and EndDataFields drops the data
    // fields left unticked.
    declared_.assign(fields_.size(), false);
    try {
        OpenCursor();
    } catch (...) {
        // Also needed on failure: it empties declared_ and puts fields_ back in order with right
        // indexes, while the state stays Inactive.
        EndDataFields();
        throw;
    }
    EndDataFields();
    modified_ = false;
    // The state changes before the first record is loaded, because OnCalcFields runs during that
    // load and CheckFieldWritable refuses writes on a closed dataset.
    SetState(DataSetState::Browse);
    ResetPosition();
    emit opened();
    if (row_ >= 0 && AfterScroll) {
        AfterScroll(*this);
    }
}

void DataSet::Close() {
    if (!Active()) {
        return;
    }
    // Closing drops a pending edit without posting it. state_ is set directly so that stateChanged
    // is emitted once, for Inactive.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        state_ = DataSetState::Browse;
        modified_ = false;
    }
    CloseCursor();
    row_ = -1;
    bookmark_ = NoBookmark;
    bof_ = eof_ = true;
    ClearBuffer();
    SetState(DataSetState::Inactive);
    emit closed();
}

void DataSet::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

// Goes to the first row of a freshly opened cursor without AfterScroll, which Open calls itself
// once opened has been emitted.
void DataSet::ResetPosition() {
    row_ = HasRow(0) ? 0 : -1;
    bof_ = true;
    eof_ = row_ < 0;
    LoadCurrent();
    emit recordMoved();
}

void DataSet::First() {
    CheckActive();
    CheckBrowse();
    Sync();
    // On an empty dataset this moves to -1, which clears the fields and the bookmark; Bof and Eof
    // then both end up true.
    MoveTo(HasRow(0) ? 0 : -1);
    bof_ = true;
    eof_ = row_ < 0;
    if (row_ >= 0 && AfterScroll) {
        AfterScroll(*this);
    }
}

void DataSet::Last() {
    CheckActive();
    CheckBrowse();
    Sync();
    // LastRow may number the row from the end, so row_ is not necessarily its place in
    // 0..RowCount()-1 until ResolveRow has run.
    MoveTo(LastRow());
    eof_ = true;
    bof_ = row_ < 0;
    if (row_ >= 0 && AfterScroll) {
        AfterScroll(*this);
    }
}

// At the last record the row stays current and only Eof changes, without AfterScroll. With three
// rows, Next on row 2 keeps row 2 and sets Eof, so a loop that runs until Eof handles the last row
// before it stops.
void DataSet::Next() {
    CheckActive();
    CheckBrowse();
    Sync();
    if (HasRow(row_ + 1)) {
        MoveTo(row_ + 1);
        bof_ = eof_ = false;
        if (AfterScroll) {
            AfterScroll(*this);
        }
    } else {
        eof_ = true;
    }
}

void DataSet::Prior() {
    CheckActive();
    CheckBrowse();
    Sync();
    if (row_ > 0 && HasRow(row_ - 1)) {
        MoveTo(row_ - 1);
        bof_ = eof_ = false;
        if (AfterScroll) {
            AfterScroll(*this);
        }
    } else {
        bof_ = true;
    }
}

// Moves one record at a time, so AfterScroll runs for each step, and counts only the steps that
// changed the row. On row 1 of rows 0 to 3, MoveBy(5) reaches 2 and 3, the third Next only sets
// Eof, and the result is 2. A backward move returns a negative count.
int DataSet::MoveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !eof_) {
        const int before = row_;
        Next();
        if (row_ != before) {
            ++moved;
        }
        --distance;
    }
    while (distance < 0 && !bof_) {
        const int before = row_;
        Prior();
        if (row_ != before) {
            --moved;
        }
        ++distance;
    }
    return moved;
}

bool DataSet::IsEmpty() {
    CheckActive();
    Sync();
    // A record being inserted counts as content even when the cursor has no row yet.
    return !HasRow(0) && state_ != DataSetState::Insert;
}

int DataSet::RecordCount() {
    CheckActive();
    Sync();
    return RowCount();
}

int DataSet::RecNo() {
    return CurrentRow() + 1;
}

int DataSet::CurrentRow() {
    CheckActive();
    // During an insert row_ still holds the row that was current before, which is not the record
    // in the buffer.
    if (state_ == DataSetState::Insert) {
        return -1;
    }
    Sync();
    ResolveRow();
    return row_;
}

// Replaces a row numbered from the end, as Last may leave it, by its place in cursor order. Row
// numbers given out, saved for an insert or used by Delete need that form.
void DataSet::ResolveRow() {
    if (row_ >= 0) {
        row_ = AbsoluteRow(row_);
    }
}

void DataSet::CheckRow(int row) {
    if (!HasRow(row)) {
        throw EDBEngineError(ErrorCode::NoRecord,
                             QStringLiteral("La ligne %1 est hors de l'ensemble de données (%2 lignes).")
                                 .arg(row)
                                 .arg(RowCount()));
    }
}

QVariantList DataSet::RowValues(int row, const QList<Field*>& fields) {
    CheckActive();
    Sync();
    CheckRow(row);
    // front() relies on the row just checked being in the result.
    std::vector<RowRead> rows = RowsValues(row, 1, fields);
    return std::move(rows.front().values);
}

std::vector<DataSet::RowRead> DataSet::RowsValues(int first, int count, const QList<Field*>& fields) {
    CheckActive();
    Sync();
    CheckRow(first);
    bool calculated = false;
    for (const Field* field : fields) {
        // LoadRow fills only this dataset's own fields, so a field of another one would give a
        // value unrelated to the requested row.
        if (!field || &field->Owner() != this) {
            throw EDBEngineError(ErrorCode::InvalidValue,
                                 QStringLiteral("Le champ %1 n'appartient pas à l'ensemble de données lu.")
                                     .arg(field ? field->FieldName() : QString()));
        }
        calculated = calculated || field->Calculated();
    }
    // CalculateFields does nothing while OnCalcFields is running, so the values read would not be
    // those of the requested row.
    if (calculated && inCalcFields_) {
        throw EDBEngineError(
            ErrorCode::InvalidValue,
            QStringLiteral("Les champs calculés d'une autre ligne ne peuvent être lus pendant leur calcul."));
    }
    std::vector<RowRead> rows;
    // When only data fields are asked for, the cursor may read them without touching the buffer,
    // and nothing has to be saved.
    if (!calculated && ReadRows(first, count, fields, rows)) {
        return rows;
    }
    // Taken after Sync, which may reload the current record, and put back on every way out,
    // including an exception from LoadRow or OnCalcFields.
    const SavedBuffer saved(*this);
    for (int row = first; row < first + count && HasRow(row); ++row) {
        LoadRow(row);
        if (calculated) {
            CalculateFields();
        }
        RowRead read{RowBookmark(row), {}};
        read.values.reserve(fields.size());
        for (const Field* field : fields) {
            // Without a handler CalculateFields leaves calculated fields untouched, so Null is
            // returned in place of whatever they still hold.
            read.values << (field->Calculated() && !OnCalcFields ? QVariant() : field->Value());
        }
        rows.push_back(std::move(read));
    }
    return rows;
}

Bookmark DataSet::BookmarkAt(int row) {
    CheckActive();
    Sync();
    CheckRow(row);
    return RowBookmark(row);
}

bool DataSet::RowExists(int row) {
    CheckActive();
    Sync();
    return HasRow(row);
}

void DataSet::Edit() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        return;
    }
    if (!CanModify()) {
        throw EDBEngineError(ErrorCode::ReadOnly,
                             QStringLiteral("L'ensemble de données est en lecture seule."));
    }
    Sync();
    // Editing an empty dataset starts an insert, with the events of an insert and not BeforeEdit.
    if (row_ < 0) {
        Insert();
        return;
    }
    if (BeforeEdit) {
        BeforeEdit(*this);
    }
    // Reloaded after BeforeEdit, so that original_ is taken from the row as it now stands.
    // original_ follows the order of fields_, which is what lets OriginalValue look it up by field
    // index.
    LoadCurrent();
    original_.clear();
    for (const auto& field : fields_) {
        original_.push_back(field->Value());
    }
    modified_ = false;
    SetState(DataSetState::Edit);
}

void DataSet::Append() {
    StartInsert();
}

void DataSet::Insert() {
    StartInsert();
}

// Shared by Append and Insert, which do not differ: no position is chosen here, and Post looks up
// where the written row landed.
void DataSet::StartInsert() {
    CheckActive();
    CheckBrowse();
    if (!CanModify()) {
        throw EDBEngineError(ErrorCode::ReadOnly,
                             QStringLiteral("L'ensemble de données est en lecture seule."));
    }
    if (BeforeInsert) {
        BeforeInsert(*this);
    }
    // The place and the bookmark are saved before the buffer is cleared; CancelEdit and
    // ResyncAfterRollback return to them.
    ResolveRow();
    rowBeforeInsert_ = row_;
    bookmarkBeforeInsert_ = bookmark_;
    ClearBuffer();
    original_.assign(fields_.size(), QVariant());
    SetState(DataSetState::Insert);
    try {
        if (OnNewRecord) {
            OnNewRecord(*this);
        }
    } catch (...) {
        // A failing handler undoes the insert and returns to the earlier record, without
        // AfterCancel.
        CancelEdit();
        throw;
    }
    // Defaults written by OnNewRecord pass through FieldValueChanged and raise modified_; lowering
    // it here makes Modified() report only later changes.
    modified_ = false;
    CalculateFields();
    emit recordChanged(nullptr);
}

void DataSet::Post() {
    CheckActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
        return;
    }
    // Runs before the check of required fields, so a handler can still fill them in.
    if (BeforePost) {
        BeforePost(*this);
    }
    for (const auto& field : fields_) {
        if (!field->Calculated() && field->Required() && field->IsNull() &&
            field->DataType() != FieldType::AutoInc) {
            throw EDBEngineError(
                ErrorCode::RequiredFieldMissing,
                QStringLiteral("Le champ '%1' doit avoir une valeur.").arg(field->FieldName()));
        }
    }
    const bool inserting = state_ == DataSetState::Insert;
    // The state changes only after the write succeeds: an exception from BeforePost, the check or
    // WriteRecord leaves the dataset in Edit or Insert.
    bookmark_ = WriteRecord(inserting);
    modified_ = false;
    SetState(DataSetState::Browse);
    // The written values can move the record within the cursor order, so its row is looked up
    // again. If the cursor is stale, row_ is left alone and the next Sync finds the row from
    // bookmark_.
    if (!CursorStale()) {
        const int row = FindRow(bookmark_);
        row_ = row >= 0 ? row : row_;
    }
    if (inserting) {
        bof_ = eof_ = false;
    }
    emit recordChanged(nullptr);
    if (CursorStale()) {
        emit refreshed();
    }
    if (AfterPost) {
        AfterPost(*this);
    }
}

// The state returns to Browse before the reload, because Reposition leaves the fields alone in
// Edit and Insert, and the abandoned values would stay in the buffer.
void DataSet::CancelEdit() {
    const bool inserting = state_ == DataSetState::Insert;
    modified_ = false;
    SetState(DataSetState::Browse);
    if (inserting) {
        row_ = rowBeforeInsert_;
        bookmark_ = bookmarkBeforeInsert_;
    }
    if (CursorStale()) {
        Reposition(bookmark_);
    } else {
        LoadCurrent();
    }
    emit recordChanged(nullptr);
}

void DataSet::Cancel() {
    CheckActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
        return;
    }
    CancelEdit();
    if (AfterCancel) {
        AfterCancel(*this);
    }
}

void DataSet::Delete() {
    CheckActive();
    // A record being inserted has no row to delete, so deleting it amounts to cancelling.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (!CanModify()) {
        throw EDBEngineError(ErrorCode::ReadOnly,
                             QStringLiteral("L'ensemble de données est en lecture seule."));
    }
    Sync();
    if (row_ < 0) {
        throw EDBEngineError(ErrorCode::NoRecord,
                             QStringLiteral("Opération impossible sur un ensemble de données vide."));
    }
    if (BeforeDelete) {
        BeforeDelete(*this);
    }
    // The pending edit is dropped only once BeforeDelete has let the deletion through, so a
    // refusal keeps the edit.
    if (state_ == DataSetState::Edit) {
        modified_ = false;
        SetState(DataSetState::Browse);
    }
    ResolveRow();
    DeleteRecord(row_);
    // With rows 0 to 2, deleting row 2 leaves row_ at 1. Deleting the only row gives -1, and Bof
    // and Eof both become true.
    if (!HasRow(row_)) {
        --row_; // the last record went: the one before it becomes current
    }
    bof_ = eof_ = row_ < 0;
    LoadCurrent();
    emit refreshed();
    emit recordMoved();
    if (AfterDelete) {
        AfterDelete(*this);
    }
    if (row_ >= 0 && AfterScroll) {
        AfterScroll(*this);
    }
}

void DataSet::Refresh() {
    CheckActive();
    CheckBrowse();
    RefreshCursor();
    Reposition(bookmark_);
    emit refreshed();
}

void DataSet::ResyncAfterRollback() {
    if (!Active()) {
        return;
    }
    // The edit is dropped without reloading the row here, since Reposition below loads it; that
    // load needs the Browse state.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        modified_ = false;
        if (state_ == DataSetState::Insert) {
            row_ = rowBeforeInsert_;
            bookmark_ = bookmarkBeforeInsert_;
        }
        SetState(DataSetState::Browse);
    }
    try {
        RefreshCursor();
        Reposition(bookmark_);
        emit refreshed();
    } catch (const EDBEngineError& error) {
        // The table itself was undone (created inside the rolled-back work): nothing left to show.
        qWarning("%s", qUtf8Printable(error.message()));
        Close();
    }
}

// Does nothing while the cursor matches its files. During Edit or Insert it may change row_ but
// leaves the field values alone.
void DataSet::Sync() {
    if (Active() && CursorStale()) {
        Reposition(bookmark_);
        emit refreshed();
    }
}

// Looks for the record first, then falls back on its place. If the record is gone and 3 rows
// remain, row_ 1 stays 1 and row_ 4 becomes 2; without an earlier row the first one is taken, and
// -1 when there are none.
void DataSet::Reposition(Bookmark bookmark) {
    RefreshCursor();
    int row = FindRow(bookmark);
    if (row < 0) {
        if (!HasRow(0)) {
            row = -1;
        } else if (row_ < 0) {
            row = 0;
        } else {
            row = HasRow(row_) ? row_ : RowCount() - 1;
        }
    }
    row_ = row;
    if (row < 0) {
        bof_ = eof_ = true;
    }
    // In Edit and Insert the fields hold unsaved values, which LoadCurrent would overwrite.
    if (state_ == DataSetState::Browse) {
        LoadCurrent();
    }
}

Field& DataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) {
        throw EDBEngineError(ErrorCode::FieldNotFound,
                             QStringLiteral("Index de champ hors limites : %1.").arg(index));
    }
    return *fields_[static_cast<std::size_t>(index)];
}

Field* DataSet::FindField(const QString& name) const {
    for (const auto& field : fields_) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const {
    Field* field = FindField(name);
    if (!field) {
        throw EDBEngineError(ErrorCode::FieldNotFound, QStringLiteral("Champ '%1' non trouvé.").arg(name));
    }
    return *field;
}

// Accepted only while closed, because each open orders the fields and numbers them again: data
// fields declared later are placed before this one.
Field& DataSet::AddCalculatedField(const QString& name, FieldType type, int size) {
    if (Active()) {
        throw EDBEngineError(
            ErrorCode::InvalidValue,
            QStringLiteral("Le champ calculé %1 doit être ajouté avant l'ouverture.").arg(name));
    }
    if (FindField(name)) {
        throw EDBEngineError(ErrorCode::InvalidValue, QStringLiteral("Le champ %1 existe déjà.").arg(name));
    }
    fields_.push_back(std::make_unique<Field>(*this, name, type, size, false, true));
    fields_.back()->SetIndex(FieldCount() - 1);
    return *fields_.back();
}

// Reuses a Field whose name, type and size all match, so references to it survive closing and
// reopening. A ticked field is not reused: when a cursor declares the same column twice, the
// second gets its own Field.
Field& DataSet::AddDataField(const QString& name, FieldType type, int size, bool required) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Field& field = *fields_[i];
        if (!field.Calculated() && !declared_[i] &&
            field.FieldName().compare(name, Qt::CaseInsensitive) == 0 && field.DataType() == type &&
            field.Size() == size) {
            declared_[i] = true;
            field.SetRequired(required);
            return field;
        }
    }
    fields_.push_back(std::make_unique<Field>(*this, name, type, size, required, false));
    declared_.push_back(true);
    return *fields_.back();
}

void DataSet::EndDataFields() {
    // Data fields in the order of this open (the earlier ones not declared again go), then the
    // calculated fields.
    std::vector<std::unique_ptr<Field>> data;
    std::vector<std::unique_ptr<Field>> calculated;
    // Keeps the removed fields alive until the function returns, when fields_ is already complete
    // and renumbered.
    std::vector<std::unique_ptr<Field>> dropped;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]->Calculated()) {
            calculated.push_back(std::move(fields_[i]));
        } else if (i < declared_.size() && declared_[i]) {
            data.push_back(std::move(fields_[i]));
        } else {
            dropped.push_back(std::move(fields_[i]));
        }
    }
    fields_ = std::move(data);
    for (auto& field : calculated) {
        fields_.push_back(std::move(field));
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->SetIndex(static_cast<int>(i));
    }
    declared_.clear();
}

void DataSet::ClearBuffer() {
    for (const auto& field : fields_) {
        field->LoadValue(QVariant());
    }
}

bool DataSet::AcceptsRecord() {
    if (!filtered_ || !OnFilterRecord) {
        return true;
    }
    // Calculated fields are filled first, so that the filter handler can test them.
    CalculateFields();
    return OnFilterRecord(*this);
}

void DataSet::CheckActive() const {
    if (!Active()) {
        throw EDBEngineError(ErrorCode::DataSetClosed,
                             QStringLiteral("Opération non applicable à un ensemble de données fermé."));
    }
}

// An exception from Post reaches the caller, so the move or filter change that asked for it goes
// no further.
void DataSet::CheckBrowse() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        Post();
    }
}

DataSet::SavedBuffer::SavedBuffer(DataSet& dataSet) : dataSet_(dataSet) {
    values_.reserve(dataSet.fields_.size());
    for (const auto& field : dataSet.fields_) {
        values_.push_back(field->Value());
    }
}

DataSet::SavedBuffer::~SavedBuffer() {
    for (std::size_t i = 0; i < values_.size() && i < dataSet_.fields_.size(); ++i) {
        dataSet_.fields_[i]->LoadValue(std::move(values_[i]));
    }
}

// Gives Null when no original was kept, as before the first Edit.
QVariant DataSet::OriginalValue(const Field& field) const {
    const auto index = static_cast<std::size_t>(field.Index());
    return index < original_.size() ? original_[index] : QVariant();
}

Bookmark DataSet::GetBookmark() {
    CheckActive();
    if (state_ == DataSetState::Insert) {
        return NoBookmark;
    }
    Sync();
    return bookmark_;
}

void DataSet::GotoBookmark(Bookmark bookmark) {
    CheckActive();
    CheckBrowse();
    Sync();
    const int row = FindRow(bookmark);
    if (row < 0) {
        throw EDBEngineError(ErrorCode::NoRecord, QStringLiteral("Enregistrement non trouvé."));
    }
    MoveToRow(row);
}

// Answers false on a closed dataset, where GotoBookmark throws.
bool DataSet::BookmarkValid(Bookmark bookmark) {
    if (!Active() || bookmark == NoBookmark) {
        return false;
    }
    Sync();
    return FindRow(bookmark) >= 0;
}

bool DataSet::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options) {
    CheckActive();
    CheckBrowse();
    Sync();
    const QStringList names = SplitFieldNames(fieldNames);
    // Each name needs its own value, paired by position: "A;B" takes exactly two.
    if (names.size() != values.size()) {
        throw EDBEngineError(
            ErrorCode::InvalidValue,
            QStringLiteral("Locate : %1 champs pour %2 valeurs.").arg(names.size()).arg(values.size()));
    }
    std::vector<Field*> fields;
    for (const QString& name : names) {
        fields.push_back(&FieldByName(name));
    }
    const int count = RowCount();
    for (int row = 0; row < count; ++row) {
        // The scan loads every candidate into the shared field buffer, so it stops at the first
        // match in cursor order and the buffer no longer holds the current record.
        LoadRow(row);
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i) {
            all = Matches(*fields[i], values.at(static_cast<int>(i)), options);
        }
        if (all) {
            MoveToRow(row);
            return true;
        }
    }
    // Puts the current record back into the fields after a scan without a match.
    LoadCurrent();
    return false;
}

// While the dataset is closed or not filtered, the text is only stored. Otherwise the cursor
// applies it at once and the dataset goes to the first record.
void DataSet::SetFilter(const QString& expression) {
    if (expression == filter_) {
        return;
    }
    const QString previous = filter_;
    filter_ = expression;
    if (Active() && filtered_) {
        CheckBrowse();
        try {
            FilterChanged();
        } catch (...) {
            filter_ = previous; // a malformed expression leaves the filter as it was
            FilterChanged();
            throw;
        }
        First();
    }
}

void DataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) {
        return;
    }
    filtered_ = filtered;
    if (Active()) {
        CheckBrowse();
        FilterChanged();
        First();
    }
}

void DataSet::CheckFieldWritable(const Field& field) const {
    CheckActive();
    // A handler may fill calculated fields in any open state; outside it they need Edit or Insert
    // like the data fields.
    if (field.Calculated() && inCalcFields_) {
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
        throw EDBEngineError(
            ErrorCode::NotEditing,
            QStringLiteral("L'ensemble de données n'est ni en mode édition ni en mode insertion "
                           "(champ %1).")
                .arg(field.FieldName()));
    }
}

void DataSet::FieldValueChanged(Field& field) {
    if (inCalcFields_) {
        return;
    }
    modified_ = true;
    // A write to a calculated field does not start a recalculation, which would clear the value
    // just written.
    if (!field.Calculated()) {
        CalculateFields();
    }
    emit recordChanged(&field);
}

void DataSet::SetState(DataSetState state) {
    if (state != state_) {
        state_ = state;
        emit stateChanged();
    }
}

void DataSet::MoveToRow(int row) {
    MoveTo(row);
    // After a jump neither end is signalled, even on the first or last row; only an empty dataset
    // has both flags set.
    bof_ = eof_ = row_ < 0;
    if (row_ >= 0 && AfterScroll) {
        AfterScroll(*this);
    }
}

int DataSet::FindRow(Bookmark bookmark) {
    if (bookmark == NoBookmark) {
        return -1;
    }
    // Tries the current row first, which spares the cursor a search when the record has not moved.
    if (HasRow(row_) && RowBookmark(row_) == bookmark) {
        return row_;
    }
    return RowOfBookmark(bookmark);
}

void DataSet::MoveTo(int row) {
    row_ = row;
    LoadCurrent();
    emit recordMoved();
}

// Brings the fields and bookmark_ into line with row_. Calculated fields come last, as they are
// worked out from the data just loaded.
void DataSet::LoadCurrent() {
    if (row_ >= 0) {
        LoadRow(row_);
        bookmark_ = RowBookmark(row_);
    } else {
        ClearBuffer();
        bookmark_ = NoBookmark;
    }
    CalculateFields();
}

void DataSet::CalculateFields() {
    if (!OnCalcFields || inCalcFields_) {
        return;
    }
    bool any = false;
    for (const auto& field : fields_) {
        if (field->Calculated()) {
            // Cleared first, so a field the handler does not set is Null and does not keep the
            // value of the previous record.
            field->LoadValue(QVariant());
            any = true;
        }
    }
    if (any) {
        // While the flag is up, writes by the handler are not taken for edits and do not start
        // another calculation. The guard lowers it even if the handler throws.
        FlagGuard guard(inCalcFields_);
        OnCalcFields(*this);
    }
}

} // namespace db
