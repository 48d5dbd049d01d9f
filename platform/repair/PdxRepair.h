#pragma once

#include <QString>

#include <functional>

namespace repair {

// What the check found of one table.
enum class StatutTable {
    SansErreur = 0, // sound
    Endommagee = 1, // damaged
    Occupee = 2,    // cannot be verified: another connection holds its file
};

// What the repairer does with a table once checked; the check handler may change it.
enum class ActionTable {
    Aucune = 0,  // leave it
    Ignorer = 1, // pass it over (a table that cannot be verified)
    Reparer = 2, // rebuild it
};

enum class ResultatReparation {
    Reparee = 0,
    Echec = 1,
};

// The checker and repairer of the database files of a dossier folder.
//
// CheckRepairDB checks every table of every database file ("*.db") of RepDossier, files by name,
// tables by name. A file is checked with SQLite's integrity check while an exclusive lock keeps every
// other connection off it; when the lock cannot be taken, each of its tables is reported busy and
// nothing of the file is touched. When the file is faulty each table is checked on its own, so that
// the damaged ones are named.
//
// A table to rebuild (damaged, or sound with Force) is rebuilt into a fresh copy of its file, made
// in a scratch folder under RepTemporaire by ConstruitTables (every table of the dossier layout,
// empty): its readable rows are copied into the fresh table by the columns both have, rows that
// cannot be read or that the fresh table refuses are left behind. A table that the layout does not
// hold is re-created from its own definition. The other tables of the file are copied as they are.
// Damage that no table shows (the file's free pages) also has the file rebuilt, silently. The
// rebuilt file, once checked and synced, takes the original's name; the original is kept beside it
// as "<name>.avant-reparation" (or ".avant-reparation2", ...), never deleted.
//
// Events, for each table in turn: BeforeTableCheck, then OnCheckTable (the preset action: Reparer for
// a damaged table and for a sound one with Force, Ignorer for a busy one, else Aucune), then, when
// the action is Reparer, OnRepairTable. OnProgress gets 0 to 100 after each table.
//
// Throws db::EDBEngineError when a fresh file cannot be written or put in place (the original is
// then left as it was) and base::Exception when ConstruitTables is not set.
class TPdxRepair {
public:
    QString RepApplication; // the program folder
    QString RepTemporaire;  // where the scratch folder is made
    QString RepDossier;     // the folder whose files are checked

    // Builds every table of the dossier layout, empty, in the folder given.
    std::function<void(const QString& rep)> ConstruitTables;

    std::function<void(const QString& table)> BeforeTableCheck;
    std::function<void(const QString& table, StatutTable statut, ActionTable& action)> OnCheckTable;
    std::function<void(const QString& table, ResultatReparation resultat)> OnRepairTable;
    std::function<void(int pourcent)> OnProgress;

    void CheckRepairDB(bool Force);
};

// The name under which a file is kept beside its rebuilt copy: "<path>.avant-reparation", or
// ".avant-reparation2", ".avant-reparation3"... when taken.
QString NomFichierConserve(const QString& path);

} // namespace repair
