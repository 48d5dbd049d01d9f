#pragma once

// The row ids of a table cursor, read lazily (not part of the dataset layer's interface).

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

class Database;

// The rowids of the rows of one table that a condition keeps, in the order of a list of keys
// (then rowid), numbered 0..Count()-1. Nothing is read until asked: a row is read with its page of
// kPageSize rows (the first kHeadRows rows alone while no other row is asked for), a page after a
// loaded one continues from that one's last key, any other page is reached from the nearer end;
// Count() is one query. No statement stays open between calls.
// With KeepOnly(), the rows are those of the condition that a function also keeps, examined in
// order, kScanBatch at a time, as far as the rows asked for.
class RowIds {
public:
    struct Key {
        QString expression; // the column, with its collation when it has its own
        bool descending = false;
    };

    static constexpr int kPageSize = 512;
    static constexpr int kHeadRows = 64;
    static constexpr int kScanBatch = 64;
    // Of some rowids (at most kScanBatch, in order), which ones to keep.
    using Keep = std::function<std::vector<bool>(const std::vector<qint64>& rowids)>;

    // Forgets every row: the next call reads from the table again. `unique`: no two rows have the
    // same keys (the rowid then takes no part in the SQL order, so SQLite walks the index).
    void Reset(Database& database, const QString& table, const QString& condition, const QVariantList& params,
               const std::vector<Key>& keys, bool unique);
    // After Reset: keeps only the rows that `keep` also keeps (a cursor that filters by a handler).
    void KeepOnly(Keep keep);

    // Rows from kTailFirst up are numbered from the end (kTailLast is the last row), so that the
    // end is reached without counting; every call below takes them.
    static constexpr int kTailFirst = 1 << 30;
    static constexpr int kTailLast = std::numeric_limits<int>::max() - 1;
    static bool IsTail(int row) { return row >= kTailFirst; }

    bool Has(int row);
    qint64 At(int row); // row must exist (Has)
    int Count();
    // The last row, read from the end: a tail row unless the count is known (-1 when no row).
    int Last();
    // The place of a row in 0..Count()-1 (a tail row counts the rows).
    int Absolute(int row);
    // The row of a rowid; -1 when the condition does not keep it.
    int Find(qint64 rowid);
    // The first row (in order) that also meets the condition; -1 when none does.
    int FirstWhere(const QString& condition, const QVariantList& params);
    // The row of the first row whose first keys are not before the values; Count() when none.
    int LowerBound(const QVariantList& values);
    // The row was deleted by its cursor: the rows after it move up.
    void Erase(int row);
    // A row was inserted by its cursor: when the condition keeps it and it comes after every
    // other row, it is added as the last row and true is returned (rows counted from the end are
    // read again); false otherwise, the rows then being unknown.
    bool AppendIfLast(qint64 rowid);

private:
    using Page = std::vector<qint64>;

    void Assign(std::vector<qint64> rowids); // every row at once
    // The rowids, in order, of the rows that also meet a condition, from the offset-th one on.
    std::vector<qint64> RowidsWhere(const QString& condition, const QVariantList& params, int limit,
                                    int offset);
    // With KeepOnly(): examines the next kScanBatch rows of the condition; false when none was left.
    bool ScanBatch();
    int KeptFind(qint64 rowid);
    int KeptFirstWhere(const QString& condition, const QVariantList& params);
    void KeptErase(int row);

    const Page& PageAt(int index);
    // The first kHeadRows rows, while the first page is not read.
    const Page& Head();
    bool InHead(int row) const { return row < kHeadRows && pages_.count(0) == 0; }
    // The page of the rows tail*kPageSize.. from the end, last row first.
    const Page& TailPageAt(int index);
    void ReadForward(int index, Page& page);
    void ReadBackward(int index, Page& page);
    QString Where(const QString& extra) const;
    QString OrderBy(bool reversed) const;
    QString KeyColumns() const;
    QString Beyond(const QVariantList& key, std::optional<qint64> rowid, bool after,
                   QVariantList& params) const;
    int CountWhere(const QString& extra, const QVariantList& params, int limit = -1);
    QVariantList KeyOf(qint64 rowid, bool* kept);

    // Statement texts kept until the next Reset.
    static constexpr std::size_t kKeptTexts = 64;
    QString keyOfSql_;
    mutable std::unordered_map<quint64, QString> beyondTexts_; // by after, rowid given, key size, Nulls
    std::map<std::pair<QString, int>, QString> countTexts_;    // by condition and limit

    Database* database_ = nullptr;
    QString table_;
    QString condition_;
    QVariantList params_;
    std::vector<Key> keys_;
    bool unique_ = false;
    int count_ = -1;
    bool complete_ = false; // every row is in pages_
    std::unordered_map<int, Page> pages_;
    // The key of the last row of the page it belongs to, to continue from there.
    std::unordered_map<int, QVariantList> lastKeys_;
    std::unordered_map<int, Page> tailPages_;
    Page head_;
    bool headRead_ = false;

    // With KeepOnly(): the rows of the condition (`source_`), the rows kept so far with their rows
    // in `source_`, and how many rows of `source_` were examined.
    std::unique_ptr<RowIds> source_;
    Keep keep_;
    std::vector<qint64> kept_;
    std::vector<int> keptSources_;
    int scanned_ = 0;
    bool scanDone_ = false;
};

} // namespace db
