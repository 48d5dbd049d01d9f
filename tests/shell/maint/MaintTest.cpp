/*
 * Drives the maintenance work over a temporary dossier: the check of the counters, the recomputing
 * of balances, the reindexing and the repair of tables. A test puts the dossier in a chosen state,
 * starts the run, then checks the report lines, the files left in the folder or the stored values.
 * Open databases and passwords belong to a shared session, so the reindex and repair tests close
 * the database before its files are worked on. Integrity runs need the event loop to finish, while
 * repair runs are over when the click returns.
 */
#include "ApplicationTest.h"
#include "DossierTemp.h"
#include "PageAbimee.h"
#include "SavIntegrite.h"
#include "SavReconstruire.h"
#include "SavReindexer.h"
#include "SavSoldes.h"
#include "data/Compteurs.h"
#include "data/LibParam.h"
#include "data/TablePasswords.h"
#include "db/Query.h"
#include "services/MsgDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

#include "PrintQString.h"

namespace {

// The counters the integrity check compares, with their tables.
const QList<std::pair<QString, Compteur>> kCompteurs = {
    {"Aidemem", Compteur::AideMemoire}, {"Budget", Compteur::Budget}, {"Classe", Compteur::Classe},
    {"Classeur", Compteur::Classeur},   {"Compte", Compteur::Cpte},   {"Echeanc", Compteur::Echeanc},
    {"Ecri", Compteur::Ecri},           {"Modele", Compteur::Modele}, {"Rubrique", Compteur::Rub},
    {"Tiers", Compteur::Tiers},         {"Ventil", Compteur::Ventil}};

class Maintenance : public SurDossier {
protected:
    void SetUp() override {
        SurDossier::SetUp();
        ApplicationTest();
        // Answers each box with OK at once, so none can block a run, and keeps its text for the
        // test to check.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites << demande.texte;
            return IDOK;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        DefinitAfficheurBoite({});
        SurDossier::TearDown();
    }

    void Execute(const QString& sql, const QVariantList& valeurs = {}) {
        dossier_.Base().ExecSQL(sql, valeurs);
    }

    // Every counter at the highest code of its table.
    void CompteursJustes() {
        // Zero is the highest code of an empty table. A test that adds rows must set that table's
        // counter itself, or the check will find it behind.
        for (const auto& [table, compteur] : kCompteurs)
            w_EcritParam(DefinitionCompteur(compteur).cle, QString(), QStringLiteral("compteur"), 0);
    }

    // Runs the window to its end; true when "Fermer" came back.
    static bool AttendFin(TfSavTraitement& fenetre) {
        // The integrity run advances through the event loop, which has to be pumped here. After 20
        // seconds the wait gives up and returns false instead of hanging.
        QElapsedTimer duree;
        duree.start();
        while (!fenetre.bFermer->isEnabled() && duree.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return fenetre.bFermer->isEnabled();
    }

    std::unique_ptr<TfSavIntegrite> Integrite() {
        auto fenetre = std::make_unique<TfSavIntegrite>();
        fenetre->LibDossier = QStringLiteral("Jean Dupont");
        fenetre->RepDossier = dossier_.Rep();
        fenetre->show();
        return fenetre;
    }

    QStringList boites;
};

TEST_F(Maintenance, IntegrityCheckRepairsCountersBehindAndOnlyReportsTheOthers) {
    CompteursJustes();
    for (int code = 1; code <= 120; ++code)
        Execute(QStringLiteral("insert into Ecri(Code, Genre) values(?, 'O')"), {code});
    // Three counters are upset: ECRI is behind (100 against 120) and gets corrected, CLASSE is
    // ahead (5 against 0) and is only reported, and TIERS has a row in its table but no counter to
    // read.
    w_EcritParam(QStringLiteral("DER_CODE_ECRI"), QString(), QString(), 100);
    w_EcritParam(QStringLiteral("DER_CODE_CLASSE"), QString(), QString(), 5);
    Execute(QStringLiteral("delete from Param where Code = 'DER_CODE_TIERS'"));
    Execute(QStringLiteral("insert into Tiers(Code, Lib, Abrev) values(3, 'Martin', 'MAR')"));
    // Numbers 000 and 001 are taken, so the run must write its log to INTCHK002.LOG.
    for (const char* nom : {"INTCHK000.LOG", "INTCHK001.LOG"}) {
        QFile fichier(QDir(dossier_.Rep()).filePath(QLatin1String(nom)));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }

    const auto fenetre = Integrite();
    fenetre->bDemarrer->click();
    // The click returns while the run is still going, so close() and reject() can both be tried
    // before AttendFin lets it finish.
    EXPECT_FALSE(fenetre->close()) << "closing is refused while the run goes on";
    fenetre->reject();
    EXPECT_TRUE(fenetre->isVisible());
    ASSERT_TRUE(AttendFin(*fenetre));
    EXPECT_FALSE(fenetre->bDemarrer->isEnabled()) << "one run per window";

    const QStringList lignes = fenetre->Lignes();
    for (const QString& attendue :
         {QStringLiteral(
              "ERREUR: Dernier code utilisé (120) supérieur au pointeur Param.DER_CODE_ECRI (100)"),
          QStringLiteral(
              "AVERTISSEMENT: Dernier code utilisé (0) inférieur au pointeur Param.DER_CODE_CLASSE (5)"),
          QStringLiteral("ERREUR: Impossible de lire la valeur du paramètre : DER_CODE_TIERS"),
          QStringLiteral("Nombre d'erreurs corrigées: 1"), QStringLiteral("Nombre d'avertissements   : 1"),
          QStringLiteral("Ce dossier comportait 1 erreurs qui ont été corrigées."),
          QStringLiteral("Log        : ") + QDir::toNativeSeparators(dossier_.Rep() + "/INTCHK002.LOG")})
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
    // Eleven counters are compared. The corrected ECRI and the reported CLASSE account for the two
    // missing lines; the unreadable TIERS is in neither of the totals of one above.
    EXPECT_EQ(lignes.count(QStringLiteral("Pas d'erreur")), 9);
    // The next code follows the repaired counter, 120 + 1; the old value of 100 would have led to
    // a code already in use.
    EXPECT_EQ(NouvCode(Compteur::Ecri), 121);

    QFile log(QDir(dossier_.Rep()).filePath(QStringLiteral("INTCHK002.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    // The log ends with a line break, so split gives one empty last element, which is added to the
    // window's lines before comparing.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(u'\n'), lignes + QStringList{QString()});
    fenetre->close();
}

TEST_F(Maintenance, IntegrityCheckOfANewDossierWithoutCounterRowsFindsNoError) {
    Execute(QStringLiteral("delete from Param where Code like 'DER_CODE_%'"));
    const auto fenetre = Integrite();
    fenetre->bDemarrer->click();
    ASSERT_TRUE(AttendFin(*fenetre));
    const QStringList lignes = fenetre->Lignes();
    // No counter row exists, but the tables are empty too, so all eleven pass. In the first test
    // the missing TIERS counter stood against a table with a row and was an error.
    EXPECT_EQ(lignes.count(QStringLiteral("Pas d'erreur")), 11);
    EXPECT_EQ(lignes.filter(QStringLiteral("ERREUR")).size(), 0) << lignes.join(u'\n').toStdString();
    fenetre->close();
}

TEST_F(Maintenance, IntegrityCheckOfASoundDossierFindsNoError) {
    CompteursJustes();
    const auto fenetre = Integrite();
    fenetre->bDemarrer->click();
    ASSERT_TRUE(AttendFin(*fenetre));
    const QStringList lignes = fenetre->Lignes();
    EXPECT_EQ(lignes.count(QStringLiteral("Pas d'erreur")), 11);
    EXPECT_TRUE(lignes.contains(QStringLiteral("Ce dossier ne comporte pas d'erreur.")));
    EXPECT_EQ(fenetre->NbErreurs + fenetre->NbAvertissements, 0);
    fenetre->close();
}

TEST_F(Maintenance, BalancesOfEveryTickedBankAccountAreRecomputedEvenWithTheSameLabel) {
    // Two bank accounts share a label; the third account is not a bank account.
    for (const auto& [code, type] : {std::pair{1, "B"}, std::pair{2, "B"}, std::pair{3, "C"}})
        Execute(QStringLiteral("insert into Compte(Code, Lib, Type, Soldeinit, Soldereel, Soldebqe, Nboper) "
                               "values(?, 'Courant', ?, 10, 999, 999, 9)"),
                {code, QString::fromLatin1(type)});
    // Each account gets one credit of 5 on an opening balance of 10, so a recomputed account shows
    // 15 and 1 operation in place of the stored 999 and 9.
    for (int cpte = 1; cpte <= 3; ++cpte)
        Execute(QStringLiteral(
                    "insert into Ecri(Code, Cpte, Genre, Etat, Sens, Mt) values(?, ?, 'O', 'E', 'C', 5)"),
                {cpte, cpte});

    TfSavSoldes fenetre;
    fenetre.show();
    ASSERT_EQ(fenetre.NbLignes(), 3);
    EXPECT_EQ(fenetre.clbCptes->item(0)->text(), QStringLiteral("Courant"));
    // The test ticks nothing itself, so the accounts ticked when the window opens are the ones
    // recomputed.
    fenetre.bOK->click();
    EXPECT_EQ(fenetre.result(), QDialog::Accepted);

    db::Query soldes;
    soldes.SetDatabaseName(dbnLedgora);
    soldes.SetSQL({QStringLiteral("select Code, Soldereel, Nboper from Compte order by Code")});
    soldes.Open();
    QList<QVariantList> lus;
    for (soldes.First(); !soldes.Eof(); soldes.Next())
        lus << QVariantList{soldes.Fields(0).AsInteger(), soldes.Fields(1).AsFloat(),
                            soldes.Fields(2).AsInteger()};
    soldes.Close();
    // Accounts 1 and 2 both change despite their common label. Account 3 keeps 999 and 9 although
    // it has an operation too.
    EXPECT_EQ(lus, (QList<QVariantList>{{1, 15.0, 1}, {2, 15.0, 1}, {3, 999.0, 9}}));
}

TEST_F(Maintenance, CompleteReindexStopsAtATableTheDictionaryDoesNotKnow) {
    const QList<db::IndexDef> index = dossier_.Base().IndexDefs(QStringLiteral("Ecri"));
    Execute(QStringLiteral("create table Inconnue(Code integer)"));
    db::Session::instance().CloseDatabase(dossier_.Rep());
    const QString rep = dossier_.Rep();
    const QList<TLigneReindex> lignes = {{rep + "/Dossier.db", true}, {rep + "/Tables.db", true}};
    EXPECT_THROW(w_ReindexeFichiers(lignes, TfSavReindexer::Complete), ETblInconnue);
    // The session must hold no password even after a run that ended in an exception.
    EXPECT_TRUE(db::Session::instance().Passwords().isEmpty());

    Execute(QStringLiteral("drop table Inconnue"));
    // The drop went through dossier_.Base(), so the database is closed again before its files are
    // reworked.
    db::Session::instance().CloseDatabase(rep);
    for (const TfSavReindexer::Type type : {TfSavReindexer::Simple, TfSavReindexer::Complete}) {
        w_ReindexeFichiers(lignes, type);
        // The password goes back in before the tables are inspected, since a run can leave the
        // session without one.
        db::Session::instance().AddPassword(MotPasseTables2());
        EXPECT_EQ(DefautsTables(rep), QStringList()) << type;
        EXPECT_EQ(dossier_.Base().IndexDefs(QStringLiteral("Ecri")), index) << type;
        db::Session::instance().CloseDatabase(rep);
    }
}

class Reparation : public Maintenance {
protected:
    // Runs the repair window on the dossier folder; returns its report.
    QStringList Repare(bool force) {
        // A connection held by the test itself could make tables look busy, so it is closed before
        // the window works on the files.
        db::Session::instance().CloseDatabase(dossier_.Rep());
        TfSavReconstruire fenetre;
        fenetre.LibDossier = QStringLiteral("Jean Dupont");
        fenetre.RepDossier = dossier_.Rep();
        fenetre.show();
        fenetre.cbForcerReconst->setChecked(force);
        fenetre.bDemarrer->click();
        // No wait is needed here: the repair is over when click() returns, unlike the integrity
        // check.
        EXPECT_TRUE(fenetre.bFermer->isEnabled());
        EXPECT_FALSE(fenetre.bDemarrer->isEnabled() || fenetre.cbForcerReconst->isEnabled());
        return fenetre.Lignes();
    }
};

TEST_F(Reparation, DamagedTableIsRepairedAndCounted) {
    {
        // One transaction spares a commit per row, and it must be finished before the file is
        // damaged from outside.
        db::Transaction transaction(dossier_.Base());
        // Each text is 88 to 112 characters long, so 2000 rows spread the table over many pages
        // for AbimeFeuille to work on.
        for (int code = 1; code <= 2000; ++code)
            Execute(QStringLiteral("insert into Ecri(Code, Nature) values(?, ?)"),
                    {code, QStringLiteral("Opération %1").arg(code).repeated(8)});
        transaction.Commit();
    }
    AbimeFeuille(dossier_.Rep(), QStringLiteral("Ecri"));
    const QStringList lignes = Repare(false);

    const qsizetype ecri = lignes.indexOf(QStringLiteral("Vérification de la table ECRI..."));
    ASSERT_GE(ecri, 0);
    EXPECT_EQ(lignes.mid(ecri + 1, 2),
              QStringList({QStringLiteral("Table ECRI endommagée. Tentative de réparation..."),
                           QStringLiteral("Table réparée avec succès")}));
    for (const QString& attendue :
         {QStringLiteral("Tables endommagées     :    1"), QStringLiteral("Tables réparées        :    1"),
          QStringLiteral("Le traitement s'est correctement déroulé.")})
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dossier_.Rep() + "/Tables.db.avant-reparation"));
    EXPECT_TRUE(boites.isEmpty()) << boites.join(u'\n').toStdString();
}

TEST_F(Reparation, ForcedRunOverSoundTablesEndsProtectedWithNothingLeftUnrepaired) {
    for (const char* nom : {"PDXCHK000.LOG", "PDXCHK001.LOG"}) {
        QFile fichier(QDir(dossier_.Rep()).filePath(QLatin1String(nom)));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    const QStringList lignes = Repare(true);
    for (const QString& attendue :
         {QStringLiteral("La table ECRI ne comporte pas erreur."),
          QStringLiteral("Tables endommagées     :    0"), QStringLiteral("Tables réparées        :    0"),
          QStringLiteral("Le traitement s'est correctement déroulé.")})
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
    // A forced run repairs sound tables too, yet both totals stay at 0, since they count damaged
    // tables only.
    EXPECT_GT(lignes.count(QStringLiteral("Table réparée avec succès")), 20);
    EXPECT_TRUE(QFileInfo::exists(dossier_.Rep() + "/PDXCHK002.LOG"));

    db::Session::instance().RemoveAllPasswords();
    // The two tables lie in different files: in the next test a lock on Tables.db makes ECRI busy
    // while DOSSIER can still be checked.
    EXPECT_TRUE(dossier_.Base().IsProtected(QStringLiteral("Ecri")));
    EXPECT_TRUE(dossier_.Base().IsProtected(QStringLiteral("Dossier")));
    // The session outlives this test, so the password removed above is put back.
    db::Session::instance().AddPassword(MotPasseTables2());
}

TEST_F(Reparation, TablesOfAFileHeldElsewhereAreReportedBusyAndNotCountedDamaged) {
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dossier_.Rep() + "/Tables.db").constData(), &autre), SQLITE_OK);
    // An immediate transaction takes SQLite's write lock at once without changing anything, so no
    // other connection can write to the file.
    ASSERT_EQ(sqlite3_exec(autre, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    const QStringList lignes = Repare(false);
    // Closing the connection rolls back the open transaction and frees the lock before the fixture
    // is torn down.
    sqlite3_close(autre);
    // A busy table counts neither as damaged nor as a failed run, so the closing message is the
    // usual one.
    for (const QString& attendue : {QStringLiteral("Ne peut vérifier la table ECRI. La table est occupée."),
                                    QStringLiteral("La table DOSSIER ne comporte pas erreur."),
                                    QStringLiteral("Tables endommagées     :    0"),
                                    QStringLiteral("Le traitement s'est correctement déroulé.")})
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
}

} // namespace
