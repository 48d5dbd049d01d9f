/*
 * Checks the routines that change the structure of an existing table: adding, altering and
 * dropping a field, and setting the primary key. Most take an open table component and need it
 * opened exclusively, whereas SupprimeChamp takes a folder and a table name and needs the
 * component closed. The fixture builds the same small table for each test, and the tests compare
 * its field definitions, indexes and rows before and after a change. They read these through the
 * database and not through the component, so the checks work whether it is open or closed.
 */
#include "dossier/Restructure.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Reader.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "ApplicationTest.h"
#include "PrintQString.h"

namespace {

using db::FieldType;

// A folder with one table Essai (Code, Lib text(10), Cle, Mt) without a key, of three rows: two of
// one code, one Null but for its code; and a component on it opened exclusively.
class RestructureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ApplicationTest(); }

    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir_.isValid());
        Base().CreateTable(QStringLiteral("Essai"),
                           {{QStringLiteral("Code"), FieldType::Integer},
                            {QStringLiteral("Lib"), FieldType::String, 10},
                            {QStringLiteral("Cle"), FieldType::String, 3},
                            {QStringLiteral("Mt"), FieldType::Float}},
                           {});
        Base().ExecSQL(QStringLiteral("INSERT INTO Essai VALUES (1, 'Un', 'A', 1.5), (1, 'Deux', 'A', 0), "
                                      "(3, NULL, NULL, NULL)"));
        t_.SetDatabaseName(dir_.path());
        t_.SetTableName(QStringLiteral("Essai"));
        // Has to be set before Open, as the routines under test refuse a table opened as shared.
        t_.SetExclusive(true);
        t_.Open();
    }
    void TearDown() override {
        // The component is closed first, then its database. The session is a singleton that
        // outlives the test, so it must let go of the files before dir_ deletes the folder.
        t_.Close();
        db::Session::instance().CloseDatabase(dir_.path());
    }

    db::Database& Base() const { return db::Session::instance().DatabaseFor(dir_.path()); }
    QList<db::FieldDef> Champs() const { return Base().FieldDefs(QStringLiteral("Essai")); }
    // Every row, as text, with the fields named, sorted (read without a cursor, so also while the
    // component holds the table exclusively).
    QStringList Lignes(const QString& champs = QStringLiteral("Code, Lib, Cle, Mt")) const {
        db::Reader r(Base(), QStringLiteral("SELECT %1 FROM Essai").arg(champs));
        // The columns are counted by the commas of the list: "Code, Lib, Cle, Mt" has three, so
        // four values are read. The list may therefore hold plain field names only, not an
        // expression with a comma.
        const int n = static_cast<int>(champs.count(u',')) + 1;
        QStringList lignes;
        while (r.Next()) {
            QStringList valeurs;
            for (int i = 0; i < n; ++i)
                valeurs << (r.IsNull(i) ? QStringLiteral("<null>") : r.AsString(i));
            lignes << valeurs.join(u'|');
        }
        // The query has no ORDER BY, so the order of the rows may change when the table is
        // altered; sorting makes the lists comparable.
        lignes.sort();
        return lignes;
    }
    static const QStringList& LignesDepart() {
        static const QStringList lignes = {QStringLiteral("1|Deux|A|0.0"), QStringLiteral("1|Un|A|1.5"),
                                           QStringLiteral("3|<null>|<null>|<null>")};
        return lignes;
    }

    QTemporaryDir dir_;
    db::Table t_;
};

TEST_F(RestructureTest, TheShorthandsAddAMissingFieldOnceAndLeaveAnExistingOneWhateverItsType) {
    // The cases run in turn on one table, so the added fields pile up. That is why the expected
    // list starts from the fields read just before each case.
    const struct {
        const char* cas;
        std::function<void(db::Table&)> ajoute;
        db::FieldDef attendu; // the field at the end afterwards; empty name: the table unchanged
    } cas[] = {
        {"text",
         [](db::Table& t) { AjouteChampAlpha(t, QStringLiteral("Pays"), 30); },
         {QStringLiteral("Pays"), FieldType::String, 30}},
        {"short",
         [](db::Table& t) { AjouteChampCourt(t, QStringLiteral("Nbdec")); },
         {QStringLiteral("Nbdec"), FieldType::Smallint}},
        {"long",
         [](db::Table& t) { AjouteChampEntier(t, QStringLiteral("Classe")); },
         {QStringLiteral("Classe"), FieldType::Integer}},
        {"number",
         [](db::Table& t) { AjouteChampNombre(t, QStringLiteral("Mtdvd")); },
         {QStringLiteral("Mtdvd"), FieldType::Float}},
        {"text over a number", [](db::Table& t) { AjouteChampAlpha(t, QStringLiteral("Mt"), 5); }, {}},
        {"other case, other size", [](db::Table& t) { AjouteChampAlpha(t, QStringLiteral("LIB"), 80); }, {}},
        {"number over a text", [](db::Table& t) { AjouteChampNombre(t, QStringLiteral("Cle")); }, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QList<db::FieldDef> avant = Champs();
        c.ajoute(t_);
        c.ajoute(t_); // a second time changes nothing
        EXPECT_TRUE(t_.Active());
        QList<db::FieldDef> attendus = avant;
        if (!c.attendu.name.isEmpty())
            attendus << c.attendu;
        EXPECT_EQ(Champs(), attendus);
        // Lignes names the four original fields, so added ones do not show here; they are checked
        // separately below and must be Null in all three rows.
        EXPECT_EQ(Lignes(), LignesDepart());
        if (!c.attendu.name.isEmpty()) {
            EXPECT_EQ(Lignes(c.attendu.name), QStringList({"<null>", "<null>", "<null>"}));
        }
    }
}

TEST_F(RestructureTest, TheGeneralAddLetsTheDatabaseRefuseAFieldThatExists) {
    // Unlike the shorthands, which skip a name already present, AjouteChamp passes the error on,
    // and the table is still open afterwards.
    EXPECT_THROW(AjouteChamp(t_, {QStringLiteral("Lib"), FieldType::String, 20}), db::EDBEngineError);
    EXPECT_TRUE(t_.Active());
    EXPECT_EQ(Champs().size(), 4);
}

TEST_F(RestructureTest, ATableNotOpenedExclusivelyIsRefusedAndLeftAsItWas) {
    const QList<db::FieldDef> avant = Champs();
    const struct {
        const char* cas;
        bool ouverte;
        db::ErrorCode code;
    } etats[] = {{"closed", false, db::ErrorCode::DataSetClosed},
                 {"shared", true, db::ErrorCode::TableInUse}};
    // Each call has to fail on the state of the table before anything else. ModifieClePrimaire
    // with 1 would also fail on the two rows of code 1, but the expected error code is that of the
    // state.
    const std::function<void(db::Table&)> routines[] = {
        [](db::Table& t) { AjouteChampAlpha(t, QStringLiteral("Pays"), 30); },
        [](db::Table& t) {
            AjouteChamp(t, {QStringLiteral("Pays"), FieldType::String, 30});
        },
        [](db::Table& t) {
            ModifieChamp(t, QStringLiteral("Lib"), {{}, FieldType::Unknown, 20});
        },
        [](db::Table& t) { ModifieClePrimaire(t, 1); },
    };
    for (const auto& e : etats) {
        SCOPED_TRACE(e.cas);
        // Closed before the mode is changed: the first pass finds the table as SetUp left it, open
        // and exclusive.
        t_.Close();
        t_.SetExclusive(false);
        if (e.ouverte)
            t_.Open();
        for (const auto& routine : routines) {
            try {
                routine(t_);
                ADD_FAILURE() << "accepted";
            } catch (const db::EDBEngineError& erreur) {
                EXPECT_EQ(erreur.ErrorCode(), e.code) << erreur.message().toStdString();
            }
            // A refusal must neither open a closed table nor close an open one.
            EXPECT_EQ(t_.Active(), e.ouverte);
        }
    }
    EXPECT_EQ(Champs(), avant);
    EXPECT_EQ(Lignes(), LignesDepart());
}

TEST_F(RestructureTest, AlteringAFieldChangesOnlyWhatTheDescriptionGivesAndLeavesTheTableClosed) {
    // An empty name, an Unknown type and a size of 0 each mean "keep what is there". Here only the
    // size changes, from 10 to 20; the next call changes only the name and keeps the size of 3.
    ModifieChamp(t_, QStringLiteral("Lib"), {{}, FieldType::Unknown, 20});
    EXPECT_FALSE(t_.Active());
    EXPECT_EQ(Champs().at(1), (db::FieldDef{QStringLiteral("Lib"), FieldType::String, 20}));
    // ModifieChamp left the table closed, and a closed table is refused, so it has to be opened
    // again before the next change.
    t_.Open();
    ModifieChamp(t_, QStringLiteral("Cle"), {QStringLiteral("Code2"), FieldType::Unknown, 0});
    EXPECT_EQ(Champs().at(2), (db::FieldDef{QStringLiteral("Code2"), FieldType::String, 3}));
    EXPECT_EQ(Lignes(QStringLiteral("Code, Lib, Code2, Mt")), LignesDepart());
}

TEST_F(RestructureTest, ThePrimaryKeyIsMadeOfTheFirstFieldsUnlessTheirRowsCollide) {
    t_.Close();
    try {
        ModifieClePrimaire(t_, 0); // refused before the table's state is looked at
        ADD_FAILURE() << "accepted";
    } catch (const db::EDBEngineError& erreur) {
        EXPECT_EQ(erreur.ErrorCode(), db::ErrorCode::InvalidValue);
    }
    t_.Open();
    // The table has four fields, so a key of the first five cannot be made.
    EXPECT_THROW(ModifieClePrimaire(t_, 5), db::EDBEngineError);

    // Two rows of code 1: a key of the first field would merge them, so it is refused.
    EXPECT_THROW(ModifieClePrimaire(t_, 1), base::Exception);
    EXPECT_TRUE(t_.Active());
    EXPECT_TRUE(Base().IndexDefs(QStringLiteral("Essai")).isEmpty());

    ModifieClePrimaire(t_, 2);
    // Asking again for the key that is already there must be accepted and change nothing.
    ModifieClePrimaire(t_, 2);
    EXPECT_TRUE(t_.Active());
    const QList<db::IndexDef> apres = Base().IndexDefs(QStringLiteral("Essai"));
    ASSERT_FALSE(apres.isEmpty());
    EXPECT_TRUE(apres.first().primary);
    EXPECT_EQ(apres.first().fields, QStringList({"Code", "Lib"}));
    EXPECT_EQ(Lignes(), LignesDepart());
}

TEST_F(RestructureTest, DroppingAFieldKeepsTheRowsAndAMissingFieldIsNothing) {
    // SupprimeChamp works on the table by name and fails while a component holds it, as the last
    // check of this test shows.
    t_.Close();
    SupprimeChamp(dir_.path(), QStringLiteral("Essai"), QStringLiteral("Police"));
    EXPECT_EQ(Champs().size(), 4);
    // The field is named Cle: names are matched without regard to case.
    SupprimeChamp(dir_.path(), QStringLiteral("Essai"), QStringLiteral("cle"));
    EXPECT_EQ(Champs().size(), 3);
    EXPECT_EQ(Lignes(QStringLiteral("Code, Lib, Mt")),
              QStringList({"1|Deux|0.0", "1|Un|1.5", "3|<null>|<null>"}));

    // A failure other than a missing field is not hidden.
    EXPECT_THROW(SupprimeChamp(dir_.path(), QStringLiteral("Absente"), QStringLiteral("Lib")),
                 db::EDBEngineError);
    t_.Open();
    EXPECT_THROW(SupprimeChamp(dir_.path(), QStringLiteral("Essai"), QStringLiteral("Lib")),
                 db::EDBEngineError);
}

TEST_F(RestructureTest, ARollbackOfTheCallersTransactionUndoesEveryChange) {
    const QList<db::FieldDef> avant = Champs();
    const QList<db::IndexDef> index = Base().IndexDefs(QStringLiteral("Essai"));
    {
        // Never committed, so its destructor rolls everything back at the end of the block; the
        // checks must come after that brace.
        db::Transaction transaction(Base());
        AjouteChampAlpha(t_, QStringLiteral("Pays"), 30);
        ModifieClePrimaire(t_, 2);
        // The order of the calls matters: the two before this one need the table open and leave it
        // so, while ModifieChamp closes it, which SupprimeChamp then requires.
        ModifieChamp(t_, QStringLiteral("Lib"), {{}, FieldType::Unknown, 40});
        SupprimeChamp(dir_.path(), QStringLiteral("Essai"), QStringLiteral("Mt"));
    }
    EXPECT_EQ(Champs(), avant);
    EXPECT_EQ(Base().IndexDefs(QStringLiteral("Essai")), index);
    EXPECT_EQ(Lignes(), LignesDepart());
}

} // namespace
