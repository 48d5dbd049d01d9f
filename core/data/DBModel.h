#pragma once

#include "base/Errors.h"
#include "db/Structure.h"

#include <QList>

#include <QString>

#include <memory>

namespace db {
class Table;
}

// Builds the tables of a dossier from the schema dictionary, rebuilds their indexes from it, and
// sets or removes table passwords.
//
// The dictionary is three tables of the folder RepModele whose names begin with Prefixe: the table
// list Prefixe + "t.db" (NomTable upper-cased with its extension, NumTable; secondary index
// I_NomTable), the field list Prefixe + "c.db" (NumTable, NumChamp, NomChamp, TypeChamp,
// TailleChamp, ChampRequis) and the index list Prefixe + "i.db" (NumTable, NomIndex, Champs,
// Primaire, Unique, Decrois, DiffMajMin; the empty NomIndex is the primary index). A flag takes
// effect only when it is exactly 1. The dictionary is protected with the second table password.
//
// Building a table in a folder creates it in that folder's database (the dossier record table in
// Dossier.db, the others in Tables.db) and replaces a table of that name.

// A table that the dictionary does not hold.
class ETblInconnue : public base::Exception {
public:
    using base::Exception::Exception;
};

// When not empty, every table that CreeTable and CreeTables build is protected with it (and the
// session is given it). Empty at start-up; nothing empties it once set.
extern QString MotPasseMaitre;

// Adds the second table password to the session, then opens the three dictionary tables.
void OuvreSchema(const QString& repModele, const QString& prefixe, std::unique_ptr<db::Table>& t,
                 std::unique_ptr<db::Table>& c, std::unique_ptr<db::Table>& i);
// Closes and frees each table that is set.
void FermeSchema(std::unique_ptr<db::Table>& t, std::unique_ptr<db::Table>& c, std::unique_ptr<db::Table>& i);

// Builds the table nomTable ("Impoper", "impoper.db": the same table) in the folder rep.
void CreeTable(const QString& repModele, const QString& prefixe, const QString& rep, const QString& nomTable);
// Builds every table of the dictionary in rep, in the order of I_NomTable; returns how many.
int CreeTables(const QString& repModele, const QString& prefixe, const QString& rep);

// The indexes that the dictionary gives the table nomTable, the primary index first; none for a table
// that it does not hold.
QList<db::IndexDef> IndexSchema(const QString& repModele, const QString& prefixe, const QString& nomTable);

// Table is the path of a table ("<folder>/ECRI.DB"); the password protects the file that holds it.
// Both open the table exclusively first, so they fail while the table is in use.
void ProtegeTable(const QString& table, const QString& motPasse);
void DeprotegeTable(const QString& table);
// The same for every database file (*.db) of the folder.
void ProtegeTables(const QString& rep, const QString& motPasse);
void DeprotegeTables(const QString& rep);

// Drops and re-creates, from the dictionary entry of nomTable, the index nomIndex of the table at
// cheminTable: "*" every index, "" the primary index, else the index of that name (matched without
// regard to case); the primary index comes first. An index the table lacks is not an error. There
// are no index files to keep, so conserverFichiers changes nothing.
void RecreeIndex(const QString& repModele, const QString& prefixe, const QString& nomTable,
                 const QString& cheminTable, const QString& nomIndex, bool conserverFichiers);
