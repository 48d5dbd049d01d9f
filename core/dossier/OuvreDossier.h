#pragma once

#include <QString>

// Makes the dossier folder Rep (a trailing "/" is dropped) the open dossier; a dossier of Paradox
// tables is converted first (ConvertitParadox.h). Closes the dossier
// that was open, points the aliases at the dossier and program folders, adds the table passwords,
// uncompresses a compressed dossier, loads the currencies and preferences, and marks the dossier in
// use (warning first when it already was). Silencieux: no wait window, and no usage statistics at
// close. A dossier of an older table layout is upgraded (MigreDossier.h); one of a layout that is
// neither current nor older is refused. On any failure everything opened so far is
// released, dmDossier is nullptr again and the error passes to the caller.
void w_OuvreDossier(const QString& Rep, bool Silencieux);

// Closes the open dossier: saves the preferences, clears the in-use flag, records the usage
// statistics unless opened quietly, then TdmDossier::Ferme. Nothing when no dossier is open. The
// module is released and dmDossier nullptr also when a step fails; the error then passes on.
void w_FermeDossier();

// Points the alias of the dossier database at Rep.
void w_AliasDossier(const QString& Rep);
// Points the alias of the program folder's database at RepApplication().
void w_AliasBin();
