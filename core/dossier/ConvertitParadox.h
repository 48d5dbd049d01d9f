#pragma once

#include <QString>

// Dossiers of the Windows version: a dossier folder whose tables are Paradox files (its Dossier.db is
// then not an SQLite database).

// True when the folder's dossier record is a Paradox table (neither SQLite nor damaged).
bool w_DossierParadox(const QString& Rep);

// The stored form of the dossier password (Motpasse of the dossier record) of a dossier of Paradox
// tables, read without changing anything; paradox::EParadox when the record cannot be read.
QString w_MotPasseDossierParadox(const QString& Rep);

// Converts the dossier of Paradox tables in the folder Rep (a trailing "/" is dropped). Every table
// (encrypted ones too) is read into an SQLite table of the fields it really has, in a new folder
// beside Rep, with the other files of the folder; the new dossier is then opened once, which upgrades
// its layout, and closed. Only then does the original folder move aside (to Rep + ".paradox", "~1",
// "~2"... added when taken) and the new folder take its name. The tables of a compressed dossier
// (in its Dossier.dcp) are read from a copy of its files unpacked beside Rep, removed afterwards; the
// original archive is never changed. On a failure the new folder is removed, the original is left as
// it was and the error passes on; a dossier is never open afterwards.
void w_ConvertitDossierParadox(const QString& Rep);

// Finishes a conversion that was interrupted after the original folder had moved aside: the converted
// folder takes its name. True when it did.
bool w_TermineConversionInterrompue(const QString& Rep);
