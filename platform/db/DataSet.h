#pragma once

#include "db/Field.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches the start of the field
};

// Identifies a record of a dataset: the rowid of a table's row, the position of a query's row.
using Bookmark = qint64;
constexpr Bookmark NoBookmark = -1;

// A cursor over records with a current record, its fields, editing and events (the base of Table
// and Query). Navigation on an empty dataset leaves Bof() and Eof() both true.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool active);
    DataSetState State() const { return state_; }

    // Moving while in Edit/Insert state posts first (as the engine does).
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the distance moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty();
    int RecordCount(); // with the range and the filters
    int RecNo();       // 1-based position of the current record, 0 when there is none
    // The row of the current record in cursor order (RecNo() - 1): -1 when there is none or while
    // a new record is being inserted.
    int CurrentRow();

    // Reading a row without moving to it: the values of `fields` (fields of this dataset) for row
    // `row` (0..RecordCount()-1, in cursor order), a calculated field computed by OnCalcFields for
    // that row (Null without a handler). The current record, its values, the state and the position
    // stay as they are, and no other event runs (a cursor whose rows changed is first re-read, as
    // for RecordCount()). EDBEngineError NoRecord for a row outside the cursor, InvalidValue for a
    // field of another dataset or a calculated field read from inside OnCalcFields.
    QVariantList RowValues(int row, const QList<Field*>& fields);
    // The same for the rows first..first+count-1 that exist (fewer at the end), with their bookmarks.
    struct RowRead {
        Bookmark bookmark;
        QVariantList values;
    };
    std::vector<RowRead> RowsValues(int first, int count, const QList<Field*>& fields);
    // The bookmark of a row, for GotoBookmark; the same errors for a row outside the cursor.
    Bookmark BookmarkAt(int row);
    // Whether row `row` (in cursor order) exists; the rows are counted only when the cursor cannot
    // tell otherwise.
    bool RowExists(int row);

    // Editing. BeforeEdit/BeforeInsert/BeforePost/BeforeDelete may throw base::EAbort to refuse;
    // the dataset then stays as it was (a refused Post stays in Edit/Insert).
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete(); // the next record becomes current, or the previous one at the end
    bool Modified() const { return modified_; }
    virtual bool CanModify() const = 0;

    // Re-reads the records, keeping the current one when it is still there.
    void Refresh();
    // Called by the Database after a rollback: cancels a pending edit and re-reads the records.
    void ResyncAfterRollback();
    // Called by the Database before it changes structures: ends statements left open for a walk.
    virtual void ReleaseStatements() {}

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    // Names matched without regard to case. FieldByName throws EDBEngineError (FieldNotFound).
    Field& FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;
    // A calculated field (filled by OnCalcFields for each record), added while the dataset is
    // closed; it stays until the dataset is destroyed.
    Field& AddCalculatedField(const QString& name, FieldType type, int size = 0);

    Bookmark GetBookmark();
    void GotoBookmark(Bookmark bookmark); // EDBEngineError (NoRecord) when the record is gone
    bool BookmarkValid(Bookmark bookmark);

    // Moves to the first record (in cursor order) whose fields ("A;B") equal the values; returns
    // false and stays when none does.
    virtual bool Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});

    // A filter expression as the code writes it ("Type = 'B'", "(Cpte = 3) and (Genre = 'O')",
    // "Lib = 'Ab*'" for "starts with"), applied with OnFilterRecord while Filtered() is true.
    void SetFilter(const QString& expression);
    const QString& Filter() const { return filter_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }

    using Event = std::function<void(DataSet&)>;
    Event BeforeInsert;
    Event OnNewRecord; // sets the defaults of a new record
    Event BeforeEdit;
    Event BeforePost;
    Event AfterPost;
    Event AfterCancel;
    Event BeforeDelete;
    Event AfterDelete;
    Event AfterScroll;
    Event OnCalcFields;
    // Keeps a record when it returns true; applied while Filtered() is true.
    std::function<bool(DataSet&)> OnFilterRecord;

signals:
    void opened();
    void closed();
    void stateChanged();
    void recordMoved();                   // another record became current
    void recordChanged(db::Field* field); // a value of the current record changed (nullptr: several)
    void refreshed();                     // the set of records changed

protected:
    // What a concrete cursor provides. Rows are numbered 0..RowCount()-1 in cursor order.
    virtual void OpenCursor() = 0; // creates the data fields (AddDataField) and reads the rows
    virtual void CloseCursor() = 0;
    virtual void RefreshCursor() = 0; // re-reads the rows at the next RowCount()
    virtual bool CursorStale() = 0;   // the rows no longer match the files
    virtual int RowCount() = 0;
    // Whether row `row` exists, without counting every row when the cursor need not.
    virtual bool HasRow(int row) { return row >= 0 && row < RowCount(); }
    // The last row (-1 when there is none). A cursor that reaches it without counting may give a
    // row numbered from the end, which the other calls take too and AbsoluteRow() turns into its
    // place in 0..RowCount()-1.
    virtual int LastRow() { return RowCount() - 1; }
    virtual int AbsoluteRow(int row) { return row; }
    virtual void LoadRow(int row) = 0; // fills the data fields
    // Reads `fields` (data fields) of the rows first..first+count-1 that exist into `rows` without
    // loading them into the fields; false when the cursor reads other rows only through LoadRow.
    virtual bool ReadRows(int /*first*/, int /*count*/, const QList<Field*>& /*fields*/,
                          std::vector<RowRead>& /*rows*/) {
        return false;
    }
    virtual Bookmark RowBookmark(int row) = 0;
    virtual int RowOfBookmark(Bookmark bookmark) = 0; // -1 when not in the cursor
    // Writes the edit buffer (a new row when inserting); returns the bookmark of the written row.
    virtual Bookmark WriteRecord(bool inserting) = 0;
    virtual void DeleteRecord(int row) = 0;
    virtual void FilterChanged() = 0; // the filter or OnFilterRecord changed

    // Creates the data field of a column, or keeps the one of that name from an earlier open.
    Field& AddDataField(const QString& name, FieldType type, int size, bool required);
    // Drops the data fields that the last open did not declare again.
    void EndDataFields();
    void ClearBuffer(); // every field Null
    // Calls OnFilterRecord on the loaded record (true without a handler or when not filtered).
    bool AcceptsRecord();
    void CheckActive() const;
    // Re-reads the rows when stale, keeping the current record when it is still there.
    void Sync();
    // Positions on a row after the rows changed under the cursor (first row when gone).
    void Reposition(Bookmark bookmark);
    // Makes a row current as a navigation does (AfterScroll, signals).
    void MoveToRow(int row);
    // The row of a bookmark, trying the current row first.
    int FindRow(Bookmark bookmark);
    Bookmark CurrentBookmark() const { return bookmark_; }
    // The value a field held when Edit began (Null for an insert).
    QVariant OriginalValue(const Field& field) const;

    // Keeps the values of every field and puts them back when it goes (also on an exception), so
    // that other rows can be loaded into the fields while the current record stays as it was.
    class SavedBuffer {
    public:
        explicit SavedBuffer(DataSet& dataSet);
        ~SavedBuffer();
        SavedBuffer(const SavedBuffer&) = delete;
        SavedBuffer& operator=(const SavedBuffer&) = delete;

    private:
        DataSet& dataSet_;
        std::vector<QVariant> values_;
    };

private:
    friend class Field;
    void CheckFieldWritable(const Field& field) const;
    void FieldValueChanged(Field& field);

    void SetState(DataSetState state);
    void StartInsert();
    void CheckBrowse(); // posts a pending edit
    void MoveTo(int row);
    void LoadCurrent();
    void CalculateFields();
    void CancelEdit(); // without events
    void ResetPosition();
    void ResolveRow();      // the current row as its place in 0..RowCount()-1
    void CheckRow(int row); // EDBEngineError (NoRecord) outside 0..RowCount()-1

    std::vector<std::unique_ptr<Field>> fields_; // data fields, then calculated fields
    std::vector<QVariant> original_;
    std::vector<bool> declared_;
    DataSetState state_ = DataSetState::Inactive;
    int row_ = -1;
    Bookmark bookmark_ = NoBookmark;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool inCalcFields_ = false;
    int rowBeforeInsert_ = -1;
    Bookmark bookmarkBeforeInsert_ = NoBookmark;
    QString filter_;
    bool filtered_ = false;
};

} // namespace db
