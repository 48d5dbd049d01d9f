/*
 * Builds a folder with known rows, damages or locks one of its files, runs the repair and checks
 * both the events it announces and the data it leaves. The fixture fills the tables and closes the
 * session's connection, then points the repairer at the folder and hooks a journal to its
 * callbacks. Each test spoils something first, calls CheckRepairDB once, and then reopens the data
 * through dossier_.Base() where it needs the rows. The numbers in the expected journal lines are
 * the repairer's enum values cast to int.
 */
#include "DossierTemp.h"
#include "PageAbimee.h"
#include "db/SqliteSupport.h"
#include "repair/PdxRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "PrintQString.h"

namespace {

using repair::ActionTable;
using repair::ResultatReparation;
using repair::StatutTable;

// Enough rows of long text to spread over many database pages, so that damage can cost some rows
// and still leave more than half.
constexpr int kLignes = 3000;

// The events of a run, one line each.
struct Journal {
    QStringList lignes;

    // The lambdas keep a pointer to this journal, so it must stay in place for as long as the
    // repairer may call them.
    void Branche(repair::TPdxRepair& r) {
        r.ConstruitTables = [](const QString& rep) {
            CreeTables(QStringLiteral(LEDGORA_DATA_DIR "/Modele"), QStringLiteral("Ldgr60"), rep);
        };
        r.BeforeTableCheck = [this](const QString& table) { lignes << "avant " + table; };
        // The action comes by reference and is only written down here, so the one the repairer
        // proposes stands.
        r.OnCheckTable = [this](const QString& table, StatutTable statut, ActionTable& action) {
            lignes << QStringLiteral("statut %1 %2 %3").arg(table).arg(int(statut)).arg(int(action));
        };
        r.OnRepairTable = [this](const QString& table, ResultatReparation resultat) {
            lignes << QStringLiteral("réparée %1 %2").arg(table).arg(int(resultat));
        };
    }
    QStringList De(const QString& table) const {
        // The space before the name and the space or line end after it keep out longer names:
        // "ECRI" finds "statut ECRI 1 2" but not "avant ECRITURE". Case counts too.
        return lignes.filter(QRegularExpression(QStringLiteral(" %1( |$)").arg(table)));
    }
};

class Reparation : public ::testing::Test {
protected:
    void SetUp() override {
        db::Database& base = dossier_.Base();
        // One transaction for all the inserts, so that SQLite commits once and not 3001 times.
        db::Transaction transaction(base);
        for (int code = 1; code <= kLignes; ++code)
            base.ExecSQL(QStringLiteral("insert into Ecri(Code, Nature) values(?, ?)"), {code, Nature(code)});
        base.ExecSQL(QStringLiteral("insert into Tiers(Code, Lib) values(1, 'Boulangerie')"));
        transaction.Commit();
        // The repair must start without the session's own connection on these files.
        db::Session::instance().CloseDatabase(dossier_.Rep());
        reparateur_.RepDossier = dossier_.Rep();
        reparateur_.RepTemporaire = dossier_.Rep();
        journal_.Branche(reparateur_);
    }
    // Closes what a test reopened through Base(), before the fixture's members are destroyed.
    void TearDown() override { db::Session::instance().CloseDatabase(dossier_.Rep()); }

    // Depends on the code alone, so a row read back after a repair can be checked without a stored
    // copy of the original.
    static QString Nature(int code) { return QStringLiteral("Opération %1 ").arg(code).repeated(6); }
    QString Tables() const { return QDir(dossier_.Rep()).filePath(QStringLiteral("Tables.db")); }

    // Declared first and so destroyed last: the repairer works on its folder.
    DossierTemp dossier_;
    repair::TPdxRepair reparateur_;
    Journal journal_;
};

TEST_F(Reparation, DamagedTableIsRebuiltWithItsReadableRowsAndTheDamagedFileIsKept) {
    AbimeFeuille(dossier_.Rep(), QStringLiteral("Ecri"));
    reparateur_.CheckRepairDB(false);

    // Status 1 leads to action 2 and result 0, while the sound tables get 0 0 and no "réparée"
    // line.
    EXPECT_EQ(journal_.De("ECRI"), QStringList({"avant ECRI", "statut ECRI 1 2", "réparée ECRI 0"}));
    EXPECT_EQ(journal_.De("TIERS"), QStringList({"avant TIERS", "statut TIERS 0 0"}));
    EXPECT_EQ(journal_.De("DOSSIER"), QStringList({"avant DOSSIER", "statut DOSSIER 0 0"}));
    EXPECT_TRUE(QFileInfo::exists(Tables() + ".avant-reparation"));

    EXPECT_EQ(DefautsTables(dossier_.Rep()), QStringList());
    db::sql::Statement lignes(dossier_.Base().Handle(),
                              QStringLiteral("select Code, Nature from Ecri order by Code"));
    int survivantes = 0;
    while (lignes.Step()) {
        ++survivantes;
        // Rows may be missing, but one that is still there must have the text that goes with its
        // own code.
        EXPECT_EQ(lignes.Text(1), Nature(int(lignes.Int64(0))));
    }
    EXPECT_GT(survivantes, kLignes / 2);
    // Some rows must be gone: a full count would mean that the damage had touched none of them.
    EXPECT_LT(survivantes, kLignes);
    db::sql::Statement tiers(dossier_.Base().Handle(), QStringLiteral("select Lib from Tiers"));
    ASSERT_TRUE(tiers.Step());
    EXPECT_EQ(tiers.Text(0), QStringLiteral("Boulangerie"));
}

TEST_F(Reparation, ForcedRunRebuildsSoundTablesKeepingEveryRow) {
    reparateur_.CheckRepairDB(true);

    // The status is still 0, sound; it is the true argument that turns the action from 0 into 2.
    EXPECT_EQ(journal_.De("ECRI"), QStringList({"avant ECRI", "statut ECRI 0 2", "réparée ECRI 0"}));
    EXPECT_EQ(journal_.De("DOSSIER"),
              QStringList({"avant DOSSIER", "statut DOSSIER 0 2", "réparée DOSSIER 0"}));
    EXPECT_EQ(DefautsTables(dossier_.Rep()), QStringList());
    db::sql::Statement compte(dossier_.Base().Handle(), QStringLiteral("select count(*) from Ecri"));
    ASSERT_TRUE(compte.Step());
    EXPECT_EQ(compte.Int64(0), kLignes);
}

TEST_F(Reparation, FileHeldByAnotherConnectionIsReportedBusyAndLeftAlone) {
    AbimeFeuille(dossier_.Rep(), QStringLiteral("Ecri"));
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Tables()).constData(), &autre), SQLITE_OK);
    // "immediate" takes the write lock at once; a plain "begin" would lock nothing until a later
    // statement.
    ASSERT_EQ(sqlite3_exec(autre, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    reparateur_.CheckRepairDB(false);
    // Closing the handle rolls back the open transaction and frees the lock, so it has to come
    // after the repair run.
    sqlite3_close(autre);

    // The lock hides the damage: status 2 with action 1, where the same damage gives 1 2 when the
    // file is free.
    EXPECT_EQ(journal_.De("ECRI"), QStringList({"avant ECRI", "statut ECRI 2 1"}));
    EXPECT_EQ(journal_.De("DOSSIER"), QStringList({"avant DOSSIER", "statut DOSSIER 0 0"}));
    EXPECT_TRUE(journal_.lignes.filter("réparée").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Tables() + ".avant-reparation"));
}

TEST_F(Reparation, FileThatIsNoLongerADatabaseIsRebuiltFreshFromTheLayout) {
    const QString dossier = QDir(dossier_.Rep()).filePath(QStringLiteral("Dossier.db"));
    {
        QFile fichier(dossier);
        // ReadWrite keeps the rest of the file. WriteOnly would empty it, and SQLite takes an
        // empty file for a valid new database.
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        fichier.write(QByteArray(100, 'x')); // the header
    }
    reparateur_.CheckRepairDB(false);

    // The events say "Dossier" here, not "DOSSIER" as in the other tests, and the journal filter
    // tells the two apart.
    EXPECT_EQ(journal_.De("Dossier"),
              QStringList({"avant Dossier", "statut Dossier 1 2", "réparée Dossier 0"}));
    EXPECT_TRUE(QFileInfo::exists(dossier + ".avant-reparation"));
    EXPECT_TRUE(dossier_.Base().TableExists(QStringLiteral("Dossier")));
    db::sql::Statement compte(dossier_.Base().Handle(), QStringLiteral("select count(*) from Ecri"));
    ASSERT_TRUE(compte.Step());
    EXPECT_EQ(compte.Int64(0), kLignes) << "the other file is left as it was";
}

} // namespace
