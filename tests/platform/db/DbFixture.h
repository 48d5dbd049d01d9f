#pragma once

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

// A fresh folder with its Database; every database of the session is closed afterwards.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
    }
    void TearDown() override {
        db::Session::instance().CloseAll();
        db::Session::instance().RemoveAllPasswords();
    }

    db::Database& Db() { return db::Session::instance().DatabaseFor(folder); }

    // A small account table: Code (primary), Lib (text 20, index I_Lib), Type, Solde.
    void CreateAccounts() {
        Db().CreateTable(
            "Compte",
            {{"Code", db::FieldType::Integer, 0, true},
             {"Lib", db::FieldType::String, 20, false},
             {"Type", db::FieldType::String, 1, false},
             {"Solde", db::FieldType::Float, 0, false}},
            {{.name = "", .fields = {"Code"}, .primary = true}, {.name = "I_Lib", .fields = {"Lib"}}});
    }

    void AddAccount(db::Table& t, int code, const QString& lib, const QString& type = "B", double solde = 0) {
        t.Append();
        t.FieldByName("Code").SetAsInteger(code);
        t.FieldByName("Lib").SetAsString(lib);
        t.FieldByName("Type").SetAsString(type);
        t.FieldByName("Solde").SetAsFloat(solde);
        t.Post();
    }

    void OpenTable(db::Table& t, const QString& name) {
        t.SetDatabaseName(folder);
        t.SetTableName(name);
        t.Open();
    }

    // The values of one field over the cursor, in cursor order.
    static QStringList Column(db::DataSet& t, const QString& field) {
        QStringList values;
        for (t.First(); !t.Eof(); t.Next()) {
            values << t.FieldByName(field).AsString();
        }
        return values;
    }

    QTemporaryDir dir;
    QString folder;
};

// Runs `f` and checks that it throws EDBEngineError with that code.
inline void ExpectEngineError(db::ErrorCode code, const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no EDBEngineError thrown";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(static_cast<int>(e.ErrorCode()), static_cast<int>(code)) << e.message().toStdString();
    }
}

// The statements a database runs while it lives, as SQLite expands them.
class StatementTrace {
public:
    explicit StatementTrace(db::Database& database) : handle_(database.Handle()) {
        sqlite3_trace_v2(
            handle_, SQLITE_TRACE_STMT,
            [](unsigned, void* list, void* statement, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                static_cast<QStringList*>(list)->append(QString::fromUtf8(sql));
                sqlite3_free(sql);
                return 0;
            },
            &statements);
    }
    ~StatementTrace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    // The statements run that contain the text (without regard to case).
    QStringList Containing(const QString& text) const {
        QStringList found;
        std::copy_if(statements.begin(), statements.end(), std::back_inserter(found),
                     [&](const QString& sql) { return sql.contains(text, Qt::CaseInsensitive); });
        return found;
    }

    QStringList statements;

private:
    sqlite3* handle_;
};
