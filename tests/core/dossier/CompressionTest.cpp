/*
 * Exercises the packing of a dossier folder into a Dossier.dcp archive and its unpacking, mainly
 * by comparing snapshots of the folder taken before and after. The fixture builds a new folder for
 * each test and keeps its snapshot in original; Contenu takes the later ones, and Compresse
 * derives the state expected after packing. Failures are injected through the hook set with
 * DefinitCrochetCompression: a successful run counts its calls, then the run is repeated with a
 * throw at call 1, 2 and so on. The hook outlives the call that sets it, so it has to be cleared
 * once the variables it captures go out of use.
 */
#include "dossier/Compression.h"
#include "base/Errors.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"
#include "zip/Unzipper.h"
#include "zip/ZipSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ApplicationTest.h"

namespace {

using Fichiers = QMap<QString, QByteArray>;

// WriteOnly truncates, so an existing file is replaced. A failed ASSERT leaves this helper alone:
// the failure is recorded but the calling test goes on.
void Ecrit(const QString& chemin, const QByteArray& donnees) {
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(donnees), donnees.size());
}

// The folder must exist already, because QFile makes no folders.
void EcritTout(const QString& rep, const Fichiers& fichiers) {
    for (auto it = fichiers.cbegin(); it != fichiers.cend(); ++it)
        Ecrit(rep + QLatin1Char('/') + it.key(), it.value());
}

// The files and folders directly in the folder, folders marked with a trailing "/".
Fichiers Contenu(const QString& rep) {
    Fichiers contenu;
    // Hidden entries are listed too, so a temporary file left behind under a dotted name makes a
    // comparison fail.
    for (const QFileInfo& info :
         QDir(rep).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            // Folders are not entered: the key "Etats/" with an empty value records just that the
            // folder is there. The slash keeps it distinct from a file of the same name.
            contenu.insert(info.fileName() + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile fichier(info.absoluteFilePath());
        fichier.open(QIODevice::ReadOnly);
        contenu.insert(info.fileName(), fichier.readAll());
    }
    return contenu;
}

// Three files, hence 2 * 3 = 6 failure points in the tests below. QMap keeps them sorted by name,
// whatever their order here. Tables.db is 19 * 500 = 9500 bytes of repeated text.
const Fichiers kPackes = {{QStringLiteral("Tables.db"), QByteArray("Ecri;Ventil;Compte;").repeated(500)},
                          {QStringLiteral("Dossier.dsk"), QByteArray("[Fenetres]\r\n")},
                          {QStringLiteral("Notes.txt"), QByteArray("à faire")}};
// Left in the folder: the dossier record, its journal, and the names of the exclusion list.
const Fichiers kExclus = {{QStringLiteral("Dossier.db"), QByteArray("record")},
                          {QStringLiteral("Dossier.db-journal"), QByteArray("journal")},
                          {QStringLiteral("ECRI.LCK"), QByteArray("lock")},
                          {QStringLiteral("Garde.txt"), QByteArray("kept")}};

class CompressionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ApplicationTest(); }

    void SetUp() override {
        // Makes the code under test look for Ledgora.xcp in this temporary folder instead of the
        // program's own.
        qputenv("LEDGORA_DATA", programme.path().toLocal8Bit());
        // The list mixes a pattern, an empty line and a name padded with spaces. Its lower-case
        // pattern has to match ECRI.LCK in the folder.
        Ecrit(programme.filePath(QStringLiteral("Ledgora.xcp")), "*.lck\r\n\r\n  Garde.txt  \r\n");
        dossier = racine.filePath(QStringLiteral("Jean Dupont.vqw"));
        QDir().mkpath(dossier);
        EcritTout(dossier, kPackes);
        EcritTout(dossier, kExclus);
        // An empty subfolder, which both operations must leave in place.
        QDir().mkpath(dossier + QStringLiteral("/Etats"));
        // Taken last, so that the snapshot holds the packed files, the excluded ones and the
        // subfolder.
        original = Contenu(dossier);
    }

    void TearDown() override {
        // Tests set hooks that capture their own local variables, so the hook must go before
        // anything else can call it.
        DefinitCrochetCompression({});
        // Checked after every test, including those where the work was broken off by an exception.
        EXPECT_EQ(CompteurSablier(), 0);
        EXPECT_FALSE(WaitDlgOuverte());
        qunsetenv("LEDGORA_DATA");
    }

    QString Archive() const { return dossier + QStringLiteral("/Dossier.dcp"); }

    QStringList Entrees() const {
        QStringList noms;
        for (const zip::Entry& entree : zip::Unzipper(Archive()).Entries())
            noms.append(entree.name);
        // Sorted to compare with kPackes.keys(), which QMap gives in ascending order.
        noms.sort();
        return noms;
    }

    // The folder as compression leaves it: the archive beside the files kept out.
    Fichiers Compresse() const {
        Fichiers attendu = original;
        for (const QString& nom : kPackes.keys())
            attendu.remove(nom);
        QFile archive(Archive());
        archive.open(QIODevice::ReadOnly);
        // The archive's bytes are read from the disk, so comparing with this checks which files
        // are there and that the excluded ones are unchanged, not what the archive contains.
        // Entrees and the round trip cover that.
        attendu.insert(QStringLiteral("Dossier.dcp"), archive.readAll());
        return attendu;
    }

    // How many times the failure point is reached by a run that succeeds.
    int AppelsDuCrochet(const std::function<void()>& operation) {
        int appels = 0;
        // The lambda holds a reference to the local counter, which is why the hook is cleared
        // before returning.
        DefinitCrochetCompression([&](const QString&) { ++appels; });
        operation();
        DefinitCrochetCompression({});
        return appels;
    }

    // Two separate folders: the exclusion list stays out of the dossier, and racine lets a test
    // see files that land beside the dossier.
    QTemporaryDir programme, racine;
    QString dossier;
    Fichiers original;
};

TEST_F(CompressionTest, ARoundTripGivesBackIdenticalFiles) {
    // The second pass packs the files that the first one extracted, so a loss in the first pass
    // would show in the second as well.
    for (const short niveau : {0, 9}) {
        SCOPED_TRACE(niveau);
        // This call gives the folder with a trailing slash and the other tests without one; both
        // forms have to work.
        w_CompresseDossier(dossier + QLatin1Char('/'), QStringLiteral("Dossier.dcp"), niveau, true);
        EXPECT_EQ(Entrees(), QStringList(kPackes.keys()));
        EXPECT_EQ(Contenu(dossier), Compresse());

        w_DecompresseDossier(dossier);
        EXPECT_EQ(Contenu(dossier), original);
    }
}

TEST_F(CompressionTest, TheWaitWindowFollowsTheWorkUnlessQuiet) {
    for (const bool silencieux : {false, true}) {
        bool fenetreOuverte = false;
        // The hook runs in the middle of the work, the one moment at which the test can see
        // whether the wait window is open.
        DefinitCrochetCompression([&](const QString&) { fenetreOuverte = WaitDlgOuverte(); });
        w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, silencieux);
        EXPECT_EQ(fenetreOuverte, !silencieux);
        EXPECT_FALSE(WaitDlgOuverte());
        w_DecompresseDossier(dossier);
    }
    // Not quiet on purpose, so that the wait window is open when the exception passes through.
    DefinitCrochetCompression([](const QString&) { throw base::Exception(QStringLiteral("injected")); });
    EXPECT_THROW(w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, false), base::Exception);
    // TearDown checks that the hour-glass and the wait window are released.
}

TEST_F(CompressionTest, AFailureAtAnyPointOfCompressingLeavesTheFolderLooseAndWhole) {
    // Counted on a real run so that the loop below covers each point. With three files, calls 1 to
    // 3 belong to packing and 4 to 6 to deleting.
    const int appels =
        AppelsDuCrochet([&] { w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, true); });
    ASSERT_EQ(appels, 2 * kPackes.size()); // each file packed, then deleted
    // Brings the folder back to loose files, the state from which each failing run starts.
    w_DecompresseDossier(dossier);
    for (int echec = 1; echec <= appels; ++echec) {
        SCOPED_TRACE(echec);
        int appel = 0;
        DefinitCrochetCompression([&](const QString&) {
            if (++appel == echec)
                throw base::Exception(QStringLiteral("injected"));
        });
        EXPECT_THROW(w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, true), base::Exception);
        // At echec = 5 some files are already deleted and must have come back out of the archive.
        // Equality also means that no archive or temporary file remains, so the next pass starts
        // from the same state.
        EXPECT_EQ(Contenu(dossier), original);
    }
}

TEST_F(CompressionTest, FilesThatCanNeitherBeDeletedNorPutBackStayInTheArchive) {
    // The first deletion goes through, then a folder takes the deleted file's name: the next
    // deletion is made to fail and the file cannot be extracted back over that folder.
    int appel = 0;
    DefinitCrochetCompression([&](const QString& nom) {
        // Call 3 + 1 = 4 is the first one of the deleting phase. The folder can take the name
        // because the file is already gone when the hook is called.
        if (++appel == kPackes.size() + 1) {
            QDir().mkdir(dossier + QLatin1Char('/') + nom);
            throw base::Exception(QStringLiteral("injected"));
        }
    });
    EXPECT_THROW(w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, true), base::Exception);
    DefinitCrochetCompression({});

    // The archive must survive this failure, since it may hold the sole copy of a file that could
    // not be put back.
    ASSERT_TRUE(QFileInfo::exists(Archive()));
    const Fichiers contenu = Contenu(dossier);
    zip::Unzipper archive(Archive());
    for (auto it = kPackes.cbegin(); it != kPackes.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // A file is accepted either loose and intact or inside the archive. A folder standing in
        // its place is listed with a slash, so value() returns an empty array for the plain name
        // and the archive is consulted.
        if (contenu.value(it.key()) != it.value()) {
            EXPECT_EQ(archive.Read(it.key()), it.value());
        }
    }
}

TEST_F(CompressionTest, AFailureAtAnyPointOfUncompressingKeepsTheArchiveAndTheFolderAsItWas) {
    w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, true);
    // A loose file that the archive replaces: it must come back when the uncompression fails.
    Ecrit(dossier + QStringLiteral("/Notes.txt"), "loose copy");
    const Fichiers compresse = Contenu(dossier);
    // Kept outside the dossier so that it does not show up in Contenu.
    const QString copie = racine.filePath(QStringLiteral("copie.dcp"));
    ASSERT_TRUE(QFile::copy(Archive(), copie));

    const int appels = AppelsDuCrochet([&] { w_DecompresseDossier(dossier); });
    ASSERT_EQ(appels, 2 * kPackes.size()); // each file extracted, then moved into place
    // The loose Notes.txt has given way to the archived one, and the archive itself is gone.
    EXPECT_EQ(Contenu(dossier), original);

    for (int echec = 1; echec <= appels; ++echec) {
        SCOPED_TRACE(echec);
        // Rebuilds the compressed state from the copy. Dossier.dcp has to be removed first because
        // QFile::copy does not overwrite.
        QFile::remove(dossier + QStringLiteral("/Tables.db"));
        QFile::remove(dossier + QStringLiteral("/Dossier.dsk"));
        Ecrit(dossier + QStringLiteral("/Notes.txt"), "loose copy");
        QFile::remove(Archive());
        ASSERT_TRUE(QFile::copy(copie, Archive()));
        // Proves that the rebuilt folder matches before the failure is injected; otherwise the
        // comparison after it would mean nothing.
        ASSERT_EQ(Contenu(dossier), compresse);
        int appel = 0;
        DefinitCrochetCompression([&](const QString&) {
            if (++appel == echec)
                throw base::Exception(QStringLiteral("injected"));
        });
        EXPECT_THROW(w_DecompresseDossier(dossier), base::Exception);
        EXPECT_EQ(Contenu(dossier), compresse);
    }
}

// An archive holding exactly the given entries, written with libzip itself.
void Fabrique(const QString& chemin, const Fichiers& entrees) {
    int erreur = 0;
    // Written directly with libzip so that the entries can bear names that the packing code would
    // not produce.
    zip_t* archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(archive, nullptr);
    for (auto it = entrees.cbegin(); it != entrees.cend(); ++it) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it in zip_close, so
        // entrees must live until then.
        zip_source_t* source = zip_source_buffer(archive, it.value().constData(), it.value().size(), 0);
        ASSERT_GE(zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(CompressionTest, EntriesWithAPathOrOfFilesNeverPackedAreRefused) {
    const QByteArray donnees("x");
    for (const char* nom :
         {"../evade.txt", "Etats/a.txt", "/tmp/abs.txt", "a\\b.txt", "dossier.DB", "Dossier.dcp"}) {
        SCOPED_TRACE(nom);
        // An ordinary Tables.db goes with each refused name, so the test also shows that the
        // acceptable entry is not left extracted. "dossier.DB" differs from the record's name by
        // case alone.
        Fabrique(Archive(), {{QStringLiteral("Tables.db"), donnees}, {QString::fromUtf8(nom), donnees}});
        const Fichiers avant = Contenu(dossier);
        EXPECT_THROW(w_DecompresseDossier(dossier), base::Exception);
        EXPECT_EQ(Contenu(dossier), avant);
        // From the dossier folder "../evade.txt" would land in racine, which Contenu does not look
        // at.
        EXPECT_FALSE(QFileInfo::exists(racine.filePath(QStringLiteral("evade.txt"))));
    }
}

TEST_F(CompressionTest, AnOpenTransactionOnTheFolderRefusesCompression) {
    const QString autre = racine.filePath(QStringLiteral("Autre.vqw"));
    QDir().mkpath(autre);
    db::Database& base = db::Session::instance().DatabaseFor(autre);
    base.CreateTable(QStringLiteral("Ecri"), {db::FieldDef{QStringLiteral("Code"), db::FieldType::Integer}},
                     {});
    Ecrit(autre + QStringLiteral("/Notes.txt"), "n");
    // Taken after CreateTable, whose files belong to the state that must not change.
    const Fichiers avant = Contenu(autre);
    base.StartTransaction();
    // Refused with the database error type, not the base::Exception expected in the other
    // failures.
    EXPECT_THROW(w_CompresseDossier(autre, QStringLiteral("Dossier.dcp"), 6, true), db::EDBEngineError);
    base.Rollback();
    EXPECT_EQ(Contenu(autre), avant);
    db::Session::instance().CloseDatabase(autre);
}

TEST_F(CompressionTest, TheExclusionListKeepsTheRecordAndIgnoresBlankLines) {
    // The three built-in names come first, then the lines of Ledgora.xcp without their padding and
    // without the empty one.
    EXPECT_EQ(
        w_ExclusionsCompression(),
        QStringList({QStringLiteral("Dossier.db"), QStringLiteral("Dossier.db-journal"),
                     QStringLiteral("Dossier.lck"), QStringLiteral("*.lck"), QStringLiteral("Garde.txt")}));
    // A missing list is no error: the built-in names remain. Garde.txt is then packed like any
    // other file, while Dossier.db still stays out.
    QFile::remove(programme.filePath(QStringLiteral("Ledgora.xcp")));
    EXPECT_EQ(w_ExclusionsCompression(),
              QStringList({QStringLiteral("Dossier.db"), QStringLiteral("Dossier.db-journal"),
                           QStringLiteral("Dossier.lck")}));
    w_CompresseDossier(dossier, QStringLiteral("Dossier.dcp"), 6, true);
    EXPECT_FALSE(Entrees().contains(QStringLiteral("Dossier.db")));
    EXPECT_TRUE(Entrees().contains(QStringLiteral("Garde.txt")));
}

} // namespace
