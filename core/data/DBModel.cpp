/*
 * Turns the rows of a three-table schema dictionary into real tables and indexes, and puts
 * passwords on database files or takes them off. Each building or indexing call opens the
 * dictionary through a local Schema, finds the table's number by name, then uses that number to
 * collect its fields and indexes as definitions for the database layer. The dictionary cursors are
 * shared by the helpers of one call, so a helper may move a cursor its caller was using. Password
 * changes and index rebuilds first prove that the table can be opened exclusively.
 */
#include "data/DBModel.h"

#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

QString MotPasseMaitre;

namespace {

// The three dictionary tables, open for the duration of one call.
struct Schema {
    std::unique_ptr<db::Table> t, c, i;

    Schema(const QString& repModele, const QString& prefixe) { OuvreSchema(repModele, prefixe, t, c, i); }
    ~Schema() { FermeSchema(t, c, i); }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
};

// The name under which the dictionary lists a table: upper-cased, with ".DB" when it has none.
QString NomDansSchema(const QString& nomTable) {
    // Upper-casing comes first because the search for the extension is case-sensitive:
    // "impoper.db" becomes "IMPOPER.DB" and is left so, while "Impoper" gains the extension and
    // gives the same name.
    QString nom = nomTable.toUpper();
    if (!nom.contains(QLatin1String(".DB")))
        nom += QLatin1String(".DB");
    return nom;
}

// The table's number in the dictionary; ETblInconnue quoting nomCite when the table is missing.
int NumTable(db::Table& t, const QString& nomDansSchema, const QString& nomCite) {
    // FindKey searches the current index, so the name index must be selected first. On success the
    // cursor stays on the row found, from which the number is read; any scan of the table list in
    // progress loses its place.
    t.SetIndexName(QStringLiteral("I_NomTable"));
    if (!t.FindKey({nomDansSchema}))
        throw ETblInconnue(QStringLiteral("Table '%1' non définie dans le schéma.").arg(nomCite));
    return t.FieldByName(QStringLiteral("NumTable")).AsInteger();
}

bool Drapeau(const db::Table& table, const char* champ) {
    return table.FieldByName(QLatin1String(champ)).AsInteger() == 1;
}

QList<db::FieldDef> ChampsDeTable(db::Table& c, int numTable) {
    QList<db::FieldDef> champs;
    // The range limits the scan to the rows of one table, and the fields are created in the order
    // the current index gives them. It is lifted afterwards because the same open table serves the
    // next table built.
    c.SetRange({numTable}, {numTable});
    for (c.First(); !c.Eof(); c.Next()) {
        db::FieldDef champ;
        champ.name = c.FieldByName(QStringLiteral("NomChamp")).AsString();
        // The stored number is cast directly, so the dictionary depends on the numeric values of
        // db::FieldType: renumbering that enumeration would change the type of the fields built.
        champ.type = static_cast<db::FieldType>(c.FieldByName(QStringLiteral("TypeChamp")).AsInteger());
        champ.size = c.FieldByName(QStringLiteral("TailleChamp")).AsInteger();
        champ.required = c.FieldByName(QStringLiteral("ChampRequis")).AsInteger() != 0;
        champs.append(champ);
    }
    c.CancelRange();
    return champs;
}

// The table's indexes in key order, so the primary index (empty name) comes first.
QList<db::IndexDef> IndexDeTable(db::Table& i, int numTable) {
    QList<db::IndexDef> index;
    i.SetRange({numTable}, {numTable});
    for (i.First(); !i.Eof(); i.Next()) {
        db::IndexDef def;
        def.name = i.FieldByName(QStringLiteral("NomIndex")).AsString();
        def.fields = db::SplitFieldNames(i.FieldByName(QStringLiteral("Champs")).AsString());
        def.primary = Drapeau(i, "Primaire");
        def.unique = Drapeau(i, "Unique");
        def.descending = Drapeau(i, "Decrois");
        def.caseInsensitive = Drapeau(i, "DiffMajMin");
        index.append(def);
    }
    i.CancelRange();
    return index;
}

void ConstruitTable(Schema& schema, const QString& rep, const QString& nomTable) {
    const QString nom = NomDansSchema(nomTable);
    const int numTable = NumTable(*schema.t, nom, nom);
    db::Session::instance().DatabaseFor(rep).CreateTable(
        db::BareTableName(nom), ChampsDeTable(*schema.c, numTable), IndexDeTable(*schema.i, numTable));
    // Protection covers the whole file, so from the second table built in the same file onwards,
    // that file already has the password. The session must know it before ProtegeTable opens the
    // table for its exclusive check.
    if (!MotPasseMaitre.isEmpty()) {
        // The session keeps access to the tables it protects.
        db::Session::instance().AddPassword(MotPasseMaitre);
        ProtegeTable(QDir(rep).filePath(nom), MotPasseMaitre);
    }
}

// Fails (the engine's error) when the table is missing, in use or its password is not known.
void VerifieAccesExclusif(const QString& dossier, const QString& table) {
    db::Table acces;
    acces.SetDatabaseName(dossier);
    acces.SetTableName(table);
    acces.SetExclusive(true);
    acces.Open();
    // Closed at once, so that the check does not itself hold the table during the operation that
    // follows.
    acces.Close();
}

// One table of each database file of the folder, in the order of the file names.
QStringList UneTableParFichier(const QString& rep) {
    db::Database& base = db::Session::instance().DatabaseFor(rep);
    // A password applies to a file, so one table is enough to reach it: if a file holds ten
    // tables, only the first one listed is kept. Canonical paths make both sides comparable
    // however the folder was spelled, and a *.db file that holds none of the listed tables is
    // skipped.
    QHash<QString, QString> tableDuFichier;
    for (const QString& table : base.TableNames()) {
        const QString fichier = QFileInfo(base.TableFile(table)).canonicalFilePath();
        if (!tableDuFichier.contains(fichier))
            tableDuFichier.insert(fichier, table);
    }
    QStringList tables;
    const QFileInfoList fichiers = QDir(rep).entryInfoList(
        {QStringLiteral("*.db")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fichier : fichiers) {
        const auto table = tableDuFichier.constFind(fichier.canonicalFilePath());
        if (table != tableDuFichier.constEnd())
            tables.append(*table);
    }
    return tables;
}

void SupprimeIndexPresent(db::Database& base, const QString& table, const QString& nomIndex) {
    try {
        base.DropIndex(table, nomIndex);
    } catch (const db::EDBEngineError& erreur) {
        // Only a missing index is tolerated; any other engine error, such as a refused access,
        // still reaches the caller.
        if (erreur.ErrorCode() != db::ErrorCode::IndexNotFound)
            throw;
    }
}

} // namespace

void OuvreSchema(const QString& repModele, const QString& prefixe, std::unique_ptr<db::Table>& t,
                 std::unique_ptr<db::Table>& c, std::unique_ptr<db::Table>& i) {
    // The dictionary is protected with this password, so the session needs it before the first
    // Open.
    db::Session::instance().AddPassword(MotPasseTables2());
    const auto ouvre = [&](const char* suffixe) {
        auto table = std::make_unique<db::Table>();
        table->SetDatabaseName(repModele);
        table->SetTableName(prefixe + QLatin1String(suffixe));
        table->Open();
        return table;
    };
    // If a later table fails to open, those already assigned stay open in the caller's pointers,
    // which free them.
    t = ouvre("t.db");
    c = ouvre("c.db");
    i = ouvre("i.db");
}

void FermeSchema(std::unique_ptr<db::Table>& t, std::unique_ptr<db::Table>& c,
                 std::unique_ptr<db::Table>& i) {
    for (std::unique_ptr<db::Table>* table : {&t, &c, &i})
        table->reset();
}

void CreeTable(const QString& repModele, const QString& prefixe, const QString& rep,
               const QString& nomTable) {
    Schema schema(repModele, prefixe);
    ConstruitTable(schema, rep, nomTable);
}

int CreeTables(const QString& repModele, const QString& prefixe, const QString& rep) {
    Schema schema(repModele, prefixe);
    // The names are gathered before anything is built: ConstruitTable looks each one up with this
    // same cursor, which would upset a loop still walking it.
    QStringList noms;
    schema.t->SetIndexName(QStringLiteral("I_NomTable"));
    for (schema.t->First(); !schema.t->Eof(); schema.t->Next())
        noms.append(schema.t->FieldByName(QStringLiteral("NomTable")).AsString());
    for (const QString& nom : noms)
        ConstruitTable(schema, rep, nom);
    return static_cast<int>(noms.size());
}

QList<db::IndexDef> IndexSchema(const QString& repModele, const QString& prefixe, const QString& nomTable) {
    Schema schema(repModele, prefixe);
    schema.t->SetIndexName(QStringLiteral("I_NomTable"));
    // Searches directly instead of through NumTable, which would throw for an unknown table where
    // an empty list is wanted.
    if (!schema.t->FindKey({NomDansSchema(nomTable)}))
        return {};
    return IndexDeTable(*schema.i, schema.t->FieldByName(QStringLiteral("NumTable")).AsInteger());
}

void ProtegeTable(const QString& table, const QString& motPasse) {
    const QFileInfo chemin(table);
    // The folder part of the path selects the database and the last part is the table name, not
    // necessarily the name of a file on disk.
    VerifieAccesExclusif(chemin.absolutePath(), chemin.fileName());
    db::Session::instance().DatabaseFor(chemin.absolutePath()).Protect(chemin.fileName(), motPasse);
}

void DeprotegeTable(const QString& table) {
    const QFileInfo chemin(table);
    VerifieAccesExclusif(chemin.absolutePath(), chemin.fileName());
    db::Session::instance().DatabaseFor(chemin.absolutePath()).Unprotect(chemin.fileName());
}

void ProtegeTables(const QString& rep, const QString& motPasse) {
    // The path joins the folder and a table name, the form ProtegeTable splits again; the file
    // itself is found by the database.
    for (const QString& table : UneTableParFichier(rep))
        ProtegeTable(QDir(rep).filePath(table), motPasse);
}

void DeprotegeTables(const QString& rep) {
    for (const QString& table : UneTableParFichier(rep))
        DeprotegeTable(QDir(rep).filePath(table));
}

void RecreeIndex(const QString& repModele, const QString& prefixe, const QString& nomTable,
                 const QString& cheminTable, const QString& nomIndex, bool /*conserverFichiers*/) {
    Schema schema(repModele, prefixe);
    // The dictionary is read in full before the table is touched, so an unknown table name throws
    // while its indexes are still in place.
    const int numTable = NumTable(*schema.t, NomDansSchema(nomTable), nomTable);
    const bool tous = nomIndex == QLatin1String("*");
    QList<db::IndexDef> aRecreer;
    for (const db::IndexDef& index : IndexDeTable(*schema.i, numTable))
        if (tous || index.name.compare(nomIndex, Qt::CaseInsensitive) == 0)
            aRecreer.append(index);

    const QFileInfo chemin(cheminTable);
    const QString table = db::BareTableName(chemin.fileName());
    // Checked before the first drop, so a table in use fails here with its indexes intact.
    VerifieAccesExclusif(chemin.absolutePath(), table);
    db::Database& base = db::Session::instance().DatabaseFor(chemin.absolutePath());
    if (tous) {
        // Walks the indexes the table really has, not those of the dictionary, so one that the
        // dictionary does not list goes too and is not put back.
        for (const db::IndexDef& index : base.IndexDefs(table))
            base.DropIndex(table, index.name);
    } else {
        SupprimeIndexPresent(base, table, nomIndex);
    }
    // aRecreer keeps the order of IndexDeTable, so the primary index is added before the secondary
    // ones.
    for (const db::IndexDef& index : aRecreer)
        base.AddIndex(table, index);
}
