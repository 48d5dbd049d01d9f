/*
 * Runs an SQL statement with named parameters and presents its rows as a read-only DataSet held in
 * memory. OpenCursor learns the columns from the prepared statement, Execute copies the rows into
 * Result, and ApplyRecordFilter lists in `visible` the ones the cursor shows: a cursor row is a
 * place in `visible`, whose entry is the number of the stored row. A refresh or a filter change
 * only sets `stale`; the next RowCount runs the statement again, so it has to be called before
 * `visible` is relied on. ExecSQL shares the parameter handling but keeps no rows.
 */
#include "db/Query.h"

#include "db/DatabaseImpl.h"
#include "db/Errors.h"
#include "db/FilterExpr.h"
#include "db/Session.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace db {

// The rows of an open query, read in full when it runs (a result set is small and read-only),
// stored in blocks of rows that never move once filled: 16 rows, then blocks doubling up to 1024
// rows (rows 16-31, 32-63, ..., 512-1023), then blocks of 1024 rows.
struct Query::Result {
    Database::Impl* d = nullptr;
    QList<FieldDef> defs;
    std::vector<Field*> fields;
    std::vector<int> visible;            // rows that pass OnFilterRecord, in order
    std::vector<std::size_t> fieldOrder; // the column of each data field, in the fields' order
    bool stale = false;

    void Clear(std::size_t columnCount) {
        blocks_.clear();
        columns_ = columnCount;
        rows_ = 0;
    }
    // A new last row, its values Null.
    QVariant* AddRow() {
        // A block is missing just when a row opens it: rows 0, 16, 32, 64 and so on. From row 16
        // the new block has room for as many rows as are already stored, up to 1024: row 64 brings
        // 64 more, row 2048 brings 1024.
        if (BlockOf(rows_) == blocks_.size()) {
            const std::size_t size = rows_ < kSmallest ? kSmallest : std::min(rows_, kLargest);
            blocks_.push_back(std::make_unique<QVariant[]>(size * columns_));
        }
        return Cell(rows_++);
    }
    int RowTotal() const { return static_cast<int>(rows_); }
    std::size_t Columns() const { return columns_; }
    const QVariant* Row(int row) const { return Cell(static_cast<std::size_t>(row)); }

private:
    static constexpr std::size_t kSmallest = 16, kLargest = 1024;
    static constexpr std::size_t kDoubling = std::bit_width(kLargest / kSmallest) - 1; // blocks 1..6
    // Row 100: 100 / 16 = 6, which takes 3 bits, so block 3; that block starts at 16 << 2 = 64 and
    // Cell goes 36 rows into it. Row 3000 is past the doubling: block 6 + 2 = 8, which starts at
    // row 2048.
    static std::size_t BlockOf(std::size_t row) {
        return row < kLargest ? static_cast<std::size_t>(std::bit_width(row / kSmallest))
                              : kDoubling + row / kLargest;
    }
    static std::size_t FirstRowOf(std::size_t block) {
        return block == 0           ? 0
               : block <= kDoubling ? kSmallest << (block - 1)
                                    : (block - kDoubling) * kLargest;
    }
    QVariant* Cell(std::size_t row) const {
        const std::size_t block = BlockOf(row);
        return blocks_[block].get() + (row - FirstRowOf(block)) * columns_;
    }
    std::vector<std::unique_ptr<QVariant[]>> blocks_;
    std::size_t columns_ = 0, rows_ = 0;
};

namespace {

// Trailing semicolons go, even several with spaces between them, because PrepareWithParams may put
// the text in parentheses as a subquery, where a semicolon is a syntax error.
QString StatementText(const QStringList& lines) {
    QString text = lines.join(u'\n').trimmed();
    while (text.endsWith(u';')) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

FieldType TypeOfValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FieldType::Integer;
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Float;
    }
}

// The texts of one column read so far: a text met again shares the string read first (joined and
// grouped columns repeat the same few texts on many rows). A column whose texts rarely repeat stops
// being looked up.
class TextsOfColumn {
public:
    QVariant Read(sqlite3_stmt* stmt, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int bytes = sqlite3_column_bytes(stmt, column);
        if (!shared_) {
            return QString::fromUtf8(text, bytes);
        }
        const QByteArrayView key(text, bytes);
        for (const Known& known : known_) {
            if (known.utf8 == key) {
                ++hits_;
                return known.value;
            }
        }
        QVariant value = QString::fromUtf8(text, bytes);
        if (known_.size() < kKept) {
            known_.push_back({QByteArray(text, bytes), value});
        } else {
            known_[next_] = {QByteArray(text, bytes), value};
            next_ = (next_ + 1) % kKept;
        }
        // Judged at each miss from the 256th on: 256 misses with 300 hits keep the lookup, while
        // with 100 hits it ends for the rest of this run of the statement.
        if (++misses_ >= kTrial && hits_ < misses_) {
            shared_ = false;
            known_.clear();
        }
        return value;
    }

private:
    static constexpr std::size_t kKept = 32; // texts kept per column
    static constexpr int kTrial = 256;       // misses before the column is judged
    struct Known {
        QByteArray utf8;
        QVariant value;
    };
    std::vector<Known> known_;
    std::size_t next_ = 0;
    int hits_ = 0, misses_ = 0;
    bool shared_ = true;
};

} // namespace

Query::Query(QObject* parent) : DataSet(parent) {}

Query::~Query() {
    // Closed while the object is still a Query: a virtual call made from the base destructor would
    // no longer reach CloseCursor.
    Close();
}

void Query::SetDatabaseName(const QString& aliasOrFolder) {
    if (Active()) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Impossible de changer la base d'une requête ouverte."));
    }
    databaseName_ = aliasOrFolder;
}

Database& Query::GetDatabase() const {
    return Session::instance().DatabaseFor(databaseName_);
}

void Query::SetSQL(const QStringList& lines) {
    Close();
    sql_ = lines;
}

// A text already parsed is skipped, unless it gave no parameters. Otherwise the list is rebuilt in
// the order of the names, and a parameter whose name is still there is moved over with its value,
// so a reference given by ParamByName stays valid for it.
void Query::ParseParams() {
    const QString text = StatementText(sql_);
    if (text == parsedText_ && !params_.empty()) {
        return;
    }
    const sql::PreparedText prepared = sql::PrepareText(text, [](const QString&) { return false; });
    std::vector<std::unique_ptr<Param>> params;
    for (const QString& name : prepared.paramNames) {
        auto kept = std::find_if(params_.begin(), params_.end(), [&](const std::unique_ptr<Param>& p) {
            // An entry already moved to the new list is null, hence the test of p.
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.push_back(kept != params_.end() ? std::move(*kept) : std::make_unique<Param>(name));
    }
    params_ = std::move(params);
    parsedText_ = text;
}

Param& Query::ParamByName(const QString& name) {
    ParseParams();
    const QString bare = name.startsWith(u':') ? name.mid(1) : name;
    for (const auto& param : params_) {
        if (param->Name().compare(bare, Qt::CaseInsensitive) == 0) {
            return *param;
        }
    }
    throw EDBEngineError(ErrorCode::InvalidValue, QStringLiteral("Paramètre '%1' non trouvé.").arg(bare));
}

int Query::ParamCount() {
    ParseParams();
    return static_cast<int>(params_.size());
}

Param& Query::Params(int index) {
    ParseParams();
    if (index < 0 || index >= ParamCount()) {
        throw EDBEngineError(ErrorCode::InvalidValue,
                             QStringLiteral("Index de paramètre hors limites : %1.").arg(index));
    }
    return *params_[static_cast<std::size_t>(index)];
}

// Prepares the statement (wrapped in the filter when one applies) and binds the parameters.
static sqlite3_stmt* PrepareWithParams(Database::Impl& d, const sql::PreparedText& prepared,
                                       const std::vector<std::unique_ptr<Param>>& params,
                                       const sql::FilterCondition* filter) {
    QString text = prepared.text;
    if (filter) {
        // As a subquery, the statement lets the filter work on the columns of its result. Its own
        // parameters still come first in the text, so the filter's values are numbered after them:
        // with 2 parameters, the filter's start at 3.
        text = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(text, filter->where);
    }
    sqlite3_stmt* stmt = d.Prepare(text);
    for (int i = 0; i < prepared.paramNames.size(); ++i) {
        const QString& name = prepared.paramNames.at(i);
        const auto param = std::find_if(params.begin(), params.end(), [&](const std::unique_ptr<Param>& p) {
            return p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (param == params.end() || !(*param)->Assigned()) {
            // The raw statement has no owner until the caller wraps it, so it is finalized before
            // this throw.
            sqlite3_finalize(stmt);
            throw EDBEngineError(ErrorCode::InvalidValue,
                                 QStringLiteral("Aucune valeur pour le paramètre '%1'.").arg(name));
        }
        try {
            sql::Bind(stmt, i + 1, (*param)->Value());
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
    }
    if (filter) {
        const int first = static_cast<int>(prepared.paramNames.size()) + 1;
        for (int i = 0; i < filter->params.size(); ++i) {
            sql::Bind(stmt, first + i, filter->params.at(i));
        }
    }
    return stmt;
}

void Query::OpenCursor() {
    ParseParams();
    auto result = std::make_unique<Result>();
    result->d = &GetDatabase().impl();
    const sql::PreparedText prepared = result->d->PrepareUserText(parsedText_);
    // Prepared without the filter, which can only be translated once the names and types of the
    // columns have been read from this statement.
    sql::Statement probe(PrepareWithParams(*result->d, prepared, params_, nullptr), true);
    if (probe.ColumnCount() == 0) {
        throw EDBEngineError(ErrorCode::SqlError,
                             QStringLiteral("La requête ne renvoie aucun résultat : %1").arg(parsedText_));
    }
    for (int i = 0; i < probe.ColumnCount(); ++i) {
        FieldDef def;
        def.name = QString::fromUtf8(sqlite3_column_name(probe.get(), i));
        // SQLite knows a declared type only for a column taken straight from a table. For an
        // expression it returns null, and the type is settled below from the first value that is
        // not Null.
        const char* declared = sqlite3_column_decltype(probe.get(), i);
        def.type =
            declared ? sql::TypeOfDeclared(QString::fromUtf8(declared), &def.size) : FieldType::Unknown;
        result->defs << def;
    }
    // Set before the run because Execute and the steps after it work on result_; the catch drops
    // it again, so a failed open leaves no result behind.
    result_ = std::move(result);
    try {
        // The statement read for the columns runs as it is unless a filter wraps it.
        Execute(FilterText() ? nullptr : &probe);
        for (int i = 0; i < result_->defs.size(); ++i) {
            FieldDef& def = result_->defs[i];
            if (def.type == FieldType::Unknown) {
                def.type = FieldType::Float; // an expression that gave only Nulls
                for (int r = 0; r < result_->RowTotal(); ++r) {
                    const QVariant& value = result_->Row(r)[i];
                    if (value.isValid()) {
                        def.type = TypeOfValue(value);
                        break;
                    }
                }
            }
            // Fields are added in column order: LoadValues gives value i of a row to field i.
            result_->fields.push_back(&AddDataField(def.name, def.type, def.size, false));
        }
        ApplyRecordFilter();
        // Registered as the last step, since the catch below drops the result without
        // unregistering.
        result_->d->Register(this, QString(), false);
    } catch (...) {
        result_.reset();
        throw;
    }
}

bool Query::FilterText() const {
    return Filtered() && !Filter().trimmed().isEmpty();
}

// Without a given statement, one is prepared from the parsed text with the filter and the present
// parameter values, so a rerun takes values changed since the open.
void Query::Execute(sql::Statement* prepared) {
    Result& r = *result_;
    std::optional<sql::Statement> own;
    if (!prepared) {
        const sql::PreparedText text = r.d->PrepareUserText(parsedText_);
        const sql::FilterCondition filter =
            FilterText() ? sql::TranslateFilter(Filter(), r.defs) : sql::FilterCondition();
        own.emplace(PrepareWithParams(*r.d, text, params_, FilterText() ? &filter : nullptr), true);
        prepared = &*own;
    }
    sql::Statement& statement = *prepared;
    const int columns = statement.ColumnCount();
    r.Clear(static_cast<std::size_t>(columns));
    std::vector<FieldType> types;
    for (int i = 0; i < columns; ++i) {
        // A rerun can give more columns than the open did (SELECT * after a change of the table).
        // The extra ones are read as Unknown, and LoadValues stops at the shorter of fields and
        // columns.
        types.push_back(i < r.defs.size() ? r.defs.at(i).type : FieldType::Unknown);
    }
    std::vector<TextsOfColumn> texts(static_cast<std::size_t>(columns));
    sqlite3_stmt* stmt = statement.get();
    while (statement.Step()) {
        QVariant* row = r.AddRow();
        for (int i = 0; i < columns; ++i) {
            const FieldType type = types[static_cast<std::size_t>(i)];
            const bool text =
                sqlite3_column_type(stmt, i) == SQLITE_TEXT &&
                (type == FieldType::String || type == FieldType::Memo || type == FieldType::Unknown);
            row[i] = text ? texts[static_cast<std::size_t>(i)].Read(stmt, i) : statement.Value(i, type);
        }
    }
    if (!sqlite3_stmt_readonly(statement.get())) {
        r.d->TouchAll();
    }
    // Cleared only at the end: when a rerun throws, the result stays stale and the next RowCount
    // tries again.
    r.stale = false;
}

// Rows are listed in ascending order, which the binary search of RowOfBookmark relies on. With a
// handler each row is loaded into the fields to be judged, so afterwards they hold the last row
// examined, not the cursor's record.
void Query::ApplyRecordFilter() {
    Result& r = *result_;
    r.visible.clear();
    const bool handler = Filtered() && OnFilterRecord;
    for (int i = 0; i < r.RowTotal(); ++i) {
        if (handler) {
            LoadValues(i);
            if (!AcceptsRecord()) {
                continue;
            }
        }
        r.visible.push_back(i);
    }
}

void Query::LoadValues(int index) {
    const QVariant* row = result_->Row(index);
    for (std::size_t i = 0; i < result_->fields.size() && i < result_->Columns(); ++i) {
        result_->fields[i]->LoadValue(row[i]);
    }
}

void Query::AppendRow(int row, QVariantList& values) {
    CheckActive();
    Sync();
    if (row < 0 || row >= RowCount()) {
        throw EDBEngineError(ErrorCode::NoRecord, QStringLiteral("Enregistrement non trouvé."));
    }
    // Built at the first call and kept until the cursor closes. Columns A, B, C whose fields have
    // Index 2, 0, 1 give the order 1, 2, 0, that is B, C, then A.
    std::vector<std::size_t>& order = result_->fieldOrder;
    if (order.empty()) {
        order.resize(result_->fields.size());
        for (std::size_t column = 0; column < result_->fields.size(); ++column) {
            order[static_cast<std::size_t>(result_->fields[column]->Index())] = column;
        }
    }
    const QVariant* first = result_->Row(result_->visible[static_cast<std::size_t>(row)]);
    values.reserve(values.size() + static_cast<qsizetype>(order.size()));
    for (const std::size_t column : order) {
        values.append(first[column]);
    }
}

void Query::CloseCursor() {
    if (result_) {
        result_->d->Unregister(this);
        result_.reset();
    }
}

void Query::RefreshCursor() {
    result_->stale = true;
}

bool Query::CursorStale() {
    return result_->stale;
}

int Query::RowCount() {
    if (result_->stale) {
        Execute();
        ApplyRecordFilter();
    }
    return static_cast<int>(result_->visible.size());
}

void Query::LoadRow(int row) {
    LoadValues(result_->visible.at(static_cast<std::size_t>(row)));
}

// The bookmark is the row's number among all the stored rows: with `visible` 0, 3, 7, row 1 has
// bookmark 3, and RowOfBookmark gives 1 for 3 but -1 for 4. After a rerun the same number may be
// another row.
Bookmark Query::RowBookmark(int row) {
    return result_->visible.at(static_cast<std::size_t>(row));
}

int Query::RowOfBookmark(Bookmark bookmark) {
    const auto& visible = result_->visible;
    const auto found = std::lower_bound(visible.begin(), visible.end(), bookmark);
    return found != visible.end() && *found == bookmark ? static_cast<int>(found - visible.begin()) : -1;
}

Bookmark Query::WriteRecord(bool) {
    throw EDBEngineError(ErrorCode::ReadOnly,
                         QStringLiteral("Le résultat d'une requête est en lecture seule."));
}

void Query::DeleteRecord(int) {
    throw EDBEngineError(ErrorCode::ReadOnly,
                         QStringLiteral("Le résultat d'une requête est en lecture seule."));
}

// The filter expression is part of the SQL that runs, so another pass over the stored rows would
// not be enough.
void Query::FilterChanged() {
    result_->stale = true;
}

void Query::ExecSQL() {
    ParseParams();
    Database::Impl& d = GetDatabase().impl();
    d.ReleaseStatements();
    const sql::PreparedText prepared = d.PrepareUserText(parsedText_);
    sql::Statement statement(PrepareWithParams(d, prepared, params_, nullptr), true);
    statement.Run();
    const bool writes = !sqlite3_stmt_readonly(statement.get());
    // sqlite3_changes keeps the count of the last write on the connection; after a statement that
    // only reads it would give that old number, hence 0.
    rowsAffected_ = writes ? sqlite3_changes(d.db) : 0;
    if (writes) {
        d.TouchAll();
    }
}

} // namespace db
