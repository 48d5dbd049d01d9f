#pragma once

#include "db/Structure.h"

#include <QString>

namespace db {
class Table;
}

// Changes to the structure of a table of a dossier that keep its rows. Each change runs in one unit of
// work of its own, a savepoint inside the caller's transaction, so that a step of several changes is
// undone as one. Every routine but SupprimeChamp takes a table component that the caller has opened
// exclusively; it is refused, unchanged and still open, otherwise (EDBEngineError DataSetClosed or
// TableInUse). The component is closed for the change (the database refuses to restructure an open
// table).

// The description of one field. For ModifieChamp an empty name, the Unknown type or a size of 0
// leaves that property as it is.
struct TDescrChamp {
    QString Nom;
    db::FieldType Type = db::FieldType::Unknown;
    int Longueur = 0; // characters of a text field
};

// Appends the field after the last one (Null in every row); the table is open again afterwards,
// also when the change fails. A field of that name already there is the database's error.
void AjouteChamp(db::Table& Table, const TDescrChamp& Champ);
// AjouteChamp of a text of Taille characters, a short, a long integer or a number, only when the
// table has no field of that name (whatever its type or size); otherwise nothing.
void AjouteChampAlpha(db::Table& Table, const QString& Nom, int Taille);
void AjouteChampCourt(db::Table& Table, const QString& Nom);
void AjouteChampEntier(db::Table& Table, const QString& Nom);
void AjouteChampNombre(db::Table& Table, const QString& Nom);

// Changes, on the field Champ only, each property that the description gives; values are converted
// where the types allow. Nothing is written when nothing changes. The table is left closed.
void ModifieChamp(db::Table& Table, const QString& Champ, const TDescrChamp& Description);

// Makes the first NbChamps fields, in table order, the primary key (a key already made of them is
// kept). Rows whose keys would collide make it fail, and nothing changes. The table is open again
// afterwards. NbChamps below 1 is refused before anything else (InvalidValue), more than the table
// has too.
void ModifieClePrimaire(db::Table& Table, int NbChamps);

// Removes the field of the table of the database (an alias or a folder); a field that the table does
// not have is not an error. The other failures (no such table, table in use) pass to the caller.
void SupprimeChamp(const QString& Base, const QString& NomTable, const QString& NomChamp);
