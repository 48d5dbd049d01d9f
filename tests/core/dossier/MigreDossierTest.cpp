/*
 * Builds dossiers in older layouts, opens them with w_OuvreDossier and checks what the upgrade
 * made of them. A test usually goes from Ancien, which writes the old dossier, to LitAvant, which
 * records the rows to keep, then to the opening and to VerifieApres. For Paradox dossiers
 * EnParadox comes between the record and the opening, and the folder set aside is compared too.
 * The last tests make the opening fail and check what is left. The database session, its
 * passwords, the migration routines and the box handler are shared by the whole process, so a
 * database read directly is closed before the dossier is opened.
 */
#include "dossier/MigreDossier.h"
#include "DossierGenerator.h"
#include "EcritureParadox.h"
#include "FormatAncien.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dossier/ConvertitParadox.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "zip/Zipper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "ApplicationTest.h"
#include "PrintQString.h"

namespace {

// Every row of the statement, each as its values joined with "|", in the statement's order; an empty
// text reads as Null when asked (Paradox stores it so).
QStringList Lignes(const QString& rep, const QString& sql, bool videNul = false) {
    db::Query q;
    // The folder path serves as the database name, so rows can be read without opening the
    // dossier.
    q.SetDatabaseName(rep);
    q.SetSQL({sql});
    q.Open();
    QStringList lignes;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList valeurs;
        // Null is written as a marker so that it differs from an empty text: code 2 with a null
        // town reads "2|<null>", with an empty one "2|". With videNul both give the marker.
        for (int i = 0; i < q.FieldCount(); ++i)
            valeurs << (q.Fields(i).IsNull() || (videNul && q.Fields(i).AsString().isEmpty())
                            ? QStringLiteral("<null>")
                            : q.Fields(i).AsString());
        lignes << valeurs.join(u'|');
    }
    return lignes;
}

// The files of a folder with a digest of each.
std::map<QString, QByteArray> Fichiers(const QString& rep) {
    std::map<QString, QByteArray> fichiers;
    for (const QString& nom : QDir(rep).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(rep).filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
        fichiers[nom] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return fichiers;
}

// The session holds the database open until CloseDatabase is called with the same folder.
db::Database& Base(const QString& rep) {
    return db::Session::instance().DatabaseFor(rep);
}

// The layout of every table but the dossier record: fields by name, indexes.
std::map<QString, QString> Structure(const QString& rep) {
    std::map<QString, QString> structure;
    for (const QString& table : Base(rep).TableNames()) {
        if (table.compare(QLatin1String("Dossier"), Qt::CaseInsensitive) == 0)
            continue;
        QStringList champs;
        for (const db::FieldDef& f : Base(rep).FieldDefs(table))
            champs << QStringLiteral("%1 %2 %3").arg(f.name.toLower()).arg(int(f.type)).arg(f.size);
        // Fields are sorted because a step may add a field at another position than a new dossier
        // has it. Index fields keep their order, since an index on A;B is not one on B;A.
        champs.sort();
        for (const db::IndexDef& i : Base(rep).IndexDefs(table))
            champs << QStringLiteral("index %1 %2 %3").arg(i.name, i.fields.join(u';')).arg(i.primary);
        structure[table.toLower()] = champs.join(QStringLiteral(", "));
    }
    return structure;
}

// Every row of every table but the dossier record, all fields, sorted.
std::map<QString, QStringList> Contenu(const QString& rep) {
    std::map<QString, QStringList> contenu;
    for (const QString& table : Base(rep).TableNames())
        if (table.compare(QLatin1String("Dossier"), Qt::CaseInsensitive) != 0) {
            QStringList lignes = Lignes(rep, QStringLiteral("SELECT * FROM %1").arg(table));
            // A SELECT without ORDER BY promises no order, so the rows are sorted before they are
            // compared.
            lignes.sort();
            contenu[table.toLower()] = lignes;
        }
    return contenu;
}

// The rows that an upgrade keeps as they were: for each table, the statement that reads the fields of
// the old layout but those that a step changes on purpose, and its rows, sorted.
struct Gardees {
    std::map<QString, QString> requetes;
    std::map<QString, QStringList> lignes;
    bool videNul = false;

    static Gardees Avant(const QString& rep, bool devisesRemplacees, bool videNul = false) {
        // Fields left out of the comparison, by table in lower case. The balances are checked by
        // VerifieSoldes instead.
        const std::map<QString, QStringList> changes = {
            {QStringLiteral("compte"),
             {QStringLiteral("Soustype"), QStringLiteral("Soldereel"), QStringLiteral("Soldebqe"),
              QStringLiteral("Soldediff"), QStringLiteral("Nboper")}},
            {QStringLiteral("devise"), {QStringLiteral("Police")}},
            {QStringLiteral("changedv"), {QStringLiteral("Rmq")}},
        };
        Gardees g;
        g.videNul = videNul;
        for (const QString& table : Base(rep).TableNames()) {
            const QString nom = table.toLower();
            // Param is written by the upgrade itself. From 04.00 the currencies and rates are
            // replaced as a whole, and VerifieApres compares them with the application's own
            // tables.
            if (nom == QLatin1String("dossier") || nom == QLatin1String("param") ||
                (devisesRemplacees && (nom == QLatin1String("devise") || nom == QLatin1String("changedv"))))
                continue;
            // The names come from the old layout and stay in the statement. The same statement
            // then runs on the upgraded table, ignores added fields and fails if a kept one has
            // gone.
            QStringList champs;
            for (const db::FieldDef& f : Base(rep).FieldDefs(table))
                if (!changes.count(nom) || !changes.at(nom).contains(f.name, Qt::CaseInsensitive))
                    champs << f.name;
            // Planned operations are left out because an upgrade may change their state;
            // VerifieApres looks at that state by itself.
            const QString condition =
                nom == QLatin1String("ecri") ? QStringLiteral(" WHERE Genre <> 'P'") : QString();
            g.requetes[nom] = QStringLiteral("SELECT %1 FROM %2%3").arg(champs.join(u','), table, condition);
        }
        g.Lit(rep);
        return g;
    }
    // Runs the recorded statements again rather than building new ones, since the new layout would
    // give other fields and the rows could not be compared.
    Gardees Apres(const QString& rep) const {
        Gardees g{requetes, {}, videNul};
        g.Lit(rep);
        return g;
    }

private:
    // Fills lignes from requetes. Sorting makes the comparison independent of the order in which
    // the rows are stored.
    void Lit(const QString& rep) {
        for (const auto& [table, requete] : requetes) {
            QStringList l = Lignes(rep, requete, videNul);
            l.sort();
            lignes[table] = l;
        }
    }
};

// Each account's stored figures and those its operations give.
void VerifieSoldes(const QString& rep) {
    // Rounding to four decimals on both sides hides the tiny differences that come from adding
    // floating-point amounts in another order.
    const QStringList stockes = Lignes(
        rep, QStringLiteral("SELECT Code, round(Soldereel, 4), round(Soldebqe, 4), round(Soldediff, 4), "
                            "Nboper FROM Compte ORDER BY Code"));
    // From an initial 100, a cleared debit of 30 and an uncleared credit of 50 in state E, and a
    // debit of 20 in state D, give Soldereel 120, Soldebqe 70, Soldediff 100 and Nboper 3. The
    // coalesce is needed because a sum over no row is null and would make the whole balance null.
    const QStringList calcules = Lignes(
        rep,
        QStringLiteral(
            "SELECT c.Code, "
            "round(c.Soldeinit + coalesce((SELECT sum(CASE e.Sens WHEN 'D' THEN -e.Mt ELSE e.Mt END) FROM "
            "Ecri e WHERE e.Cpte = c.Code AND e.Genre = 'O' AND e.Etat = 'E'), 0), 4), "
            "round(c.Soldeinit + coalesce((SELECT sum(CASE e.Sens WHEN 'D' THEN -e.Mt ELSE e.Mt END) FROM "
            "Ecri e WHERE e.Cpte = c.Code AND e.Genre = 'O' AND e.Etat = 'E' AND e.Dtpoint IS NOT NULL), 0), "
            "4), "
            "round(c.Soldeinit + coalesce((SELECT sum(CASE e.Sens WHEN 'D' THEN -e.Mt ELSE e.Mt END) FROM "
            "Ecri e WHERE e.Cpte = c.Code AND e.Genre = 'O' AND e.Etat IN ('E', 'D')), 0), 4), "
            "(SELECT count(*) FROM Ecri e WHERE e.Cpte = c.Code AND e.Genre = 'O' AND e.Etat IN ('E', 'D')) "
            "FROM Compte c ORDER BY c.Code"));
    EXPECT_EQ(stockes, calcules);
    // Two empty lists would be equal, so a dossier that lost its accounts must fail here.
    EXPECT_FALSE(stockes.isEmpty());
}

class MigreDossierTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ApplicationTest();
        // Set once for all the tests. A test that clears the routines has to put them back, or the
        // upgrades after it would be refused.
        DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
    }
    static void TearDownTestSuite() { DefinitRoutinesMigration({}); }

    void SetUp() override {
        ASSERT_TRUE(reglages_.isValid() && racine_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        DefinitRepDossiers(racine_.path());
        // Keeps the text of each box and answers OK; tests then check that no box was shown. The
        // handler holds this fixture, so TearDown must replace it before the fixture goes.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites_ << demande.texte;
            return IDOK;
        });
        // Passwords outlast a test, and one left by an earlier test could hide that an opening
        // fails to supply its own.
        db::Session::instance().RemoveAllPasswords();
        db::Session::instance().AddPassword(MotPasseTables2());
    }
    void TearDown() override {
        if (dmDossier)
            w_FermeDossier();
        DefinitAfficheurBoite({});
        DefinitRepDossiers(QString());
    }

    // A small generated dossier with payees, a bank, planned operations and a second currency,
    // brought back to the layout of the version, its balances wrong when an upgrade must recompute
    // them. Closed.
    QString Ancien(const QString& version) {
        const QString rep = QDir(racine_.path()).filePath(version + QStringLiteral(".vqw"));
        QDir().mkpath(rep);
        // Generated in the current layout first. The inserts below name fields of that layout, so
        // they come before the dossier is brought back.
        generator::Generate(rep, {.operations = 300, .accounts = 3, .categories = 8, .payees = 10});
        db::Database& base = Base(rep);
        base.ExecSQL(
            QStringLiteral("INSERT INTO Tiers (Code, Lib, Abrev, Ville) VALUES (1, 'Boulangerie', 'BOUL', "
                           "'Lyon'), (2, 'Garage', 'GAR', NULL)"));
        base.ExecSQL(
            QStringLiteral("INSERT INTO Banque (Code, Num, Nom, Abrev) VALUES (1, '30002', 'Banque du "
                           "Centre', 'BDC')"));
        // The two Echeanc rows below refer to these operations by their codes, 90001 and 90002.
        base.ExecSQL(
            QStringLiteral("INSERT INTO Ecri (Code, Cpte, Genre, Type, Etat, Devise, Sens, Mt, Dt) VALUES "
                           "(90001, 1, 'P', 'N', 'E', 'EUR', 'D', 42.5, '2024-01-05'), "
                           "(90002, 2, 'P', 'N', 'E', 'EUR', 'C', 1500, '2024-01-28')"));
        // One schedule has AutoSai at O and the other at N, so a step that resets the field can be
        // told from one that keeps it.
        base.ExecSQL(
            QStringLiteral("INSERT INTO Echeanc (Code, Lib, Abrev, Ecri, Etat, Period, Dtech, AutoSai) "
                           "VALUES (1, 'Loyer', 'LOY', 90001, 'F', 3, '2024-02-05', 'O'), "
                           "(2, 'Salaire', 'SAL', 90002, 'E', 3, '2024-01-28', 'N')"));
        base.ExecSQL(
            QStringLiteral("INSERT INTO Devise (Code, Lib, Abrev, Symb) VALUES ('USD', 'Dollar', 'USD', "
                           "'$')"));
        base.ExecSQL(QStringLiteral("INSERT INTO Changedv (Devise1, Devise2, Dtmaj, Cours) VALUES "
                                    "('USD', 'EUR', '2023-01-01', 0.9)"));
        format_ancien::RameneAuFormat(rep, version);
        // A second rate for the same currencies and date, added once the old layout is in place.
        // Comparing versions as text works because they all have two digits on each side of the
        // dot.
        if (version < QLatin1String("04.50"))
            base.ExecSQL(QStringLiteral("INSERT INTO Changedv (Devise1, Devise2, Dtmaj, Cours, Rmq) VALUES "
                                        "('USD', 'EUR', '2023-01-01', 0.91, 'double')"));
        // False figures, so that VerifieSoldes passes only if the upgrade really recomputed the
        // balances. A 06.00 dossier keeps its right ones.
        if (version < QLatin1String("06.00"))
            base.ExecSQL(QStringLiteral("UPDATE Compte SET Soldereel = 0, Soldebqe = -1, Nboper = 7"));
        db::Session::instance().CloseDatabase(rep);
        return rep;
    }

    // What an upgrade must keep of the dossier (closed), read before.
    struct Avant {
        Gardees gardees;
        QStringList echeances;
    };
    // Must run before the opening, which changes the dossier in place. It closes the database
    // again so that the dossier can be opened next.
    static Avant LitAvant(const QString& rep, const QString& ver, bool videNul) {
        db::Session::instance().AddPassword(MotPasseTables1());
        Avant avant{Gardees::Avant(rep, ver == QLatin1String("04.00"), videNul),
                    Lignes(rep, QStringLiteral("SELECT Code, Etat FROM Echeanc ORDER BY Code"))};
        db::Session::instance().CloseDatabase(rep);
        return avant;
    }

    // The dossier (closed) upgraded from ver: the current layout, the rows kept, the balances
    // right, each step's changes made; opening it again changes nothing.
    void VerifieApres(const QString& rep, const QString& ver, const Avant& avant) {
        db::Session::instance().AddPassword(MotPasseTables1());
        // Shows that an upgraded dossier and a new one have the same tables, fields and indexes.
        EXPECT_EQ(Structure(rep), StructureCourante());
        const Gardees apres = avant.gardees.Apres(rep);
        for (const auto& [table, lignes] : avant.gardees.lignes)
            EXPECT_EQ(apres.lignes.at(table), lignes) << table.toStdString();
        VerifieSoldes(rep);
        // Gardees leaves these operations out, so their state after the upgrade is checked here.
        EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT DISTINCT Etat FROM Ecri WHERE Genre = 'P'")),
                  QStringList{"E"});
        EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Code, Etat FROM Echeanc ORDER BY Code")),
                  avant.echeances);
        // Ancien wrote O for schedule 1 and N for schedule 2. Below 05.00 both end at N; from
        // 05.00 on the stored values are kept.
        EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Code, AutoSai FROM Echeanc ORDER BY Code")),
                  ver < QLatin1String("05.00") ? QStringList({"1|N", "2|N"}) : QStringList({"1|O", "2|N"}));
        if (ver == QLatin1String("04.00")) {
            const QString devises = QStringLiteral(
                "SELECT Code, Lib, Abrev, Symb, Pays, Zoneuro, Nbdec FROM Devise ORDER BY Code");
            const QString cours =
                QStringLiteral("SELECT Devise1, Devise2, Dtmaj, Cours FROM Changedv ORDER BY 1, 2, 3");
            // The lists from the application's folder replace the dossier's own, which also
            // removes the doubled rate that Ancien added.
            EXPECT_EQ(Lignes(rep, devises), Lignes(RepApplication(), devises));
            EXPECT_EQ(Lignes(rep, cours), Lignes(RepApplication(), cours));
        }
        if (ver < QLatin1String("06.00")) {
            // Re-saved: the dossier-currency amounts of the 06.00 layout are filled, the record of
            // the re-save cleared.
            EXPECT_EQ(Lignes(rep, QStringLiteral(
                                      "SELECT count(*) FROM Ecri WHERE Genre = 'O' AND (Mtdvd IS NULL OR "
                                      "abs(Mtdvd - CASE Sens WHEN 'D' THEN -Mt ELSE Mt END) > 1e-9)")),
                      QStringList{"0"});
            // Zero means that no re-save is left to resume.
            EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Vn1 FROM Param WHERE Code = 'MIGRATION_ACTUALISE'")),
                      QStringList{"0"});
            // The lists of the tables that the steps create, but for a table the dossier had.
            EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Code FROM Paiemnt")).isEmpty(),
                      ver == QLatin1String("05.00"));
            EXPECT_FALSE(Lignes(rep, QStringLiteral("SELECT Code FROM Classeur")).isEmpty());
            // The filter asks for the obsolete files and one unrelated file together; getting only
            // the latter shows that the former were deleted and that nothing else was.
            EXPECT_EQ(QDir(rep).entryList(format_ancien::kFichiersObsoletes +
                                              QStringList{format_ancien::kFichierAutre},
                                          QDir::Files),
                      QStringList{format_ancien::kFichierAutre});
        }

        // Taken after the upgrade and compared after one more opening and closing, to show that no
        // step runs twice. The dossier record is not part of it.
        const auto contenu = Contenu(rep);
        db::Session::instance().CloseDatabase(rep);
        w_OuvreDossier(rep, true);
        w_FermeDossier();
        db::Session::instance().AddPassword(MotPasseTables1());
        EXPECT_EQ(Contenu(rep), contenu);
        db::Session::instance().CloseDatabase(rep);
    }

    // The layout of a new dossier.
    std::map<QString, QString> StructureCourante() {
        // Built at the first call and kept in the fixture, so a test that loops over several
        // versions generates the reference dossier once.
        if (structureCourante_.empty()) {
            const QString reference = QDir(racine_.path()).filePath(QStringLiteral("reference"));
            QDir().mkpath(reference);
            generator::Generate(reference, {.operations = 10, .accounts = 1, .categories = 1, .payees = 1});
            structureCourante_ = Structure(reference);
            db::Session::instance().CloseDatabase(reference);
        }
        return structureCourante_;
    }

    // The dossier (closed) as the Windows version kept it: a folder of Paradox tables named in mixed
    // case, with the same other files. Its tables in its own layout: the obsolete tables too.
    QString EnParadox(const QString& sqlite, const ecriture_paradox::Options& options) {
        const QString rep = sqlite + QStringLiteral(" paradox.vqw");
        QDir().mkpath(rep);
        db::Session::instance().AddPassword(MotPasseTables1());
        db::Database& base = Base(sqlite);
        // These three names differ in case from the others, so the conversion has to find tables
        // whatever the case of their file name, even where the file system tells cases apart.
        const std::map<QString, QString> noms = {{QStringLiteral("aidemem"), QStringLiteral("AideMem.DB")},
                                                 {QStringLiteral("tiers"), QStringLiteral("TIERS.DB")},
                                                 {QStringLiteral("compte"), QStringLiteral("compte.db")}};
        for (const QString& table : base.TableNames()) {
            const auto nom = noms.find(table.toLower());
            const QString fichier = nom != noms.end() ? nom->second : table + QStringLiteral(".DB");
            ecriture_paradox::EcritTable(base, table, QDir(rep).filePath(fichier), options);
        }
        db::Session::instance().CloseDatabase(sqlite);
        for (const QString& nom : QDir(sqlite).entryList(QDir::Files)) {
            const QString suffixe = QFileInfo(nom).suffix().toLower();
            // The suffix is lowered first, so PLACEMNT.DB and IMMOBIL.DB are skipped here as well
            // as the SQLite databases. They are written below as real Paradox tables.
            if (suffixe != QLatin1String("db") && suffixe != QLatin1String("lck"))
                QFile::copy(QDir(sqlite).filePath(nom), QDir(rep).filePath(nom));
        }
        // Each obsolete table gets one Code field and two rows, 1 and 2, and only when the SQLite
        // folder had them.
        if (QFileInfo::exists(QDir(sqlite).filePath(QStringLiteral("PLACEMNT.DB"))))
            for (const char* obsolete : {"PLACEMNT.DB", "IMMOBIL.DB"})
                ecriture_paradox::Ecrit(QDir(rep).filePath(QLatin1String(obsolete)),
                                        {{QStringLiteral("Code"), pxfLong, 4}}, {{1}, {2}}, options);
        return rep;
    }

    std::map<QString, QString> structureCourante_;
    QTemporaryDir reglages_, racine_;
    QStringList boites_;
};

TEST_F(MigreDossierTest, EachOlderLayoutEndsAtTheCurrentOneWithEveryRowKeptAndTheBalancesRight) {
    for (const char* version : {"04.00", "04.50", "05.00", "06.00"}) {
        SCOPED_TRACE(version);
        const QString ver = QLatin1String(version);
        const QString rep = Ancien(ver);
        // The record is taken while the dossier is still in its old layout; once opened, there
        // would be nothing left to compare with.
        const Avant avant = LitAvant(rep, ver, false);
        ASSERT_NO_THROW(w_OuvreDossier(rep, true));
        EXPECT_EQ(dmDossier->tDossier.Ver->AsString(), QStringLiteral("06.02"));
        w_FermeDossier();
        VerifieApres(rep, ver, avant);
    }
    // The upgrades must go through without asking or telling the user anything.
    EXPECT_TRUE(boites_.isEmpty()) << boites_.join(u'\n').toStdString();
}

TEST_F(MigreDossierTest, ADossierOfParadoxTablesOfEachLayoutIsConvertedBesideItThenUpgraded) {
    // Each case pairs a layout with its own way of writing the tables, so code pages 850 and 1252
    // and short and long notes are all covered.
    const struct {
        const char* version;
        ecriture_paradox::Options options;
        bool memoLong; // a payee's notes in the .MB file
    } cas[] = {
        {"04.00", {850, 0, {}}, true},
        {"04.50", {1252, 0, "MOTDEPASSE"}, false},
        {"05.00", {1252, 0, "MOTDEPASSE"}, false},
        {"06.00", {1252, 0, {}}, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.version);
        const QString ver = QLatin1String(c.version);
        const QString sqlite = Ancien(ver);
        db::Session::instance().AddPassword(MotPasseTables1());
        // 404 characters, whose ending shows that the note was read to its last part. The accented
        // letter has another byte in each code page, so a wrong one would show as well.
        if (c.memoLong)
            Base(sqlite).ExecSQL(QStringLiteral("UPDATE Tiers SET Rmq = ? WHERE Code = 1"),
                                 {QString(400, u'é') + QStringLiteral(" fin")});
        if (c.options.codePage == 850) // it has no euro sign
            Base(sqlite).ExecSQL(QStringLiteral("UPDATE Devise SET Symb = 'E' WHERE Code = 'EUR'"));
        db::Session::instance().CloseDatabase(sqlite);
        // A dossier password in the older scrambled form, read before anything is converted.
        db::Session::instance().AddPassword(MotPasseTables1());
        Base(sqlite).ExecSQL(QStringLiteral("UPDATE Dossier SET Motpasse = '2b0c2f'"));
        db::Session::instance().CloseDatabase(sqlite);
        // Read from the SQLite dossier with empty texts as null, because the Paradox copy made
        // next cannot tell them apart.
        const Avant avant = LitAvant(sqlite, ver, true);
        const QString rep = EnParadox(sqlite, c.options);
        // Digests of the Paradox folder, used twice: reading the password must change no file, and
        // the folder set aside after the conversion must match them.
        const auto originaux = Fichiers(rep);
        EXPECT_EQ(w_MotPasseDossierParadox(rep), QStringLiteral("2b0c2f"));
        EXPECT_EQ(Fichiers(rep), originaux);

        ASSERT_NO_THROW(w_OuvreDossier(rep, true));
        EXPECT_EQ(dmDossier->tDossier.Ver->AsString(), QStringLiteral("06.02"));
        // The converted dossier takes over the path of the old one, so the user goes on opening
        // the same folder.
        EXPECT_EQ(dmDossier->CheminDossier, rep);
        w_FermeDossier();
        VerifieApres(rep, ver, avant);

        // The originals, untouched, set aside; the other files (of the older fixtures) came along.
        EXPECT_EQ(Fichiers(rep + QStringLiteral(".paradox")), originaux);
        EXPECT_FALSE(QFileInfo::exists(rep + QStringLiteral(".conversion")));
        EXPECT_EQ(QFileInfo::exists(QDir(rep).filePath(format_ancien::kFichierAutre)),
                  ver < QLatin1String("06.00"));
        // The folder is no longer seen as Paradox, so a later opening does not convert it again.
        EXPECT_FALSE(w_DossierParadox(rep));
    }
    EXPECT_TRUE(boites_.isEmpty()) << boites_.join(u'\n').toStdString();
}

TEST_F(MigreDossierTest, ACompressedParadoxDossierIsConvertedFromAnUnpackedCopyItsArchiveKept) {
    const QString ver = QStringLiteral("05.00");
    const QString sqlite = Ancien(ver);
    db::Session::instance().AddPassword(MotPasseTables1());
    // Marks the dossier as compressed, to match the archive built below.
    Base(sqlite).ExecSQL(QStringLiteral("UPDATE Dossier SET Comp = 1"));
    db::Session::instance().CloseDatabase(sqlite);
    const Avant avant = LitAvant(sqlite, ver, true);
    const QString rep = EnParadox(sqlite, {});
    // Packed as the Windows version packs: every file but the dossier record, under a name in its
    // own case.
    zip::Zipper zipper(QDir(rep).filePath(QStringLiteral("DOSSIER.DCP")));
    zipper.SetFolder(rep);
    // The record stays outside the archive. The exclusion has to match whatever the case, as
    // EnParadox gives its files the suffix ".DB".
    zipper.SetExclusions({QStringLiteral("Dossier.db")});
    // Packed files are deleted, so the tables can be found only in the archive.
    zipper.SetDeletePacked(true);
    ASSERT_GT(zipper.Zip(), 5);
    const auto originaux = Fichiers(rep);
    // The archive and the dossier record are all that remain; a third file would mean that the
    // packing differs from what the test describes.
    ASSERT_EQ(originaux.size(), 2u);

    ASSERT_NO_THROW(w_OuvreDossier(rep, true));
    EXPECT_EQ(dmDossier->tDossier.Ver->AsString(), QStringLiteral("06.02"));
    w_FermeDossier();
    VerifieApres(rep, ver, avant);
    db::Session::instance().AddPassword(MotPasseTables1());
    // The converted dossier lies unpacked in its folder, so its record must no longer say that it
    // is compressed.
    EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Comp FROM Dossier")), QStringList{"0"});
    db::Session::instance().CloseDatabase(rep);

    EXPECT_EQ(Fichiers(rep + QStringLiteral(".paradox")), originaux);
    // Both work folders, the one for the conversion and the one for the unpacked copy, must be
    // gone at the end.
    for (const char* reste : {".conversion", ".decompression"})
        EXPECT_FALSE(QFileInfo::exists(rep + QLatin1String(reste))) << reste;
    EXPECT_TRUE(boites_.isEmpty()) << boites_.join(u'\n').toStdString();
}

TEST_F(MigreDossierTest, AParadoxDossierThatCannotBeConvertedIsLeftAsItWas) {
    const struct {
        const char* cas;
        const char* fichier;
        qint64 taille;
    } cas[] = {
        {"damaged table", "Ecri.DB", 3000}, // its header says more blocks than the file holds
        {"damaged archive", "DOSSIER.DCP", 100},
    };
    // Built once; each case damages its own copy, so one case cannot affect the next.
    const QString modele = EnParadox(Ancien(QStringLiteral("05.00")), {});
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QString rep = QDir(racine_.path()).filePath(QLatin1String(c.cas) + QStringLiteral(".vqw"));
        QDir().mkpath(rep);
        generator::CopyDossier(modele, rep);
        QFile fichier(QDir(rep).filePath(QLatin1String(c.fichier)));
        // ReadWrite keeps the content, so resize cuts Ecri.DB down to its first 3000 bytes.
        // EnParadox makes no DOSSIER.DCP, so in the second case the file is created here with 100
        // bytes that are no archive.
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fichier.resize(c.taille));
        // Closed before the digests are taken, so that they describe the damaged files as they are
        // on disk.
        fichier.close();
        const auto avant = Fichiers(rep);
        EXPECT_ANY_THROW(w_OuvreDossier(rep, true));
        // A failed opening must not leave a dossier half open in the global pointer.
        EXPECT_EQ(dmDossier, nullptr);
        EXPECT_EQ(Fichiers(rep), avant);
        // The folder ".paradox" is looked for too: the tables may be set aside only once a
        // conversion has succeeded.
        for (const char* reste : {".conversion", ".decompression", ".paradox"})
            EXPECT_FALSE(QFileInfo::exists(rep + QLatin1String(reste))) << reste;
    }
}

TEST_F(MigreDossierTest, AStepThatFailsLeavesTheDossierAtItsVersionAndTheNextOpeningRunsItAgain) {
    const QString rep = Ancien(QStringLiteral("04.50"));
    db::Session::instance().AddPassword(MotPasseTables1());
    const auto avant = Contenu(rep);
    // A table that the 06.00 step changes is missing: that step fails after doing part of its work,
    // once the 05.00 step has succeeded.
    Base(rep).ExecSQL(QStringLiteral("ALTER TABLE Ventil RENAME TO VentilCache"));
    db::Session::instance().CloseDatabase(rep);

    EXPECT_ANY_THROW(w_OuvreDossier(rep, true));
    EXPECT_EQ(dmDossier, nullptr);
    db::Session::instance().AddPassword(MotPasseTables1());
    // The first step is kept with its version although the second failed: each step records its
    // own success.
    EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Ver FROM Dossier")), QStringList{"05.00"});
    // No Classe table and still 17 fields in Ecri: what the failed step had begun has been undone,
    // and the layout is that of 05.00.
    EXPECT_FALSE(Base(rep).TableExists(QStringLiteral("Classe")));
    EXPECT_EQ(Base(rep).FieldDefs(QStringLiteral("Ecri")).size(), 17);
    // Puts the missing table back under its name, so the next opening can go on from 05.00 and
    // reach 06.02.
    Base(rep).ExecSQL(QStringLiteral("ALTER TABLE VentilCache RENAME TO Ventil"));
    db::Session::instance().CloseDatabase(rep);

    ASSERT_NO_THROW(w_OuvreDossier(rep, true));
    EXPECT_EQ(dmDossier->tDossier.Ver->AsString(), QStringLiteral("06.02"));
    w_FermeDossier();
    db::Session::instance().AddPassword(MotPasseTables1());
    VerifieSoldes(rep);
    // Only the numbers of rows are compared, because the first record was read in the 04.50 layout
    // and the fields of the table have changed since.
    EXPECT_EQ(Contenu(rep).at(QStringLiteral("ventil")).size(), avant.at(QStringLiteral("ventil")).size());
}

TEST_F(MigreDossierTest, WithoutTheOperationRoutinesAnOlderDossierIsRefusedUnchanged) {
    const QString rep = Ancien(QStringLiteral("05.00"));
    db::Session::instance().AddPassword(MotPasseTables1());
    const auto avant = Contenu(rep);
    db::Session::instance().CloseDatabase(rep);
    // A 05.00 dossier needs its operations saved again, which cannot be done without these
    // routines.
    DefinitRoutinesMigration({});
    EXPECT_ANY_THROW(w_OuvreDossier(rep, true));
    // Put back straight after the refused opening, before the checks, since the other tests share
    // them.
    DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
    db::Session::instance().AddPassword(MotPasseTables1());
    // Equal contents show that the refusal came before any step had changed a table. The version
    // is read by itself, because Contenu skips the dossier record.
    EXPECT_EQ(Contenu(rep), avant);
    EXPECT_EQ(Lignes(rep, QStringLiteral("SELECT Ver FROM Dossier")), QStringList{"05.00"});
}

} // namespace
