// Cursors over more rows than one page of row ids: walks both ways, jumps to rows not read yet,
// searches and deletions, each checked against the order SQLite gives for the same query.

#include "DbFixture.h"

#include "db/FrenchText.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRows = 2600; // five pages of row ids and a part

class LazyCursorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Db().CreateTable("Ecri",
                         {{"Code", db::FieldType::Integer, 0, true},
                          {"Cpte", db::FieldType::Integer, 0, false},
                          {"Lib", db::FieldType::String, 20, false},
                          {"Mt", db::FieldType::Float, 0, false}},
                         {{.name = "", .fields = {"Code"}, .primary = true},
                          {.name = "I_CpteLib", .fields = {"Cpte", "Lib"}},
                          {.name = "I_LibCi", .fields = {"Lib"}, .caseInsensitive = true},
                          {.name = "I_MtDesc", .fields = {"Mt"}, .descending = true}});
        const QStringList libs = {"été", "Été", "ete", "abricot", "Œuf", "oeuvre", "zèbre"};
        db::Transaction work(Db());
        for (int i = 0; i < kRows; ++i) {
            // Codes out of insertion order; Null in every key column now and then; repeated keys.
            const int code = (i * 7919) % kRows + 1;
            Db().ExecSQL("INSERT INTO Ecri (Code, Cpte, Lib, Mt) VALUES (?, ?, ?, ?)",
                         {code, i % 11 == 0 ? QVariant() : QVariant(i % 5),
                          i % 13 == 0 ? QVariant() : libs.at(i % 7),
                          i % 17 == 0 ? QVariant() : QVariant((i % 40) * 1.5)});
        }
        work.Commit();
    }

    // The codes in the order SQLite gives for the same keys and condition.
    std::vector<int> Expected(const QString& order, const QString& where) {
        const QByteArray sql =
            QStringLiteral("SELECT Code FROM Ecri %1 ORDER BY %2, rowid").arg(where, order).toUtf8();
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Db().Handle(), sql.constData(), -1, &s, nullptr), SQLITE_OK)
            << sql.constData();
        std::vector<int> codes;
        while (sqlite3_step(s) == SQLITE_ROW) {
            codes.push_back(sqlite3_column_int(s, 0));
        }
        sqlite3_finalize(s);
        return codes;
    }

    struct Case {
        const char* index;
        const char* filter;
        const char* order; // the same order in SQL
        const char* where;
        bool handler = false; // the filter given as OnFilterRecord (Mt > 10) instead of the expression
    };

    static std::vector<Case> Cases() {
        return {{"", "", "Code", ""},
                {"I_CpteLib", "", "Cpte, Lib", ""},
                {"I_LibCi", "", "Lib COLLATE FRENCH_NOCASE", ""},
                {"I_MtDesc", "", "Mt DESC", ""},
                {"I_CpteLib", "Mt > 10", "Cpte, Lib", "WHERE Mt > 10"},
                {"I_CpteLib", "", "Cpte, Lib", "WHERE Mt > 10", true}};
    }

    void Prepare(db::Table& t, const Case& c) {
        t.SetIndexName(c.index);
        OpenTable(t, "Ecri");
        if (*c.filter) {
            t.SetFilter(c.filter);
            t.SetFiltered(true);
        }
        if (c.handler) {
            t.OnFilterRecord = [](db::DataSet& ds) { return ds.FieldByName("Mt").AsFloat() > 10; };
            t.SetFiltered(true);
        }
    }

    static int Code(db::Table& t) { return t.FieldByName("Code").AsInteger(); }
};

} // namespace

TEST_F(LazyCursorTest, WalksBothWaysInTheOrderOfTheIndex) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.index) + " " + c.filter + (c.handler ? " handler" : ""));
        const std::vector<int> expected = Expected(c.order, c.where);
        db::Table t;
        Prepare(t, c);
        std::vector<int> forward;
        for (t.First(); !t.Eof(); t.Next()) {
            forward.push_back(Code(t));
        }
        EXPECT_EQ(forward, expected);

        db::Table back;
        Prepare(back, c);
        std::vector<int> backward;
        for (back.Last(); !back.Bof(); back.Prior()) {
            backward.insert(backward.begin(), Code(back));
        }
        EXPECT_EQ(backward, expected);
        EXPECT_EQ(back.RecordCount(), static_cast<int>(expected.size()));
    }
}

// A fresh cursor reaches any record, finds it by key or value, and numbers it as the walk does.
TEST_F(LazyCursorTest, JumpsAndSearchesGiveTheWalksPositions) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.index) + " " + c.filter + (c.handler ? " handler" : ""));
        const std::vector<int> expected = Expected(c.order, c.where);
        db::Table walk;
        Prepare(walk, c);
        std::vector<db::Bookmark> bookmarks;
        std::vector<QVariantList> keys;
        for (walk.First(); !walk.Eof(); walk.Next()) {
            bookmarks.push_back(walk.GetBookmark());
            QVariantList key;
            for (int i = 0; i < walk.IndexFieldCount(); ++i) {
                key << walk.IndexFields(i).Value();
            }
            keys.push_back(key);
        }
        for (std::size_t row = 0; row < expected.size(); row += 97) {
            SCOPED_TRACE(row);
            db::Table t;
            Prepare(t, c);
            t.GotoBookmark(bookmarks[row]);
            EXPECT_EQ(t.RecNo(), static_cast<int>(row) + 1);
            t.Next();
            if (row + 1 < expected.size()) {
                EXPECT_EQ(Code(t), expected[row + 1]);
            }

            db::Table found;
            Prepare(found, c);
            // A case-insensitive index finds the first key equal without regard to case.
            const bool caseInsensitive = std::string(c.index) == "I_LibCi";
            const auto same = [&](const QVariantList& key) {
                return key.size() == keys[row].size() &&
                       std::equal(key.begin(), key.end(), keys[row].begin(),
                                  [&](const QVariant& a, const QVariant& b) {
                                      return a.typeId() == QMetaType::QString &&
                                                     b.typeId() == QMetaType::QString
                                                 ? db::FrenchCompare(a.toString(), b.toString(),
                                                                     !caseInsensitive) == 0
                                                 : a == b;
                                  });
            };
            const auto first = std::find_if(keys.begin(), keys.end(), same) - keys.begin();
            EXPECT_TRUE(found.FindKey(keys[row]));
            EXPECT_EQ(found.RecNo(), first + 1);
            found.First();
            found.FindNearest(keys[row]);
            EXPECT_EQ(found.RecNo(), first + 1);

            db::Table located;
            Prepare(located, c);
            EXPECT_TRUE(located.Locate("Code", {expected[row]}));
            EXPECT_EQ(located.RecNo(), static_cast<int>(row) + 1);
        }
        db::Table t;
        Prepare(t, c);
        EXPECT_FALSE(t.Locate("Code", {kRows + 5}));
        EXPECT_EQ(t.RecNo(), 1);
    }
}

// Deleting records far from the ones read keeps the order and the count right.
TEST_F(LazyCursorTest, DeletionsInRowsNotReadYet) {
    const Case c = Cases()[1];
    std::vector<int> expected = Expected(c.order, c.where);
    db::Table t;
    Prepare(t, c);
    for (const std::size_t place : {std::size_t{1800}, std::size_t{600}, std::size_t{0}}) {
        const std::size_t row = place ? place : expected.size() - 1; // 0: the last record
        SCOPED_TRACE(row);
        ASSERT_TRUE(t.Locate("Code", {expected[row]}));
        t.Delete();
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(row));
        EXPECT_EQ(t.RecNo(), static_cast<int>(std::min(row, expected.size() - 1)) + 1);
        EXPECT_EQ(Code(t), expected[std::min(row, expected.size() - 1)]);
    }
    EXPECT_EQ(t.RecordCount(), static_cast<int>(expected.size()));
    std::vector<int> walked;
    for (t.First(); !t.Eof(); t.Next()) {
        walked.push_back(Code(t));
    }
    EXPECT_EQ(walked, expected);
}

// The end is read from the end: no count until a number is asked for, and the records reached
// that way are numbered, edited and deleted as any other.
TEST_F(LazyCursorTest, TheEndIsReachedWithoutCounting) {
    StatementTrace trace(Db());
    QStringList& statements = trace.statements;
    const auto counted = [&] { return !trace.Containing("count(").isEmpty(); };
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.index) + " " + c.filter + (c.handler ? " handler" : ""));
        std::vector<int> expected = Expected(c.order, c.where);
        db::Table t;
        Prepare(t, c);
        statements.clear();
        t.Last();
        EXPECT_EQ(Code(t), expected.back());
        for (int step = 2; step <= 600; ++step) {
            t.Prior();
            ASSERT_EQ(Code(t), expected[expected.size() - static_cast<std::size_t>(step)]);
        }
        const db::Bookmark far = t.GetBookmark();
        t.Last();
        t.Next();
        EXPECT_TRUE(t.Eof());
        EXPECT_EQ(Code(t), expected.back());
        t.GotoBookmark(far);
        EXPECT_EQ(Code(t), expected[expected.size() - 600]);
        EXPECT_FALSE(counted());

        EXPECT_EQ(t.RecNo(), static_cast<int>(expected.size()) - 599);
        t.Last();
        t.Prior();
        const int code = kRows + 100 + Code(t); // a key beyond every other in the primary order
        t.Edit();
        t.FieldByName("Code").SetAsInteger(code);
        t.Post();
        expected = Expected(c.order, c.where);
        const auto place = std::find(expected.begin(), expected.end(), code) - expected.begin();
        EXPECT_EQ(Code(t), code);
        EXPECT_EQ(t.RecNo(), place + 1);
        t.Last();
        t.Delete();
        expected.pop_back();
        EXPECT_EQ(Code(t), expected.back());
        EXPECT_EQ(t.RecNo(), static_cast<int>(expected.size()));
        EXPECT_EQ(t.RecordCount(), static_cast<int>(expected.size()));
    }
}

// A filter given as a handler examines the rows as far as they are asked for: opening, the first
// rows and a search near the start leave the rest of the table unread.
TEST_F(LazyCursorTest, AHandlerFilterExaminesOnlyTheRowsAskedFor) {
    const Case c = Cases().back();
    const std::vector<int> expected = Expected(c.order, c.where);
    db::Table t;
    int examined = 0;
    t.OnFilterRecord = [&examined](db::DataSet& ds) {
        ++examined;
        return ds.FieldByName("Mt").AsFloat() > 10;
    };
    t.SetFiltered(true);
    t.SetIndexName(c.index);
    OpenTable(t, "Ecri");
    for (int row = 0; row < 20; ++row, t.Next()) {
        ASSERT_EQ(Code(t), expected[static_cast<std::size_t>(row)]);
    }
    EXPECT_TRUE(t.Locate("Code", {expected[40]}));
    EXPECT_EQ(t.RecNo(), 41);
    EXPECT_LT(examined, kRows / 4);
    EXPECT_EQ(t.RecordCount(), static_cast<int>(expected.size()));
}
