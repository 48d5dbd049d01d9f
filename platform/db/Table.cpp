#include "db/Table.h"

#include "db/DatabaseImpl.h"
#include "db/Errors.h"
#include "db/FilterExpr.h"
#include "db/RowIds.h"
#include "db/Session.h"

#include <QByteArray>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <string>

namespace db {

namespace {

// True when the UTF-8 text is all ASCII and equal to the string (other text is decoded again).
bool SameAsciiText(const QString& string, const char* text, int size) {
    if (string.size() != size) {
        return false;
    }
    const QChar* chars = string.constData();
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || chars[i].unicode() != byte) {
            return false;
        }
    }
    return true;
}

} // namespace

// The state of an open table: where it lives, its order, range and filter, and the rowids of the
// records in cursor order (read as they are needed).
struct Table::Cursor {
    struct KeyPart {
        int column;
        QString collation; // "" = the column's own
        bool descending;
        bool unique; // of a unique index: the rowid need not order rows of one key
        bool operator==(const KeyPart&) const = default;
    };

    Database* database = nullptr;
    Database::Impl* d = nullptr;
    TableLocation location;
    quint64 epoch = 0;
    QList<FieldDef> defs;
    QList<IndexDef> indexes;
    std::vector<Field*> fields; // data fields, in column order

    std::vector<KeyPart> order;
    bool ranged = false;
    QVariantList rangeStart;
    QVariantList rangeEnd;
    sql::FilterCondition filter;
    bool filterActive = false;

    // What a copy of rows or values was read from: the table's contents (change counter), the
    // connection (epoch) and the cursor's rows. A copy is valid while its stamp equals Now().
    struct Stamp {
        quint64 generation = 0;
        quint64 epoch = 0;
        quint64 rowsVersion = 0;
        bool operator==(const Stamp&) const = default;
    };

    RowIds ids;
    quint64 rowsVersion = 0; // grows at every change of `ids`
    bool stale = true;
    quint64 seen = 0;
    const quint64* counter = nullptr; // the table's change counter in the Database

    // The records of a run of rows, read by one statement while walking.
    static constexpr int kPageSize = 64;
    struct Page {
        int first = -1;
        std::vector<qint64> rowids;
        std::vector<std::vector<QVariant>> values;
        Stamp stamp;
    } page;
    int lastRow = -1;
    // The records a page read takes: a whole page on a walk, the one record a search lands on.
    int pageRows = kPageSize;
    // A search lands on one record, mostly after a write made the pages stale: it reads that one.
    auto SearchPages() {
        pageRows = 1;
        return qScopeGuard([this] { pageRows = kPageSize; });
    }

    // A walk in cursor order reads the records with one statement stepped along the rows. The
    // statement stays prepared between walks (reset, not finalized) while its text is the same.
    sqlite3_stmt* stream = nullptr;
    QString streamSql;
    bool streaming = false;
    int streamRow = -1;
    Stamp streamStamp;
    bool streamAllowed = true; // not while OnFilterRecord filters

    Database::Impl::TableSql tableSql;

    ~Cursor() { FinalizeStream(); }

    // Ends the walk, keeping its statement prepared.
    void EndStream() {
        if (streaming) {
            sqlite3_reset(stream);
            sqlite3_clear_bindings(stream);
            streaming = false;
        }
        streamRow = -1;
    }

    void FinalizeStream() {
        EndStream();
        sqlite3_finalize(stream);
        stream = nullptr;
        streamSql.clear();
    }

    // The walk's statement for the cursor's current order, range and filter, from row `first`;
    // false when it does not prepare (the page reads then report what is wrong).
    bool StartStream(int first) {
        QVariantList params;
        const QString text = OrderedSelect(QStringLiteral("rowid,") + tableSql.columns, params) +
                             QLatin1String(" LIMIT -1 OFFSET ?");
        if (!stream || text != streamSql) {
            FinalizeStream();
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v2(d->db, utf8.constData(), static_cast<int>(utf8.size()), &stream,
                                   nullptr) != SQLITE_OK) {
                FinalizeStream();
                return false;
            }
            streamSql = text;
        }
        params << first;
        for (int i = 0; i < params.size(); ++i) {
            sql::Bind(stream, i + 1, params.at(i));
        }
        streaming = true;
        streamRow = first - 1;
        streamStamp = Now();
        return true;
    }

    void ReadValues(sqlite3_stmt* statement, int firstColumn, std::vector<QVariant>* into) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int column = firstColumn + static_cast<int>(i);
            if (!into) {
                LoadColumn(*fields[i], statement, column);
                continue;
            }
            (*into)[i] = sql::Column(statement, column, fields[i]->DataType());
        }
    }

    // Loads the row from the walk's statement when the walk goes on from the row before;
    // false when the row must be read otherwise.
    bool StreamLoad(int row) {
        if (streaming && (streamStamp != Now() || row > streamRow + 1 || row < streamRow)) {
            EndStream();
        }
        if (!streaming) {
            // A walk that goes on past its first page of records: one statement steps along the
            // rest (the first page alone never makes SQLite sort a whole filtered table). A
            // search landing on the row after the last one read is no walk.
            if (row < kPageSize || row != lastRow + 1 || pageRows == 1 || PageHolds(row) || !streamAllowed ||
                !StartStream(row)) {
                return false;
            }
        }
        if (row == streamRow) {
            return false; // read again: the fields may hold edits
        }
        if (sqlite3_step(stream) != SQLITE_ROW || sqlite3_column_int64(stream, 0) != ids.At(row)) {
            EndStream();
            return false;
        }
        ReadValues(stream, 1, nullptr);
        streamRow = row;
        if (!ids.Has(row + 1)) {
            EndStream(); // the walk is over
        }
        return true;
    }
    QString keySql;

    quint64 Generation() const { return d->Generation(*counter); }
    bool Current() const { return !stale && epoch == d->epoch && seen == Generation(); }
    Stamp Now() const { return {Generation(), d->epoch, rowsVersion}; }

    bool PageHolds(int row) const {
        return page.first >= 0 && row >= page.first &&
               row < page.first + static_cast<int>(page.values.size()) && page.stamp == Now();
    }

    // The text of a column, sharing the previous value of that column when the bytes are the
    // same (code columns repeat a few values).
    // Loads one column into its field, leaving a field that already holds that value alone
    // (consecutive records share most of their values).
    void LoadColumn(Field& field, sqlite3_stmt* statement, int column) {
        const FieldType type = field.DataType();
        const QVariant& current = field.Value();
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            if (current.isValid()) {
                field.LoadValue(QVariant());
            }
            return;
        case SQLITE_INTEGER:
            if (type == FieldType::Integer || type == FieldType::Smallint || type == FieldType::Word ||
                type == FieldType::AutoInc) {
                const int value = sqlite3_column_int(statement, column);
                if (current.typeId() != QMetaType::Int ||
                    *static_cast<const int*>(current.constData()) != value) {
                    field.LoadValue(QVariant(value));
                }
                return;
            }
            break;
        case SQLITE_FLOAT:
            if (type == FieldType::Float || type == FieldType::Currency || type == FieldType::BCD) {
                const double value = sqlite3_column_double(statement, column);
                if (current.typeId() != QMetaType::Double ||
                    *static_cast<const double*>(current.constData()) != value) {
                    field.LoadValue(QVariant(value));
                }
                return;
            }
            break;
        case SQLITE_TEXT:
            if (type == FieldType::Date) {
                QVariant value = sql::Column(statement, column, type);
                if (current != value) {
                    field.LoadValue(std::move(value));
                }
                return;
            }
            if (sql::IsTextType(type)) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                const int size = sqlite3_column_bytes(statement, column);
                if (current.typeId() != QMetaType::QString ||
                    !SameAsciiText(*static_cast<const QString*>(current.constData()), text, size)) {
                    field.LoadValue(QVariant(QString::fromUtf8(text, size)));
                }
                return;
            }
            break;
        default:
            break;
        }
        field.LoadValue(sql::Column(statement, column, type));
    }

    // Steps `sql` (rowid first, then the columns, for the rowids bound as ?1..?kPageSize) over the
    // rowids of `places` (rowid, place), calling `take(statement, place)` for each row found.
    template <class Take>
    void StepByRowids(const QString& sql, std::vector<std::pair<qint64, std::size_t>>& places, Take&& take) {
        sql::Statement statement(d->Cached(sql));
        for (int i = 0; i < kPageSize; ++i) {
            if (i < static_cast<int>(places.size())) {
                sqlite3_bind_int64(statement.get(), i + 1, places[static_cast<std::size_t>(i)].first);
            } else {
                sqlite3_bind_null(statement.get(), i + 1);
            }
        }
        std::sort(places.begin(), places.end());
        while (statement.Step()) {
            const qint64 rowid = statement.Int64(0);
            auto place =
                std::lower_bound(places.begin(), places.end(), std::make_pair(rowid, std::size_t{0}));
            for (; place != places.end() && place->first == rowid; ++place) {
                take(statement.get(), place->second);
            }
        }
    }

    void FetchPage(int first) {
        std::vector<std::pair<qint64, std::size_t>> places;
        for (int i = 0; i < pageRows && ids.Has(first + i); ++i) {
            places.emplace_back(ids.At(first + i), static_cast<std::size_t>(i));
        }
        page.rowids.clear();
        for (const auto& place : places) {
            page.rowids.push_back(place.first);
        }
        page.values.resize(places.size());
        for (auto& values : page.values) {
            values.assign(fields.size(), QVariant());
        }
        if (places.size() == 1) {
            // One record (a search's): by its rowid, not through the page's list of rowids.
            sql::Statement statement(d->Cached(tableSql.select));
            statement.Bind(1, places.front().first);
            if (statement.Step()) {
                ReadValues(statement.get(), 0, &page.values.front());
            }
        } else {
            StepByRowids(tableSql.page, places, [this](sqlite3_stmt* statement, std::size_t place) {
                ReadValues(statement, 1, &page.values[place]);
            });
        }
        page.first = first;
        page.stamp = Now();
    }

    // The values of some columns (by place in `defs`) of the rows first.. that exist (at most
    // `count`), read a page at a time by rowid without touching the fields.
    void ReadColumns(int first, int count, const std::vector<int>& columns,
                     std::vector<DataSet::RowRead>& rows) {
        QString sql;
        if (!columns.empty()) {
            QStringList names;
            for (const int column : columns) {
                names << sql::Quote(defs.at(column).name);
            }
            sql = QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                      .arg(names.join(u','), location.Qualified(), RowidSlots());
        }
        int row = first;
        while (row < first + count && ids.Has(row)) {
            std::vector<std::pair<qint64, std::size_t>> places;
            for (; row < first + count && static_cast<int>(places.size()) < kPageSize && ids.Has(row);
                 ++row) {
                places.emplace_back(ids.At(row), rows.size());
                rows.push_back({places.back().first, QVariantList(static_cast<qsizetype>(columns.size()))});
            }
            if (sql.isEmpty()) {
                continue;
            }
            StepByRowids(sql, places, [&](sqlite3_stmt* statement, std::size_t place) {
                QVariantList& values = rows[place].values;
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    values[static_cast<qsizetype>(k)] =
                        sql::Column(statement, static_cast<int>(k) + 1, defs.at(columns[k]).type);
                }
            });
        }
    }

    // "?1,...,?kPageSize": the rowids of a page.
    static const QString& RowidSlots() {
        static const QString slotsText = [] {
            QStringList marks;
            for (int i = 1; i <= kPageSize; ++i) {
                marks << QStringLiteral("?%1").arg(i);
            }
            return marks.join(u',');
        }();
        return slotsText;
    }

    void LoadRow(int row) {
        if (StreamLoad(row)) {
            lastRow = row;
            return;
        }
        if (!PageHolds(row) && lastRow < 0) {
            // The first record read since the cursor opened (or reached from the end) comes
            // alone: a cursor opened for one record reads no page of them.
            LoadRowid(ids.At(row));
            lastRow = row;
            return;
        }
        if (!PageHolds(row)) {
            const bool backwards = lastRow >= 0 && row < lastRow;
            FetchPage(backwards ? std::max(0, row - pageRows + 1) : row);
        }
        const auto& values = page.values[static_cast<std::size_t>(row - page.first)];
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i]->LoadValue(values[i]);
        }
        lastRow = row;
    }

    void Relocate(const QString& tableName) {
        location = d->LocateOrThrow(tableName);
        epoch = d->epoch;
        tableSql = TableStatements(location, defs);
        updateTexts.clear();
        BuildKeySql();
    }

    static Database::Impl::TableSql TableStatements(const TableLocation& location,
                                                    const QList<FieldDef>& defs) {
        QString columns;
        QString placeholders;
        for (int i = 0; i < defs.size(); ++i) {
            if (i > 0) {
                columns += u',';
                placeholders += u',';
            }
            columns += sql::Quote(defs.at(i).name);
            placeholders += u'?';
            placeholders += QString::number(i + 1);
        }
        const QString table = location.Qualified();
        Database::Impl::TableSql texts;
        texts.columns = columns;
        texts.select = QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + table +
                       QLatin1String(" WHERE rowid=?1");
        texts.page = QLatin1String("SELECT rowid,") + columns + QLatin1String(" FROM ") + table +
                     QLatin1String(" WHERE rowid IN (") + RowidSlots() + u')';
        texts.insert = QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + columns +
                       QLatin1String(") VALUES (") + placeholders + u')';
        texts.remove = QLatin1String("DELETE FROM ") + table + QLatin1String(" WHERE rowid=?1");
        return texts;
    }

    // The UPDATE of the columns `changed` (by place in `defs`), kept per set of columns (a few
    // sets per table in practice; the texts are dropped when they grow many).
    static constexpr int kUpdateTexts = 32;
    QHash<QByteArray, QString> updateTexts;
    const QString& UpdateText(const std::vector<int>& changed) {
        QByteArray key(static_cast<qsizetype>(defs.size()), '0');
        for (const int column : changed) {
            key[column] = '1';
        }
        const auto found = updateTexts.constFind(key);
        if (found != updateTexts.constEnd()) {
            return *found;
        }
        if (updateTexts.size() >= kUpdateTexts) {
            updateTexts.clear();
        }
        QString assignments;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            assignments += QLatin1String(i == 0 ? "" : ",") + sql::Quote(defs.at(changed[i]).name) +
                           QLatin1String("=?") + QString::number(i + 1);
        }
        return *updateTexts.insert(
            key, QLatin1String("UPDATE ") + location.Qualified() + QLatin1String(" SET ") + assignments +
                     QLatin1String(" WHERE rowid=?") + QString::number(changed.size() + 1));
    }

    // After the cursor's own write of a record that left its rows as they were: reads that record
    // again into the page, which stays current when it was before the write.
    void RefreshWritten(qint64 rowid, const Stamp& before) {
        if (page.stamp != before) {
            return;
        }
        const auto place = std::find(page.rowids.begin(), page.rowids.end(), rowid);
        if (place != page.rowids.end()) {
            sql::Statement statement(d->Cached(tableSql.select));
            statement.Bind(1, rowid);
            std::vector<QVariant>& values =
                page.values[static_cast<std::size_t>(place - page.rowids.begin())];
            if (!statement.Step()) {
                return; // gone: the page is read again
            }
            ReadValues(statement.get(), 0, &values);
        }
        page.stamp = Now();
    }

    // The statement of a row's key in the cursor's order.
    void BuildKeySql() {
        QStringList keys;
        for (const KeyPart& part : order) {
            keys << sql::Quote(defs.at(part.column).name);
        }
        keySql = keys.isEmpty() ? QString()
                                : QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                                      .arg(keys.join(u','), location.Qualified());
    }

    QString KeyExpression(const KeyPart& part) const {
        QString expression = sql::Quote(defs.at(part.column).name);
        if (!part.collation.isEmpty()) {
            expression += QLatin1String(" COLLATE ") + part.collation;
        }
        return expression;
    }

    QString CollationOf(const KeyPart& part) const {
        if (!part.collation.isEmpty()) {
            return part.collation;
        }
        return sql::IsTextType(defs.at(part.column).type) ? QStringLiteral("FRENCH") : QString();
    }

    // A key given by the caller, as stored, for the first key parts.
    QVariantList StoredKey(const QVariantList& values) const {
        QVariantList key;
        for (int i = 0; i < values.size(); ++i) {
            const FieldDef& def = defs.at(order.at(static_cast<std::size_t>(i)).column);
            key << sql::StorageValue(
                Conversion::Convert(values.at(i), def.type, def.type == FieldType::String ? def.size : 0));
        }
        return key;
    }

    QString RangeCondition(QVariantList& params) const {
        QStringList keys;
        for (int i = 0; i < std::max(rangeStart.size(), rangeEnd.size()); ++i) {
            keys << KeyExpression(order.at(static_cast<std::size_t>(i)));
        }
        const bool descending = !order.empty() && order.front().descending;
        QStringList parts;
        const auto bound = [&](const QVariantList& values, const char* op) {
            if (values.isEmpty()) {
                return;
            }
            QStringList placeholders;
            for (const QVariant& value : values) {
                placeholders << QStringLiteral("?");
                params << value;
            }
            parts << QStringLiteral("(%1) %2 (%3)")
                         .arg(keys.mid(0, values.size()).join(u','), QLatin1String(op),
                              placeholders.join(u','));
        };
        bound(rangeStart, descending ? "<=" : ">=");
        bound(rangeEnd, descending ? ">=" : "<=");
        return parts.join(QLatin1String(" AND "));
    }

    // What keeps a record in the cursor: range and filter expression ("" for every record).
    QString Conditions(QVariantList& params) const {
        QStringList conditions;
        if (ranged) {
            conditions << RangeCondition(params);
        }
        if (filterActive && !filter.where.isEmpty()) {
            conditions << u'(' + filter.where + u')';
            params << filter.params;
        }
        return conditions.join(QLatin1String(" AND "));
    }

    // The records of the cursor in its order.
    QString OrderedSelect(const QString& columns, QVariantList& params) const {
        QString select = QStringLiteral("SELECT %1 FROM %2").arg(columns, location.Qualified());
        const QString conditions = Conditions(params);
        if (!conditions.isEmpty()) {
            select += QLatin1String(" WHERE ") + conditions;
        }
        return select + QLatin1String(" ORDER BY ") + OrderClause();
    }

    // Forgets the rowids read so far: they are read again as they are needed.
    void ResetIds() {
        QVariantList params;
        const QString conditions = Conditions(params);
        std::vector<RowIds::Key> keys;
        for (const KeyPart& part : order) {
            keys.push_back({KeyExpression(part), part.descending, CollationOf(part)});
        }
        ids.Reset(*database, location.Qualified(), conditions, params, keys, OrderUnique());
    }

    // The order as SQL: the keys, then the rowid unless the keys are unique (so that SQLite walks
    // a unique index without sorting).
    QString OrderClause() const {
        QStringList parts;
        for (const KeyPart& part : order) {
            parts << KeyExpression(part) + (part.descending ? QLatin1String(" DESC") : QLatin1String(""));
        }
        if (!OrderUnique()) {
            parts << QStringLiteral("rowid");
        }
        return parts.join(u',');
    }

    bool OrderUnique() const { return !order.empty() && order.front().unique; }

    QVariantList RowKey(qint64 rowid) const {
        sql::Statement statement(d->Cached(keySql));
        statement.Bind(1, rowid);
        QVariantList key;
        if (statement.Step()) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                key << statement.Value(static_cast<int>(i));
            }
        }
        return key;
    }

    // Compares the key of a row with the first key.size() parts of the cursor order.
    int CompareKey(const QVariantList& rowKey, const QVariantList& key) const {
        for (int i = 0; i < key.size(); ++i) {
            const KeyPart& part = order.at(static_cast<std::size_t>(i));
            int c = sql::CompareStored(rowKey.value(i), key.at(i), CollationOf(part));
            if (part.descending) {
                c = -c;
            }
            if (c != 0) {
                return c;
            }
        }
        return 0;
    }

    // The first row whose key is not before `key` in cursor order.
    int LowerBound(const QVariantList& key) { return ids.LowerBound(key); }

    void LoadRowid(qint64 rowid) {
        sql::Statement statement(d->Cached(tableSql.select));
        statement.Bind(1, rowid);
        const bool found = statement.Step();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i]->LoadValue(
                found ? statement.Value(static_cast<int>(i), defs.at(static_cast<int>(i)).type) : QVariant());
        }
    }
};

Table::Table(QObject* parent) : DataSet(parent) {}

Table::~Table() {
    Close();
}

void Table::CheckClosed(const char* what) const {
    if (Active()) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Impossible de changer %1 d'une table ouverte (%2).")
                                 .arg(QLatin1String(what), tableName_));
    }
}

void Table::SetDatabaseName(const QString& aliasOrFolder) {
    CheckClosed("la base");
    databaseName_ = aliasOrFolder;
}

void Table::SetTableName(const QString& name) {
    CheckClosed("le nom");
    tableName_ = name;
}

Database& Table::GetDatabase() const {
    // An open cursor keeps its database: an alias cannot move while its tables are open.
    return cursor_ ? *cursor_->database : Session::instance().DatabaseFor(databaseName_);
}

bool Table::Exists() const {
    return GetDatabase().TableExists(tableName_);
}

void Table::SetExclusive(bool exclusive) {
    CheckClosed("le mode exclusif");
    exclusive_ = exclusive;
}

void Table::SetReadOnly(bool readOnly) {
    CheckClosed("la lecture seule");
    readOnly_ = readOnly;
}

bool Table::CanModify() const {
    return Active() && !readOnly_;
}

namespace {

int FieldIndex(const QList<FieldDef>& defs, const QString& name) {
    for (int i = 0; i < defs.size(); ++i) {
        if (defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool SameFields(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// The key parts of the current order: the named index, the index with the named fields (or the
// fields alone), the primary index, or none (rowid order).
static std::vector<Table::Cursor::KeyPart> ChooseOrder(const Table::Cursor& cursor, const QString& tableName,
                                                       const QString& indexName, const QString& fieldNames) {
    const IndexDef* chosen = nullptr;
    QStringList names;
    if (!fieldNames.isEmpty()) {
        names = SplitFieldNames(fieldNames);
        for (const IndexDef& index : cursor.indexes) {
            if (SameFields(index.fields, names)) {
                chosen = &index;
                break;
            }
        }
    } else {
        for (const IndexDef& index : cursor.indexes) {
            if (indexName.isEmpty() ? index.primary
                                    : index.name.compare(indexName, Qt::CaseInsensitive) == 0) {
                chosen = &index;
                break;
            }
        }
        if (!chosen && !indexName.isEmpty()) {
            throw EDBEngineError(
                ErrorCode::IndexNotFound,
                QStringLiteral("L'index %1 n'existe pas dans la table %2.").arg(indexName, tableName));
        }
        if (chosen) {
            names = chosen->fields;
        }
    }
    std::vector<Table::Cursor::KeyPart> order;
    for (const QString& name : names) {
        const int column = FieldIndex(cursor.defs, name);
        if (column < 0) {
            throw EDBEngineError(
                ErrorCode::FieldNotFound,
                QStringLiteral("Champ '%1' non trouvé dans la table %2.").arg(name, tableName));
        }
        order.push_back({column,
                         chosen && chosen->caseInsensitive ? QStringLiteral("FRENCH_NOCASE") : QString(),
                         chosen && chosen->descending, chosen && (chosen->primary || chosen->unique)});
    }
    return order;
}

void Table::OpenCursor() {
    if (tableName_.isEmpty()) {
        throw EDBEngineError(ErrorCode::TableNotFound, QStringLiteral("Aucun nom de table n'est indiqué."));
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->database = &GetDatabase();
    cursor->d = &cursor->database->impl();
    Database::Impl::TableShape& shape = cursor->d->Shape(tableName_);
    if (shape.sql.columns.isEmpty()) {
        shape.sql = Cursor::TableStatements(shape.location, shape.defs);
    }
    cursor->location = shape.location;
    cursor->epoch = cursor->d->epoch;
    cursor->counter = &cursor->d->Counter(cursor->location.key);
    cursor->defs = shape.defs;
    cursor->indexes = shape.indexes;
    cursor->tableSql = shape.sql;
    cursor->d->Register(this, cursor->location.key, exclusive_);
    try {
        for (const FieldDef& def : cursor->defs) {
            cursor->fields.push_back(&AddDataField(def.name, def.type, def.size, def.required));
        }
        cursor->order = ChooseOrder(*cursor, tableName_, indexName_, indexFieldNames_);
        cursor->BuildKeySql();
        cursor_ = std::move(cursor);
        FilterChanged();
    } catch (...) {
        Database::Impl* d = cursor ? cursor->d : cursor_->d;
        d->Unregister(this);
        cursor_.reset();
        throw;
    }
}

void Table::CloseCursor() {
    if (cursor_) {
        cursor_->d->Unregister(this);
        cursor_.reset();
    }
}

void Table::RefreshCursor() {
    cursor_->stale = true;
}

bool Table::CursorStale() {
    return !cursor_->Current();
}

void Table::CheckCurrent() {
    Cursor& c = *cursor_;
    if (c.Current()) {
        return;
    }
    if (c.epoch != c.d->epoch) {
        c.Relocate(tableName_);
    }
    const quint64 generation = c.Generation();
    c.ResetIds();
    if (Filtered() && OnFilterRecord) {
        c.ids.KeepOnly([this](const std::vector<qint64>& rowids) { return Accepted(rowids); });
    }
    ++c.rowsVersion;
    c.stale = false;
    c.seen = generation;
}

std::vector<bool> Table::Accepted(const std::vector<qint64>& rowids) {
    Cursor& c = *cursor_;
    std::vector<std::vector<QVariant>> records(rowids.size(), std::vector<QVariant>(c.fields.size()));
    std::vector<std::pair<qint64, std::size_t>> places;
    for (std::size_t i = 0; i < rowids.size(); ++i) {
        places.emplace_back(rowids[i], i);
    }
    c.StepByRowids(c.tableSql.page, places, [&](sqlite3_stmt* statement, std::size_t place) {
        c.ReadValues(statement, 1, &records[place]);
    });
    // The handler reads the fields: keep the record being shown or edited.
    const SavedBuffer saved(*this);
    std::vector<bool> accepted;
    for (std::vector<QVariant>& record : records) {
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            c.fields[i]->LoadValue(std::move(record[i]));
        }
        accepted.push_back(AcceptsRecord());
    }
    return accepted;
}

int Table::RowCount() {
    CheckCurrent();
    return cursor_->ids.Count();
}

bool Table::HasRow(int row) {
    CheckCurrent();
    return cursor_->ids.Has(row);
}

int Table::LastRow() {
    CheckCurrent();
    return cursor_->ids.Last();
}

int Table::AbsoluteRow(int row) {
    CheckCurrent();
    return cursor_->ids.Absolute(row);
}

void Table::LoadRow(int row) {
    Cursor& c = *cursor_;
    c.streamAllowed = !(Filtered() && OnFilterRecord);
    if (RowIds::IsTail(row)) {
        // Numbered from the end: read alone, by rowid.
        c.EndStream();
        c.lastRow = -1;
        c.LoadRowid(c.ids.At(row));
        return;
    }
    c.LoadRow(row);
}

void Table::ReleaseStatements() {
    if (cursor_) {
        cursor_->FinalizeStream();
    }
}

bool Table::ReadRows(int first, int count, const QList<Field*>& fields, std::vector<RowRead>& rows) {
    CheckCurrent();
    Cursor& c = *cursor_;
    std::vector<int> columns;
    for (const Field* field : fields) {
        const auto place = std::find(c.fields.begin(), c.fields.end(), field);
        columns.push_back(static_cast<int>(place - c.fields.begin()));
    }
    c.ReadColumns(first, count, columns, rows);
    return true;
}

Bookmark Table::RowBookmark(int row) {
    CheckCurrent();
    return cursor_->ids.At(row);
}

int Table::RowOfBookmark(Bookmark bookmark) {
    CheckCurrent();
    return cursor_->ids.Find(bookmark);
}

namespace {

// Whether writing `value` would store what `original` stored: same type and value (a date and
// time also in the same kind of time, local or UTC, as its text is written).
bool SameValue(const QVariant& value, const QVariant& original) {
    if (value.typeId() != original.typeId() || value != original) {
        return false;
    }
    return value.typeId() != QMetaType::QDateTime ||
           value.toDateTime().timeSpec() == original.toDateTime().timeSpec();
}

} // namespace

Bookmark Table::WriteRecord(bool inserting) {
    Cursor& c = *cursor_;
    if (c.epoch != c.d->epoch) {
        c.Relocate(tableName_);
    }
    const bool wasCurrent = c.Current();
    const Cursor::Stamp before = c.Now();
    if (inserting) {
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            Field& field = *c.fields[i];
            if (field.DataType() == FieldType::AutoInc && field.IsNull()) {
                sql::Statement next(
                    c.d->Cached(QStringLiteral("SELECT coalesce(max(%1),0)+1 FROM %2")
                                    .arg(sql::Quote(field.FieldName()), c.location.Qualified())));
                next.Step();
                field.LoadValue(static_cast<int>(next.Int64(0)));
            }
        }
    }
    const Bookmark current = CurrentBookmark();
    // An update writes the fields that changed since Edit (nothing when none did).
    std::vector<int> changed;
    if (!inserting) {
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            if (!SameValue(c.fields[i]->Value(), OriginalValue(*c.fields[i]))) {
                changed.push_back(static_cast<int>(i));
            }
        }
    }
    if (inserting) {
        sql::Statement statement(c.d->Cached(c.tableSql.insert));
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            statement.Bind(static_cast<int>(i) + 1, c.fields[i]->Value());
        }
        statement.Run();
        c.d->Touch(c.location.key);
    } else if (!changed.empty()) {
        sql::Statement statement(c.d->Cached(c.UpdateText(changed)));
        for (std::size_t i = 0; i < changed.size(); ++i) {
            statement.Bind(static_cast<int>(i) + 1, c.fields[static_cast<std::size_t>(changed[i])]->Value());
        }
        statement.Bind(static_cast<int>(changed.size()) + 1, current);
        statement.Run();
        c.d->Touch(c.location.key);
    }
    const Bookmark written = inserting ? sqlite3_last_insert_rowid(c.d->db) : current;
    bool moves = inserting;
    if (!inserting) {
        // A record keeps its place unless a key, range or filter column changed.
        QSet<int> watched = c.filterActive ? c.filter.columns : QSet<int>();
        for (const auto& part : c.order) {
            watched.insert(part.column);
        }
        const bool handlerFilter = Filtered() && OnFilterRecord;
        for (std::size_t i = 0; i < changed.size() && !moves; ++i) {
            moves = handlerFilter || watched.contains(changed[i]);
        }
    }
    // A record added after every other one (a new highest code) keeps the rows read.
    const bool appended =
        wasCurrent && inserting && !(Filtered() && OnFilterRecord) && c.ids.AppendIfLast(written);
    if (appended) {
        ++c.rowsVersion;
    }
    if (wasCurrent && (!moves || appended)) {
        c.seen = c.Generation();
        if (!inserting && !changed.empty()) {
            c.RefreshWritten(written, before);
        }
    } else {
        c.stale = true;
    }
    return written;
}

void Table::DeleteRecord(int row) {
    Cursor& c = *cursor_;
    const bool wasCurrent = c.Current();
    {
        sql::Statement statement(c.d->Cached(c.tableSql.remove));
        statement.Bind(1, c.ids.At(row));
        statement.Run();
    }
    c.d->Touch(c.location.key);
    c.ids.Erase(row);
    ++c.rowsVersion;
    if (wasCurrent) {
        c.seen = c.Generation();
    } else {
        c.stale = true;
    }
}

void Table::FilterChanged() {
    Cursor& c = *cursor_;
    c.filterActive = Filtered() && !Filter().trimmed().isEmpty();
    c.filter = c.filterActive ? sql::TranslateFilter(Filter(), c.defs) : sql::FilterCondition();
    c.stale = true;
}

void Table::SetIndexName(const QString& name) {
    if (!Active()) {
        indexName_ = name;
        indexFieldNames_.clear();
        return;
    }
    ApplyOrder(name, QString());
}

void Table::SetIndexFieldNames(const QString& names) {
    if (!Active()) {
        indexFieldNames_ = names;
        indexName_.clear();
        return;
    }
    ApplyOrder(QString(), names);
}

void Table::ApplyOrder(const QString& indexName, const QString& fieldNames) {
    Post();
    Cursor& c = *cursor_;
    std::vector<Cursor::KeyPart> order = ChooseOrder(c, tableName_, indexName, fieldNames);
    const bool sameOrder = order == c.order;
    indexName_ = indexName;
    indexFieldNames_ = fieldNames;
    if (sameOrder && !c.ranged) {
        return; // the rows and the current record stay as they are
    }
    c.order = std::move(order);
    c.ranged = false;
    c.rangeStart.clear();
    c.rangeEnd.clear();
    c.BuildKeySql();
    c.stale = true;
    Reposition(CurrentBookmark());
    emit refreshed();
}

QString Table::IndexFieldNames() const {
    if (!indexFieldNames_.isEmpty() || !Active()) {
        return indexFieldNames_;
    }
    QStringList names;
    for (const auto& part : cursor_->order) {
        names << cursor_->defs.at(part.column).name;
    }
    return names.join(u';');
}

int Table::IndexFieldCount() const {
    return cursor_ ? static_cast<int>(cursor_->order.size()) : 0;
}

Field& Table::IndexFields(int index) const {
    CheckActive();
    if (index < 0 || index >= IndexFieldCount()) {
        throw EDBEngineError(ErrorCode::FieldNotFound,
                             QStringLiteral("Index de champ hors limites : %1.").arg(index));
    }
    return *cursor_->fields[static_cast<std::size_t>(cursor_->order[static_cast<std::size_t>(index)].column)];
}

QList<IndexDef> Table::IndexDefs() const {
    return cursor_ ? cursor_->indexes : GetDatabase().IndexDefs(tableName_);
}

void Table::CheckKey(const QVariantList& values, bool allowEmpty) const {
    CheckActive();
    if (cursor_->order.empty()) {
        throw EDBEngineError(
            ErrorCode::IndexNotFound,
            QStringLiteral("La table %1 n'a pas d'index actif pour cette recherche.").arg(tableName_));
    }
    if ((!allowEmpty && values.isEmpty()) || values.size() > static_cast<qsizetype>(cursor_->order.size())) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Clé de %1 valeurs pour un index de %2 champs (table %3).")
                                 .arg(values.size())
                                 .arg(cursor_->order.size())
                                 .arg(tableName_));
    }
}

bool Table::FindKey(const QVariantList& values) {
    CheckKey(values, false);
    Post();
    const auto pages = cursor_->SearchPages();
    Sync();
    const QVariantList key = cursor_->StoredKey(values);
    const int row = cursor_->LowerBound(key);
    if (!HasRow(row) || cursor_->CompareKey(cursor_->RowKey(cursor_->ids.At(row)), key) != 0) {
        return false;
    }
    MoveToRow(row);
    return true;
}

void Table::FindNearest(const QVariantList& values) {
    CheckKey(values, false);
    Post();
    Sync();
    const int row = cursor_->LowerBound(cursor_->StoredKey(values));
    MoveToRow(HasRow(row) ? row : RowCount() - 1);
}

bool Table::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options) {
    CheckActive();
    Post();
    const auto pages = cursor_->SearchPages();
    Sync();
    Cursor& c = *cursor_;
    const QStringList names = SplitFieldNames(fieldNames);
    if (names.isEmpty() || names.size() != values.size()) {
        throw EDBEngineError(
            ErrorCode::InvalidValue,
            QStringLiteral("Locate : %1 champs pour %2 valeurs.").arg(names.size()).arg(values.size()));
    }
    QStringList conditions;
    QVariantList params;
    for (int i = 0; i < names.size(); ++i) {
        const int column = FieldIndex(c.defs, names.at(i));
        if (column < 0) {
            throw EDBEngineError(ErrorCode::FieldNotFound,
                                 QStringLiteral("Champ '%1' non trouvé.").arg(names.at(i)));
        }
        const FieldDef& def = c.defs.at(column);
        const QString quoted = sql::Quote(def.name);
        const QVariant value = Conversion::Convert(values.at(i), def.type);
        if (!value.isValid()) {
            conditions << quoted + QLatin1String(" IS NULL");
            continue;
        }
        if (sql::IsTextType(def.type)) {
            const QString text = value.toString();
            const QString subject = options.partialKey
                                        ? QStringLiteral("substr(%1, 1, %2)").arg(quoted).arg(text.size())
                                        : quoted;
            conditions << subject + (options.caseInsensitive ? QLatin1String(" COLLATE FRENCH_NOCASE = ?")
                                                             : QLatin1String(" COLLATE FRENCH = ?"));
            params << text;
        } else {
            conditions << quoted + QLatin1String(" = ?");
            params << sql::StorageValue(value);
        }
    }
    const QString condition = conditions.join(QLatin1String(" AND "));
    const int found = c.ids.FirstWhere(condition, params);
    if (found < 0) {
        return false;
    }
    MoveToRow(found);
    return true;
}

void Table::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
    CheckKey(startValues, true);
    CheckKey(endValues, true);
    Post();
    Cursor& c = *cursor_;
    c.rangeStart = c.StoredKey(startValues);
    c.rangeEnd = c.StoredKey(endValues);
    c.ranged = true;
    c.stale = true;
    First();
}

void Table::CancelRange() {
    CheckActive();
    Post();
    Cursor& c = *cursor_;
    if (!c.ranged) {
        return;
    }
    c.ranged = false;
    c.rangeStart.clear();
    c.rangeEnd.clear();
    c.stale = true;
    Reposition(CurrentBookmark());
    emit refreshed();
}

void Table::EmptyTable() {
    if (Active()) {
        Cancel();
    }
    GetDatabase().EmptyTable(tableName_);
    if (Active()) {
        Refresh();
    }
}

} // namespace db
