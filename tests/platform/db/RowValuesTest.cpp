#include "DbFixture.h"

#include "db/Query.h"

using db::FieldType;

namespace {

// Five accounts; the cursor of `t` in label order with a calculated "Libelle" ("<Code>-<Lib>"),
// counting its AfterScroll and OnCalcFields calls.
class RowValuesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        CreateAccounts();
        {
            db::Table fill;
            OpenTable(fill, "Compte");
            AddAccount(fill, 1, "Epsilon", "B", 10);
            AddAccount(fill, 2, "Delta", "E", 20);
            AddAccount(fill, 3, "Gamma", "B", 30);
            AddAccount(fill, 4, "Beta", "B", 40);
            AddAccount(fill, 5, "Alpha", "E", 50);
        }
        label = &t.AddCalculatedField("Libelle", FieldType::String, 30);
        t.OnCalcFields = [this](db::DataSet& ds) {
            ++calcs;
            ds.FieldByName("Libelle").SetAsString(ds.FieldByName("Code").AsString() + "-" +
                                                  ds.FieldByName("Lib").AsString());
        };
        t.AfterScroll = [this](db::DataSet&) { ++scrolls; };
        t.SetIndexName("I_Lib");
        OpenTable(t, "Compte");
    }

    // Every row read through RowValues, one "Code/Libelle" text per row.
    QStringList ReadAll() {
        QStringList rows;
        const QList<db::Field*> fields{&t.FieldByName("Code"), label};
        const int count = t.RecordCount();
        for (int row = 0; row < count; ++row) {
            const QVariantList values = t.RowValues(row, fields);
            rows << values.at(0).toString() + "/" + values.at(1).toString();
        }
        return rows;
    }

    db::Table t;
    db::Field* label = nullptr;
    int scrolls = 0;
    int calcs = 0;
};

} // namespace

// Each row in cursor order, under an index, a range, a filter expression and a filter handler,
// with the cursor left on its record and no move seen.
TEST_F(RowValuesTest, ReadsEveryRowInCursorOrderWithoutMoving) {
    struct Case {
        const char* name;
        std::function<void(db::Table&)> limit;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"index", [](db::Table&) {}, {"5/5-Alpha", "4/4-Beta", "2/2-Delta", "1/1-Epsilon", "3/3-Gamma"}},
        {"range", [](db::Table& c) { c.SetRange({"B"}, {"E"}); }, {"4/4-Beta", "2/2-Delta"}},
        {"filter",
         [](db::Table& c) {
             c.SetFilter("Type = 'B'");
             c.SetFiltered(true);
         },
         {"4/4-Beta", "1/1-Epsilon", "3/3-Gamma"}},
        {"handler",
         [](db::Table& c) {
             c.OnFilterRecord = [](db::DataSet& ds) { return ds.FieldByName("Solde").AsFloat() > 25; };
             c.SetFiltered(true);
         },
         {"5/5-Alpha", "4/4-Beta", "3/3-Gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetFiltered(false);
        t.SetFilter("");
        t.OnFilterRecord = nullptr;
        t.CancelRange();
        c.limit(t);
        t.Last();
        const int current = t.CurrentRow();
        const QString code = t.FieldByName("Code").AsString();
        const QString shown = label->AsString();
        int notices = 0;
        const QMetaObject::Connection moved =
            QObject::connect(&t, &db::DataSet::recordMoved, [&notices] { ++notices; });
        const QMetaObject::Connection changed =
            QObject::connect(&t, &db::DataSet::recordChanged, [&notices] { ++notices; });
        scrolls = 0;

        EXPECT_EQ(ReadAll(), c.rows);
        EXPECT_EQ(t.CurrentRow(), current);
        EXPECT_EQ(current, c.rows.size() - 1);
        EXPECT_EQ(t.FieldByName("Code").AsString(), code);
        EXPECT_EQ(label->AsString(), shown);
        EXPECT_TRUE(t.Eof());
        EXPECT_EQ(scrolls, 0);
        EXPECT_EQ(notices, 0);
        QObject::disconnect(moved);
        QObject::disconnect(changed);
        EXPECT_EQ(t.BookmarkAt(current), t.GetBookmark());
    }
}

// A pending edit keeps its typed values, its state and its modified flag; only the fields asked for
// are read, and OnCalcFields runs only when a calculated one is among them.
TEST_F(RowValuesTest, APendingEditStaysAsItWas) {
    t.Next();
    t.Edit();
    t.FieldByName("Lib").SetAsString("Bêta");
    calcs = 0;
    EXPECT_EQ(t.RowValues(1, {&t.FieldByName("Lib")}), (QVariantList{"Beta"}));
    EXPECT_EQ(calcs, 0);
    EXPECT_EQ(t.RowValues(4, {label, &t.FieldByName("Solde")}), (QVariantList{"3-Gamma", 30.0}));
    EXPECT_EQ(calcs, 1);
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_TRUE(t.Modified());
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Bêta");
    EXPECT_EQ(label->AsString(), "4-Bêta");
    EXPECT_EQ(t.CurrentRow(), 1);
    t.Post();
    EXPECT_EQ(t.RowValues(1, {&t.FieldByName("Lib")}), (QVariantList{"Bêta"}));

    t.Append();
    EXPECT_EQ(t.CurrentRow(), -1);
    EXPECT_EQ(t.RowValues(0, {&t.FieldByName("Code")}), (QVariantList{5}));
    EXPECT_EQ(t.State(), db::DataSetState::Insert);
    EXPECT_TRUE(t.FieldByName("Code").IsNull());
    t.Cancel();
}

// Rows written through another cursor are read once the cursor sees them, and a filter handler
// that re-reads the rows leaves the calculated values of the record being edited as they were.
TEST_F(RowValuesTest, RowsChangedElsewhereAreReadAgain) {
    t.OnFilterRecord = [](db::DataSet& ds) { return ds.FieldByName("Type").AsString() == "B"; };
    t.SetFiltered(true);
    t.Edit();
    t.FieldByName("Lib").SetAsString("Bêta");
    db::Table other;
    OpenTable(other, "Compte");
    AddAccount(other, 6, "Zeta", "B", 60);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(t.RowValues(3, {&t.FieldByName("Code")}), (QVariantList{6}));
    EXPECT_EQ(label->AsString(), "4-Bêta");
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Bêta");
    t.Cancel();
}

TEST_F(RowValuesTest, QueryRowsInResultOrder) {
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL() << "select Code, Lib from Compte where Type = :Type order by Code desc";
    q.ParamByName("Type").SetAsString("E");
    q.Open();
    q.Next();
    const QList<db::Field*> fields{&q.FieldByName("Lib"), &q.FieldByName("Code")};
    EXPECT_EQ(q.RowValues(0, fields), (QVariantList{"Alpha", 5}));
    EXPECT_EQ(q.RowValues(1, fields), (QVariantList{"Delta", 2}));
    EXPECT_EQ(q.CurrentRow(), 1);
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), 2);
}

TEST_F(RowValuesTest, FaultyReadsAreRefused) {
    db::Table other;
    OpenTable(other, "Compte");
    db::Field* code = &t.FieldByName("Code");
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { t.RowValues(-1, {code}); });
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { t.RowValues(5, {code}); });
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { t.BookmarkAt(5); });
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { t.RowValues(0, {&other.FieldByName("Code")}); });
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { t.RowValues(0, {nullptr}); });

    // Another row's calculated values cannot be computed while this row's are.
    bool refused = false;
    t.OnCalcFields = [&](db::DataSet& ds) {
        try {
            ds.RowValues(0, {label});
        } catch (const db::EDBEngineError& e) {
            refused = e.ErrorCode() == db::ErrorCode::InvalidValue;
        }
    };
    t.Next();
    EXPECT_TRUE(refused);
    EXPECT_EQ(t.CurrentRow(), 1);

    t.Close();
    ExpectEngineError(db::ErrorCode::DataSetClosed, [&] { t.RowValues(0, {code}); });
    ExpectEngineError(db::ErrorCode::DataSetClosed, [&] { t.CurrentRow(); });
}
