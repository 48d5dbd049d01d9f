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
    virtual void RefreshCursor() = 0; // re-reads the rows; the current row is found again by bookmark
    virtual int RowCount() = 0;       // may re-read rows that became stale
    virtual void LoadRow(int row) = 0;
    virtual Bookmark RowBookmark(int row) = 0;
    virtual int RowOfBookmark(Bookmark bookmark) = 0; // -1 when not in the cursor
    // Writes the edit buffer (a new row when inserting); returns the bookmark of the written row.
    virtual Bookmark WriteRecord(bool inserting) = 0;
    virtual void DeleteRecord(int row) = 0;
    virtual void FilterChanged() = 0;

    Field& AddDataField(const QString& name, FieldType type, int size, bool required);
    void RemoveDataFields();
    // Positions on a row (clamped; -1 = none) and loads it, without events.
    void SetCurrentRow(int row);
    int CurrentRow() const { return row_; }
    // Re-reads the current record from its row and emits the signals of a move.
    void AfterMove();
    bool PassesRecordFilter();
    void ClearBuffer();
    void CalculateFields();
    void CheckActive() const;
    void CheckBrowse(); // posts a pending edit

    friend class Field;
    bool inCalcFields_ = false;

private:
    void SetState(DataSetState state);
    void StartInsert(bool append);
    void MoveTo(int row);

    std::vector<std::unique_ptr<Field>> fields_; // data fields, then calculated fields
    int dataFieldCount_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    int row_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    int insertRow_ = -1; // where an inserted record shows (for Cancel)
    Bookmark editBookmark_ = NoBookmark;
    QString filter_;
    bool filtered_ = false;
};

} // namespace db
