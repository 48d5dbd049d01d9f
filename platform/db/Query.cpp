#include "db/Query.h"

#include "db/DatabaseImpl.h"
#include "db/Errors.h"
#include "db/FilterExpr.h"
#include "db/Session.h"

#include <algorithm>

namespace db {

// The rows of an open query, read in full when it runs (a result set is small and read-only).
struct Query::Result {
    Database::Impl* d = nullptr;
    QList<FieldDef> defs;
    std::vector<Field*> fields;
    std::vector<std::vector<QVariant>> rows;
    std::vector<int> visible; // rows that pass OnFilterRecord, in order
    bool stale = false;
};

namespace {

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

} // namespace

Query::Query(QObject* parent) : DataSet(parent) {}

Query::~Query() {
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

void Query::ParseParams() {
    const QString text = StatementText(sql_);
    if (text == parsedText_ && !params_.empty()) {
        return;
    }
    const sql::PreparedText prepared = sql::PrepareText(text, [](const QString&) { return false; });
    std::vector<std::unique_ptr<Param>> params;
    for (const QString& name : prepared.paramNames) {
        auto kept = std::find_if(params_.begin(), params_.end(), [&](const std::unique_ptr<Param>& p) {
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
        text = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(text, filter->where);
    }
    sqlite3_stmt* stmt = d.Prepare(text);
    for (int i = 0; i < prepared.paramNames.size(); ++i) {
        const QString& name = prepared.paramNames.at(i);
        const auto param = std::find_if(params.begin(), params.end(), [&](const std::unique_ptr<Param>& p) {
            return p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (param == params.end() || !(*param)->Assigned()) {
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
    {
        sql::Statement probe(PrepareWithParams(*result->d, prepared, params_, nullptr), true);
        if (probe.ColumnCount() == 0) {
            throw EDBEngineError(
                ErrorCode::SqlError,
                QStringLiteral("La requête ne renvoie aucun résultat : %1").arg(parsedText_));
        }
        for (int i = 0; i < probe.ColumnCount(); ++i) {
            FieldDef def;
            def.name = QString::fromUtf8(sqlite3_column_name(probe.get(), i));
            const char* declared = sqlite3_column_decltype(probe.get(), i);
            def.type =
                declared ? sql::TypeOfDeclared(QString::fromUtf8(declared), &def.size) : FieldType::Unknown;
            result->defs << def;
        }
    }
    result_ = std::move(result);
    try {
        Execute();
        for (int i = 0; i < result_->defs.size(); ++i) {
            FieldDef& def = result_->defs[i];
            if (def.type == FieldType::Unknown) {
                def.type = FieldType::Float; // an expression that gave only Nulls
                for (const auto& row : result_->rows) {
                    if (row[static_cast<std::size_t>(i)].isValid()) {
                        def.type = TypeOfValue(row[static_cast<std::size_t>(i)]);
                        break;
                    }
                }
            }
            result_->fields.push_back(&AddDataField(def.name, def.type, def.size, false));
        }
        ApplyRecordFilter();
        result_->d->Register(this, QString(), false);
    } catch (...) {
        result_.reset();
        throw;
    }
}

void Query::Execute() {
    Result& r = *result_;
    const sql::PreparedText prepared = r.d->PrepareUserText(parsedText_);
    const bool filterText = Filtered() && !Filter().trimmed().isEmpty();
    const sql::FilterCondition filter =
        filterText ? sql::TranslateFilter(Filter(), r.defs) : sql::FilterCondition();
    sql::Statement statement(PrepareWithParams(*r.d, prepared, params_, filterText ? &filter : nullptr),
                             true);
    r.rows.clear();
    const int columns = statement.ColumnCount();
    while (statement.Step()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            row.push_back(statement.Value(i, i < r.defs.size() ? r.defs.at(i).type : FieldType::Unknown));
        }
        r.rows.push_back(std::move(row));
    }
    if (!sqlite3_stmt_readonly(statement.get())) {
        r.d->TouchAll();
    }
    r.stale = false;
}

void Query::ApplyRecordFilter() {
    Result& r = *result_;
    r.visible.clear();
    const bool handler = Filtered() && OnFilterRecord;
    for (int i = 0; i < static_cast<int>(r.rows.size()); ++i) {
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
    const auto& row = result_->rows[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < result_->fields.size() && i < row.size(); ++i) {
        result_->fields[i]->LoadValue(row[i]);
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
    rowsAffected_ = writes ? sqlite3_changes(d.db) : 0;
    if (writes) {
        d.TouchAll();
    }
}

} // namespace db
