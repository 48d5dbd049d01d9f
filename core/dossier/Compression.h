#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// An uncompression of Rep + "/Dossier.dcp" into Rep under way. The constructor unpacks: the
// entries are extracted into a temporary folder inside Rep and checked, then moved into place, the
// files they replace set aside; the archive stays until Valide(). An entry with a path, named like a
// file the compression never packs, or whose name differs from another's only by case, is refused.
// On any failure of the constructor the folder is left as it was and the error passes on
// (base::Exception).
class TDecompression {
public:
    explicit TDecompression(const QString& Rep);
    // The folder is left as it stands when neither Valide() nor Annule() was called.
    ~TDecompression();
    TDecompression(const TDecompression&) = delete;
    TDecompression& operator=(const TDecompression&) = delete;

    // Deletes the archive and the files set aside. When the archive cannot be deleted, the folder is
    // put back as it was before the uncompression and the error passes on.
    void Valide();
    // Puts the folder back as it was before the uncompression, the archive still there; throws
    // base::Exception when a file cannot be put back.
    void Annule();

private:
    struct Donnees;
    std::unique_ptr<Donnees> d;
};

// Unpacks Rep + "/Dossier.dcp" into Rep, replacing files of the same name, then deletes the archive
// (TDecompression, then Valide()).
void w_DecompresseDossier(const QString& Rep);

// Deletes what a killed compression or uncompression left in the folder Rep, by the exact names
// those give their temporary files: the zipper's temporary archive and the archive library's
// temporary files beside it, the uncompression folders, and the unzipper's temporary files.
// Nothing else, and never a database journal: SQLite resolves those itself. Only while the dossier
// lock is held alone. Throws base::Exception when one cannot be deleted.
void w_SupprimeTemporairesDossier(const QString& Rep);

// The lock file of a dossier folder; never packed.
inline const QString NomVerrouDossier = QStringLiteral("Dossier.lck");

// The advisory lock of a dossier folder: every program that has the dossier open holds it shared;
// the opening's clean-up and uncompression, the compression, the restore and the maintenance
// commands need it alone. Released when the object goes or the program ends.
class TVerrouDossier {
public:
    explicit TVerrouDossier(const QString& Rep);
    ~TVerrouDossier();
    TVerrouDossier(const TVerrouDossier&) = delete;
    TVerrouDossier& operator=(const TVerrouDossier&) = delete;

    // Takes the lock alone when no other program holds it (true), else shared (false). Throws
    // base::Exception when another program holds it alone: an opening, a closing or a maintenance
    // of the dossier is under way there.
    bool Prend();
    // Holds the lock alone when no other program holds it, without waiting; false otherwise (the
    // lock is then kept shared).
    bool Seul();
    // Shares the lock held alone again.
    void Partage();

private:
    struct Donnees;
    std::unique_ptr<Donnees> d;
};

// The names or masks of "Ledgora.xcp" (one per line, blank lines ignored; none when the file is
// missing) with the names always kept out of the archive.
QStringList w_ExclusionsCompression();

// A point where tests make compression or uncompression fail: called with a file's name as it starts
// being packed, after it is deleted, after it is extracted and after it is moved into place. An
// empty function removes it.
void DefinitCrochetCompression(std::function<void(const QString&)> crochet);
