/*
 * Runs SQL through a Query over a small table of four entries and checks parameters, result types,
 * French text rules, navigation and filtering. A test fills the SQL lines, sets the parameters and
 * then calls Open for a result or ExecSQL for a change. To run another statement on the same
 * query, it closes the query and replaces the lines. Fields outlive Close, which the last test
 * relies on.
 */
#include "DbFixture.h"

#include "db/Query.h"

using db::FieldType;

namespace {

class QueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Db().CreateTable("Ecri",
                         {{"Code", FieldType::Integer, 0, true},
                          {"Cpte", FieldType::Integer, 0, false},
                          {"Dt", FieldType::Date, 0, false},
                          {"Genre", FieldType::String, 1, false},
                          {"Tiers", FieldType::String, 80, false},
                          {"Mtdvd", FieldType::Float, 0, false},
                          {"Dtpoint", FieldType::Date, 0, false}},
                         {{.name = "", .fields = {"Code"}, .primary = true}});
        // No column list, so the values follow the order of CreateTable. Entries 1 to 3 belong to
        // account 1 and entry 4 to account 2; only entry 2 has a Dtpoint. The doubled quote stores
        // a single apostrophe.
        Db().ExecSQL("insert into Ecri values "
                     "(1, 1, '2024-01-05', 'O', 'Élise', -10.5, null),"
                     "(2, 1, '2024-02-01', 'O', 'l''épicier', 20, '2024-02-03'),"
                     "(3, 1, '2024-03-01', 'P', 'EDF', 7, null),"
                     "(4, 2, '2024-01-10', 'O', 'élodie', 1.25, null)");
        q.SetDatabaseName(folder);
    }
    // The query is a member and outlives TearDown, so it is closed before the base class closes
    // the databases.
    void TearDown() override {
        q.Close();
        DbTest::TearDown();
    }

    db::Query q;
};

} // namespace

TEST_F(QueryTest, ParametersAreBoundAndTypedAsTheSystemWritesThem) {
    q.SQL() << "select "
            << "  sum(mtdvd) cumulreel"
            << "from "
            << "  ecri "
            << "where genre='O' and cpte=:cpte and dt<:dtlimite";
    q.ParamByName("cpte").SetAsInteger(1);
    // Parameter names match without regard to case. The comparison is strict, so entry 2, dated
    // exactly 2024-02-01, is left out and only the -10.5 of entry 1 is summed.
    q.ParamByName("DtLimite").SetAsDate(QDate(2024, 2, 1));
    q.Open();
    EXPECT_EQ(q.FieldByName("cumulreel").DataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(q.FieldByName("cumulreel").AsFloat(), -10.5);
    q.Close();
    // Only the date is set again: cpte keeps its value 1 through Close.
    q.ParamByName("dtlimite").SetAsDate(QDate(2000, 1, 1));
    q.Open();
    EXPECT_TRUE(q.FieldByName("cumulreel").IsNull()); // sum over no rows
    EXPECT_EQ(q.FieldByName("cumulreel").AsFloat(), 0.0);
    q.Close();

    q.SQL().clear();
    // The table name is accepted with its .DB suffix, and the statement with a final semicolon. No
    // entry has account 99, so max and min give Null while count gives 0.
    q.SQL() << "select max(Dt) dmax, min(Code) cmin, count(*) n from Ecri.DB where Cpte = :Cpte;";
    q.ParamByName("Cpte").SetAsInteger(99);
    q.Open();
    EXPECT_TRUE(q.FieldByName("dmax").IsNull());
    EXPECT_TRUE(q.FieldByName("cmin").IsNull());
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("n").DataType(), FieldType::Integer);
}

TEST_F(QueryTest, ATextParameterNeverChangesTheStatement) {
    q.SQL() << "Select Code, Dt from Ecri"
            << "where Tiers = :Tiers"
            << "order by Dt desc;";
    // A bound text is compared as it stands, quotes and comment marks included, so only
    // "l'épicier" finds a row. It must come last, because the checks after the loop read its
    // record.
    for (const char* attack : {"x' or '1'='1", "'; delete from Ecri; --", "l'épicier"}) {
        q.Close();
        q.ParamByName("Tiers").SetAsString(QString::fromUtf8(attack));
        q.Open();
        EXPECT_EQ(q.RecordCount(), QString::fromUtf8(attack) == "l'épicier" ? 1 : 0) << attack;
    }
    EXPECT_EQ(q.FieldByName("Dt").DataType(), FieldType::Date);
    EXPECT_EQ(q.FieldByName("Dt").AsDate(), QDate(2024, 2, 1));
    q.Close();
    q.SQL().clear();
    q.SQL() << "select count(*) from Ecri";
    q.Open();
    // All four entries are still there: the delete inside the second text was compared, not run.
    EXPECT_EQ(q.Fields(0).AsInteger(), 4);
}

TEST_F(QueryTest, UnsetParameterIsRefused) {
    q.SQL() << "select * from Ecri where Cpte = :Cpte";
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { q.Open(); });
    // Comparing with Null is never true in SQL, so the query opens with no rows instead of being
    // refused.
    q.ParamByName("Cpte").Clear(); // an explicit Null is a value
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { q.ParamByName("Absent"); });
}

TEST_F(QueryTest, FrenchTextInUpperLikeAndOrderBy) {
    // LIKE matches É and é alike but not a plain E, which leaves out EDF. Sorting by bytes would
    // put "l'épicier" first; here the accented letters sort as forms of e.
    q.SQL() << "select Tiers, upper(Tiers) U from ecri where Tiers like '%é%' order by Tiers";
    q.Open();
    EXPECT_EQ(Column(q, "Tiers"), (QStringList{"Élise", "élodie", "l'épicier"}));
    EXPECT_EQ(Column(q, "U"), (QStringList{"ÉLISE", "ÉLODIE", "L'ÉPICIER"}));
    q.Close();
    q.SQL().clear();
    // The upper() test finds only entry 4, and the LIKE finds both 1 and 4. "l'épicier" contains é
    // but does not begin with it.
    q.SQL() << "select Code from Ecri where upper(Tiers) = 'ÉLODIE' or Tiers like 'É%'";
    q.Open();
    EXPECT_EQ(Column(q, "Code"), (QStringList{"1", "4"}));
}

TEST_F(QueryTest, ResultIsReadOnlyNavigableAndFilterable) {
    q.SQL() << "select Code, Genre, Dtpoint from Ecri order by Code";
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), 4);
    q.Prior();
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), 3);
    ExpectEngineError(db::ErrorCode::ReadOnly, [&] { q.Edit(); });
    EXPECT_TRUE(q.Locate("Genre", {"P"}));
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), 3);
    // Entries 1, 2 and 4 have genre O, and entry 2 drops out because its Dtpoint is set. The
    // filter applies to the open result without running the query again.
    q.SetFilter("Genre = 'O' and Dtpoint is null");
    q.SetFiltered(true);
    EXPECT_EQ(Column(q, "Code"), (QStringList{"1", "4"}));
}

TEST_F(QueryTest, ExecSqlCountsRowsAndOpenCursorsSeeTheChange) {
    db::Table t;
    // Opened before the changes, so the reads below show that an open cursor follows updates made
    // through a query and through the database.
    OpenTable(t, "Ecri");
    q.SQL() << "update Ecri set Genre = :Genre where Cpte = :Cpte";
    q.ParamByName("Genre").SetAsString("F");
    q.ParamByName("Cpte").SetAsInteger(1);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 3);
    t.First();
    EXPECT_EQ(t.FieldByName("Genre").AsString(), "F");
    EXPECT_EQ(Db().ExecSQL("delete from Ecri where Code = ?", {4}), 1);
    EXPECT_EQ(t.RecordCount(), 3);
}

// Repeated texts share their strings: every value must still be its own row's, also when a column
// cycles through more texts than are kept, or never repeats.
TEST_F(QueryTest, RepeatedAndDistinctTextsReadBackExactly) {
    q.SQL() << "with recursive n(i) as (select 1 union all select i + 1 from n where i < 900)"
            << "select i, 'T' || (i % 40) Cycle, 'x' || i Unique_, 'même' Same from n";
    q.Open();
    int i = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++i;
        ASSERT_EQ(q.FieldByName("Cycle").AsString(), QStringLiteral("T%1").arg(i % 40)) << i;
        ASSERT_EQ(q.FieldByName("Unique_").AsString(), QStringLiteral("x%1").arg(i)) << i;
        ASSERT_EQ(q.FieldByName("Same").AsString(), QStringLiteral("même")) << i;
    }
    EXPECT_EQ(i, 900);
}

// AppendRow gives what the record holds, in the order of the fields (kept from an earlier open
// with other columns), after OnFilterRecord, and refuses a row outside.
TEST_F(QueryTest, AppendRowReadsTheFieldsOfEachVisibleRow) {
    // This first open fixes the field order as Code, Tiers. The next statement returns its columns
    // in another order, so values have to be matched to fields and not taken by position.
    q.SQL() << "select Code, Tiers from Ecri order by Code";
    q.Open();
    q.Close();
    q.SQL().clear();
    q.SQL() << "select Tiers, Mtdvd, Code from Ecri order by Code";
    // Hides entry 2, so rows 0, 1 and 2 are entries 1, 3 and 4.
    q.OnFilterRecord = [](db::DataSet& d) { return d.FieldByName("Code").AsInteger() != 2; };
    q.SetFiltered(true);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    q.First();
    for (int row = 0; row < 3; ++row, q.Next()) {
        // The list starts with one value to show that AppendRow adds to the end and keeps what is
        // there. The cursor advances with row, so the fields give the values to expect.
        QVariantList values{QStringLiteral("before")};
        q.AppendRow(row, values);
        QVariantList expected{QStringLiteral("before")};
        for (int f = 0; f < q.FieldCount(); ++f)
            expected << q.Fields(f).Value();
        EXPECT_EQ(values, expected) << row;
    }
    EXPECT_EQ(q.Fields(0).FieldName(), "Code"); // the order of the earlier open
    QVariantList values;
    // Rows count from 0 over the visible records, so 3 is the first one outside.
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { q.AppendRow(3, values); });
}
