// Kills a program at random points while it opens a dossier, saves operations and closes the
// dossier with compression, then opens the dossier here: every operation the program saw committed
// is there, the balance equals a recompute, and nothing of ours is left behind. LEDGORA_KILLS sets
// how many kills (a few by default; 200 or more for the long run), LEDGORA_KILL_SEED the random seed.
// A second program backs the dossier up again and again until killed: the previous archive stays
// readable and whole, and the dossier opens with its tables unchanged.

#include "DossierGenerator.h"
#include "FormatAncien.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/MigreDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/Sauvegarde.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "zip/Unzipper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

namespace {

// Qt keeps a reference to argc and uses argv for as long as the application lives, so both are
// static along with it. The object is built at the first call and shared by the later ones.
QCoreApplication& Application() {
    static int argc = 1;
    static char nom[] = "dossier_kill_test";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A variable that is unset or is not an integer gives the default, since ok stays false in both
// cases.
int Reglage(const char* nom, int defaut) {
    bool ok = false;
    const int valeur = qEnvironmentVariableIntValue(nom, &ok);
    return ok ? valeur : defaut;
}

// Reads one amount per line. A journal that does not exist yet gives an empty set, as when a kill
// comes before the first line is written.
std::set<int> Journal(const QString& chemin) {
    QFile fichier(chemin);
    std::set<int> montants;
    if (!fichier.open(QIODevice::ReadOnly))
        return montants;
    for (const QByteArray& ligne : fichier.readAll().split('\n'))
        if (!ligne.trimmed().isEmpty())
            montants.insert(ligne.trimmed().toInt());
    return montants;
}

// Reads through dbnLedgora, so call it between w_OuvreDossier and w_FermeDossier. Values stay
// variants, which lets callers compare whole rows before and after a recompute.
QList<QVariantList> Lignes(const QString& sql) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({sql});
    q.Open();
    QList<QVariantList> lignes;
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList ligne;
        for (int i = 0; i < q.FieldCount(); ++i)
            ligne << q.Fields(i).Value();
        lignes << ligne;
    }
    return lignes;
}

// What a kill must never leave once the dossier has opened again.
bool EstTemporaireANous(const QString& nom) {
    // The pattern needs a dot after "dcp": "Dossier.dcp.tmp" is a leftover, while the archive
    // "Dossier.dcp" itself is not.
    static const QRegularExpression motif(QStringLiteral("^(Dossier\\.dcp\\..*|\\.ledgora-.*)$"));
    return motif.match(nom).hasMatch();
}

class KillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application(); }

    void SetUp() override {
        ASSERT_TRUE(reglages_.isValid() && racine_.isValid());
        // Sends the user's settings to a temporary folder before the dossier code runs, so that
        // the test neither reads nor changes the real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        // Answers each box with OK, as nobody is there to close it.
        DefinitAfficheurBoite([](const DemandeBoite&) { return IDOK; });
        rep_ = w_CreeDossier(QStringLiteral("Martin"), QStringLiteral("Jeanne"), {}, {}, {}, {}, {}, {}, {},
                             QStringLiteral("EUR"), {}, {});
        ASSERT_FALSE(rep_.isEmpty());
        w_OuvreDossier(rep_, true);
        CreeDmCompte();
        TableCompte& c = dmCompte->tCpte;
        c.Append();
        c.Code->SetAsInteger(1);
        c.Lib->SetAsString(QStringLiteral("Compte courant"));
        c.Abrev->SetAsString(QStringLiteral("CC"));
        c.Type->SetAsString(QStringLiteral("B"));
        c.Devise->SetAsString(QStringLiteral("EUR"));
        // Every balance starts at zero, the initial one included: Verifie compares Soldereel with
        // the bare sum of the operations and would be off by any other start.
        for (Champ* solde : {&c.Soldeinit, &c.Soldereel, &c.Soldebqe, &c.Soldediff})
            (*solde)->SetAsFloat(0);
        c.Nboper->SetAsInteger(0);
        c.Nboperarch->SetAsInteger(0);
        c.Dernecr->SetAsInteger(0);
        c.Numchq1->SetAsInteger(1);
        c.Numchq2->SetAsInteger(1);
        c.Post();
        // Closed here so that the helper program can open the dossier by itself.
        w_FermeDossier();
    }

    // An assertion that stops a test early can leave the dossier open, so it is closed here when
    // dmDossier is set. The temporary folders are removed later, when the fixture is destroyed.
    void TearDown() override {
        if (dmDossier)
            w_FermeDossier();
        DefinitAfficheurBoite({});
        DefinitRepDossiers(QString());
    }

    // Opens the dossier as the user would next, checks it, and closes it.
    void Verifie(const std::set<int>& journal, int executions) {
        ASSERT_NO_THROW(w_OuvreDossier(rep_, true));
        // The Hidden flag is needed to list names such as ".ledgora-x", which begin with a dot.
        // The search runs after the opening, whose job it is to clear what the kill left.
        for (const QString& nom :
             QDir(rep_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            EXPECT_FALSE(EstTemporaireANous(nom)) << nom.toStdString();
        // A multiset, so that an operation recorded twice counts 2 and fails the check for exactly
        // one. The sum takes Mt as it stands, without Sens, which holds only while every saved
        // operation adds to the balance.
        std::multiset<int> enregistres;
        double somme = 0;
        for (const QVariantList& ligne : Lignes(QStringLiteral("select Mt from Ecri where Cpte = 1"))) {
            enregistres.insert(qRound(ligne.value(0).toDouble()));
            somme += ligne.value(0).toDouble();
        }
        // Every operation a run saw committed, once; at most one more per run, killed before it
        // wrote it down.
        for (const int montant : journal)
            EXPECT_EQ(enregistres.count(montant), 1u) << montant;
        // With 200007 the last amount in the journal, 200008 passes as the one saved but not yet
        // written down. 300001 passes through its remainder of 1: as the first amount of a run it
        // has no predecessor to look for.
        for (const int montant : enregistres)
            EXPECT_TRUE(journal.count(montant) == 1 || journal.count(montant - 1) == 1 ||
                        montant % 100000 == 1)
                << montant;
        // Bounds the unjournaled operations over all runs so far: after the third kill, 40 journal
        // amounts allow at most 43 rows.
        EXPECT_LE(enregistres.size(), journal.size() + executions);
        const QString soldes =
            QStringLiteral("select Soldereel, Soldebqe, Soldediff, Nboper from Compte where Code = 1");
        const QVariantList stockes = Lignes(soldes).value(0);
        EXPECT_DOUBLE_EQ(stockes.value(0).toDouble(), somme);
        EXPECT_EQ(stockes.value(3).toInt(), static_cast<int>(enregistres.size()));
        // The stored figures are read before this call, which overwrites them. Reading them again
        // then shows whether a full recompute agrees with what the saves had kept up to date.
        w_RecalcSoldeCpte(1);
        EXPECT_EQ(Lignes(soldes).value(0), stockes);
        w_FermeDossier();
    }

    // Starts the helper with its arguments and kills it after a random time.
    void TueApres(QRandomGenerator& hasard, const QStringList& arguments) {
        QProcess aide;
        aide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        aide.start(QStringLiteral(KILL_HELPER), arguments);
        ASSERT_TRUE(aide.waitForStarted());
        // Past the program's start-up, then anywhere in its cycles.
        const int attente = 150 + hasard.bounded(900);
        // A false result means that the program was still running when the time ran out, which is
        // what is wanted. A program that ended alone would make the kill test nothing.
        ASSERT_FALSE(aide.waitForFinished(attente)) << "the program stopped by itself";
        // The process gets no chance to clean up. Waiting for its end afterwards matters, because
        // the caller opens the same dossier at once.
        aide.kill();
        ASSERT_TRUE(aide.waitForFinished());
    }

    QTemporaryDir reglages_, racine_;
    QString rep_;
};

TEST_F(KillTest, EveryCommittedOperationOutlivesAKillDuringOpenSaveOrCompressingClose) {
    // The seed repeats the sequence of waits, not the exact instruction at which each kill lands.
    const int kills = Reglage("LEDGORA_KILLS", 4);
    QRandomGenerator hasard(static_cast<quint32>(Reglage("LEDGORA_KILL_SEED", 24)));
    const QString journal = racine_.filePath(QStringLiteral("journal.txt"));
    const QString reglagesAide = racine_.filePath(QStringLiteral("reglages-aide"));
    QDir().mkpath(reglagesAide);
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        // The journal and the dossier carry over from run to run, so each check also covers the
        // operations of earlier runs. Runs are numbered from 1, and that number is also the
        // allowance given to Verifie.
        TueApres(hasard, {rep_, journal, reglagesAide, QString::number(kill + 1)});
        Verifie(Journal(journal), kill + 1);
        // A fatal assertion inside TueApres or Verifie leaves only that method, so the loop has to
        // look for failures itself.
        if (HasFailure())
            break;
    }
    // With an empty journal the checks above would pass without having tested anything.
    EXPECT_FALSE(Journal(journal).empty());
}

TEST_F(KillTest, AKilledBackupLeavesThePreviousArchiveAndTheDossier) {
    // LEDGORA_KILLS can only raise the count here: a value of 4 still gives 20 kills.
    const int kills = std::max(20, Reglage("LEDGORA_KILLS", 20));
    QRandomGenerator hasard(static_cast<quint32>(Reglage("LEDGORA_KILL_SEED", 24)));
    const QString journal = racine_.filePath(QStringLiteral("journal.txt"));
    const QString reglagesAide = racine_.filePath(QStringLiteral("reglages-aide"));
    const QString sauvegardes = racine_.filePath(QStringLiteral("sauvegardes"));
    QDir().mkpath(reglagesAide);
    QDir().mkpath(sauvegardes);
    // The path must match RepDest and NomFic below, since the first archive is written through
    // those options and later ones through this path.
    const QString archive = sauvegardes + QStringLiteral("/Jeanne_Martin.vqs");
    const QString tables = QStringLiteral("select Code, Lib, Soldereel, Nboper from Compte order by Code");

    w_OuvreDossier(rep_, true);
    // The reference for every round: a backup only reads the dossier, so these rows must come back
    // the same after each kill.
    const QList<QVariantList> comptes = Lignes(tables);
    TOptionsSauvegarde options;
    options.RepDest = sauvegardes;
    options.NomFic = QStringLiteral("Jeanne_Martin.vqs");
    options.DateSvg = QDateTime::currentDateTime();
    // One full backup exists before the first kill, so there is a previous archive to find even if
    // the helper dies during its first one.
    w_SauvegardeDossierOuvert(options);
    w_FermeDossier();

    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        // The archive is a fifth argument that the other kill test does not pass.
        TueApres(hasard, {rep_, journal, reglagesAide, QString::number(kill + 1), archive});
        // The archive is checked before the dossier is opened again, so it is seen just as the
        // kill left it.
        zip::Unzipper lecteur(archive);
        ASSERT_NO_THROW(lecteur.Verify());
        EXPECT_FALSE(lecteur.Read(QStringLiteral("Tables.db")).isEmpty());
        EXPECT_FALSE(lecteur.Read(QStringLiteral("Dossier.db")).isEmpty());
        ASSERT_NO_THROW(w_OuvreDossier(rep_, true));
        EXPECT_TRUE(dmDossier->dbLedgora().QuickCheck().isEmpty());
        EXPECT_EQ(Lignes(tables), comptes);
        w_FermeDossier();
        if (HasFailure())
            break;
    }
    EXPECT_FALSE(Journal(journal).empty()) << "no backup ran to its end between two kills";
}

// An upgrade from 04.00 killed again and again at random points, each kill resuming where the last
// one left the dossier: the opening that is let finish ends at the current layout with every
// operation and right balances.
TEST_F(KillTest, AnUpgradeKilledAtAnyPointResumesAtTheNextOpeningAndEndsRight) {
    const int kills = Reglage("LEDGORA_KILLS", 4);
    QRandomGenerator hasard(static_cast<quint32>(Reglage("LEDGORA_KILL_SEED", 24)));
    const QString rep = QDir(racine_.path()).filePath(QStringLiteral("Ancien.vqw"));
    QDir().mkpath(rep);
    generator::Generate(rep, {.operations = 3000, .accounts = 4, .categories = 10, .payees = 20});
    format_ancien::RameneAuFormat(rep, QStringLiteral("04.00"));
    // Lets go of the database before another process opens the same folder.
    db::Session::instance().CloseDatabase(rep);
    const QString reglagesAide = racine_.filePath(QStringLiteral("reglages-aide"));
    QDir().mkpath(reglagesAide);

    const auto lance = [&](QProcess& aide) {
        aide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        aide.start(QStringLiteral(KILL_HELPER),
                   {rep, racine_.filePath(QStringLiteral("j")), reglagesAide, QStringLiteral("ouvre")});
        return aide.waitForStarted();
    };
    // How long an upgrade takes here, on a copy.
    const QString copie = QDir(racine_.path()).filePath(QStringLiteral("Copie.vqw"));
    QDir().mkpath(copie);
    // The timing run upgrades its dossier to the end, so it works on a copy and leaves the first
    // one at 04.00 for the kills.
    generator::CopyDossier(rep, copie);
    QElapsedTimer chrono;
    {
        QProcess aide;
        aide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        chrono.start();
        aide.start(QStringLiteral(KILL_HELPER),
                   {copie, racine_.filePath(QStringLiteral("j")), reglagesAide, QStringLiteral("ouvre")});
        ASSERT_TRUE(aide.waitForFinished(120000));
        ASSERT_EQ(aide.exitCode(), 0);
    }
    // Includes the start of the process, so the random waits below spread over the start-up as
    // well as the upgrade.
    const int duree = static_cast<int>(chrono.elapsed());

    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess aide;
        ASSERT_TRUE(lance(aide));
        // Unlike in TueApres, ending before the kill is no failure: earlier rounds may have left
        // little to do, and a later round then just opens an upgraded dossier.
        if (!aide.waitForFinished(hasard.bounded(duree))) {
            aide.kill();
            ASSERT_TRUE(aide.waitForFinished());
        }
    }

    // This process now does the last opening itself, and an upgrade is refused without these
    // routines. The guard clears them on every way out, a failed assertion included.
    DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
    const auto sansRoutines = qScopeGuard([] { DefinitRoutinesMigration({}); });
    ASSERT_NO_THROW(w_OuvreDossier(rep, true));
    EXPECT_EQ(dmDossier->tDossier.Ver->AsString(), QStringLiteral("06.02"));
    EXPECT_EQ(Lignes(QStringLiteral("select count(*) from Ecri")).value(0).value(0).toInt(), 3000);
    EXPECT_EQ(
        Lignes(QStringLiteral("select count(*) from Ecri where Mtdvd is null")).value(0).value(0).toInt(), 0);
    EXPECT_EQ(Lignes(QStringLiteral("select Vn1 from Param where Code = 'MIGRATION_ACTUALISE'")),
              QList<QVariantList>({{0.0}}));
    const QString soldes =
        QStringLiteral("select Code, Soldereel, Soldebqe, Soldediff, Nboper from Compte order by Code");
    // Taken before the recompute, so that the comparison shows whether the resumed upgrade had
    // already stored the right balances.
    const QList<QVariantList> stockes = Lignes(soldes);
    for (const QVariantList& compte : stockes)
        w_RecalcSoldeCpte(compte.value(0).toInt());
    EXPECT_EQ(Lignes(soldes), stockes);
    EXPECT_EQ(stockes.size(), 4);
    w_FermeDossier();
}

} // namespace
