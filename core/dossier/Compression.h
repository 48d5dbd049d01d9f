#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A dossier kept compressed between two sessions: its files packed into one archive of the folder.

// The archive of a compressed dossier.
inline const QString NomArchiveDossier = QStringLiteral("Dossier.dcp");

// Packs the files of the folder Rep (sub-folders left alone) into Rep + "/" + NomZip at the level
// Niveau (0 to 9) and deletes them, except those the exclusion list "Ledgora.xcp" of the program
// folder names, the dossier record Dossier.db with its journal, and the archive. The databases of
// the folder are flushed first (refused while a transaction is open). A wait window shows the
// progress unless Silencieux. The archive is written under a temporary name, checked, renamed into
// place, and only then are the files deleted; on any failure the folder is left as it was, every
// file loose and no new archive, and the error passes on (base::Exception or db::EDBEngineError).
// The files the folder's open database held are deleted under it: once the state is recorded in
// the dossier record, the caller closes that database.
void w_CompresseDossier(const QString& Rep, const QString& NomZip, short Niveau, bool Silencieux);

// Unpacks Rep + "/Dossier.dcp" into Rep, replacing files of the same name, then deletes the archive.
// An entry with a path, or named like a file the compression never packs, is refused. The entries
// are extracted into a temporary folder inside Rep and checked, then moved into place; on any
// failure the moved files are taken back, the replaced ones restored, and the archive kept, and the
// error passes on (base::Exception).
void w_DecompresseDossier(const QString& Rep);

// The names or masks of "Ledgora.xcp" (one per line, blank lines ignored; none when the file is
// missing) with the names always kept out of the archive.
QStringList w_ExclusionsCompression();

// A point where tests make compression or uncompression fail: called with a file's name as it starts
// being packed, after it is deleted, after it is extracted and after it is moved into place. An
// empty function removes it.
void DefinitCrochetCompression(std::function<void(const QString&)> crochet);
