#pragma once

#include <QString>

#include <functional>

// The upgrades of a dossier of an older table layout, one version to the next: "04.00" -> "04.50"
// -> "05.00" -> "06.00" -> "06.02". Each takes the dossier folder (the dossier database is already
// that folder, dmDossier exists with tDossier open, the session holds both table passwords and no
// component holds the tables it changes) and is one transaction that writes the new Ver last: a
// failure or a kill leaves the dossier at its old version, and the next opening runs the step again.
// A step run again on a dossier it had already changed adds no field twice and replaces no table
// that exists. A failure is an exception.
void w_MigreDossierV450(const QString& Rep);
void w_MigreDossierV500(const QString& Rep);
void w_MigreDossierV600(const QString& Rep);
void w_MigreDossierV602(const QString& Rep);

// The versions that an upgrade step starts from.
bool w_VersionAMigrer(const QString& Ver);

// The work over operations that the upgrades need. It belongs to the account library and the
// operation routines, which sit above the dossier module: the program gives it at start-up
// (w_RecalcSoldeCpte and w_ActualiseEcritures). Until it is given, a dossier of an older layout is
// refused at opening, unchanged.
struct RoutinesMigration {
    std::function<void(int Code)> RecalcSoldeCpte;
    std::function<void()> ActualiseEcritures;
};
void DefinitRoutinesMigration(RoutinesMigration Routines);
bool RoutinesMigrationDefinies();

// The 05.00 -> 06.00 step records in the dossier that every operation must be re-saved once the
// dossier is open (the new amounts of the 06.00 layout); the record stays until the re-save has
// completed, so that an interrupted opening resumes it.
bool w_ActualisationEnAttente();
// Re-saves every operation, which recomputes every account's balances, and clears the record, in
// one transaction; nothing when no re-save is recorded.
void w_TermineActualisation();
