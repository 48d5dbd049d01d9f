/*
 * Exercises db::Table cursors on a small table of accounts: the French sort order, key searches,
 * ranges, filters, navigation and bookmarks. Later tests let a second cursor, SQL statements or
 * the cursor itself write to the table, then check that positions, record numbers and counts agree
 * with the new rows. Transactions left without Commit undo such writes, so that each case of a
 * table starts from the same accounts. The comparison functions behind the order are tested first,
 * without a table.
 */
#include "DbFixture.h"

#include "db/FrenchText.h"

using db::FieldType;

namespace {

// Gives each test nine accounts whose labels differ by accent, case or ligature. The expected
// codes in the tests all derive from this list, so a label added, removed or moved changes them.
class CursorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        CreateAccounts();
        db::Table t;
        OpenTable(t, "Compte");
        const QStringList libs = {"eté", "Été", "ete", "Ete", "étage", "Zèbre", "abricot", "Œuf", "oeuvre"};
        // Codes count down while the list goes forward, so key order is the reverse of insertion
        // order. Index i gives code 10 * (9 - i), balance i, and type E for even i, B for odd:
        // "Zèbre" at i = 5 is account 40, type B, balance 5.
        for (int i = 0; i < libs.size(); ++i) {
            AddAccount(t, 10 * (libs.size() - i), libs.at(i), i % 2 ? "B" : "E", i);
        }
    }
};

} // namespace

TEST(FrenchText, ComparesAsAFrenchReaderExpects) {
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive;
        int caseInsensitive;
    };
    // Letters decide first, then accents, then case. "été" comes before "etf" because f settles
    // it, although é alone sorts after e; "élan" follows "Elan" since the accent outweighs the
    // capital. Œ is read as oe but sorts after it when all else is equal. Ignoring case removes
    // only the last step, so "Été" and "ete" still differ.
    const Case cases[] = {
        {"abc", "abc", 0, 0},   {"ete", "été", -1, -1},   {"été", "Été", -1, 0}, {"été", "etf", -1, -1},
        {"Été", "ete", 1, 1},   {"Zèbre", "zebre", 1, 1}, {"œuf", "oeuf", 1, 1}, {"oeuf", "oeufs", -1, -1},
        {"élan", "Elan", 1, 1}, {"a", "", 1, 1},          {"ça", "cb", -1, -1},  {"ÇA", "ça", 1, 0},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(db::FrenchCompare(a, b, true), c.caseSensitive) << c.a << " / " << c.b;
        // Swapping the operands must flip the sign, or an order built on the comparison would
        // depend on which side a key stands.
        EXPECT_EQ(db::FrenchCompare(b, a, true), -c.caseSensitive) << c.b << " / " << c.a;
        EXPECT_EQ(db::FrenchCompare(a, b, false), c.caseInsensitive) << c.a << " / " << c.b;
    }
    // The pattern match ignores case but not accents. The optional third argument is an escape
    // character: after it, % stands for itself.
    EXPECT_TRUE(db::FrenchLike("%été%", "L'ÉTÉ indien"));
    EXPECT_TRUE(db::FrenchLike("a_c", "AbC"));
    EXPECT_FALSE(db::FrenchLike("ete", "été"));
    EXPECT_TRUE(db::FrenchLike("100!%", "100%", u'!'));
    EXPECT_EQ(db::FrenchUpper("Élève œuvre"), "ÉLÈVE ŒUVRE");
}

TEST_F(CursorTest, IndexOrderFollowsFrenchRules) {
    db::Table t;
    OpenTable(t, "Compte");
    EXPECT_EQ(Column(t, "Code"), (QStringList{"10", "20", "30", "40", "50", "60", "70", "80", "90"}));
    t.SetIndexName("I_Lib");
    // "étage" comes before the four spellings of "ete" because a precedes e at the third letter.
    // "Œuf" precedes "oeuvre" because f comes before v once the ligature is read as two letters.
    EXPECT_EQ(Column(t, "Lib"),
              (QStringList{"abricot", "étage", "ete", "Ete", "eté", "Été", "Œuf", "oeuvre", "Zèbre"}));
    EXPECT_EQ(t.IndexFieldNames(), "Lib");
    // The order is chosen here by its fields instead of an index name: type B first, then codes
    // rising within each type.
    t.SetIndexFieldNames("Type;Code");
    EXPECT_EQ(Column(t, "Code"), (QStringList{"20", "40", "60", "80", "10", "30", "50", "70", "90"}));
}

TEST_F(CursorTest, CaseInsensitiveIndexMatchesWithoutRegardToCase) {
    Db().AddIndex("Compte", {.name = "I_LibCi", .fields = {"Lib"}, .caseInsensitive = true});
    db::Table t;
    t.SetIndexName("I_LibCi");
    OpenTable(t, "Compte");
    // Case is ignored but accents are not, so "Été" is the one account that matches; "eté" lacks
    // the first accent.
    ASSERT_TRUE(t.FindKey({"ÉTÉ"}));
    EXPECT_EQ(t.FieldByName("Lib").AsString().toLower(), "été");
    EXPECT_FALSE(t.FindKey({"ETE2"}));
    // A case-sensitive index does not.
    t.SetIndexName("I_Lib");
    EXPECT_FALSE(t.FindKey({"ÉTÉ"}));
    EXPECT_TRUE(t.FindKey({"Été"}));
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 80);
}

TEST_F(CursorTest, FindKeyFindNearestAndLocate) {
    db::Table t;
    OpenTable(t, "Compte");
    // Starts from the end so that the search has to move back to reach 30.
    t.Last();
    EXPECT_TRUE(t.FindKey({30}));
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "abricot");
    EXPECT_FALSE(t.FindKey({35}));
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 30); // stays
    // Goes to the first key not below the one asked, or to the last record when there is none.
    t.FindNearest({35});
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 40);
    t.FindNearest({1000});
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 90);
    // The order in force is on Code alone, so a second key value is refused instead of ignored.
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { t.FindKey({1, 2}); });

    struct Case {
        const char* fields;
        QVariantList values;
        db::LocateOptions options;
        int code; // 0 = not found
    };
    // Balance 4 belongs to "étage", which is of type E, so the pair B and 4 matches nothing
    // although each value exists. "ÉT" as a partial key fits both 50 and 80, and the lower code
    // comes first in the cursor's order.
    const Case cases[] = {
        {"Lib", {"Zèbre"}, {}, 40},
        {"Lib", {"zèbre"}, {}, 0},
        {"Lib", {"zèbre"}, {.caseInsensitive = true}, 40},
        {"Lib", {"ab"}, {.partialKey = true}, 30},
        {"Lib", {"ÉT"}, {.caseInsensitive = true, .partialKey = true}, 50}, // first in cursor order
        {"Type;Solde", {"B", 5}, {}, 40},
        {"Type;Solde", {"B", 4}, {}, 0},
        {"Lib", {QVariant()}, {}, 0},
    };
    for (const Case& c : cases) {
        // Going back to account 10 makes a failed search visible: the record must still be 10
        // afterwards.
        t.First();
        EXPECT_EQ(t.Locate(c.fields, c.values, c.options), c.code != 0) << c.fields;
        EXPECT_EQ(t.FieldByName("Code").AsInteger(), c.code != 0 ? c.code : 10) << c.fields;
    }
}

TEST_F(CursorTest, RangesAndFiltersLimitTheCursor) {
    db::Table t;
    OpenTable(t, "Compte");
    t.SetRange({30}, {60});
    EXPECT_EQ(Column(t, "Code"), (QStringList{"30", "40", "50", "60"}));
    EXPECT_EQ(t.RecordCount(), 4);
    // Account 70 exists, but a key outside the range is not found.
    EXPECT_FALSE(t.FindKey({70}));
    t.SetFilter("Type = 'B'");
    t.SetFiltered(true);
    // Range and filter apply together: of 30 to 60, only 40 and 60 are of type B. Cancelling the
    // range leaves the filter in force.
    EXPECT_EQ(Column(t, "Code"), (QStringList{"40", "60"}));
    t.CancelRange();
    EXPECT_EQ(Column(t, "Code"), (QStringList{"20", "40", "60", "80"}));

    struct Case {
        const char* filter;
        QStringList codes;
    };
    // A star at the end of the text matches a prefix, with case and accents respected: 'e*' takes
    // "ete" and "eté" but not "Ete" or "étage". upper() removes the case difference only, so 'E*'
    // and 'ÉT*' select different accounts. 'Œ*' does not cover "oeuvre", although the sort order
    // reads both alike. A constant may stand on the left, and a doubled quote is a quote within
    // the text.
    const Case cases[] = {
        {"(Type = 'E') and (Solde >= 4)", {"10", "30", "50"}},
        {"not (Type = 'E') or Code = 90", {"20", "40", "60", "80", "90"}},
        {"Lib = 'e*'", {"70", "90"}},
        {"Lib <> 'e*' and Code < 50", {"10", "20", "30", "40"}},
        {"upper(Lib) = 'E*'", {"60", "70", "90"}},
        {"upper(Lib) = 'ÉT*'", {"50", "80"}},
        {"UPPER(Lib) <> 'Œ*' and Code < 40", {"10", "30"}},
        {"Solde > 6.5", {"10", "20"}},
        {"60 <= Code", {"60", "70", "80", "90"}},
        {"Lib = 'l''été'", {}},
    };
    for (const Case& c : cases) {
        t.SetFilter(c.filter);
        EXPECT_EQ(Column(t, "Code"), c.codes) << c.filter;
    }
    // A bad filter is reported when it is set, not at the next read: an unknown field has its own
    // error code, while a wrong type or an unfinished expression is an invalid value.
    ExpectEngineError(db::ErrorCode::FieldNotFound, [&] { t.SetFilter("Absent = 1"); });
    ExpectEngineError(db::ErrorCode::InvalidValue, [&] { t.SetFilter("Code = 'x' or"); });
    // upper() takes a field name only, neither a literal nor another upper().
    for (const char* malformed : {"upper('x') = 'X'", "upper(Lib = 'X'", "upper(upper(Lib)) = 'X'"}) {
        ExpectEngineError(db::ErrorCode::InvalidValue, [&] { t.SetFilter(malformed); });
    }

    // With the filter text empty and filtering still on, the handler alone decides; it keeps the
    // codes that leave 10 when divided by 20. Switching filtering off takes the handler out too,
    // and all nine accounts return.
    t.SetFilter("");
    t.OnFilterRecord = [](db::DataSet& ds) { return ds.FieldByName("Code").AsInteger() % 20 == 10; };
    t.Refresh();
    EXPECT_EQ(Column(t, "Code"), (QStringList{"10", "30", "50", "70", "90"}));
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 9);
}

TEST_F(CursorTest, CompositeRangeOnAPrefixOfTheIndex) {
    Db().CreateTable(
        "Ecri",
        {{"Code", FieldType::Integer, 0, true},
         {"Cpte", FieldType::Integer, 0, false},
         {"Dt", FieldType::Date, 0, false}},
        {{.name = "", .fields = {"Code"}, .primary = true}, {.name = "I_Cptedt", .fields = {"Cpte", "Dt"}}});
    db::Table t;
    t.SetIndexName("I_Cptedt");
    OpenTable(t, "Ecri");
    // Codes run on through the loops, code = 3 * (cpte - 1) + day, so the order of the composite
    // index is also 1 to 9.
    int code = 0;
    for (int cpte = 1; cpte <= 3; ++cpte) {
        for (int day = 1; day <= 3; ++day) {
            t.Append();
            t.FieldByName("Code").SetAsInteger(++code);
            t.FieldByName("Cpte").SetAsInteger(cpte);
            t.FieldByName("Dt").SetAsDate(QDate(2024, 1, day));
            t.Post();
        }
    }
    // Giving only the first field takes in all its dates: Cpte 2 covers codes 4 to 6.
    t.SetRange({2}, {2});
    EXPECT_EQ(Column(t, "Code"), (QStringList{"4", "5", "6"}));
    // The bounds are compared as whole keys, not field by field: from (2, 2 January), code 5, to
    // (3, 1 January), code 7. The later date of the lower bound does not exclude code 7.
    t.SetRange({2, QDate(2024, 1, 2)}, {3, QDate(2024, 1, 1)});
    EXPECT_EQ(Column(t, "Code"), (QStringList{"5", "6", "7"}));
    EXPECT_TRUE(t.FindKey({3, QDate(2024, 1, 1)}));
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 7);
}

TEST_F(CursorTest, NavigationBookmarksAndEnds) {
    db::Table t;
    OpenTable(t, "Compte");
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 1);
    t.MoveBy(3);
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 40);
    const db::Bookmark mark = t.GetBookmark();
    t.Last();
    EXPECT_TRUE(t.Eof());
    // Moving past the last record keeps it current and leaves Eof set; Prior at the first record
    // behaves the same way with Bof.
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 90);
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 40);
    EXPECT_FALSE(t.Eof());
    // Removes account 40, the one the bookmark points to. The bookmark then tests as invalid, and
    // going to it is an error rather than a move to a neighbour.
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(mark));
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { t.GotoBookmark(mark); });
    t.First();
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.FieldByName("Code").AsInteger(), 10);

    db::Table empty;
    Db().CreateTable("Vide", {{"Code", FieldType::Integer, 0, false}}, {});
    OpenTable(empty, "Vide");
    // Both ends hold at once in an empty table. Its fields read as Null and moving does nothing,
    // but deleting needs a record.
    EXPECT_TRUE(empty.Bof() && empty.Eof() && empty.IsEmpty());
    empty.Next();
    EXPECT_TRUE(empty.FieldByName("Code").IsNull());
    ExpectEngineError(db::ErrorCode::NoRecord, [&] { empty.Delete(); });
}

TEST_F(CursorTest, SecondCursorSeesPostsOnItsNextMove) {
    db::Table a;
    db::Table b;
    OpenTable(a, "Compte");
    OpenTable(b, "Compte");
    b.FindKey({50});
    a.FindKey({50});
    a.Edit();
    a.FieldByName("Lib").SetAsString("changé");
    a.Post();
    AddAccount(a, 55, "nouveau");
    EXPECT_EQ(b.FieldByName("Lib").AsString(), "étage"); // not moved yet
    // The move brings in the other cursor's writes: the record after 50 is now the added 55, and
    // stepping back reads 50 again with its new label.
    b.Next();
    EXPECT_EQ(b.FieldByName("Code").AsInteger(), 55);
    b.Prior();
    EXPECT_EQ(b.FieldByName("Lib").AsString(), "changé");
    EXPECT_EQ(b.RecordCount(), 10);
    // Deletes account 50 through the second cursor, so the first one drops from ten rows to nine
    // at its refresh.
    b.Delete();
    a.Refresh();
    EXPECT_EQ(a.RecordCount(), 9);
    EXPECT_FALSE(a.FindKey({50}));
}

TEST_F(CursorTest, ExclusiveOpenAndStructureChangesNeedTheTableFree) {
    db::Table a;
    OpenTable(a, "Compte");
    db::Table b;
    b.SetExclusive(true);
    // An exclusive opening fails while another cursor has the table open, and so does a change of
    // structure. Once the exclusive cursor holds the table, an ordinary opening fails in turn.
    ExpectEngineError(db::ErrorCode::TableInUse, [&] { OpenTable(b, "Compte"); });
    ExpectEngineError(db::ErrorCode::TableInUse, [&] {
        Db().AddField("Compte", {"X", FieldType::Integer, 0, false});
    });
    a.Close();
    OpenTable(b, "Compte");
    ExpectEngineError(db::ErrorCode::TableInUse, [&] { OpenTable(a, "Compte"); });
    b.Close();
    Db().AddField("Compte", {"X", FieldType::Integer, 0, false});
    Db().RebuildIndexes("Compte");
    OpenTable(a, "Compte");
    EXPECT_NE(a.FindField("X"), nullptr);
}

TEST_F(CursorTest, AWalkGoesOnAcrossWritesAndStructureChanges) {
    db::Table t;
    OpenTable(t, "Compte");
    db::Table other;
    OpenTable(other, "Compte");
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next()) {
        const int code = t.FieldByName("Code").AsInteger();
        seen << QString::number(code);
        if (code == 20) {
            AddAccount(other, 25, "inséré"); // seen later in the walk
        } else if (code == 30) {
            // Creating and dropping an unrelated table in the middle of the walk must not disturb
            // the open cursors.
            Db().CreateTable("Temp", {{"X", FieldType::Integer, 0, false}}, {});
            Db().DropTable("Temp");
        } else if (code == 50) {
            // Account 60 is deleted before the walk reaches it, so 70 follows 50.
            Db().ExecSQL("delete from Compte where Code = 60");
        } else if (code == 70) {
            // Without a Commit the transaction is rolled back at the end of this block. Account 80
            // is back before the next move and must still be visited.
            db::Transaction undone(Db());
            Db().ExecSQL("delete from Compte where Code = 80");
        }
    }
    EXPECT_EQ(seen, (QStringList{"10", "20", "25", "30", "40", "50", "70", "80", "90"}));
}

// Asking again for the order the cursor has changes nothing: no re-read, the record stays.
TEST_F(CursorTest, SameOrderAgainLeavesTheCursorAlone) {
    db::Table t;
    t.SetIndexName("I_Lib");
    OpenTable(t, "Compte");
    t.First();
    // From the first record to the fourth: abricot, étage, ete, Ete.
    t.MoveBy(3);
    int refreshes = 0;
    QObject::connect(&t, &db::DataSet::refreshed, [&refreshes] { ++refreshes; });
    t.SetIndexName("I_Lib");
    // Naming the field of the index already in use asks for the same order, so no refresh may
    // follow.
    t.SetIndexFieldNames("Lib");
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Ete");
    // This does change the order, back to that of the codes: one refresh, with the same record
    // still current.
    t.SetIndexName("");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Ete");
}

// FindKey on a cursor whose rows another cursor changed: the search sees the new rows, a missed key
// keeps the current record, and the cursor says once that its rows changed.
TEST_F(CursorTest, FindKeyAfterAnotherCursorWrote) {
    struct Case {
        const char* what;
        int key;
        bool found;
        int code;  // of the current record afterwards
        int recNo; // with code 35 added before it
        QString lib;
    };
    // With 35 added, the codes begin 10, 20, 30, 35, 40, 50, 60, so account 60 moves from sixth to
    // seventh while 30 stays third.
    const Case cases[] = {
        {"another row", 30, true, 30, 3, "abricot 2"},
        {"the current row again", 60, true, 60, 7, "Ete 2"},
        {"a missing key", 999, false, 60, 7, "Ete 2"},
        {"the added row", 35, true, 35, 4, "ajout"},
    };
    db::Table t;
    OpenTable(t, "Compte");
    db::Table other;
    OpenTable(other, "Compte");
    for (const Case& c : cases) {
        // Puts the cursor on account 60 before the writes, so that its rows are out of date when
        // the search under test begins.
        ASSERT_TRUE(t.FindKey({60}));
        // Rolled back at the end of each pass, so the next case meets the nine original accounts
        // and can add 35 again.
        const db::Transaction undone(Db());
        AddAccount(other, 35, "ajout");
        for (int code : {30, 60}) {
            ASSERT_TRUE(other.FindKey({code}));
            other.Edit();
            other.FieldByName("Lib").SetAsString(other.FieldByName("Lib").AsString() + " 2");
            other.Post();
        }
        // Counting starts after the writes, so it sees only what the search itself triggers.
        int refreshes = 0;
        const QMetaObject::Connection compte =
            QObject::connect(&t, &db::DataSet::refreshed, [&refreshes] { ++refreshes; });
        EXPECT_EQ(t.FindKey({c.key}), c.found) << c.what;
        EXPECT_EQ(t.FieldByName("Code").AsInteger(), c.code) << c.what;
        EXPECT_EQ(t.RecNo(), c.recNo) << c.what;
        EXPECT_EQ(t.FieldByName("Lib").AsString(), c.lib) << c.what;
        EXPECT_EQ(refreshes, 1) << c.what;
        // Found again without a change in between: the same record, nothing re-read.
        EXPECT_EQ(t.FindKey({c.code}), true) << c.what;
        EXPECT_EQ(t.RecNo(), c.recNo) << c.what;
        EXPECT_EQ(refreshes, 1) << c.what;
        // The handler refers to a counter local to this pass while the cursor outlives it, so the
        // connection must go before the pass ends.
        QObject::disconnect(compte);
    }
    // The walk goes on from the record found, both ways.
    ASSERT_TRUE(t.FindKey({30}));
    // The last rollback removed account 35, so the record after 30 is 40 again, with its original
    // label.
    t.Next();
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Zèbre");
    t.Prior();
    t.Prior();
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Œuf");
}

// A cursor that adds a record after its last one keeps the rows it has read: the record is found,
// numbered and walked to as if the rows had been read again, whether the end was reached by
// counting, from the end or not at all; a record the filter leaves out or one added before the
// last is seen as after any other change.
TEST_F(CursorTest, ARecordAddedAfterTheLastOne) {
    {
        // Among the few rows read at the opening.
        const db::Transaction undone(Db());
        // Declared after the transaction, so the cursor is destroyed before the rollback.
        db::Table t;
        OpenTable(t, "Compte");
        ASSERT_TRUE(t.FindKey({20}));
        AddAccount(t, 95, "ajout");
        ASSERT_TRUE(t.FindKey({95}));
        EXPECT_EQ(t.RecNo(), 10);
        t.Prior();
        EXPECT_EQ(t.FieldByName("Code").AsInteger(), 90);
        EXPECT_EQ(Column(t, "Code").size(), 10);
    }
    // Brings the table to 609 accounts, far more than the few read at the opening. They are
    // committed so that the rollback after each case undoes only that case's own addition.
    db::Transaction plus(Db());
    for (int code = 100; code < 700; ++code) {
        Db().ExecSQL("insert into Compte (Code, Lib, Type) values (?, ?, 'B')",
                     {code, QString("n%1").arg(code)});
    }
    plus.Commit();
    struct Case {
        const char* what;
        const char* filter;
        int before; // the record found first, -1 for the last one
        bool counted;
        int added;
        int recNo; // of the added record, 0 when the cursor leaves it out
        int prior; // the code before it
        int next;  // the code after it, 0 at the end
        int count;
    };
    // 900 follows the 609 accounts as number 610, after 699; 95 follows the first nine as number
    // 10, between 90 and 100. The filter keeps the nine and codes 100 to 599, which makes 509, and
    // leaves 900 out.
    const Case cases[] = {
        {"after the last, nothing counted", "", 20, false, 900, 610, 699, 0, 610},
        {"after the last, reached from the end", "", -1, false, 900, 610, 699, 0, 610},
        {"after the last, the rows counted", "", 650, true, 900, 610, 699, 0, 610},
        {"before the last", "", 20, false, 95, 10, 90, 100, 610},
        {"left out by the filter", "Code < 600", 20, true, 900, 0, 0, 0, 509},
    };
    for (const Case& c : cases) {
        const db::Transaction undone(Db());
        db::Table t;
        t.SetFilter(c.filter);
        t.SetFiltered(*c.filter != 0);
        OpenTable(t, "Compte");
        if (c.before < 0) {
            t.Last();
        } else {
            ASSERT_TRUE(t.FindKey({c.before})) << c.what;
        }
        if (c.counted) {
            // Called for its effect, not its result: the cursor has to go through its rows to the
            // end before the record is added.
            t.RecordCount();
        }
        AddAccount(t, c.added, "ajout");
        ASSERT_EQ(t.FindKey({c.added}), c.recNo != 0) << c.what;
        if (c.recNo != 0) {
            // Stepping back and forth checks that the added record is joined to its neighbours,
            // not merely found by its key.
            t.Prior();
            EXPECT_EQ(t.FieldByName("Code").AsInteger(), c.prior) << c.what;
            t.Next();
            EXPECT_EQ(t.RecNo(), c.recNo) << c.what;
            t.Next();
            EXPECT_EQ(t.Eof() ? 0 : t.FieldByName("Code").AsInteger(), c.next) << c.what;
        }
        EXPECT_EQ(t.RecordCount(), c.count) << c.what;
        // The start of the table must be intact as well: 30 is still third, and a full walk yields
        // as many rows as the count.
        ASSERT_TRUE(t.FindKey({30})) << c.what;
        EXPECT_EQ(t.RecNo(), 3) << c.what;
        EXPECT_EQ(Column(t, "Code").size(), c.count) << c.what;
    }
}

// The same in the order of a text index whose keys repeat, for a second record added after a
// first one added last: a key after the first one's, equal to it, Null, in between or before it.
TEST_F(CursorTest, ARecordAddedInATextOrder) {
    const QVariant nothing;
    for (const QVariant& lib :
         {QVariant("Zèbret"), QVariant("Zèbres"), nothing, QVariant("f"), QVariant("Zèbre")}) {
        const std::string what = lib.toString().toStdString();
        const db::Transaction undone(Db());
        db::Table t;
        t.SetIndexName("I_Lib");
        OpenTable(t, "Compte");
        // Brings the cursor to the end, so the first added record, "Zèbres", lands just after the
        // last row it has read.
        t.Last();
        std::vector<int> recNos;
        for (const auto& [code, value] : {std::pair{499, QVariant("Zèbres")}, std::pair{500, lib}}) {
            t.Append();
            t.FieldByName("Code").SetAsInteger(code);
            t.FieldByName("Lib").SetValue(value);
            t.Post();
            // Noted right after each Post, when the cursor stands on the record just added.
            recNos.push_back(t.RecNo());
        }
        // A cursor opened after the writes provides the reference, so the test need not state
        // where equal keys or Null belong.
        db::Table fresh;
        fresh.SetIndexName("I_Lib");
        OpenTable(fresh, "Compte");
        std::vector<int> expected;
        for (const int code : {499, 500}) {
            ASSERT_TRUE(fresh.Locate("Code", {code})) << what;
            expected.push_back(fresh.RecNo());
        }
        // Only the second number is compared here, since the first was noted before the second
        // record existed. With "f", record 500 goes in seventh and pushes 499 from 10 to 11; that
        // is why 499 is searched for again below.
        EXPECT_EQ(recNos.back(), expected.back()) << what;
        EXPECT_EQ(Column(t, "Code"), Column(fresh, "Code")) << what;
        ASSERT_TRUE(t.Locate("Code", {499})) << what;
        EXPECT_EQ(t.RecNo(), expected.front()) << what;
    }
}
