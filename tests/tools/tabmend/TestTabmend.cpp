/*
 * Runs the repair window on real dossiers and judges the outcome from the disk: row counts,
 * SHA-256 hashes and page sizes read back through plain SQLite connections. initTestCase builds
 * one model dossier, and the scenarios that need databases work on their own copy under the root
 * directory that the window reads from its settings. Message boxes are diverted into a list, so
 * that runs need no user and the texts can be compared. The scenarios share that root, so they
 * remove the folders they made before they end.
 */
#include "Main.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/FileRebuild.h"
#include "db/Session.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "ui/Settings.h"
#include "zip/FileOps.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

namespace {

// A connection of the test's own, outside the dataset layer (no passwords, no collations).
class Brut {
public:
    // sqlite3_open creates a file that does not exist yet; unEchecNArretePasLesAutresFichiers
    // makes Autre.db that way.
    explicit Brut(const QString& chemin) { sqlite3_open(QFile::encodeName(chemin).constData(), &db_); }
    ~Brut() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    Brut(const Brut&) = delete;
    Brut& operator=(const Brut&) = delete;
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Gives the first column of the first row. A result of -1 means no row or a statement that did
    // not prepare: stmt is then null, sqlite3_step returns an error and sqlite3_finalize does
    // nothing.
    qint64 Entier(const QString& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr);
        const qint64 valeur = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return valeur;
    }
    // The names are sorted. Internal tables recorded in sqlite_master, such as sqlite_sequence,
    // are listed too.
    QStringList Tables() {
        QStringList noms;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "select name from sqlite_master where type = 'table' order by name", -1,
                           &stmt, nullptr);
        // SQLite's text pointer is valid only until the next step, so each name is copied into a
        // QString at once.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            noms << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return noms;
    }
    // For SQLite calls that need the raw handle, such as registering a collation. The handle still
    // belongs to this object and must not be closed by the caller.
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Full paths in name order. Other files of a dossier, such as Dossier.lck, are left out.
QStringList Bases(const QString& dossier) {
    QStringList chemins;
    for (const QString& nom : QDir(dossier).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        chemins << QDir(dossier).filePath(nom);
    return chemins;
}

// Every table of every file with its number of rows.
QMap<QString, qint64> Lignes(const QString& dossier) {
    // Keys have the form "Tables.db/Tiers", so tables of the same name in two files keep separate
    // entries.
    QMap<QString, qint64> lignes;
    for (const QString& chemin : Bases(dossier)) {
        // The connection closes at the end of each turn, so that none of these handles is still
        // open when a treatment starts.
        Brut base(chemin);
        for (const QString& table : base.Tables())
            lignes.insert(QFileInfo(chemin).fileName() + u'/' + table,
                          base.Entier(QStringLiteral("select count(*) from \"%1\"").arg(table)));
    }
    return lignes;
}

// Maps each file name to the hash of its content. Comparing two such maps reveals a changed byte
// as well as a file added or removed.
QMap<QString, QByteArray> Empreintes(const QString& dossier) {
    QMap<QString, QByteArray> empreintes;
    for (const QString& chemin : QDir(dossier).entryList(QDir::Files)) {
        QFile fichier(QDir(dossier).filePath(chemin));
        fichier.open(QIODevice::ReadOnly);
        empreintes.insert(chemin, QCryptographicHash::hash(fichier.readAll(), QCryptographicHash::Sha256));
    }
    return empreintes;
}

// The temporary connection lives until the value has been read and is closed on return.
qint64 TaillePage(const QString& fichier) {
    return Brut(fichier).Entier(QStringLiteral("pragma page_size"));
}

// Copies the files of the top level only. QFile::copy does not overwrite, so a destination left
// over from an earlier scenario would keep its old files.
void CopieDossier(const QString& source, const QString& destination) {
    QDir().mkpath(destination);
    for (const QString& nom : QDir(source).entryList(QDir::Files))
        QFile::copy(QDir(source).filePath(nom), QDir(destination).filePath(nom));
}

} // namespace

// One object serves all the scenarios, so these members outlive each of them: the model is only
// read after initTestCase, while init empties the list of messages every time.
class TestTabmend : public QObject {
    Q_OBJECT

    QTemporaryDir reglages_;
    // Separate from racine_, so that the model itself does not appear in the window's list.
    QTemporaryDir modeles_;
    QTemporaryDir racine_;
    // The path returned by w_CreeDossier. The scenarios copy this folder or list its files, and
    // must not alter it.
    QString modele_;
    // The texts of the message boxes in the order they were asked for. A scenario that starts
    // several treatments clears the list between them.
    QStringList boites_;

    // A copy of the fixture dossier under the dossiers root.
    QString Dossier(const QString& nom) {
        // The copy has to exist before Fenetre is called, because the new window must already have
        // it in its list.
        const QString chemin = QDir(racine_.path()).filePath(nom);
        CopieDossier(modele_, chemin);
        return chemin;
    }

    // The window on the dossiers root, the dossier selected and the treatment chosen.
    std::unique_ptr<TForm1> Fenetre(const QString& dossier = {}, int traitement = 0) {
        // A new window for every call, so a change to the FolderPath setting has to be written
        // before this point.
        auto f = std::make_unique<TForm1>();
        // Without a dossier the selection stays at -1, the state that the refusal for a missing
        // choice needs.
        if (!dossier.isEmpty())
            f->cbRepDossier->setCurrentIndex(f->cbRepDossier->findText(QFileInfo(dossier).fileName()));
        // The button ids are the numbers used in chaqueTraitement_data: 0 rebuilds, 1 reindexes, 2
        // changes the page size.
        f->choixTraitement->button(traitement)->setChecked(true);
        return f;
    }

private slots:
    void initTestCase() {
        QVERIFY(reglages_.isValid() && modeles_.isValid() && racine_.isValid());
        qputenv("LEDGORA_DATA", LEDGORA_DATA_DIR);
        // Keeps the test's settings in a temporary directory where the native format is a file.
        // setPath does not affect QSettings objects that already exist, so it comes before the
        // settings are first used.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        // The replacement records the text and answers OK at once, so no box waits for a click.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites_ << demande.texte;
            return IDOK;
        });
        db::Session& session = db::Session::instance();
        session.AddPassword(MotPasseTables2());
        DefinitRepDossiers(modeles_.path());
        modele_ = w_CreeDossier(QStringLiteral("Martin"), QStringLiteral("Jeanne"), {}, {}, {}, {}, {}, {},
                                {}, QStringLiteral("EUR"), {}, {});
        QVERIFY(!modele_.isEmpty());
        // Payees whose French order differs from the order of their bytes.
        session.AddPassword(MotPasseTables1());
        // By UTF-8 bytes "Zoé" (0x5A) comes first and "eric" (0x65) precedes "Émile" (0xC3). In
        // French order "Émile" precedes "eric" and "Zoé" comes last, so an index sorted by bytes
        // would be in the wrong order.
        const QStringList tiers = {"Zoé", "Émile", "eric", "Éric", "Ëlle", "Åsa", "Œuvre"};
        for (int i = 0; i < tiers.size(); ++i)
            session.DatabaseFor(modele_).ExecSQL(
                QStringLiteral("insert into Tiers (Code, Lib) values (?, ?)"), {i + 1, tiers[i]});
        // The session lets go of the dossier before its files are rebuilt below and later copied.
        session.CloseDatabase(modele_);
        session.RemoveAllPasswords();
        // Small pages, so that the third treatment shows.
        for (const QString& fichier : Bases(modele_)) {
            db::RebuildFile(fichier, db::RebuildKind::PageSize, 1024);
            // A size of 4096 after the third treatment proves a change only if the model really
            // starts at 1024.
            QCOMPARE(TaillePage(fichier), 1024);
        }
        ui::RegWriteString(ui::ProgramKey(), QStringLiteral("FolderPath"), racine_.path());
    }
    void init() { boites_.clear(); }
    // Also runs after a failed check, which leaves the scenario early, so a dossier still open or
    // a password still held does not reach the next one.
    void cleanup() {
        if (dmDossier)
            w_FermeDossier();
        db::Session::instance().RemoveAllPasswords();
    }

    // The dossiers root comes from the main program's setting; an empty setting lists nothing.
    void listeLesDossiersDeLaRacine() {
        QDir racine(racine_.path());
        // Two folders that must be listed, then two entries that must not: a folder without the
        // .vqw suffix and a plain file that has it.
        racine.mkpath(QStringLiteral("Zoé Martin.vqw"));
        racine.mkpath(QStringLiteral("albert.vqw"));
        racine.mkpath(QStringLiteral("Archives"));
        QFile(racine.filePath(QStringLiteral("notes.vqw"))).open(QIODevice::WriteOnly);
        auto f = Fenetre();
        QCOMPARE(f->eRepDossiers->text(), racine_.path());
        QCOMPARE(f->cbRepDossier->currentIndex(), -1);
        QStringList listes;
        for (int i = 0; i < f->cbRepDossier->count(); ++i)
            listes << f->cbRepDossier->itemText(i);
        // The order ignores case: by character codes "Z" (0x5A) would come before "a" (0x61).
        QCOMPARE(listes, (QStringList{"albert.vqw", "Zoé Martin.vqw"}));
        // rmdir removes only empty directories, so this also checks that the window wrote nothing
        // into them.
        for (const char* nom : {"Zoé Martin.vqw", "albert.vqw", "Archives"})
            QVERIFY(racine.rmdir(nom));
        racine.remove(QStringLiteral("notes.vqw"));

        ui::RegWriteString(ui::ProgramKey(), QStringLiteral("FolderPath"), QString());
        auto vide = Fenetre();
        QCOMPARE(vide->eRepDossiers->text(), QString());
        QCOMPARE(vide->cbRepDossier->count(), 0);
        // The other scenarios open their windows on this root, so the setting has to be put back.
        ui::RegWriteString(ui::ProgramKey(), QStringLiteral("FolderPath"), racine_.path());
    }

    // Nothing selected, or a folder without databases: the message, and the window stays ready.
    void refuseSansDossierDeComptes() {
        auto sansChoix = Fenetre();
        sansChoix->bDemarrer->click();
        QCOMPARE(boites_, QStringList{QStringLiteral("Vous devez sélectionner un dossier de comptes")});

        const QString vide = QDir(racine_.path()).filePath(QStringLiteral("Vide.vqw"));
        QDir().mkpath(vide);
        // The folder is not empty, but it holds no .db file, which is what the refusal turns on.
        QFile(QDir(vide).filePath(QStringLiteral("Dossier.dsk"))).open(QIODevice::WriteOnly);
        boites_.clear();
        auto f = Fenetre(vide);
        f->bDemarrer->click();
        QCOMPARE(boites_, QStringList{QStringLiteral(
                              "Le dossier sélectionné ne correspond pas à un dossier de comptes")});
        QVERIFY(f->bDemarrer->isEnabled() && f->cbRepDossier->isEnabled() && f->rgTraitement->isEnabled());
        QVERIFY(QDir(vide).removeRecursively());
    }

    // QtTest runs chaqueTraitement once for each row, with init and cleanup around every run.
    void chaqueTraitement_data() {
        QTest::addColumn<int>("traitement");
        QTest::newRow("reconstruction") << 0;
        QTest::newRow("réindexation") << 1;
        QTest::newRow("taille des pages") << 2;
    }

    // Each treatment leaves a dossier that opens in the main program with every row; the third gives
    // every file pages of 4096 bytes. Closing the window meanwhile is refused.
    void chaqueTraitement() {
        QFETCH(int, traitement);
        const QString dossier = Dossier(QStringLiteral("Jeanne Martin %1.vqw").arg(traitement));
        const QMap<QString, qint64> avant = Lignes(dossier);
        auto f = Fenetre(dossier, traitement);
        f->show();
        // click() returns only when the treatment is over, so the queued close can arrive in the
        // middle only while the treatment processes events. The window must still be visible
        // afterwards.
        QTimer::singleShot(0, f.get(), &QWidget::close);
        f->bDemarrer->click();
        QCOMPARE(boites_, QStringList());
        QVERIFY(f->isVisible());
        QCOMPARE(f->lTravail->text(), QStringLiteral("Traitement terminé."));
        QCOMPARE(f->pbMain->value(), f->pbMain->maximum());
        QCOMPARE(Lignes(dossier), avant);
        // The same names as in the model: no work file stays behind and no file is lost.
        QCOMPARE(QDir(dossier).entryList(QDir::Files), QDir(modele_).entryList(QDir::Files));
        // The session must hold no password once the treatment has ended. The one needed to open
        // the dossier is therefore added again below.
        QCOMPARE(db::Session::instance().Passwords(), QStringList());
        if (traitement == 2)
            for (const QString& fichier : Bases(dossier))
                QCOMPARE(TaillePage(fichier), 4096);

        db::Session::instance().AddPassword(MotPasseTables2());
        w_OuvreDossier(dossier, true);
        QVERIFY(dmDossier);
        // Closes the dossier before its folder is deleted.
        w_FermeDossier();
        QVERIFY(QDir(dossier).removeRecursively());
    }

    // A dossier open in the main program, or a file that another connection is writing, is refused
    // before anything is changed.
    void refuseUnDossierEnUtilisation() {
        const QString dossier = Dossier(QStringLiteral("Occupé.vqw"));
        // Util = 1 makes the dossier count as open in Ledgora. The temporary connection closes
        // with the statement, so the hashes below are taken after the change is complete.
        QVERIFY(
            Brut(QDir(dossier).filePath(QStringLiteral("Dossier.db"))).Exec("update Dossier set Util = 1"));
        const QMap<QString, QByteArray> avant = Empreintes(dossier);
        // The temporary window is destroyed at the end of this statement; only the recorded
        // message and the files remain to be checked.
        Fenetre(dossier, 2)->bDemarrer->click();
        QCOMPARE(boites_.size(), 1);
        QVERIFY2(boites_[0].contains(QStringLiteral("il est ouvert dans Ledgora")), qPrintable(boites_[0]));
        QCOMPARE(Empreintes(dossier), avant);

        // Clears the first cause of refusal, so that the next message can only come from the
        // locked file.
        QVERIFY(
            Brut(QDir(dossier).filePath(QStringLiteral("Dossier.db"))).Exec("update Dossier set Util = 0"));
        Brut autre(QDir(dossier).filePath(QStringLiteral("Tables.db")));
        // Takes SQLite's write lock at once, without changing a row.
        QVERIFY(autre.Exec("begin immediate"));
        // A new reference is needed because resetting Util has written to Dossier.db since the
        // first one.
        const QMap<QString, QByteArray> avecVerrou = Empreintes(dossier);
        boites_.clear();
        Fenetre(dossier, 2)->bDemarrer->click();
        QCOMPARE(boites_.size(), 1);
        QVERIFY2(boites_[0].contains(QStringLiteral("Tables.db est utilisé par un autre programme")),
                 qPrintable(boites_[0]));
        QCOMPARE(Empreintes(dossier), avecVerrou);
        // Releases the write lock, so that the last case is refused for the dossier lock alone.
        QVERIFY(autre.Exec("rollback"));

        // Another program has the dossier open, its record already closed.
        zip::FileLock ouvert(QDir(dossier).filePath(QStringLiteral("Dossier.lck")));
        // A shared lock held elsewhere is enough to have the treatment refused. It is held until
        // the scenario ends.
        QVERIFY(ouvert.Try(zip::FileLock::Mode::Shared));
        // Hashed after the lock is taken, so that whatever taking it changes in the folder is
        // already in the reference.
        const QMap<QString, QByteArray> dossierOuvert = Empreintes(dossier);
        boites_.clear();
        Fenetre(dossier, 2)->bDemarrer->click();
        QCOMPARE(boites_.size(), 1);
        QVERIFY2(boites_[0].contains(QStringLiteral("il est ouvert dans un autre programme")),
                 qPrintable(boites_[0]));
        QCOMPARE(Empreintes(dossier), dossierOuvert);
        QVERIFY(QDir(dossier).removeRecursively());
    }

    // A file taken by another connection between the check and the rebuild is not touched.
    void laReconstructionRespecteLeVerrouDUnAutre() {
        const QString dossier = Dossier(QStringLiteral("Verrou.vqw"));
        const QString tables = QDir(dossier).filePath(QStringLiteral("Tables.db"));
        Brut autre(tables);
        QVERIFY(autre.Exec("begin immediate"));
        const QMap<QString, QByteArray> avant = Empreintes(dossier);
        try {
            // Calls the treatment of one file directly, without the window and its check
            // beforehand, which reproduces a lock taken just after that check. QFAIL is reached
            // only if no exception is thrown.
            TraiteFichier(tables, TTraitement::TaillePage);
            QFAIL("rebuilt under another connection's lock");
        } catch (const db::EDBEngineError& e) {
            QCOMPARE(e.ErrorCode(), db::ErrorCode::TableInUse);
        }
        QCOMPARE(Empreintes(dossier), avant);
        QVERIFY(autre.Exec("rollback"));
        QVERIFY(QDir(dossier).removeRecursively());
    }

    // A file that fails is reported and left as it was; the other files are still treated.
    void unEchecNArretePasLesAutresFichiers() {
        const QString dossier = Dossier(QStringLiteral("Mêlé.vqw"));
        const QString etranger = QDir(dossier).filePath(QStringLiteral("Autre.db"));
        {
            // The inner scope closes this connection before the window starts. A collation belongs
            // to the connection that registered it, so later connections do not know INCONNUE.
            Brut base(etranger);
            // An index by a collation that only its maker knows.
            sqlite3_create_collation(base.get(), "INCONNUE", SQLITE_UTF8, nullptr,
                                     [](void*, int n1, const void* a, int n2, const void* b) {
                                         // SQLite gives the lengths separately and does not
                                         // promise a terminating null, so both texts are wrapped
                                         // with their sizes and compared byte by byte.
                                         return QByteArray(static_cast<const char*>(a), n1)
                                             .compare(QByteArray(static_cast<const char*>(b), n2));
                                     });
            // The page size has to be set before the first table creates the file's content. At
            // 1024, a treatment that went through would visibly change the file. The rows go in as
            // b, a, so the index depends on the collation for its order.
            QVERIFY(base.Exec("pragma page_size = 1024; create table Notes (Texte text);"
                              "insert into Notes values ('b'), ('a');"
                              "create index Ordre on Notes (Texte collate INCONNUE)"));
        }
        const QByteArray empreinte = Empreintes(dossier).value(QStringLiteral("Autre.db"));
        auto f = Fenetre(dossier, 2);
        f->bDemarrer->click();
        QCOMPARE(boites_.size(), 1);
        QVERIFY2(boites_[0].contains(QStringLiteral("Autre.db : ")), qPrintable(boites_[0]));
        // One failing file does not change how the run ends: the window still reports the
        // treatment as finished.
        QCOMPARE(f->lTravail->text(), QStringLiteral("Traitement terminé."));
        QCOMPARE(Empreintes(dossier).value(QStringLiteral("Autre.db")), empreinte);
        // Autre.db precedes both of these in name order; their new page size shows that its
        // failure did not end the run.
        QCOMPARE(TaillePage(QDir(dossier).filePath(QStringLiteral("Dossier.db"))), 4096);
        QCOMPARE(TaillePage(QDir(dossier).filePath(QStringLiteral("Tables.db"))), 4096);
        // The model knows nothing of Autre.db, so its name is added and sorted into place to match
        // the listing by name.
        QStringList attendus = QDir(modele_).entryList(QDir::Files) << QStringLiteral("Autre.db");
        attendus.sort();
        QCOMPARE(QDir(dossier).entryList(QDir::Files, QDir::Name), attendus); // no copy left behind
        QVERIFY(QDir(dossier).removeRecursively());
    }
};

// Provides main() with the application object that widgets need. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestTabmend)
#include "TestTabmend.moc"
