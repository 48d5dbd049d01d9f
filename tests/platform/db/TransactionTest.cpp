/*
 * Checks that work spread over two SQLite files commits or rolls back as one, and that sessions,
 * passwords and aliases lead to the right files. The fixture puts Dossier in its own file and
 * Compte in the shared one, each with known rows. Tests change them through SQL and through
 * cursors, then verify the result with a new cursor, a digest of the file bytes or SQLite's own
 * lock state. A db::Transaction that is destroyed without Commit rolls back its level, and several
 * tests end a block just for that.
 */
#include "DbFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using db::FieldType;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Db().CreateTable("Dossier", {{"Nom", FieldType::String, 30, false}}, {});
        CreateAccounts();
        Db().ExecSQL("insert into Dossier values ('Martin')");
        Db().ExecSQL("insert into Compte (Code, Lib) values (1, 'Un'), (2, 'Deux')");
    }

    // Opens and drops its own cursor, so the count does not depend on the position or filter of
    // another one. Opening the table also attaches its file, which one test calls it for.
    int Count(const QString& table) {
        db::Table t;
        OpenTable(t, table);
        return t.RecordCount();
    }

    // Hashes the raw bytes on disk, so the callers close the session's databases first. The check
    // inside is an EXPECT because ASSERT cannot be used in a function that returns a value.
    QByteArray FileDigest(const QString& name) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
};

} // namespace

TEST_F(TransactionTest, InnerRollbackKeepsOuterWork) {
    db::Database& d = Db();
    d.StartTransaction();
    d.ExecSQL("insert into Compte (Code) values (3)");
    {
        db::Transaction inner(d);
        // The explicit StartTransaction is level 1, so the guard opens level 2.
        EXPECT_EQ(d.TransactionLevel(), 2);
        d.ExecSQL("insert into Compte (Code) values (4)");
    } // not committed: only the inner work goes
    {
        db::Transaction inner(d);
        d.ExecSQL("insert into Compte (Code) values (5)");
        inner.Commit();
    }
    d.Commit();
    EXPECT_FALSE(d.InTransaction());
    db::Table t;
    OpenTable(t, "Compte");
    EXPECT_EQ(Column(t, "Code"), (QStringList{"1", "2", "3", "5"}));
    // The outer commit has already ended the last level, so neither call has anything left to
    // finish.
    ExpectEngineError(db::ErrorCode::TransactionError, [&] { d.Commit(); });
    ExpectEngineError(db::ErrorCode::TransactionError, [&] { d.Rollback(); });
}

TEST_F(TransactionTest, OuterRollbackUndoesBothFilesAndOpenCursorsFollow) {
    db::Table dossier;
    db::Table compte;
    OpenTable(dossier, "Dossier");
    OpenTable(compte, "Compte");
    db::Database& d = Db();
    d.StartTransaction();
    dossier.Edit();
    dossier.FieldByName("Nom").SetAsString("Durand");
    dossier.Post();
    AddAccount(compte, 3, "Trois");
    d.StartTransaction();
    compte.FindKey({1});
    compte.Delete();
    // This commit only hands the deletion to the outer level; the later Rollback brings account 1
    // back.
    d.Commit();
    compte.Last();
    compte.Edit();
    compte.FieldByName("Lib").SetAsString("en cours");
    d.Rollback();

    EXPECT_EQ(compte.State(), db::DataSetState::Browse); // the pending edit is cancelled
    EXPECT_EQ(Column(compte, "Code"), (QStringList{"1", "2"}));
    // Read through the cursor that was open all along, which has to drop "Durand" without being
    // reopened.
    EXPECT_EQ(dossier.FieldByName("Nom").AsString(), "Martin");
    db::Session::instance().CloseAll();
    EXPECT_EQ(Count("Compte"), 2);
    db::Table reread;
    OpenTable(reread, "Dossier");
    EXPECT_EQ(reread.FieldByName("Nom").AsString(), "Martin");
}

TEST_F(TransactionTest, FailedUnitOfWorkLeavesTheFilesUnchanged) {
    db::Session::instance().CloseAll();
    const QByteArray tablesBefore = FileDigest("Tables.db");
    const QByteArray dossierBefore = FileDigest("Dossier.db");
    db::Database& d = Db();
    db::Table compte;
    OpenTable(compte, "Compte");
    // When the duplicate throws, `work` is destroyed before the handler runs, so the rollback is
    // already done there. `compte` is declared outside and outlives it.
    try {
        db::Transaction work(d);
        d.ExecSQL("update Dossier set Nom = 'Autre'");
        AddAccount(compte, 3, "Trois");
        AddAccount(compte, 1, "Doublon"); // key violation ends the work
        work.Commit();
        ADD_FAILURE() << "the duplicate was accepted";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::KeyViolation) << e.message().toStdString();
    }
    compte.Cancel();
    compte.Close();
    db::Session::instance().CloseAll();
    EXPECT_EQ(FileDigest("Tables.db"), tablesBefore);
    EXPECT_EQ(FileDigest("Dossier.db"), dossierBefore);
}

TEST_F(TransactionTest, FlushRefusesAnOpenTransaction) {
    db::Database& d = Db();
    d.Flush();
    db::Transaction work(d);
    ExpectEngineError(db::ErrorCode::TransactionError, [&] { d.Flush(); });
}

TEST_F(TransactionTest, TablePasswordsGuardTheFile) {
    db::Database& d = Db();
    // No file has this name: the path is taken as a table name, and the protection falls on Compte
    // in Tables.db.
    d.Protect(QDir(folder).filePath("COMPTE.DB"), "SECRET42");
    EXPECT_TRUE(d.IsProtected("Compte"));
    EXPECT_FALSE(d.IsProtected("Dossier"));
    db::Session::instance().CloseAll();

    db::Table t;
    try {
        OpenTable(t, "Compte");
        ADD_FAILURE() << "opened without the password";
    } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), db::ErrorCode::InvalidPassword);
        EXPECT_EQ(e.message(), "Mot de passe incorrect ou manquant pour la table Compte.");
    }
    ExpectEngineError(db::ErrorCode::InvalidPassword, [&] { Db().ExecSQL("delete from Compte"); });
    ExpectEngineError(db::ErrorCode::InvalidPassword, [&] { Db().Unprotect("Compte"); });
    ExpectEngineError(db::ErrorCode::InvalidPassword, [&] { Db().FieldDefs("Compte"); });
    OpenTable(t, "Dossier"); // another file, not protected
    t.Close();

    // The wrong password is added first, so opening has to try more than one.
    db::Session::instance().AddPassword("AUTRE");
    db::Session::instance().AddPassword("SECRET42");
    OpenTable(t, "Compte");
    EXPECT_EQ(t.RecordCount(), 2);
    t.Close();
    // The file keeps no password in clear.
    QFile file(QDir(folder).filePath("Tables.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("SECRET42"));

    // This needs the password still held by the session. Removing the passwords afterwards shows
    // that the table opens without one.
    Db().Unprotect("Compte");
    db::Session::instance().RemoveAllPasswords();
    OpenTable(t, "Compte");
    EXPECT_FALSE(Db().IsProtected("Compte"));
}

TEST_F(TransactionTest, AliasesNameFolders) {
    db::Session& session = db::Session::instance();
    session.SetAlias("Ledgora32", folder);
    // The alias ignores case and gives the very object that the folder gives, not a second
    // connection.
    EXPECT_EQ(&session.DatabaseFor("LEDGORA32"), &Db());
    db::Table t;
    t.SetDatabaseName("Ledgora32");
    t.SetTableName("Compte");
    t.Open();
    QTemporaryDir other;
    // An alias cannot move to another folder while a table opened through it is still open.
    ExpectEngineError(db::ErrorCode::TableInUse, [&] { session.SetAlias("Ledgora32", other.path()); });
    t.Close();
    session.SetAlias("Ledgora32", other.path());
    EXPECT_EQ(session.FindDatabase(folder), nullptr);
    EXPECT_FALSE(session.DatabaseFor("Ledgora32").TableExists("Compte"));
    session.DeleteAlias("Ledgora32");
    ExpectEngineError(db::ErrorCode::FileError, [&] { session.DatabaseFor(folder + "/absent"); });
}

// A unit of work locks for writing only the files it writes, so that one file commits alone; work
// over both files still commits or rolls back as one.
TEST_F(TransactionTest, WriteLocksOnlyTheFilesWritten) {
    db::Database& d = Db();
    Count("Dossier"); // both files attached
    const auto writing = [&](const QString& fileName) {
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(d.Handle(), "PRAGMA database_list", -1, &list, nullptr);
        int state = -1;
        while (sqlite3_step(list) == SQLITE_ROW) {
            const QString path =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 2)));
            if (QFileInfo(path).fileName() == fileName) {
                state = sqlite3_txn_state(d.Handle(),
                                          reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
            }
        }
        sqlite3_finalize(list);
        EXPECT_NE(state, -1) << fileName.toStdString();
        return state == SQLITE_TXN_WRITE;
    };
    {
        db::Transaction work(d);
        d.ExecSQL("insert into Compte (Code) values (3)");
        EXPECT_TRUE(writing("Tables.db"));
        EXPECT_FALSE(writing("Dossier.db"));
        work.Commit();
    }
    {
        db::Transaction work(d);
        d.ExecSQL("insert into Compte (Code) values (4)");
        d.ExecSQL("update Dossier set Nom = 'Durand'");
        EXPECT_TRUE(writing("Tables.db"));
        EXPECT_TRUE(writing("Dossier.db"));
    } // rolled back
    // Accounts 1 and 2 come from SetUp and 3 was committed; 4 went with the rollback.
    EXPECT_EQ(Count("Compte"), 3);
    db::Table dossier;
    OpenTable(dossier, "Dossier");
    EXPECT_EQ(dossier.FieldByName("Nom").AsString(), "Martin");
}
