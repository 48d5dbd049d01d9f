/*
 * Checks how a table cursor moves between Browse, Edit and Insert, and what each post, cancel,
 * delete or refused change leaves in memory and in the database. The tests share one open table
 * holding accounts 1 to 3 and start on the first record. Stored values are read through a second
 * cursor or straight from SQLite, because the shared cursor would also show values not posted yet.
 * Where the SQL itself matters, a StatementTrace records what the database runs.
 */
#include "DbFixture.h"

using db::DataSetState;
using db::FieldType;

namespace {

class EditTest : public DbTest {
protected:
    // The base SetUp comes first: it sets the folder that CreateAccounts and OpenTable use to
    // reach the database.
    void SetUp() override {
        DbTest::SetUp();
        CreateAccounts();
        OpenTable(t, "Compte");
        for (int code : {1, 2, 3}) {
            AddAccount(t, code, QStringLiteral("Compte %1").arg(code));
        }
        // A posted record stays current, so after the loop the cursor is on account 3. The tests
        // count on starting at account 1.
        t.First();
    }
    // The table is a member and outlives TearDown, so it is closed here, before the base class
    // closes every database of the session.
    void TearDown() override {
        t.Close();
        DbTest::TearDown();
    }

    // Reads the labels through a fresh cursor, in primary key order, so edits still pending in t
    // do not appear in the result.
    QStringList StoredLibs() {
        db::Table other;
        OpenTable(other, "Compte");
        return Column(other, "Lib");
    }

    db::Table t;
};

} // namespace

TEST_F(EditTest, EditPostAndCancel) {
    EXPECT_FALSE(t.Modified());
    // A field takes a value only after Edit or Append. The refused assignment must also leave the
    // record as it was.
    ExpectEngineError(db::ErrorCode::NotEditing, [&] { t.FieldByName("Lib").SetAsString("x"); });
    t.Edit();
    EXPECT_EQ(t.State(), DataSetState::Edit);
    t.FieldByName("Lib").SetAsString("Renommé");
    EXPECT_TRUE(t.Modified());
    t.Cancel();
    EXPECT_EQ(t.State(), DataSetState::Browse);
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Compte 1");
    t.Edit();
    t.FieldByName("Lib").SetAsString("Renommé");
    t.Next(); // moving posts
    EXPECT_EQ(StoredLibs(), (QStringList{"Renommé", "Compte 2", "Compte 3"}));
}

// A handler that throws EAbort stops the operation before it takes effect, and the exception
// reaches the caller. The handlers are set after SetUp, so the three rows appended there are not
// in the list of calls.
TEST_F(EditTest, EventsMayRefuse) {
    QStringList calls;
    t.BeforeEdit = [&](db::DataSet& ds) {
        calls << "BeforeEdit";
        if (ds.FieldByName("Code").AsInteger() == 2) {
            throw base::EAbort();
        }
    };
    t.BeforePost = [&](db::DataSet& ds) {
        calls << "BeforePost";
        if (ds.FieldByName("Lib").AsString().isEmpty()) {
            throw base::EAbort();
        }
    };
    t.AfterPost = [&](db::DataSet&) { calls << "AfterPost"; };
    // Runs inside Append. Values given here fill the new record but leave Modified false until the
    // caller sets a field.
    t.OnNewRecord = [&](db::DataSet& ds) {
        calls << "OnNewRecord";
        ds.FieldByName("Type").SetAsString("B");
        ds.FieldByName("Solde").SetAsFloat(0);
    };
    t.BeforeDelete = [&](db::DataSet& ds) {
        calls << "BeforeDelete";
        if (ds.FieldByName("Code").AsInteger() == 1) {
            throw base::EAbort();
        }
    };
    t.AfterDelete = [&](db::DataSet&) { calls << "AfterDelete"; };

    // Account 2 is the one BeforeEdit refuses, so Edit must leave the table in Browse.
    t.FindKey({2});
    EXPECT_THROW(t.Edit(), base::EAbort);
    EXPECT_EQ(t.State(), DataSetState::Browse);

    t.Append();
    EXPECT_FALSE(t.Modified()); // defaults do not count as a change
    EXPECT_EQ(t.FieldByName("Type").AsString(), "B");
    t.FieldByName("Code").SetAsInteger(4);
    EXPECT_THROW(t.Post(), base::EAbort); // no label: abandoned, still inserting
    EXPECT_EQ(t.State(), DataSetState::Insert);
    t.FieldByName("Lib").SetAsString("Quatre");
    t.Post();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 4);
    // Code 4 is the highest key, so the new record takes the last place.
    EXPECT_EQ(t.RecNo(), 4);

    t.FindKey({1});
    EXPECT_THROW(t.Delete(), base::EAbort);
    EXPECT_EQ(t.RecordCount(), 4);
    // BeforePost appears twice: once for the post refused for its empty label, without an
    // AfterPost, and once for the post that succeeded. AfterDelete is absent because the only
    // deletion was refused.
    EXPECT_EQ(calls, (QStringList{"BeforeEdit", "OnNewRecord", "BeforePost", "BeforePost", "AfterPost",
                                  "BeforeDelete"}));
}

// From 1, 2, 3: deleting 2 moves to 3; deleting 3, which has no successor, falls back to 1;
// deleting 1 empties the table, where a field can still be read and gives Null.
TEST_F(EditTest, DeleteMovesToTheNextRecordOrThePreviousAtTheEnd) {
    t.FindKey({2});
    t.Delete();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 3);
    t.Delete();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 1);
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.FieldByName("Code").IsNull());
}

TEST_F(EditTest, RequiredFieldsAndKeyViolationsKeepTheRecordBeingEdited) {
    t.Append();
    t.FieldByName("Lib").SetAsString("Sans code");
    try {
        t.Post();
        ADD_FAILURE() << "posted without a code";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::RequiredFieldMissing);
        EXPECT_TRUE(e.message().contains("Code")) << e.message().toStdString();
    }
    EXPECT_EQ(t.State(), DataSetState::Insert);
    // Code 2 is already taken. The same pending record is posted again, so its label must have
    // survived both failures.
    t.FieldByName("Code").SetAsInteger(2);
    ExpectEngineError(db::ErrorCode::KeyViolation, [&] { t.Post(); });
    EXPECT_EQ(t.State(), DataSetState::Insert);
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Sans code");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 1); // back where it was
    EXPECT_EQ(t.RecordCount(), 3);

    // The same rule for an update: changing code 3 to 1 collides with an existing key, and Cancel
    // drops the change before the stored labels are compared.
    t.Last();
    t.Edit();
    t.FieldByName("Code").SetAsInteger(1);
    ExpectEngineError(db::ErrorCode::KeyViolation, [&] { t.Post(); });
    t.Cancel();
    EXPECT_EQ(StoredLibs(), (QStringList{"Compte 1", "Compte 2", "Compte 3"}));
}

// Codes 1, 2, 3 become 2, 3, 10. The cursor follows its record to third place, and account 2
// becomes the first.
TEST_F(EditTest, PostedKeyChangeMovesTheRecordToItsPlace) {
    t.First();
    t.Edit();
    t.FieldByName("Code").SetAsInteger(10);
    t.Post();
    EXPECT_EQ(t.RecNo(), 3);
    t.First();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 2);
}

TEST_F(EditTest, ReadOnlyTableRefusesChanges) {
    db::Table ro;
    // Set before the table is opened. The refusal then comes from Edit and Append themselves, not
    // later from Post.
    ro.SetReadOnly(true);
    OpenTable(ro, "Compte");
    ExpectEngineError(db::ErrorCode::ReadOnly, [&] { ro.Edit(); });
    ExpectEngineError(db::ErrorCode::ReadOnly, [&] { ro.Append(); });
    ExpectEngineError(db::ErrorCode::ReadOnly, [&] { ro.Delete(); });
}

TEST_F(EditTest, CalculatedFieldsAndFieldValidation) {
    // The field is added while the table is closed. The reference kept here must still name the
    // same field once the table is open again.
    t.Close();
    db::Field& label = t.AddCalculatedField("Libelle", FieldType::String, 40);
    // Assigns to the calculated field while the table is in Browse, where assigning to a stored
    // field throws NotEditing.
    t.OnCalcFields = [](db::DataSet& ds) {
        ds.FieldByName("Libelle").SetAsString(ds.FieldByName("Code").AsString() + " - " +
                                              ds.FieldByName("Lib").AsString());
    };
    t.Open();
    EXPECT_EQ(&t.FieldByName("Libelle"), &label);
    EXPECT_EQ(label.AsString(), "1 - Compte 1");
    t.Next();
    EXPECT_EQ(label.AsString(), "2 - Compte 2");

    // The handler already sees the new value through the field. When it throws, the field goes
    // back to the value it had, here "Compte 2".
    t.FieldByName("Lib").OnValidate = [](db::Field& f) {
        if (f.AsString().trimmed().isEmpty()) {
            throw base::Exception("Le libellé est obligatoire.");
        }
    };
    t.Edit();
    EXPECT_THROW(t.FieldByName("Lib").SetAsString("  "), base::Exception);
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Compte 2");
    t.FieldByName("Lib").SetAsString("Deux");
    EXPECT_EQ(label.AsString(), "2 - Deux"); // recalculated as the record changes
    t.Post();
}

// Callers may keep a pointer to a field: it stays valid through Refresh and through Close and
// Open, and reads whichever record is current.
TEST_F(EditTest, FieldObjectsSurviveRefreshAndReopen) {
    db::Field* lib = &t.FieldByName("Lib");
    t.Refresh();
    EXPECT_EQ(&t.FieldByName("Lib"), lib);
    t.Close();
    t.Open();
    EXPECT_EQ(&t.FieldByName("Lib"), lib);
    EXPECT_EQ(lib->AsString(), "Compte 1");
}

TEST_F(EditTest, AutoIncFieldsNumberNewRows) {
    // Nr is not a required field and is never set here; the numbers 1 to 3 are given as the rows
    // are posted.
    Db().CreateTable("Note", {{"Nr", FieldType::AutoInc, 0, false}, {"Txt", FieldType::String, 10, false}},
                     {});
    db::Table n;
    OpenTable(n, "Note");
    for (const char* text : {"a", "b", "c"}) {
        n.Append();
        n.FieldByName("Txt").SetAsString(text);
        n.Post();
    }
    EXPECT_EQ(Column(n, "Nr"), (QStringList{"1", "2", "3"}));
}

// An update writes only the fields that changed since Edit: a change made meanwhile through
// another cursor to another field stays, and a post that changed nothing writes nothing. The
// record written is read back alone: the page of records around it is not read again.
TEST_F(EditTest, AnUpdateWritesOnlyTheFieldsThatChanged) {
    db::Table other;
    OpenTable(other, "Compte");
    StatementTrace trace(Db());
    // Edit starts before the other cursor renames the same record. A post that wrote every field
    // would put the old label "Compte 1" back.
    t.Edit();
    ASSERT_TRUE(other.FindKey({1}));
    other.Edit();
    other.FieldByName("Lib").SetAsString("Renommé");
    other.Post();
    t.FieldByName("Solde").SetAsFloat(12.5);
    t.Post();
    EXPECT_EQ(StoredLibs(), (QStringList{"Renommé", "Compte 2", "Compte 3"}));
    // The trace keeps the order of execution: the first update is the other cursor's, the last one
    // is t's. Bound values are expanded in the text, so 12.5 can be looked for.
    const QStringList updates = trace.Containing("UPDATE");
    ASSERT_EQ(updates.size(), 2);
    EXPECT_FALSE(updates.back().contains("Lib")) << updates.back().toStdString();
    EXPECT_TRUE(updates.back().contains("12.5")) << updates.back().toStdString();

    t.Next();
    t.Edit();
    // This is the value the record already holds, so the post adds no third UPDATE.
    t.FieldByName("Lib").SetAsString("Compte 2");
    t.Post();
    EXPECT_EQ(trace.Containing("UPDATE").size(), 2);

    t.First();
    t.Next(); // the page of the records from the second one
    t.Edit();
    t.FieldByName("Solde").SetAsFloat(-3.25);
    t.Post();
    // Cleared after the post, so the list covers only the two moves and Edit. One SELECT among
    // them would mean the page was read again.
    trace.statements.clear();
    t.Next();
    t.Prior();
    t.Edit();
    EXPECT_TRUE(trace.statements.isEmpty()) << trace.statements.join('\n').toStdString();
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("Solde").AsFloat(), -3.25);
    t.Cancel();
    t.Next();
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Compte 3");
}

// Dates are stored as QDate writes them in ISO form, early and late years zero-padded.
TEST_F(EditTest, DatesAreStoredAsIsoText) {
    Db().CreateTable("Dates", {{"Code", FieldType::Integer, 0, true}, {"Dt", FieldType::Date, 0, false}},
                     {{.name = "", .fields = {"Code"}, .primary = true}});
    db::Table dates;
    OpenTable(dates, "Dates");
    const QList<QDate> cases = {QDate(1, 1, 1), QDate(999, 12, 31), QDate(2024, 2, 29), QDate(9999, 12, 31)};
    db::Transaction work(Db());
    for (int i = 0; i < cases.size(); ++i) {
        dates.Append();
        // The position in the list serves as the key, so ORDER BY Code returns the rows in the
        // order of the cases.
        dates.FieldByName("Code").SetAsInteger(i);
        dates.FieldByName("Dt").SetAsDate(cases.at(i));
        dates.Post();
    }
    work.Commit();
    // Read with SQLite directly, to compare the stored text itself and not a date the field has
    // converted back. Year 1 must read "0001-01-01" and year 999 "0999-12-31".
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(Db().Handle(), "SELECT Dt FROM Dates ORDER BY Code", -1, &s, nullptr),
              SQLITE_OK);
    for (const QDate& date : cases) {
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                  date.toString(Qt::ISODate));
    }
    sqlite3_finalize(s);
    dates.First();
    EXPECT_EQ(dates.FieldByName("Dt").AsDate(), cases.first());
}
