/*
 * Finds the rowid at a given row of a sorted, filtered table, and the row of a given rowid, while
 * reading only the pages needed. Pages from the start, pages from the end and a short head are
 * remembered, and the count is taken from a short page when one shows it. Until the count is
 * known, rows near the end are numbered down from kTailLast. Reset comes first; KeepOnly then adds
 * a function that the rows must also pass, and the work goes through a second RowIds, the source.
 * Erase and AppendIfLast adjust what is remembered after a change of the table.
 */
#include "db/RowIds.h"

#include "db/DatabaseImpl.h"

#include <QStringList>

#include <algorithm>

namespace db {
namespace {

// Pages farther than this from a loaded page are reached from the nearer end of the rows.
constexpr int kPositionProbe = 4096;

// In SQL a comparison with Null is neither true nor false, so a row value that holds one cannot
// serve as a place to seek from.
bool AnyNull(const QVariantList& values) {
    return std::any_of(values.begin(), values.end(), [](const QVariant& v) { return !v.isValid(); });
}

} // namespace

void RowIds::Reset(Database& database, const QString& table, const QString& condition,
                   const QVariantList& params, const std::vector<Key>& keys, bool unique) {
    database_ = &database;
    table_ = table;
    condition_ = condition;
    params_ = params;
    keys_ = keys;
    unique_ = unique;
    // -1 means that the number of rows is not known yet.
    count_ = -1;
    complete_ = false;
    pages_.clear();
    lastKeys_.clear();
    tailPages_.clear();
    head_.clear();
    headRead_ = false;
    source_.reset();
    keep_ = nullptr;
    kept_.clear();
    keptSources_.clear();
    scanned_ = 0;
    scanDone_ = false;
    // These texts contain the table, the condition or the key expressions without being filed
    // under them, so they cannot serve after a Reset.
    keyOfSql_.clear();
    beyondTexts_.clear();
    countTexts_.clear();
}

void RowIds::KeepOnly(Keep keep) {
    // Relies on a Reset just before, for the database and the empty kept_. The source gives the
    // rows in the same order without the function; kept_ then holds the ones that pass it.
    auto source = std::make_unique<RowIds>();
    source->Reset(*database_, table_, condition_, params_, keys_, unique_);
    source_ = std::move(source);
    keep_ = std::move(keep);
}

// Puts the next rows of the source to the function in one call, which must return a flag for each
// rowid. keptSources_ remembers where each kept row stands in the source. The result is true when
// rows were examined, even if none was kept, so callers loop until they have enough or it is
// false. A batch that is not full marks the end.
bool RowIds::ScanBatch() {
    if (scanDone_) {
        return false;
    }
    std::vector<qint64> batch;
    while (static_cast<int>(batch.size()) < kScanBatch &&
           source_->Has(scanned_ + static_cast<int>(batch.size()))) {
        batch.push_back(source_->At(scanned_ + static_cast<int>(batch.size())));
    }
    const std::vector<bool> kept = batch.empty() ? std::vector<bool>() : keep_(batch);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (kept.at(i)) {
            kept_.push_back(batch[i]);
            keptSources_.push_back(scanned_ + static_cast<int>(i));
        }
    }
    scanned_ += static_cast<int>(batch.size());
    scanDone_ = static_cast<int>(batch.size()) < kScanBatch;
    return !batch.empty();
}

// Takes the full list in cursor order and cuts it into pages, the last one possibly short: with
// pages of 100, 250 rowids would give 100, 100 and 50.
void RowIds::Assign(std::vector<qint64> rowids) {
    pages_.clear();
    lastKeys_.clear();
    tailPages_.clear();
    head_.clear();
    headRead_ = false;
    count_ = static_cast<int>(rowids.size());
    for (int first = 0; first < count_; first += kPageSize) {
        const auto begin = rowids.begin() + first;
        pages_[first / kPageSize] = Page(begin, begin + std::min(kPageSize, count_ - first));
    }
    complete_ = true;
}

bool RowIds::Has(int row) {
    if (row < 0) {
        return false;
    }
    if (source_) {
        while (static_cast<int>(kept_.size()) <= row && ScanBatch()) {
        }
        return row < static_cast<int>(kept_.size());
    }
    if (IsTail(row)) {
        // 0 is the last row, 1 the one before it; a negative value lies past the end. With no
        // count yet, the tail page that would hold the row tells whether it exists.
        const int fromEnd = kTailLast - row;
        if (fromEnd < 0) {
            return false;
        }
        if (count_ >= 0) {
            return fromEnd < count_;
        }
        return fromEnd % kPageSize < static_cast<int>(TailPageAt(fromEnd / kPageSize).size());
    }
    if (count_ >= 0) {
        return row < count_;
    }
    if (InHead(row)) {
        return row < static_cast<int>(Head().size());
    }
    const Page& page = PageAt(row / kPageSize);
    return row % kPageSize < static_cast<int>(page.size());
}

const RowIds::Page& RowIds::Head() {
    if (!headRead_) {
        head_ = RowidsWhere(QString(), {}, kHeadRows, 0);
        headRead_ = true;
        // Fewer rows than asked for means that the head holds them all, which gives the count
        // without a count query.
        if (count_ < 0 && static_cast<int>(head_.size()) < kHeadRows) {
            count_ = static_cast<int>(head_.size());
            complete_ = pages_.empty() && tailPages_.empty();
        }
    }
    return head_;
}

qint64 RowIds::At(int row) {
    if (source_) {
        Has(row);
        return kept_.at(static_cast<std::size_t>(row));
    }
    // A loaded tail page answers first, even when the count is known. Otherwise a known count
    // turns the number into an ordinary row: of 1000 rows, the one with fromEnd 2 is row 997.
    if (IsTail(row)) {
        const int fromEnd = kTailLast - row;
        const auto tail = tailPages_.find(fromEnd / kPageSize);
        if (tail != tailPages_.end() && fromEnd % kPageSize < static_cast<int>(tail->second.size())) {
            return tail->second[static_cast<std::size_t>(fromEnd % kPageSize)];
        }
        if (count_ < 0) {
            return TailPageAt(fromEnd / kPageSize).at(static_cast<std::size_t>(fromEnd % kPageSize));
        }
        row = Absolute(row);
    }
    if (InHead(row)) {
        return Head().at(static_cast<std::size_t>(row));
    }
    return PageAt(row / kPageSize).at(static_cast<std::size_t>(row % kPageSize));
}

int RowIds::Last() {
    if (source_) {
        return Count() - 1;
    }
    // Reading the last page is enough to know whether there is a last row. If that page is short
    // it gives the count, and an empty table then yields -1; if it is full, the answer stays
    // relative to the end.
    if (count_ < 0) {
        TailPageAt(0);
    }
    return count_ >= 0 ? count_ - 1 : kTailLast;
}

int RowIds::Absolute(int row) {
    return IsTail(row) ? Count() - 1 - (kTailLast - row) : row;
}

int RowIds::Count() {
    if (source_) {
        while (ScanBatch()) {
        }
        return static_cast<int>(kept_.size());
    }
    if (count_ < 0) {
        count_ = CountWhere(QString(), {});
    }
    return count_;
}

const RowIds::Page& RowIds::PageAt(int index) {
    const auto found = pages_.find(index);
    if (found != pages_.end()) {
        return found->second;
    }
    Page page;
    // A last key is stored only for a full page, so the page after it can be read by a seek and,
    // when it comes back empty, fixes the count at `first`. Without that key, a page in the second
    // half of a known count is cheaper to reach from the end.
    const bool follows = lastKeys_.count(index - 1) != 0;
    const int first = index * kPageSize;
    if (!follows && count_ >= 0 && first >= count_ / 2) {
        ReadBackward(index, page);
    } else {
        ReadForward(index, page);
    }
    if (page.empty() && follows && count_ < 0) {
        count_ = first; // the page before was the last one
    }
    if (page.empty() && index > 0) {
        static const Page none;
        return none; // beyond the end, or past a page not read yet: the count is not known from it
    }
    // A short page ends the rows: page 2 holding 50 rows, with pages of 100, gives 250. An empty
    // page 0 also passes here and gives 0.
    if (count_ < 0 && static_cast<int>(page.size()) < kPageSize) {
        count_ = first + static_cast<int>(page.size());
    }
    Page& stored = pages_[index];
    stored = std::move(page);
    complete_ = count_ >= 0 && static_cast<int>(pages_.size()) == (count_ + kPageSize - 1) / kPageSize;
    return stored;
}

// Tail pages are kept in reverse order: entry 0 of page 0 is the last row.
const RowIds::Page& RowIds::TailPageAt(int index) {
    const auto found = tailPages_.find(index);
    if (found != tailPages_.end()) {
        return found->second;
    }
    Page page;
    sql::Statement statement(
        database_->impl().Cached(QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT %4 OFFSET %5")
                                     .arg(table_, Where(QString()), OrderBy(true))
                                     .arg(kPageSize)
                                     .arg(index * kPageSize)));
    statement.BindAll(params_);
    while (statement.Step()) {
        page.push_back(statement.Int64(0));
    }
    // An empty page after page 0 only proves that there are no more rows than its offset, so the
    // count is not taken from it.
    if (count_ < 0 && static_cast<int>(page.size()) < kPageSize && (index == 0 || !page.empty())) {
        count_ = index * kPageSize + static_cast<int>(page.size());
    }
    Page& stored = tailPages_[index];
    stored = std::move(page);
    return stored;
}

// Each part is in parentheses because Beyond joins its terms with OR, which binds less tightly
// than AND. The cursor's condition comes first, so params_ must be bound before the values of
// `extra`.
QString RowIds::Where(const QString& extra) const {
    QStringList parts;
    if (!condition_.isEmpty()) {
        parts << u'(' + condition_ + u')';
    }
    if (!extra.isEmpty()) {
        parts << u'(' + extra + u')';
    }
    return parts.isEmpty() ? QString() : QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

// Keys that are not unique get rowid as a last tie-break; without it, equal rows could change
// places between two reads and pages could overlap. Reversing flips every part: A ascending and B
// descending become A DESC, B, rowid DESC.
QString RowIds::OrderBy(bool reversed) const {
    QStringList parts;
    for (const Key& key : keys_) {
        parts << key.expression + (key.descending != reversed ? QLatin1String(" DESC") : QLatin1String(""));
    }
    if (!unique_) {
        parts << (reversed ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    }
    return QLatin1String(" ORDER BY ") + parts.join(u',');
}

QString RowIds::KeyColumns() const {
    QString columns = QStringLiteral("rowid");
    for (const Key& key : keys_) {
        columns += u',' + key.expression;
    }
    return columns;
}

// A page after a loaded one starts after that one's last key: one seek in the index when the
// order is ascending and the key has no Null (a row value compares as the order does then).
void RowIds::ReadForward(int index, Page& page) {
    Database::Impl& d = database_->impl();
    QVariantList params = params_;
    QString continuation;
    QString offset;
    const auto last = lastKeys_.find(index - 1);
    const bool ascending =
        std::none_of(keys_.begin(), keys_.end(), [](const Key& key) { return key.descending; });
    // For keys A and B the condition is (A,B,rowid) > (?,?,?), with the stored key giving all
    // three values. With a descending key or a Null that comparison would not follow the order, so
    // the rows before the page are skipped by OFFSET instead.
    if (last != lastKeys_.end() && ascending && !AnyNull(last->second)) {
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < static_cast<int>(keys_.size()); ++i) {
            columns << keys_[static_cast<std::size_t>(i)].expression;
            marks << QStringLiteral("?");
        }
        columns << QStringLiteral("rowid");
        marks << QStringLiteral("?");
        continuation = QStringLiteral("(%1) > (%2)").arg(columns.join(u','), marks.join(u','));
        params << last->second;
    } else {
        offset = QStringLiteral(" OFFSET %1").arg(index * kPageSize);
    }
    sql::Statement statement(d.Cached(QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT %5%6")
                                          .arg(KeyColumns(), table_, Where(continuation), OrderBy(false))
                                          .arg(kPageSize)
                                          .arg(offset)));
    statement.BindAll(params);
    while (statement.Step()) {
        page.push_back(statement.Int64(0));
        if (static_cast<int>(page.size()) == kPageSize) {
            // The last row of a full page: where the next page starts.
            QVariantList key;
            for (int i = 1; i <= static_cast<int>(keys_.size()); ++i) {
                key << statement.Value(i);
            }
            key << page.back();
            // The key is taken while the statement still stands on that row; its rowid goes last,
            // to match the column list of the seek.
            lastKeys_[index] = key;
        }
    }
}

// A page in the second half of the rows, read from the end.
void RowIds::ReadBackward(int index, Page& page) {
    Database::Impl& d = database_->impl();
    const int first = index * kPageSize;
    const int size = std::min(kPageSize, count_ - first);
    if (size <= 0) {
        return;
    }
    sql::Statement statement(d.Cached(QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT ? OFFSET ?")
                                          .arg(table_, Where(QString()), OrderBy(true))));
    statement.BindAll(params_);
    statement.Bind(static_cast<int>(params_.size()) + 1, size);
    // The offset counts the rows after this page: with 950 rows and pages of 100, page 8 starts at
    // 800 and skips 950 - 800 - 100 = 50 rows from the end. The rows arrive last first, hence the
    // reverse below.
    statement.Bind(static_cast<int>(params_.size()) + 2, count_ - first - size);
    while (statement.Step()) {
        page.push_back(statement.Int64(0));
    }
    std::reverse(page.begin(), page.end());
}

int RowIds::CountWhere(const QString& extra, const QVariantList& params, int limit) {
    Database::Impl& d = database_->impl();
    // Built once per condition and limit (a few per cursor; dropped when they grow many).
    if (countTexts_.size() >= kKeptTexts) {
        countTexts_.clear();
    }
    QString& text = countTexts_[{extra, limit}];
    if (text.isEmpty()) {
        const QString from = table_ + Where(extra);
        // A negative limit counts everything. Otherwise counting stops at the limit, so a result
        // equal to it means that many rows or more.
        text = limit < 0
                   ? QStringLiteral("SELECT count(*) FROM %1").arg(from)
                   : QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2)").arg(from).arg(limit);
    }
    sql::Statement statement(d.Cached(text));
    statement.BindAll(params_ + params);
    statement.Step();
    return static_cast<int>(statement.Int64(0));
}

// Reads the key values of one row under the cursor's condition; `kept` becomes false when the row
// is gone or no longer meets it.
QVariantList RowIds::KeyOf(qint64 rowid, bool* kept) {
    Database::Impl& d = database_->impl();
    if (keyOfSql_.isEmpty()) {
        keyOfSql_ =
            QStringLiteral("SELECT %1 FROM %2%3").arg(KeyColumns(), table_, Where(QStringLiteral("rowid=?")));
    }
    sql::Statement statement(d.Cached(keyOfSql_));
    statement.BindAll(params_);
    statement.Bind(static_cast<int>(params_.size()) + 1, rowid);
    QVariantList key;
    *kept = statement.Step();
    if (*kept) {
        for (int i = 1; i <= static_cast<int>(keys_.size()); ++i) {
            key << statement.Value(i);
        }
    }
    return key;
}

// The rows after (or before) a key in cursor order, as terms of an equal prefix then one key that
// differs, so that each term is a seek in the index: strictly beyond the row `rowid` when given,
// else beyond the first key.size() keys or equal on them. Null comes first in an ascending key
// and last in a descending one.
QString RowIds::Beyond(const QVariantList& key, std::optional<qint64> rowid, bool after,
                       QVariantList& params) const {
    // The text depends only on which key values are Null: it is built once per such shape.
    quint64 shape = (quint64{after} << 62) | (quint64{rowid.has_value()} << 61) |
                    (static_cast<quint64>(key.size()) << 48);
    // The low bits mark the Null values, above them come the number of values, whether a rowid is
    // given, and the direction: each of these changes the text.
    for (int i = 0; i < key.size() && i < 48; ++i) {
        shape |= quint64{!key.at(i).isValid()} << i;
    }
    const auto known = beyondTexts_.find(shape);
    const bool build = known == beyondTexts_.end();
    QStringList terms;
    QStringList prefix;
    QVariantList prefixParams;
    const auto addTerm = [&](const QString& last, const QVariant& value) {
        if (build) {
            QStringList parts = prefix;
            if (!last.isEmpty()) {
                parts << last;
            }
            terms << u'(' + parts.join(QLatin1String(" AND ")) + u')';
        }
        // The values are added even when the text is already known, in the order of its question
        // marks: those of the equal prefix, then the one that differs.
        params << prefixParams;
        if (value.isValid()) {
            params << value;
        }
    };
    const auto text = [build](const QString& expression, const char* rest) {
        return build ? expression + QLatin1String(rest) : QString();
    };
    // With ascending keys A and B, key (5, 'x') and rowid 42, the rows after are (A > ?) OR (A = ?
    // AND B > ?) OR (A = ? AND B = ? AND rowid > ?), with the values 5, 5, 'x', 5, 'x', 42.
    for (int i = 0; i < key.size(); ++i) {
        const Key& part = keys_[static_cast<std::size_t>(i)];
        const QVariant& value = key.at(i);
        const bool later = after != part.descending; // towards larger values
        if (!value.isValid()) {
            // Null sorts below every value, so towards larger values all the others lie beyond it,
            // and towards smaller ones nothing does.
            if (later) {
                addTerm(text(part.expression, " IS NOT NULL"), QVariant());
            }
            prefix << text(part.expression, " IS NULL");
            continue;
        }
        addTerm(text(part.expression, later ? " > ?" : " < ?"), value);
        // "< ?" is not true for Null, yet Null rows lie on this side too and need a term of their
        // own.
        if (!later) {
            addTerm(text(part.expression, " IS NULL"), QVariant());
        }
        prefix << text(part.expression, " = ?");
        prefixParams << value;
    }
    if (rowid) {
        addTerm(after ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"), *rowid);
    } else if (!prefix.isEmpty()) {
        // Without a rowid the equal prefix alone is a term, so rows equal on all the given keys
        // are included, as LowerBound needs.
        addTerm(QString(), QVariant());
    }
    if (!build) {
        return known->second;
    }
    return beyondTexts_.emplace(shape, terms.join(QLatin1String(" OR "))).first->second;
}

// Searches what is already read before asking the database. The result is -1 for a row outside the
// cursor, and may be numbered from kTailLast while the count is unknown; Absolute turns that into
// an ordinary row.
int RowIds::Find(qint64 rowid) {
    if (source_) {
        return KeptFind(rowid);
    }
    if (pages_.count(0) == 0) {
        const auto found = std::find(head_.begin(), head_.end(), rowid);
        if (found != head_.end()) {
            return static_cast<int>(found - head_.begin());
        }
        if (headRead_ && !complete_) {
            PageAt(0); // a row near the start is found in the first page, without counting
        }
    }
    for (const auto& [index, page] : pages_) {
        const auto found = std::find(page.begin(), page.end(), rowid);
        if (found != page.end()) {
            return index * kPageSize + static_cast<int>(found - page.begin());
        }
    }
    for (const auto& [index, page] : tailPages_) {
        const auto found = std::find(page.begin(), page.end(), rowid);
        if (found != page.end()) {
            const int fromEnd = index * kPageSize + static_cast<int>(found - page.begin());
            return count_ >= 0 ? count_ - 1 - fromEnd : kTailLast - fromEnd;
        }
    }
    if (complete_) {
        return -1;
    }
    bool kept = false;
    const QVariantList key = KeyOf(rowid, &kept);
    if (!kept) {
        return -1;
    }
    // Counted from the nearer end: the rows after it when they are few, else the rows before it.
    QVariantList params;
    const QString later = Beyond(key, rowid, true, params);
    const int after = CountWhere(later, params, kPositionProbe);
    if (after < kPositionProbe) {
        // With 12 rows after it, a row is number 987 of a known 1000, or kTailLast - 12 when the
        // count is not known.
        return count_ >= 0 ? count_ - 1 - after : kTailLast - after;
    }
    params.clear();
    const QString earlier = Beyond(key, rowid, false, params);
    // Rows are numbered from 0, so the number of rows before this one is its place.
    return CountWhere(earlier, params);
}

std::vector<qint64> RowIds::RowidsWhere(const QString& condition, const QVariantList& params, int limit,
                                        int offset) {
    Database::Impl& d = database_->impl();
    sql::Statement statement(d.Cached(QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT ? OFFSET ?")
                                          .arg(table_, Where(condition), OrderBy(false))));
    const QVariantList all = params_ + params;
    statement.BindAll(all);
    statement.Bind(static_cast<int>(all.size()) + 1, limit);
    statement.Bind(static_cast<int>(all.size()) + 2, offset);
    std::vector<qint64> rowids;
    while (statement.Step()) {
        rowids.push_back(statement.Int64(0));
    }
    return rowids;
}

int RowIds::FirstWhere(const QString& condition, const QVariantList& params) {
    if (source_) {
        return KeptFirstWhere(condition, params);
    }
    const std::vector<qint64> first = RowidsWhere(condition, params, 1, 0);
    return first.empty() ? -1 : Find(first.front());
}

int RowIds::KeptFind(qint64 rowid) {
    const auto found = std::find(kept_.begin(), kept_.end(), rowid);
    if (found != kept_.end()) {
        return static_cast<int>(found - kept_.begin());
    }
    if (scanDone_) {
        return -1;
    }
    // A row not examined yet is kept when the condition and the function keep it; its place is
    // then known once the rows before it are examined.
    const int source = source_->Find(rowid);
    // This covers a row missing from the source (-1) and one already examined, which would be in
    // kept_ if it had passed. Asking the function about this row alone avoids a long scan for a
    // row it refuses.
    if (source < scanned_ || !keep_({rowid}).at(0)) {
        return -1;
    }
    // The place depends on how many earlier rows are kept, so they must all be examined. When the
    // source numbers the row from kTailLast, the scan goes on to the end.
    while (scanned_ <= source && ScanBatch()) {
    }
    const auto kept = std::find(kept_.rbegin(), kept_.rend(), rowid);
    return kept == kept_.rend() ? -1 : static_cast<int>(kept_.rend() - kept) - 1;
}

// The source applies the condition in SQL and the function then judges each batch, so the first
// rowid it accepts is the first in cursor order. A batch that is not full was the last one.
int RowIds::KeptFirstWhere(const QString& condition, const QVariantList& params) {
    for (int offset = 0;; offset += kScanBatch) {
        const std::vector<qint64> rowids = source_->RowidsWhere(condition, params, kScanBatch, offset);
        const std::vector<bool> kept = rowids.empty() ? std::vector<bool>() : keep_(rowids);
        for (std::size_t i = 0; i < rowids.size(); ++i) {
            if (kept.at(i)) {
                return Find(rowids[i]);
            }
        }
        if (static_cast<int>(rowids.size()) < kScanBatch) {
            return -1;
        }
    }
}

// Gives the first row whose leading keys are equal to the values or beyond them in cursor order,
// and Count() when there is none. There can be fewer values than keys, but not more.
int RowIds::LowerBound(const QVariantList& values) {
    // One seek when the keys ascend and no value is Null (a row value then compares as the order).
    const bool ascending = std::none_of(keys_.begin(), keys_.begin() + values.size(),
                                        [](const Key& key) { return key.descending; });
    QString condition;
    QVariantList params;
    if (ascending && !AnyNull(values)) {
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < values.size(); ++i) {
            columns << keys_[static_cast<std::size_t>(i)].expression;
            marks << QStringLiteral("?");
        }
        condition = QStringLiteral("(%1) >= (%2)").arg(columns.join(u','), marks.join(u','));
        params = values;
    } else {
        condition = Beyond(values, std::nullopt, true, params);
    }
    const int row = FirstWhere(condition, params);
    return row < 0 ? Count() : row;
}

void RowIds::KeptErase(int row) {
    const auto place = static_cast<std::ptrdiff_t>(row);
    const int source = keptSources_.at(static_cast<std::size_t>(row));
    kept_.erase(kept_.begin() + place);
    keptSources_.erase(keptSources_.begin() + place);
    // Later rows move up by one in the source too: sources 2, 5, 9 without the second row become
    // 2, 8, and a scan that had reached 20 has now reached 19.
    for (auto it = keptSources_.begin() + place; it != keptSources_.end(); ++it) {
        --*it;
    }
    --scanned_;
    source_->Erase(source);
}

void RowIds::Erase(int row) {
    if (source_) {
        KeptErase(row);
        return;
    }
    if (complete_) {
        std::vector<qint64> rowids;
        rowids.reserve(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) {
            if (i != row) {
                rowids.push_back(At(i));
            }
        }
        Assign(std::move(rowids));
        return;
    }
    if (count_ >= 0) {
        --count_;
    }
    // Rows from the erased one on move up by one, so the page that held it and those after it are
    // dropped with their last keys. Earlier pages stay valid. The head and the tail pages are read
    // again when needed.
    head_.clear();
    headRead_ = false;
    tailPages_.clear();
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first >= row / kPageSize) {
            lastKeys_.erase(it->first);
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
}

// The row must already be in the table, since its key is read from there. The answer is true only
// if the row meets the condition and no other row follows it, for which finding one is enough; on
// false, the remembered pages and the count are as before.
bool RowIds::AppendIfLast(qint64 rowid) {
    if (!database_ || source_) {
        return false;
    }
    bool kept = false;
    const QVariantList key = KeyOf(rowid, &kept);
    QVariantList params;
    if (!kept || CountWhere(Beyond(key, rowid, true, params), params, 1) != 0) {
        return false;
    }
    // Their places count from the end, and the new row shifts them all by one.
    tailPages_.clear();
    if (count_ < 0) {
        return true; // every page read is whole and comes before it
    }
    const int row = count_++;
    // The head can take the row only if it already holds all the rows before it.
    if (headRead_ && static_cast<int>(head_.size()) == row && row < kHeadRows) {
        head_.push_back(rowid);
    }
    const auto page = pages_.find(row / kPageSize);
    if (page != pages_.end()) {
        page->second.push_back(rowid);
    }
    // A row that opens a new page is not stored here but left for PageAt to read, so the pages no
    // longer hold every row.
    complete_ = complete_ && page != pages_.end();
    return true;
}

} // namespace db
