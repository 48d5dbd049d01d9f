/*
 * Checks index rebuilding and buffer flushing on a real table in a temporary folder. The tests
 * look at what the caller gets back: open or closed state, exclusive mode and current row, both
 * when the work succeeds and when it is refused. The databases belong to one shared session, so
 * each test has to close its own.
 */
#include "OutilsDb.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder with one table of three payees, ordered by label through "I_Lib".
class TableDeTiers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        db::Database& base = db::Session::instance().DatabaseFor(dossier.path());
        base.CreateTable("Tiers",
                         {{"Code", db::FieldType::Integer, 0, true}, {"Lib", db::FieldType::String, 30}},
                         {{"", {"Code"}, true, true}, {"I_Lib", {"Lib"}, false, false, false, true}});
        // Codes and labels sort differently: by label the order is Alpha (2), Bravo (3), Charlie
        // (1). The first row thus tells which index is in use.
        for (const auto& [code, lib] : {std::pair{1, "Charlie"}, {2, "Alpha"}, {3, "Bravo"}})
            base.ExecSQL("insert into Tiers (Code, Lib) values (?, ?)", {code, QString(lib)});
        tiers.SetDatabaseName(dossier.path());
        tiers.SetTableName("Tiers.DB");
        tiers.SetIndexName("I_Lib");
    }
    void TearDown() override {
        // The cursor is closed before its database, and both before the temporary folder is
        // deleted along with the fixture.
        tiers.Close();
        db::Session::instance().CloseDatabase(dossier.path());
    }

    QTemporaryDir dossier;
    db::Table tiers;
};

} // namespace

TEST_F(TableDeTiers, RebuildGivesTheTableBackItsState) {
    tiers.Open();
    tiers.Next();
    ASSERT_EQ(tiers.FieldByName("Lib").AsString(), "Bravo");
    RegenereIndex(tiers);
    EXPECT_TRUE(tiers.Active());
    EXPECT_FALSE(tiers.Exclusive());
    EXPECT_EQ(tiers.FieldByName("Lib").AsString(), "Bravo");
    // Alpha comes first only by label, as code order would start with Charlie, so the rebuild has
    // kept I_Lib selected.
    tiers.First();
    EXPECT_EQ(tiers.FieldByName("Lib").AsString(), "Alpha");

    tiers.Close();
    RegenereIndex(tiers);
    EXPECT_FALSE(tiers.Active());
}

TEST_F(TableDeTiers, RebuildIsRefusedWhileAnotherCursorHoldsTheTable) {
    db::Table autre;
    autre.SetDatabaseName(dossier.path());
    // The name without its extension reaches the same table as "Tiers.DB", which is why this
    // cursor blocks the rebuild.
    autre.SetTableName("Tiers");
    autre.Open();
    tiers.Open();
    try {
        RegenereIndex(tiers);
        FAIL() << "the rebuild went through";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::TableInUse);
    }
    // After the refusal the table must be open and shared again, as it was, and the other cursor
    // undisturbed.
    EXPECT_TRUE(tiers.Active());
    EXPECT_FALSE(tiers.Exclusive());
    EXPECT_TRUE(autre.Active());
}

TEST_F(TableDeTiers, FlushRefusesFilesThatAreMidWork) {
    db::Session& session = db::Session::instance();
    EXPECT_NO_THROW(EnregistreTampons());
    // The flush finds the database through this alias. An open transaction on it makes the flush
    // throw, and ending the transaction is enough to let it pass.
    session.SetAlias("Ledgora32", dossier.path());
    db::Database& base = session.DatabaseFor("Ledgora32");
    base.StartTransaction();
    EXPECT_THROW(EnregistreTampons(), db::EDBEngineError);
    base.Rollback();
    EXPECT_NO_THROW(EnregistreTampons());
    session.DeleteAlias("Ledgora32");
}
