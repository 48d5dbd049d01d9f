/*
 * Runs table creation, restructuring and value storage against real SQLite files in the fixture's
 * folder, then compares what comes back with what was asked for. Calls to CloseAll between writing
 * and checking make the later calls open the files again, so the answers come from disk and not
 * from an object that was already open. The cases move from placing and finding tables, through
 * field values and their limits, to changes of fields and indexes. The last case repeats its check
 * after changes made by a separate SQLite connection, which the database layer is not told about.
 */
#include "DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>

using db::FieldDef;
using db::FieldType;
using db::IndexDef;

namespace {

// Each entry gives name, type, size and whether a value is required. Code is the only required
// field, so a record can be posted with the others left unset. Between them the entries cover
// twelve field types, which makes the read-back test notice a type that is stored as another.
const QList<FieldDef> kEcriFields = {
    {"Code", FieldType::Integer, 0, true},     {"Cpte", FieldType::Integer, 0, false},
    {"Nr", FieldType::Integer, 0, false},      {"Dt", FieldType::Date, 0, false},
    {"Genre", FieldType::String, 1, false},    {"Mt", FieldType::Float, 0, false},
    {"Nature", FieldType::Memo, 30, false},    {"Dtpoint", FieldType::DateTime, 0, false},
    {"Period", FieldType::Smallint, 0, false}, {"Ok", FieldType::Boolean, 0, false},
    {"Prix", FieldType::Currency, 0, false},   {"Heure", FieldType::Time, 0, false},
    {"Image", FieldType::Blob, 0, false},      {"Auto", FieldType::AutoInc, 0, false},
};

// The lists are compared whole after reopening, so the primary entry spells out unique = true,
// which a primary index reads back with even when it was created without it. I_Genre sets three
// flags together, so losing one of them in the file breaks the comparison.
const QList<IndexDef> kEcriIndexes = {
    {.name = "", .fields = {"Code"}, .primary = true, .unique = true},
    {.name = "I_Cptedtnrgenre", .fields = {"Cpte", "Dt", "Nr", "Genre"}},
    {.name = "I_Genre", .fields = {"Genre"}, .unique = true, .descending = true, .caseInsensitive = true},
};

} // namespace

// Names are matched without their extension and without regard to case: "Ecri.DB" is created, then
// found as "ECRI" and "ecri.db". TableNames gives back "Ecri", with the case used at creation and
// no extension.
TEST_F(DbTest, CreatedTableReadsBackItsFieldsAndIndexesAfterReopening) {
    Db().CreateTable("Ecri.DB", kEcriFields, kEcriIndexes);
    db::Session::instance().CloseAll();

    EXPECT_TRUE(Db().TableExists("ECRI"));
    EXPECT_TRUE(Db().TableExists("ecri.db"));
    EXPECT_EQ(Db().FieldDefs("Ecri"), kEcriFields);
    EXPECT_EQ(Db().IndexDefs("ecri"), kEcriIndexes);
    EXPECT_EQ(Db().TableNames(), QStringList{"Ecri"});
}

// Dossier is placed in its own file although no placement is passed, Modele only because OwnFile
// is requested, and Compte goes to the shared file.
TEST_F(DbTest, DossierGetsItsOwnFileAndOtherTablesShareTablesDb) {
    Db().CreateTable("Dossier", {{"Nom", FieldType::String, 30, false}}, {});
    CreateAccounts();
    Db().CreateTable("Modele", {{"Code", FieldType::Integer, 0, false}}, {}, db::TablePlacement::OwnFile);

    EXPECT_EQ(QFileInfo(Db().TableFile("DOSSIER.DB")).fileName(), "Dossier.db");
    EXPECT_EQ(QFileInfo(Db().TableFile("Compte")).fileName(), "Tables.db");
    EXPECT_EQ(QFileInfo(Db().TableFile("modele")).fileName(), "Modele.db");
    db::Session::instance().CloseAll();
    // The creation order was Dossier, Compte, Modele. The expected list puts the two tables with
    // their own file before the one in Tables.db.
    EXPECT_EQ(Db().TableNames(), (QStringList{"Dossier", "Modele", "Compte"}));
    EXPECT_FALSE(Db().TableExists("Absente"));
}

TEST_F(DbTest, ATableFileFoundWithoutRegardToCase) {
    // A program-folder table kept in its own file, named in another case.
    Db().CreateTable("Apercu", {{"Lib", FieldType::String, 10, false}}, {}, db::TablePlacement::OwnFile);
    db::Session::instance().CloseAll();
    // Only the file name changes on disk; the table inside is still called Apercu. The lookup
    // therefore has to match the file and the table separately, each without regard to case.
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath("Apercu.db"), QDir(folder).filePath("APERCU.DB")));
    EXPECT_TRUE(Db().TableExists("Apercu.DB"));
    // Neither creating a table in its own file nor looking one up may leave a shared file behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("Tables.db")));
}

// Opening reads the table's definitions under one read of its file, then leaves the file free for
// other connections to write.
TEST_F(DbTest, ATableOpensWhateverTheCaseOfItsNameAndLeavesTheFileFree) {
    // SQLite itself ignores case for ASCII letters only, so matching É with é has to be done by
    // the database layer.
    Db().CreateTable("Échéance", {{"Lib", FieldType::String, 10, false}},
                     {{.name = "I_Lib", .fields = {"Lib"}}});
    db::Session::instance().CloseAll();
    const struct {
        const char* name;
        // Case is ignored but accents are not: "ÉCHÉANCE" names the table, while "ECHEANCE" names
        // none.
        bool found;
    } cases[] = {{"Échéance", true}, {"ÉCHÉANCE", true}, {"échéance", true}, {"ECHEANCE", false}};
    for (const auto& [name, found] : cases) {
        SCOPED_TRACE(name);
        db::Table t;
        if (!found) {
            ExpectEngineError(db::ErrorCode::TableNotFound, [&] { OpenTable(t, name); });
            continue;
        }
        OpenTable(t, name);
        EXPECT_EQ(t.FieldCount(), 1);
        // A nonzero result means that no explicit transaction is open on this connection while the
        // cursor stays open.
        EXPECT_NE(sqlite3_get_autocommit(Db().Handle()), 0);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Db().TableFile(name)).constData(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE asks for the write lock at once instead of at the first write. This
        // connection has no busy timeout, so a write lock held by the cursor's connection would
        // fail here immediately instead of waiting.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
}

// Record 1 gets an empty text and a zero, record 2 nothing but its key. Type is never set, so it
// is Null in record 1 as well.
TEST_F(DbTest, NullZeroAndEmptyStayDistinct) {
    CreateAccounts();
    db::Table t;
    OpenTable(t, "Compte");
    t.Append();
    t.FieldByName("Code").SetAsInteger(1);
    t.FieldByName("Lib").SetAsString("");
    t.FieldByName("Solde").SetAsFloat(0);
    t.Post();
    t.Append();
    t.FieldByName("Code").SetAsInteger(2);
    t.Post();
    // Closing and reopening makes the checks below read fetched records, not values left from the
    // editing.
    t.Close();
    t.Open();

    ASSERT_TRUE(t.FindKey({1}));
    EXPECT_FALSE(t.FieldByName("Lib").IsNull());
    EXPECT_FALSE(t.FieldByName("Solde").IsNull());
    EXPECT_TRUE(t.FieldByName("Type").IsNull());
    ASSERT_TRUE(t.FindKey({2}));
    EXPECT_TRUE(t.FieldByName("Lib").IsNull());
    EXPECT_TRUE(t.FieldByName("Solde").IsNull());
    // Reading a Null gives the empty value of each kind.
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "");
    EXPECT_EQ(t.FieldByName("Solde").AsFloat(), 0.0);
    EXPECT_EQ(t.FieldByName("Solde").AsInteger(), 0);
    EXPECT_FALSE(t.FieldByName("Lib").AsDateTime().isValid());
    // SQLite counts matched rows even when the new value equals the old. Only record 2 matches, so
    // a result of 2 would mean that the empty text of record 1 had been written as Null.
    EXPECT_EQ(Db().ExecSQL("update Compte set Lib = Lib where Lib is null"), 1);
}

TEST_F(DbTest, ValuesKeepTheirTypeThroughTheFile) {
    Db().CreateTable("Ecri", kEcriFields, kEcriIndexes);
    db::Table t;
    OpenTable(t, "Ecri");
    t.Append();
    t.FieldByName("Code").SetAsInteger(7);
    t.FieldByName("Dt").SetAsDate(QDate(2024, 2, 29));
    // The 250 milliseconds are there to be lost: the value is expected back as 13:45:30 exactly.
    t.FieldByName("Dtpoint").SetAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30, 250)));
    // A number given as text uses the decimal comma, so this stores 1234.56, and AsString writes
    // the comma again.
    t.FieldByName("Mt").SetAsString("1234,56");
    t.FieldByName("Nature").SetAsString("Un libellé bien plus long que trente caractères, gardé entier");
    t.FieldByName("Ok").SetAsBoolean(true);
    t.FieldByName("Heure").SetValue(QTime(8, 5, 0));
    // The length is passed explicitly because the first byte is zero and would otherwise end the
    // data. The last byte is not valid UTF-8, so handling the value as text would damage it.
    t.FieldByName("Image").SetValue(QByteArray("\x00\x01\xff", 3));
    t.Post();
    t.Close();
    t.Open();

    EXPECT_EQ(t.FieldByName("Dt").AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(t.FieldByName("Dt").AsString(), "29/02/2024");
    EXPECT_EQ(t.FieldByName("Dtpoint").AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30)));
    EXPECT_DOUBLE_EQ(t.FieldByName("Mt").AsFloat(), 1234.56);
    EXPECT_EQ(t.FieldByName("Mt").AsString(), "1234,56");
    // The declared size of 30 does not cut a memo. The length is in characters; the three accented
    // letters would make it 64 in UTF-8 bytes.
    EXPECT_EQ(t.FieldByName("Nature").AsString().size(), 61);
    EXPECT_TRUE(t.FieldByName("Ok").AsBoolean());
    EXPECT_EQ(t.FieldByName("Heure").Value().toTime(), QTime(8, 5, 0));
    EXPECT_EQ(t.FieldByName("Image").Value().toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(t.FieldByName("Auto").AsInteger(), 1); // given on insert
    // Stored as ISO text, so SQL compares dates as the system writes them.
    EXPECT_EQ(Db().ExecSQL("update Ecri set Nr = 1 where Dt = '2024-02-29' and Dtpoint < '2024-03-02'"), 1);
}

TEST_F(DbTest, TheExactFileNameComesFirstAndCaseClashesAreRefused) {
    CreateAccounts();
    {
        db::Table t;
        OpenTable(t, "Compte");
        AddAccount(t, 1, "Courant");
    }
    db::Session::instance().CloseAll();
    // A stray file that sorts before the real one.
    QFile stray(QDir(folder).filePath("TABLES.DB"));
    // The stray file is empty. If the lookup took the first name that matches without regard to
    // case, it would open this file and not find Compte.
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    {
        db::Table t;
        OpenTable(t, "Compte");
        EXPECT_EQ(Column(t, "Lib"), QStringList{"Courant"});
    }
    db::Session::instance().CloseAll();

    // Neither is the exact name: which one holds the tables cannot be told.
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath("Tables.db"), QDir(folder).filePath("tables.db")));
    // The exception is caught by hand because its message is checked as well as its code: it has
    // to name both candidates.
    try {
        Db().TableExists("Compte");
        ADD_FAILURE() << "no EDBEngineError thrown";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::FileError);
        EXPECT_TRUE(e.message().contains("TABLES.DB, tables.db")) << e.message().toStdString();
    }
}

TEST_F(DbTest, StringFieldKeepsItsFirstSizeCharacters) {
    CreateAccounts();
    db::Table t;
    OpenTable(t, "Compte");
    t.Append();
    t.FieldByName("Code").SetAsInteger(1);
    t.FieldByName("Lib").SetAsString("Compte courant de Marie-Thérèse");
    // The cut happens when the value is set, before Post: "Compte courant de Ma" is exactly 20
    // characters. The check after Refresh shows that the stored text is the same.
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Compte courant de Ma");
    t.Post();
    t.Refresh();
    EXPECT_EQ(t.FieldByName("Lib").AsString(), "Compte courant de Ma");
}

TEST_F(DbTest, AStringFieldIsCutBetweenCharacters) {
    CreateAccounts(); // Lib holds 20
    // Sizes count UTF-16 units. The emoji takes two, so after 19 letters it would end at 21 and is
    // dropped whole, while after 18 it ends at 20 and fits. In the third case the accent would be
    // unit 21, and its "e" goes with it instead of staying bare.
    const QString a19(19, u'a');
    const struct {
        QString value, stored;
    } cases[] = {
        {a19 + QString::fromUtf8("😀"), a19}, // surrogate pair across the limit
        {QString(18, u'a') + QString::fromUtf8("😀"), QString(18, u'a') + QString::fromUtf8("😀")},
        {a19 + QString::fromUtf8("e\u0301x"), a19}, // a letter and its combining accent
        {QString(20, u'b') + "c", QString(20, u'b')},
    };
    db::Table t;
    OpenTable(t, "Compte");
    int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        AddAccount(t, ++code, c.value);
        t.Refresh();
        // The first and third cases both store the same 19 letters, so the row is found by its key
        // and not by its text.
        ASSERT_TRUE(t.Locate("Code", {code}));
        EXPECT_EQ(t.FieldByName("Lib").AsString(), c.stored);
        EXPECT_TRUE(t.Locate("Lib", {c.stored}));
    }
}

TEST_F(DbTest, BadConversionsAreRefused) {
    CreateAccounts();
    db::Table t;
    OpenTable(t, "Compte");
    t.Append();
    EXPECT_THROW(t.FieldByName("Code").SetAsString("douze"), base::EConvertError);
    EXPECT_THROW(t.FieldByName("Solde").SetAsString("1,2,3"), base::EConvertError);
    // Empty text clears a number field to Null, whereas a string field keeps it as an empty value.
    t.FieldByName("Solde").SetAsString("");
    EXPECT_TRUE(t.FieldByName("Solde").IsNull());
    // FieldByName throws for an unknown name and FindField returns null. For a known name both
    // give the same object, whatever the case.
    ExpectEngineError(db::ErrorCode::FieldNotFound, [&] { t.FieldByName("Absent"); });
    EXPECT_EQ(t.FindField("absent"), nullptr);
    EXPECT_EQ(&t.FieldByName("lib"), t.FindField("LIB"));
}

TEST_F(DbTest, RestructuringKeepsTheRows) {
    Db().CreateTable(
        "Devise",
        {{"Code", FieldType::String, 3, true},
         {"Symb", FieldType::String, 5, false},
         {"Police", FieldType::String, 10, false},
         {"Nbdec", FieldType::String, 4, false}},
        {{.name = "", .fields = {"Code"}, .primary = true}, {.name = "I_Police", .fields = {"Police"}}});
    // The rows carry the awkward values for the steps below: a Null in the field to be dropped,
    // and an "x" in the text field that becomes a number.
    Db().ExecSQL("insert into Devise values ('EUR', 'EUR', 'Arial', '2'), ('JPY', 'Yen', null, 'x')");

    Db().AlterField("Devise", "Symb", {"Symb", FieldType::String, 20, false});
    // The second argument names the existing field and the third is its full new definition, so
    // one call renames and converts. "2" becomes 2.
    Db().AlterField("Devise", "Nbdec", {"Decimales", FieldType::Smallint, 0, false});
    // I_Police is built on this field and goes with it, which is why only the primary index is
    // expected below.
    Db().DropField("Devise", "Police");
    Db().AddField("Devise", {"Pays", FieldType::String, 30, false});
    // A required field cannot be added to rows that have no value for it; nothing changes.
    ExpectEngineError(db::ErrorCode::RequiredFieldMissing, [&] {
        Db().AddField("Devise", {"Ordre", FieldType::Integer, 0, true});
    });
    db::Session::instance().CloseAll();

    EXPECT_EQ(Db().FieldDefs("Devise"), (QList<FieldDef>{{"Code", FieldType::String, 3, true},
                                                         {"Symb", FieldType::String, 20, false},
                                                         {"Decimales", FieldType::Smallint, 0, false},
                                                         {"Pays", FieldType::String, 30, false}}));
    EXPECT_EQ(Db().IndexDefs("Devise"),
              (QList<IndexDef>{{.name = "", .fields = {"Code"}, .primary = true, .unique = true}}));
    db::Table t;
    OpenTable(t, "Devise");
    EXPECT_EQ(Column(t, "Code"), (QStringList{"EUR", "JPY"}));
    EXPECT_EQ(Column(t, "Decimales"), (QStringList{"2", ""})); // "x" is no number: Null
    EXPECT_EQ(Column(t, "Symb"), (QStringList{"EUR", "Yen"}));
}

TEST_F(DbTest, IndexesCanBeReplacedDroppedAndRefusedOnDuplicates) {
    CreateAccounts();
    Db().ExecSQL("insert into Compte (Code, Lib) values (1, 'Banque'), (2, 'Banque')");
    // A unique index over duplicate values is refused and the table keeps its indexes.
    ExpectEngineError(db::ErrorCode::KeyViolation,
                      [&] { Db().AddIndex("Compte", {.name = "I_Lib", .fields = {"Lib"}, .unique = true}); });
    EXPECT_EQ(Db().IndexDefs("Compte").size(), 2);
    // A new primary index replaces the old one.
    Db().AddIndex("Compte", {.name = "", .fields = {"Lib", "Code"}, .primary = true});
    EXPECT_EQ(Db().IndexDefs("Compte").first(),
              (IndexDef{.name = "", .fields = {"Lib", "Code"}, .primary = true, .unique = true}));
    Db().DropIndex("Compte", "I_Lib");
    ExpectEngineError(db::ErrorCode::IndexNotFound, [&] { Db().DropIndex("Compte", "I_Lib"); });
    Db().DropIndex("Compte", "");
    EXPECT_TRUE(Db().IndexDefs("Compte").isEmpty());
    db::Table t;
    OpenTable(t, "Compte"); // no index: rowid order
    EXPECT_EQ(Column(t, "Code"), (QStringList{"1", "2"}));
    ExpectEngineError(db::ErrorCode::IndexNotFound, [&] { t.FindKey({1}); });
    ExpectEngineError(db::ErrorCode::IndexNotFound, [&] { t.SetIndexName("I_Absent"); });
}

// An opening cursor sees the structure as it is now, whoever changed it since the last opening.
TEST_F(DbTest, ACursorOpensOnTheCurrentStructure) {
    CreateAccounts();
    // Uses plain SQLite on the same file, so the database layer gets no notice of the change. A
    // failed ASSERT in here leaves only the lambda, not the test.
    const auto otherConnection = [&](const char* sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Db().TableFile("Compte")).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    // The changes add up on one table: each case starts from the structure the earlier ones left.
    const struct {
        const char* change;
        std::function<void()> make;
        const char* field;
        const char* index;
    } cases[] = {
        {"field added here",
         [&] {
             Db().AddField("Compte", {"Note", FieldType::String, 10, false});
         },
         "Note", ""},
        {"index added here", [&] { Db().AddIndex("Compte", {.name = "I_Type", .fields = {"Type"}}); }, "",
         "I_Type"},
        {"field added by another connection",
         [&] { otherConnection("ALTER TABLE Compte ADD COLUMN Autre TEXT"); }, "Autre", ""},
        {"index added by another connection",
         [&] { otherConnection("CREATE INDEX \"Compte$I_Solde\" ON Compte (Solde)"); }, "", "I_Solde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        {
            // Opening once before the change gives the layer the chance to remember the old
            // structure. The block ends this cursor before the change is made.
            db::Table before;
            OpenTable(before, "Compte");
        }
        c.make();
        db::Table t;
        // The index is chosen before opening, so for these cases the opening itself is the check:
        // it fails if the new index is not seen.
        if (*c.index) {
            t.SetIndexName(c.index);
        }
        OpenTable(t, "Compte");
        if (*c.field) {
            EXPECT_NE(t.FindField(c.field), nullptr);
        }
    }
}
