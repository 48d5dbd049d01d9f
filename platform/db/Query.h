#pragma once

#include "db/DataSet.h"
#include "db/Field.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {

class Database;
namespace sql {
class Statement;
}

// An SQL statement over the tables of one folder. Tables are named as the code writes them
// ("Ecri", "ecri", "Ecri.DB"). ":Name" marks a parameter, always bound. Open() gives a read-only
// result navigable both ways; ExecSQL() runs a statement that returns no rows.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    void SetDatabaseName(const QString& aliasOrFolder);
    const QString& DatabaseName() const { return databaseName_; }
    Database& GetDatabase() const;

    // The statement as lines; a change takes effect at the next Open/ExecSQL (parameters of the
    // same name keep their values).
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines);

    // Name without the colon, matched without regard to case; EDBEngineError when missing.
    Param& ParamByName(const QString& name);
    int ParamCount();
    Param& Params(int index);

    // Appends the values of the data fields of a row (0..RecordCount()-1, after the filters) to
    // `values`, in the order of the fields, without loading the record: for readers that copy every
    // row. EDBEngineError NoRecord outside the rows.
    void AppendRow(int row, QVariantList& values);

    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    bool CanModify() const override { return false; }

    struct Result;

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void RefreshCursor() override;
    bool CursorStale() override;
    int RowCount() override;
    void LoadRow(int row) override;
    Bookmark RowBookmark(int row) override;
    int RowOfBookmark(Bookmark bookmark) override;
    Bookmark WriteRecord(bool inserting) override;
    void DeleteRecord(int row) override;
    void FilterChanged() override;

private:
    void ParseParams();
    bool FilterText() const; // a filter expression applies
    // Runs the statement (this one, already bound, when given) and reads every row.
    void Execute(sql::Statement* prepared = nullptr);
    void ApplyRecordFilter(); // keeps the rows that OnFilterRecord accepts
    void LoadValues(int index);

    QString databaseName_;
    QStringList sql_;
    QString parsedText_; // the statement text the parameters were read from
    std::vector<std::unique_ptr<Param>> params_;
    int rowsAffected_ = 0;
    std::unique_ptr<Result> result_;
};

} // namespace db
