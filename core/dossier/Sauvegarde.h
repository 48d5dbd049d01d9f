#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The backup of the open dossier into one archive ".vqs", with its control file "Dossier.svg".

inline const QString NomControleSauvegarde = QStringLiteral("Dossier.svg");
inline const QString ExtensionSauvegarde = QStringLiteral(".vqs");

// The options of one backup.
struct TOptionsSauvegarde {
    QString RepDest;            // destination folder, no trailing "/"
    QString NomFic;             // archive file name, no folder
    QString Libelle;            // label of the backup
    int Compression = 9;        // zip level, 0 to 9
    bool GarderMotPasse = true; // the archived dossier keeps its password
    bool SousRep = true;        // sub-folders are archived too
    QDateTime DateSvg;          // moment of the backup

    QString Archive() const { return RepDest + QLatin1Char('/') + NomFic; }
};

// What the running backup reports: the percentage done, and each file as it starts being packed
// (its path relative to the dossier folder). Either may throw to cancel the backup.
struct TSuiviSauvegarde {
    std::function<void(int)> Progression;
    std::function<void(const QString&)> Fichier;
};

// Whether Rep is Racine or lies below it, comparing the path components of both without regard to
// case ("/a/bc" is not below "/a/b"); symbolic links of the parts that exist are resolved first.
bool w_RepertoireDans(const QString& Rep, const QString& Racine);

// The proposed archive name of backup number No: "<Prenom>_<Nom>_<No on 4 digits>.vqs", with the
// characters that could change the path replaced by "_".
QString w_NomFicSauvegarde(const QString& Prenom, const QString& Nom, int No);

// Backs up the open dossier. Writes the control file into the dossier folder, then takes a
// consistent snapshot of every database file of the folder (one read transaction over all of
// them, SQLite's online backup) into a staging folder beside the archive, with a copy of the other
// files (sub-folders when SousRep; "*.lck" and database journals left out); the in-use flag is
// cleared in the snapshot, and the password too unless GarderMotPasse; the live dossier is not
// touched. The staging folder is then zipped: the archive is written under a temporary name, with
// the other entries of a former archive of that name kept, checked, synced and renamed over it.
// Only then are DtSvg and NbSvg of the dossier record updated. A staging folder that a killed
// backup left is deleted first. On failure or cancellation the
// former archive and the dossier record are as they were, and the error passes on.
void w_SauvegardeDossierOuvert(const TOptionsSauvegarde& Options, const TSuiviSauvegarde& Suivi = {});
