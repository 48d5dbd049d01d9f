// Building a dossier from the schema dictionary of the program folder, rebuilding indexes,
// table passwords, and the default lists of the program folder.

#include "data/DBModel.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/Table.h"
#include "ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

const QString kModele = QStringLiteral(LEDGORA_DATA_DIR "/Modele");
// Start of the three dictionary file names, which end in t, c and i: Ldgr60t.db, Ldgr60c.db and
// Ldgr60i.db.
const QString kPrefixe = QStringLiteral("Ldgr60");

// Field layouts of a "06.02" dossier. Notation: Name:type with A<n> text(n), S short, I integer,
// N number, D date, T date-time, M<n> memo(n); a trailing "!" marks a required field.
struct TableAttendue {
    // Upper case without extension, the form in which the database lists its tables.
    const char* table;
    // Entries are separated by spaces and their order counts, because the fields are compared as
    // ordered lists.
    const char* champs;
    // Indexes: name=F1;F2/options, options p primary, u unique, c case-insensitive, d descending;
    // the primary index has an empty name.
    const char* index;
};

// The length of this array is also the number of tables a build must return, so a table added to
// the dictionary needs a row here. An empty index text means that the table must have no index at
// all. The order of the indexes is free, as both sides are sorted by name before they are
// compared.
const TableAttendue kTables[] = {
    {"DOSSIER",
     "Nom:A30 Prenom:A30 Lib:A80 Adr1:A40 Adr2:A40 Adr3:A40 Cp:A5 Ville:A35 Tel:A15 Rmq:M20 DtCreat:T "
     "DtModif:T TmpOuv:I NbOuv:I DtSvg:T NbSvg:I Period:S Devise:A3 DtTransiEuro:D DtPassEuro:D Comp:S "
     "Util:S Ver:A5 Motpasse:A128 Type:A1 ID:I",
     ""},
    {"PARAM", "Code:A26 Type:A1 Lib:A60 Vn1:N Vn2:N Alpha1:A255 Alpha2:A255", "=Code/pu"},
    {"DEVISE", "Code:A3! Lib:A30 Abrev:A5 Symb:A20 Pays:A30 Zoneuro:A1 Nbdec:S",
     "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"CHANGEDV", "Devise1:A3 Devise2:A3 Dtmaj:D Cours:N", "=Devise1;Devise2;Dtmaj/pu"},
    {"COMPTE",
     "Code:I Lib:A80 Abrev:A5 Intitule:A40 Adr1:A40 Adr2:A40 Adr3:A40 Cp:A5 Ville:A35 Codebqe:A5 "
     "Nombqe:A80 Guichetbqe:A5 Num:A11 Clerib:A2 IBAN:A4 SWIFT:A11 Numchq1:I Numchq2:I Dtcreat:T "
     "Dtmodif:T Dtpoint:T Nboper:I Nboperarch:I Dernecr:I Verrouille:S Clos:S Devise:A3 Paimnt:A20 Aff:S "
     "Soldeinit:N Soldemin:N Soldemax:N Soldereel:N Soldebqe:N Soldediff:N Debitdiff:S Jourdebit:S "
     "Rmq:M20 Type:A1 Classeur:I Cours:I Typeplac:A3 Codebourse:A5 Mthaut:N Mtbas:N Mtdernier:N Qtetot:N "
     "Mtactuel:N Varvaldern:N Varpourcdern:N Varvalglob:N Varpourcglob:N",
     "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"ECRI",
     "Code:I! Cpte:I Nr:I Dt:D Genre:A1 Type:A1 Etat:A1 Devise:A3 Sens:A1 Mt:N Nrventil:I Ventil:I "
     "Paimnt:A20 Tiers:A80 Nature:M30 Dtpoint:D Dtdeb:D Mtdvd:N",
     "=Code/pu I_Cptedtnrgenre=Cpte;Dt;Nr;Genre I_Genrecptedtnr=Genre;Cpte;Dt;Nr"},
    {"ECRIDV", "Ecri:I Devise:A3 Cours:N Mtdv:N", "=Ecri/pu"},
    {"VENTIL", "Code:I Nr:I Rubrique:I Classe:I Sens:A1 Mt:N Nature:M30 Mtdvd:N", "=Code;Nr/pu"},
    {"VENTILDV", "Ventil:I Nr:I Devise:A3 Cours:N Mtdv:N", "=Ventil;Nr/pu"},
    {"VENTILTMP",
     "Code:I Nr:I Rubrique:I Librub:A80 Classe:I Libclasse:A80 Sens:A1 Mt:N Mtdeb:N Mtcred:N Nature:A100",
     ""},
    {"VIREMNT", "EcriD:I EcriC:I", "=EcriD/pu I_EcriC=EcriC"},
    {"ECHEANC",
     "Code:I Lib:A80 Abrev:A5 Ecri:I Etat:A1 Period:S Dtfin:D Nbech:S Dtech:D Rmq:M20 EcriSai:I AutoSai:A1",
     "=Code/pu I_DtEch=Dtech I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"MODELE", "Code:I Lib:A80 Abrev:A5 Ecri:I Rmq:M20", "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"IMPOPER",
     "Code:I Typimport:A1 Libcpte:A80 Cpte:I Dt:D Type:A1 Etat:A1 Devise:A3 Sens:A1 Mt:N Nrventil:I "
     "Ventil:I Paimnt:A20 Tiers:A80 Nature:A100 Dtpoint:D Dtdeb:D Filler1:A5 Filler2:A20 Filler3:N Flag:A1 "
     "Ecri:I Genre:A1",
     "=Code/pu I_Typimportdt=Typimport;Dt"},
    {"RUBRIQUE", "Code:I! Lib:A80 Abrev:A5 Categ:A1 Affect:S Nature:A80 RubParent:I Rmq:M20",
     "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c I_RubParent=RubParent"},
    {"TIERS",
     "Code:I Lib:A80 Abrev:A5 Adr1:A40 Adr2:A40 Adr3:A40 Cp:A5 Ville:A35 Region:A40 Pays:A40 Tel:A15 "
     "Tel2:A15 Mobile:A15 Fax:A15 Fax2:A15 Email:A80 URL:A80 Rmq:M20 Rub:I Nombqe:A80 Codebqe:A5 "
     "Guichetbqe:A5 Numcpte:A11 Clerib:A2 IBAN:A4 SWIFT:A11 Libre1:A30 Libre2:A30 Libre3:A30",
     "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"BANQUE",
     "Code:I Num:A5 Nom:A80 Guichet:A5 Abrev:A5 Adr1:A40 Adr2:A40 Adr3:A40 Cp:A5 Ville:A35 Tel:A15 "
     "Rmq:M20 Email:A80 URL:A80 IBAN:A4 SWIFT:A11",
     "=Code/pu I_Nom=Nom/c I_Abrev=Abrev/c"},
    {"PAIEMNT", "Code:I Lib:A80 Abrev:A5 Rmq:M20 Chqauto:A1", "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"CLASSE", "Code:I! Lib:A80 Abrev:A5 Rmq:M20", "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c"},
    {"CLASSEUR", "Code:I Lib:A80 Abrev:A5 Nr:S Rmq:M20", "=Code/pu I_Lib=Lib/c I_Abrev=Abrev/c I_Nr=Nr"},
    {"AIDEMEM", "Code:I Lib:A80 Rmq:M20 Type:A1 Etat:A1 Dtech:D Nbjours:S", "=Code/pu I_Lib=Lib/c"},
    {"BUDGET",
     "Code:I Lib:A80 Abrev:A5 Devise:A3 AnneeRef:S DtDeb:D DtFin:D Nbmois:S Arrondi:S Auto:A1 Rmq:M20 "
     "Derlig:I",
     "=Code/pu"},
    {"BUDETAIL",
     "Budget:I Nrlig:I Lib:A80 Type:A1 Etat:A1 Niv:S Rubrique:I Categ:A1 Modif:A1 Flag:A1 ValTot:N "
     "Val01:N Val02:N Val03:N Val04:N Val05:N Val06:N Val07:N Val08:N Val09:N Val10:N Val11:N Val12:N",
     "=Budget;Nrlig/pu I_Burubtype=Budget;Rubrique;Type"},
    {"BUDETDV", "Budget:I Devise:A3 Cours:N", "=Budget;Devise/pu"},
    {"TMPEDBUDG",
     "Nr:I Librub:A80 Niveau:S Type:A1 Periode:I Libperiode:A30 Categ:A1 Libcateg:A30 Rub:I Indic:A1 "
     "Libindic:A30 Mt:N Mtsigne:N",
     ""},
    {"TMPEDCCPT", "Libclasseur:A80 Classeur:I Mtreel:N Mtbqe:N Mtdiff:N Nboper:I", ""},
    {"TMPEDCCLA",
     "Nr:I Librub:A80 Libclasse:A80 Periode:I Libperiode:A30 Categ:A1 Libcateg:A30 Rub:I Classe:I Mt:N "
     "Mtdvetat:N Mtdvetatnonsigne:N",
     ""},
    {"TMPEDCCLAT",
     "Libclasse:A80 Librub:A80 Categ:A1 Libcateg:A30 Rub:I Classe:I Mt:N Mtdvetat:N Mtdvetatnonsigne:N", ""},
    {"TMPEDCRUB",
     "Nr:I Librub:A80 Niveau:S Periode:I Libperiode:A30 Categ:A1 Libcateg:A30 Rub:I Mt:N Mtdvetat:N "
     "Mtdvetatnonsigne:N",
     ""},
    {"TMPEDCRUBT",
     "Nr:I Librub:A80 Librubparent:A80 Niveau:S Categ:A1 Libcateg:A30 Rub:I Rubparent:I Mt:N Mtdvetat:N "
     "Mtdvetatnonsigne:N",
     ""},
};

// Turns the field notation into definitions. "Code:A3!" gives the name Code, the type String, the
// size 3 and required set; "Dt:D" gives a Date of size 0.
QList<db::FieldDef> ChampsAttendus(const char* texte) {
    static const QHash<QChar, db::FieldType> types = {
        {'A', db::FieldType::String}, {'S', db::FieldType::Smallint}, {'I', db::FieldType::Integer},
        {'N', db::FieldType::Float},  {'D', db::FieldType::Date},     {'T', db::FieldType::DateTime},
        {'M', db::FieldType::Memo}};
    QList<db::FieldDef> champs;
    for (const QString& mot : QString::fromLatin1(texte).split(' ', Qt::SkipEmptyParts)) {
        const QString nom = mot.section(':', 0, 0);
        QString type = mot.section(':', 1);
        // The required mark is read here, before the next line strips it. The size is filled in
        // afterwards, because "3!" would not convert to a number.
        db::FieldDef champ{nom, types.value(type[0]), 0, type.endsWith('!')};
        type.remove('!');
        // A type without digits leaves an empty string, which converts to 0, the size expected of
        // types other than text and memo.
        champ.size = type.mid(1).toInt();
        champs.append(champ);
    }
    return champs;
}

// Turns the index notation into definitions. "=Devise1;Devise2;Dtmaj/pu" gives an unnamed index on
// three fields with primary and unique set; "I_Nr=Nr" has no options part, so its four flags are
// false.
QList<db::IndexDef> IndexAttendus(const char* texte) {
    QList<db::IndexDef> index;
    for (const QString& mot : QString::fromLatin1(texte).split(' ', Qt::SkipEmptyParts)) {
        const QString options = mot.section('/', 1);
        db::IndexDef def;
        def.name = mot.section('=', 0, 0);
        def.fields = mot.section('=', 1).section('/', 0, 0).split(';');
        def.primary = options.contains('p');
        def.unique = options.contains('u');
        def.caseInsensitive = options.contains('c');
        def.descending = options.contains('d');
        index.append(def);
    }
    return index;
}

// Takes the list by value and sorts that copy, so the caller's list keeps its order. The primary
// index comes first because its name is empty.
QList<db::IndexDef> ParNom(QList<db::IndexDef> index) {
    std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return index;
}

// Definitions are compared as text so that a failed test prints readable differences. A property
// left out of this text is not compared, so a new one that matters has to be added here.
QString Decrit(const db::FieldDef& f) {
    return QStringLiteral("%1 type %2 size %3%4")
        .arg(f.name)
        .arg(int(f.type))
        .arg(f.size)
        .arg(f.required ? " required" : "");
}

// "I_Lib=Lib/c" reads 'I_Lib' (Lib) nocase. The primary index shows up as a pair of empty quotes.
QString Decrit(const db::IndexDef& i) {
    return QStringLiteral("'%1' (%2)%3%4%5%6")
        .arg(i.name, i.fields.join(';'), i.primary ? " primary" : "", i.unique ? " unique" : "",
             i.caseInsensitive ? " nocase" : "", i.descending ? " descending" : "");
}

// Picks the Decrit overload from the element type. The overloads must be declared above this
// template: argument-dependent lookup searches the db namespace of the elements, not this one.
template <typename T> QStringList Decrits(const QList<T>& liste) {
    QStringList textes;
    for (const T& element : liste)
        textes.append(Decrit(element));
    return textes;
}

// Gives each test an empty dossier folder and clears the state that outlives a test: the master
// password, the session's open databases and its known passwords. The temporary folders are
// members, so they are deleted after TearDown has closed the databases inside them.
class Schema : public ::testing::Test {
protected:
    // Settings of their own: the table passwords written here are read by test programs running
    // beside this one, which share the test mode's settings folder.
    static void SetUpTestSuite() {
        QStandardPaths::setTestModeEnabled(true);
        // Static, so the folder lasts until the program ends. The derived fixture runs this
        // function again for its own suite and gets the same folder.
        static QTemporaryDir reglages;
        // QSettings takes the path when an object is constructed, so this has to run before the
        // tests touch their settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    }

    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an
        // unusable folder.
        ASSERT_TRUE(dossier.isValid());
        rep = dossier.path();
        // This global decides whether newly built tables are protected. A value left over from
        // another test would change what CreeTables produces.
        MotPasseMaitre.clear();
    }

    void TearDown() override {
        MotPasseMaitre.clear();
        db::Session::instance().CloseAll();
        // The session is shared by the whole program. A password left here would let a later test
        // open a protected table that it expects to be refused.
        db::Session::instance().RemoveAllPasswords();
    }

    db::Database& Base(const QString& chemin) { return db::Session::instance().DatabaseFor(chemin); }

    // A copy of the dictionary in a folder of its own, for tests that change it.
    QString CopieSchema() {
        // QFile::copy does not overwrite an existing file, so a test can call this once.
        const QString copie = QDir(modeles.path()).filePath(QStringLiteral("Modele"));
        EXPECT_TRUE(QDir().mkpath(copie));
        for (const char* suffixe : {"t.db", "c.db", "i.db"}) {
            const QString fichier = kPrefixe + suffixe;
            EXPECT_TRUE(QFile::copy(QDir(kModele).filePath(fichier), QDir(copie).filePath(fichier)));
        }
        // The copied files are still protected, so the session needs the password before the copy
        // can be opened.
        db::Session::instance().AddPassword(MotPasseTables2());
        return copie;
    }

    // Sets the three option flags of an index row of the dictionary copy.
    void FixeDrapeaux(const QString& copie, int numTable, const QString& nomIndex, int valeur) {
        db::Table index;
        index.SetDatabaseName(copie);
        index.SetTableName(kPrefixe + "i.db");
        index.Open();
        // The key is the table's number followed by the index name. A miss leaves this helper but
        // not the calling test, as a fatal assertion returns from the current function alone.
        ASSERT_TRUE(index.FindKey({numTable, nomIndex}));
        index.Edit();
        // The same value goes into the three flags, so the caller can expect one answer for
        // unique, descending and case-insensitive.
        for (const char* drapeau : {"Unique", "Decrois", "DiffMajMin"})
            index.FieldByName(drapeau).SetAsInteger(valeur);
        index.Post();
    }

    int NumTable(const QString& copie, const QString& nomTable) {
        db::Table tables;
        tables.SetDatabaseName(copie);
        tables.SetTableName(kPrefixe + "t.db");
        // FindKey searches the active index, so the table must be ordered by name for a lookup by
        // name. The names there carry their extension, as in "DEVISE.DB".
        tables.SetIndexName("I_NomTable");
        tables.Open();
        EXPECT_TRUE(tables.FindKey({nomTable}));
        return tables.FieldByName("NumTable").AsInteger();
    }

    // Looks the index up by its exact name, case included. When it is missing, the failure is
    // recorded and an empty definition returned, so the test goes on and its later checks may fail
    // as well.
    db::IndexDef IndexNomme(const QString& table, const QString& nom) {
        for (const db::IndexDef& index : Base(rep).IndexDefs(table))
            if (index.name == nom)
                return index;
        ADD_FAILURE() << "no index " << nom.toStdString() << " on " << table.toStdString();
        return {};
    }

    QTemporaryDir dossier;
    // Separate from the dossier folder, because tests compare the complete list of tables found
    // there and dictionary files would add to it.
    QTemporaryDir modeles;
    QString rep;
};

TEST_F(Schema, EveryTableOfADossierIsBuiltWithItsLayout) {
    EXPECT_EQ(CreeTables(kModele, kPrefixe, rep), int(std::size(kTables)));

    db::Database& base = Base(rep);
    // The loop below looks up expected tables and would miss an extra one; the count catches it.
    EXPECT_EQ(base.TableNames().size(), qsizetype(std::size(kTables)));
    for (const TableAttendue& attendue : kTables) {
        const QString table = QString::fromLatin1(attendue.table);
        SCOPED_TRACE(attendue.table);
        ASSERT_TRUE(base.TableExists(table));
        EXPECT_EQ(Decrits(base.FieldDefs(table)), Decrits(ChampsAttendus(attendue.champs)));
        EXPECT_EQ(Decrits(ParNom(base.IndexDefs(table))), Decrits(ParNom(IndexAttendus(attendue.index))));
        // DOSSIER has a database file of its own, while the other tables share Tables.db. The
        // protection tests rely on this split when they check Dossier and Ecri separately.
        const QString fichier = table == "DOSSIER" ? "Dossier.db" : "Tables.db";
        EXPECT_EQ(QFileInfo(base.TableFile(table)).fileName(), fichier);
    }
}

TEST_F(Schema, ATableNameIsFoundWithoutRegardToCaseOrExtension) {
    CreeTable(kModele, kPrefixe, rep, "Impoper");
    db::Table impoper;
    impoper.SetDatabaseName(rep);
    impoper.SetTableName("impoper");
    impoper.Open();
    impoper.Append();
    impoper.FieldByName("Code").SetAsInteger(1);
    impoper.Post();
    impoper.Close();

    CreeTable(kModele, kPrefixe, rep, "impoper.db"); // replaces the table
    // A single upper-case name shows that "Impoper" and "impoper.db" reached the same table.
    EXPECT_EQ(Base(rep).TableNames(), QStringList{"IMPOPER"});
    impoper.Open();
    // The row added above went with the old table, so the second call built a new one instead of
    // keeping what was there.
    EXPECT_EQ(impoper.RecordCount(), 0);
}

TEST_F(Schema, ATableOutsideTheDictionaryIsRefused) {
    CreeTable(kModele, kPrefixe, rep, "Ecri");
    // Points to a table that exists, so the calls to RecreeIndex can fail on the dictionary lookup
    // and not on the path.
    const QString ecri = QDir(rep).filePath("ECRI.DB");
    // The messages differ on purpose of the check: CreeTable reports the name in upper case with
    // its extension added, "TMPQ1.DB", while RecreeIndex repeats the name as it was given.
    const struct {
        std::function<void()> appel;
        QString message;
    } cas[] = {
        {[&] { CreeTable(kModele, kPrefixe, rep, "Tmpq1"); }, "Table 'TMPQ1.DB' non définie dans le schéma."},
        {[&] { RecreeIndex(kModele, kPrefixe, "Tmpq1", ecri, "*", false); },
         "Table 'Tmpq1' non définie dans le schéma."},
        {[&] { RecreeIndex(kModele, kPrefixe, "tmpq1.db", ecri, "", true); },
         "Table 'tmpq1.db' non définie dans le schéma."},
    };
    for (const auto& c : cas) {
        try {
            c.appel();
            ADD_FAILURE() << "no ETblInconnue for " << c.message.toStdString();
        } catch (const ETblInconnue& erreur) {
            EXPECT_EQ(erreur.message(), c.message);
        }
    }
    // The refused creation must leave nothing behind, so ECRI is still the sole table.
    EXPECT_EQ(Base(rep).TableNames(), QStringList{"ECRI"});
}

TEST_F(Schema, OnlyAFlagOfOneSetsAnIndexOption) {
    const QString copie = CopieSchema();
    const int devise = NumTable(copie, "DEVISE.DB");
    // 2 and -1 are there because a plain non-zero test would accept them; 1 alone may switch an
    // option on.
    for (const int valeur : {0, 1, 2, -1}) {
        SCOPED_TRACE(valeur);
        FixeDrapeaux(copie, devise, "I_Lib", valeur);
        // Creating the table again replaces the one from the previous pass, so the index reflects
        // the flags just written.
        CreeTable(copie, kPrefixe, rep, "Devise");
        const db::IndexDef lib = IndexNomme("DEVISE", "I_Lib");
        EXPECT_EQ(lib.unique, valeur == 1);
        EXPECT_EQ(lib.descending, valeur == 1);
        EXPECT_EQ(lib.caseInsensitive, valeur == 1);
    }
}

TEST_F(Schema, AnEmptyTableListBuildsNothing) {
    const QString copie = CopieSchema();
    db::Table tables;
    tables.SetDatabaseName(copie);
    tables.SetTableName(kPrefixe + "t.db");
    // Removes the rows but keeps the table, so CreeTables reads a valid list that happens to be
    // empty and returns 0.
    tables.EmptyTable();

    EXPECT_EQ(CreeTables(copie, kPrefixe, rep), 0);
    EXPECT_TRUE(Base(rep).TableNames().isEmpty());
}

TEST_F(Schema, TheMasterPasswordProtectsTheBuiltTables) {
    const QString sans = QDir(rep).filePath("sans");
    const QString avec = QDir(rep).filePath("avec");
    ASSERT_TRUE(QDir().mkpath(sans) && QDir().mkpath(avec));
    CreeTables(kModele, kPrefixe, sans);
    // The password is read when the tables are built. The folder filled before this line stays
    // unprotected and the one filled after it is protected.
    MotPasseMaitre = MotPasseTables1();
    CreeTables(kModele, kPrefixe, avec);

    // One table from each of the two database files, as protection could reach one file and not
    // the other.
    for (const char* table : {"Dossier", "Ecri"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(Base(sans).IsProtected(table));
        EXPECT_TRUE(Base(avec).IsProtected(table));
    }

    // Starts again as a session that knows no password; otherwise one remembered from the build
    // could let the open succeed.
    db::Session::instance().CloseAll();
    db::Session::instance().RemoveAllPasswords();
    db::Table ecri;
    ecri.SetDatabaseName(avec);
    ecri.SetTableName("Ecri");
    try {
        ecri.Open();
        ADD_FAILURE() << "a protected table opened without its password";
    } catch (const db::EDBEngineError& erreur) {
        EXPECT_EQ(erreur.ErrorCode(), db::ErrorCode::InvalidPassword);
    }
    // The same table object is opened again after its failed attempt, so a refused Open must leave
    // it usable.
    db::Session::instance().AddPassword(MotPasseTables1());
    ecri.Open();
    EXPECT_TRUE(ecri.Active());
}

TEST_F(Schema, TablesAreProtectedAndUnprotectedFileByFile) {
    CreeTables(kModele, kPrefixe, rep);
    // DeprotegeTables is given the folder and no password, so the session learns the password
    // beforehand.
    db::Session::instance().AddPassword(MotPasseTables1());
    ProtegeTables(rep, MotPasseTables1());
    EXPECT_TRUE(Base(rep).IsProtected("Dossier"));
    EXPECT_TRUE(Base(rep).IsProtected("Ecri"));

    DeprotegeTables(rep);
    EXPECT_FALSE(Base(rep).IsProtected("Dossier"));
    EXPECT_FALSE(Base(rep).IsProtected("Ecri"));

    // Given one table, the protection covers the file that holds it. Dossier is in another file
    // and must stay unprotected.
    ProtegeTable(QDir(rep).filePath("ECRI.DB"), MotPasseTables1());
    EXPECT_TRUE(Base(rep).IsProtected("Ecri"));
    EXPECT_FALSE(Base(rep).IsProtected("Dossier"));
}

TEST_F(Schema, ATableInUseIsNeitherProtectedNorReindexed) {
    CreeTable(kModele, kPrefixe, rep, "Ecri");
    db::Table ecri;
    ecri.SetDatabaseName(rep);
    ecri.SetTableName("Ecri");
    ecri.Open();
    // Names the table within the folder rather than a file on disk, since the rows of ECRI are
    // kept in Tables.db.
    const QString chemin = QDir(rep).filePath("ECRI.DB");
    // Both calls need the table to themselves and must report the same error while the object
    // above holds it open.
    for (const std::function<void()>& appel : std::initializer_list<std::function<void()>>{
             [&] { ProtegeTable(chemin, "MOTDEPASSE"); },
             [&] { RecreeIndex(kModele, kPrefixe, "Ecri", chemin, "*", false); }}) {
        try {
            appel();
            ADD_FAILURE() << "a table in use was changed";
        } catch (const db::EDBEngineError& erreur) {
            EXPECT_EQ(erreur.ErrorCode(), db::ErrorCode::TableInUse);
        }
    }
    ecri.Close();
    // The refused call must not have applied its password.
    EXPECT_FALSE(Base(rep).IsProtected("Ecri"));
}

TEST_F(Schema, IndexesAreRebuiltFromTheDictionary) {
    // The two results differ by I_Extra, which the dictionary lacks. "*" rebuilds from the
    // dictionary and drops I_Extra; an empty name deals with the primary index and a given name
    // with that index, and both leave I_Extra alone. "i_lib" shows that case does not matter in
    // the name.
    const char* dictionnaire = "=Code/pu I_Abrev=Abrev/c I_Lib=Lib/c I_RubParent=RubParent";
    const char* avecExtra = "=Code/pu I_Abrev=Abrev/c I_Extra=Nature I_Lib=Lib/c I_RubParent=RubParent";
    const struct {
        QString nomIndex;
        QStringList supprimes; // dropped before the rebuild ("" the primary index)
        const char* attendus;  // after the rebuild; I_Extra is not in the dictionary
    } cas[] = {
        {"*", {"", "I_Lib"}, dictionnaire}, {"", {""}, avecExtra},      {"", {}, avecExtra},
        {"i_lib", {"I_Lib"}, avecExtra},    {"I_Abrev", {}, avecExtra},
    };
    const QString chemin = QDir(rep).filePath("rubrique.db");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nomIndex.toStdString() + " after dropping " + c.supprimes.join(',').toStdString());
        // Builds a fresh table for each case, so an index dropped or added by one case does not
        // reach the next.
        CreeTable(kModele, kPrefixe, rep, "Rubrique");
        db::Database& base = Base(rep);
        base.ExecSQL("insert into Rubrique (Code, Lib) values (1, 'Alimentation'), (2, 'Loisirs')");
        // The notation has no options, so this is a plain secondary index. The parser returns a
        // list, here of one element.
        base.AddIndex("Rubrique", IndexAttendus("I_Extra=Nature")[0]);
        for (const QString& nom : c.supprimes)
            base.DropIndex("Rubrique", nom);

        // Works on an index that is missing as well as on one that is still there: the cases with
        // an empty list of drops rebuild in place.
        RecreeIndex(kModele, kPrefixe, "Rubrique", chemin, c.nomIndex, false);

        EXPECT_EQ(Decrits(ParNom(base.IndexDefs("Rubrique"))), Decrits(ParNom(IndexAttendus(c.attendus))));
        db::Table rubrique;
        rubrique.SetDatabaseName(rep);
        rubrique.SetTableName("Rubrique");
        rubrique.Open();
        // Rebuilding indexes must keep the two rows inserted above.
        EXPECT_EQ(rubrique.RecordCount(), 2);
    }
}

TEST_F(Schema, TablePasswordsAreSettingsWithBuiltInDefaults) {
    // Exactly 15 capital letters or digits. The anchors reject a longer text that merely contains
    // such a run.
    const QRegularExpression forme("^[A-Z0-9]{15}$");
    EXPECT_TRUE(forme.match(MotPasseTables1Integre()).hasMatch());
    EXPECT_TRUE(forme.match(MotPasseTables2Integre()).hasMatch());
    EXPECT_NE(MotPasseTables1Integre(), MotPasseTables2Integre());

    const struct {
        const char* reglage;
        std::function<QString()> lit;
        QString integre;
    } cas[] = {{"TablePassword1", MotPasseTables1, MotPasseTables1Integre()},
               {"TablePassword2", MotPasseTables2, MotPasseTables2Integre()}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.reglage);
        // Starts without the setting, so the first check sees the built-in value whatever was
        // stored before.
        ui::RegDeleteValue(ui::ProgramKey(), c.reglage);
        EXPECT_EQ(c.lit(), c.integre);
        ui::RegWriteString(ui::ProgramKey(), c.reglage, "AUTREMOTDEPASSE");
        EXPECT_EQ(c.lit(), "AUTREMOTDEPASSE");
        // An empty setting counts as absent, so the built-in value comes back instead of an empty
        // password.
        ui::RegWriteString(ui::ProgramKey(), c.reglage, "");
        EXPECT_EQ(c.lit(), c.integre);
        // Other tests of this program read the same settings, for instance through CopieSchema,
        // and would otherwise get the changed password.
        ui::RegDeleteValue(ui::ProgramKey(), c.reglage);
    }
}

// The program folder's default lists, as dossier creation copies them.
class ListesParDefaut : public Schema {
protected:
    // The parent of the dictionary folder. The tests below open the lists in place, without
    // copying them, so they must not write to them.
    static QString Donnees() { return QStringLiteral(LEDGORA_DATA_DIR); }

    // Without an index name the table keeps its default order. Callers that look up a row by
    // another field pass the index on that field, since FindKey follows the active index.
    std::unique_ptr<db::Table> Ouvre(const QString& table, const QString& index = {}) {
        auto t = std::make_unique<db::Table>();
        t->SetDatabaseName(Donnees());
        t->SetTableName(table);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
};

TEST_F(ListesParDefaut, EachListHasTheLayoutOfItsDossierTable) {
    // Builds a dossier to compare with, so the expected layouts come from the dictionary and are
    // not repeated here.
    CreeTables(kModele, kPrefixe, rep);
    for (const char* table : {"Devise", "Changedv", "Paiemnt", "Classeur"}) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(QFile::exists(QDir(Donnees()).filePath(QString(table) + ".db")));
        EXPECT_EQ(Decrits(Base(Donnees()).FieldDefs(table)), Decrits(Base(rep).FieldDefs(table)));
    }
    // Codiv has no counterpart among the dossier tables, so its layout is spelled out.
    EXPECT_EQ(Decrits(Base(Donnees()).FieldDefs("Codiv")),
              Decrits(ChampsAttendus("Cle:A3! Code:A3! Lib:A80 Valnum:N")));
}

TEST_F(ListesParDefaut, TheDictionaryIsProtectedWithTheSecondPassword) {
    for (const char* suffixe : {"t", "c", "i"})
        EXPECT_TRUE(Base(kModele).IsProtected(kPrefixe + suffixe)) << suffixe;
    db::Table t;
    t.SetDatabaseName(kModele);
    t.SetTableName(kPrefixe + "t.db");
    // The session knows no password at this point, because TearDown of the previous test removed
    // them.
    EXPECT_THROW(t.Open(), db::EDBEngineError);
    // Uses the built-in password rather than the setting, so a changed setting cannot affect
    // whether the supplied dictionary opens.
    db::Session::instance().AddPassword(MotPasseTables2Integre());
    t.Open();
    EXPECT_GT(t.RecordCount(), 0);
}

TEST_F(ListesParDefaut, EveryCurrencyHasARatePairWithTheEuro) {
    auto devises = Ouvre("Devise");
    ASSERT_TRUE(devises->FindKey({"EUR"}));
    EXPECT_EQ(devises->FieldByName("Lib").AsString(), "Euro");
    EXPECT_EQ(devises->FieldByName("Zoneuro").AsString(), "I");
    ASSERT_TRUE(devises->FindKey({"FRF"}));
    EXPECT_EQ(devises->FieldByName("Lib").AsString(), "Franc français");
    ASSERT_TRUE(devises->FindKey({"JPY"}));
    EXPECT_EQ(devises->FieldByName("Nbdec").AsInteger(), 0);

    auto taux = Ouvre("Changedv");
    // Returns the latest rate of a pair, or 0 when there is none. The range fixes the two
    // currencies and leaves the date open, and rows within it follow the date, so Last is the most
    // recent. The range must be cancelled, or the scan at the end of the test would see one pair
    // instead of the whole table.
    const auto cours = [&](const QString& de, const QString& vers) {
        taux->SetRange({de, vers}, {de, vers});
        double valeur = 0.0;
        if (!taux->IsEmpty()) {
            taux->Last();
            valeur = taux->FieldByName("Cours").AsFloat();
        }
        taux->CancelRange();
        return valeur;
    };
    // One euro is worth 6.55957 francs, so the opposite rate is 1 / 6.55957, about 0.152449. Both
    // directions are stored as rows of their own.
    EXPECT_DOUBLE_EQ(cours("EUR", "FRF"), 6.55957);
    EXPECT_DOUBLE_EQ(cours("FRF", "EUR"), 1 / 6.55957);

    std::set<QString> codes;
    for (devises->First(); !devises->Eof(); devises->Next()) {
        const QString code = devises->FieldByName("Code").AsString();
        // Added before the euro is skipped, because the last loop needs EUR in the set too.
        codes.insert(code);
        EXPECT_TRUE(devises->FieldByName("Zoneuro").AsString() == "I" ||
                    devises->FieldByName("Zoneuro").AsString() == "O")
            << code.toStdString();
        if (code == "EUR")
            continue;
        SCOPED_TRACE(code.toStdString());
        const double versEuro = cours(code, "EUR");
        const double depuisEuro = cours("EUR", code);
        // A rate of 0 means that the pair is missing. Stopping here keeps the product below from
        // reporting the same gap in a less clear way.
        ASSERT_GT(versEuro, 0.0);
        ASSERT_GT(depuisEuro, 0.0);
        // The two rates are rounded separately when stored, so their product may miss 1 by a tiny
        // amount.
        EXPECT_NEAR(versEuro * depuisEuro, 1.0, 1e-12);
    }
    for (taux->First(); !taux->Eof(); taux->Next()) // no rate of a currency the list lacks
        EXPECT_TRUE(codes.count(taux->FieldByName("Devise1").AsString()) &&
                    codes.count(taux->FieldByName("Devise2").AsString()));
}

TEST_F(ListesParDefaut, PaymentMethodsAndBindersAreReady) {
    // Opened on the label index, because the payment methods are looked up by name and not by
    // code.
    auto paiements = Ouvre("Paiemnt", "I_Lib");
    ASSERT_TRUE(paiements->FindKey({"Chèque"}));
    EXPECT_EQ(paiements->FieldByName("Chqauto").AsString(), "1");
    ASSERT_TRUE(paiements->FindKey({"Virement"})); // the default payment method of transfers
    EXPECT_EQ(paiements->FieldByName("Chqauto").AsString(), "0");

    auto classeurs = Ouvre("Classeur", "I_Nr");
    // Each row must carry the next number. Positions 1, 2, 2 would fail at the third row, and 1, 3
    // at the second.
    int nr = 0;
    for (classeurs->First(); !classeurs->Eof(); classeurs->Next())
        EXPECT_EQ(classeurs->FieldByName("Nr").AsInteger(), ++nr); // positions 1..n without gaps
    // The loop passes on an empty table, so this also proves that there are rows.
    EXPECT_GE(nr, 2);
}

TEST_F(ListesParDefaut, CodeListsCoverTheirCodesInTableOrder) {
    auto codiv = Ouvre("Codiv");
    // Expected content by list key. Where numeros is set, codes start at 0: the 10 rows of PER
    // must carry 0 to 9 in that order.
    const struct {
        const char* cle;
        int nombre;   // rows, in table order
        bool numeros; // the row's position in the list is its code
    } cas[] = {{"PER", 10, true}, {"PLA", 13, true}, {"CTG", 2, false}, {"NPA", 3, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cle);
        // Limits the table to one list by giving the first key field alone; the code stays open.
        codiv->SetRange({c.cle}, {c.cle});
        int position = 0;
        for (codiv->First(); !codiv->Eof(); codiv->Next(), ++position) {
            EXPECT_FALSE(codiv->FieldByName("Lib").AsString().isEmpty());
            if (c.numeros) {
                EXPECT_EQ(codiv->FieldByName("Code").AsString().toInt(), position);
            }
        }
        EXPECT_EQ(position, c.nombre);
        // The next list and the lookups below lie outside this range, so it has to be lifted
        // first.
        codiv->CancelRange();
    }
    // With the count of 2 checked above, finding both R and D shows that CTG holds exactly these
    // codes.
    for (const char* categ : {"R", "D"})
        EXPECT_TRUE(codiv->FindKey({"CTG", categ})) << categ;
    ASSERT_TRUE(codiv->FindKey({"PER", "4"}));
    EXPECT_EQ(codiv->FieldByName("Lib").AsString(), "Mensuelle");
}

} // namespace
