#pragma once

#include "db/DataSet.h"
#include "db/Structure.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace db {

class Database;

// A cursor on one table, in the order of its current index (the primary index, another index by
// name, or the fields named by SetIndexFieldNames), optionally limited by a range and filters.
// Two Table objects on one table are independent cursors; a post through one is seen by the other
// when it refreshes or moves.
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    // An alias name ("Ledgora32") or a folder path; set while closed.
    void SetDatabaseName(const QString& aliasOrFolder);
    const QString& DatabaseName() const { return databaseName_; }
    // "Ecri", "Ecri.DB" or "ecri.db"; set while closed.
    void SetTableName(const QString& name);
    const QString& TableName() const { return tableName_; }
    // The Database of DatabaseName() (opened on first use).
    Database& GetDatabase() const;
    bool Exists() const;

    // An exclusive open is refused (TableInUse) while another dataset has the table open, and
    // refuses other opens while it lasts (within this program).
    void SetExclusive(bool exclusive);
    bool Exclusive() const { return exclusive_; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    bool CanModify() const override;
    void ReleaseStatements() override;

    // "" = the primary index (rowid order when the table has none). Changing the order keeps the
    // current record and drops the range.
    void SetIndexName(const QString& name);
    const QString& IndexName() const { return indexName_; }
    // Orders by these fields ("A;B"), using the options of an index with those fields when one exists.
    void SetIndexFieldNames(const QString& names);
    QString IndexFieldNames() const;
    int IndexFieldCount() const;
    Field& IndexFields(int index) const;
    QList<IndexDef> IndexDefs() const;

    // Exact match on the first n fields of the current index: moves there and returns true, or
    // returns false and stays.
    bool FindKey(const QVariantList& values);
    // Moves to the first record whose key is >= the values (the end when none).
    void FindNearest(const QVariantList& values);
    bool Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {}) override;

    // Limits the cursor to the records whose current-index fields lie between the two keys (bounds
    // included; a key may give the first fields only).
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();

    // Deletes every row of the table (open or closed).
    void EmptyTable();

    struct Cursor;

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void RefreshCursor() override;
    bool CursorStale() override;
    int RowCount() override;
    bool HasRow(int row) override;
    int LastRow() override;
    int AbsoluteRow(int row) override;
    void LoadRow(int row) override;
    bool ReadRows(int first, int count, const QList<Field*>& fields, std::vector<RowRead>& rows) override;
    Bookmark RowBookmark(int row) override;
    int RowOfBookmark(Bookmark bookmark) override;
    Bookmark WriteRecord(bool inserting) override;
    void DeleteRecord(int row) override;
    void FilterChanged() override;

private:
    void CheckClosed(const char* what) const;
    // Forgets the rows read when the table or the cursor changed since.
    void CheckCurrent();
    void CheckKey(const QVariantList& values, bool allowEmpty) const;
    // Of some rowids (at most a page), the ones whose record OnFilterRecord accepts.
    std::vector<bool> Accepted(const std::vector<qint64>& rowids);
    // Orders by an index or by fields; drops the range and keeps the current record.
    void ApplyOrder(const QString& indexName, const QString& fieldNames);

    QString databaseName_;
    QString tableName_;
    QString indexName_;
    QString indexFieldNames_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    std::unique_ptr<Cursor> cursor_;
};

} // namespace db
