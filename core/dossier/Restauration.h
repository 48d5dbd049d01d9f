#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// The restore of a backup archive (Sauvegarde.h) as a dossier folder under the dossiers root.

// What the control file of a backup says, with the defaults of missing keys. Reads the UTF-8 and
// Windows-1252 files of this and older versions; "\" in a path is read as "/".
struct TControleSauvegarde {
    int IdSvg = 0;
    int NoSvg = 0;
    QString Dossier = QStringLiteral("?");
    QString Libelle = QStringLiteral("?");
    QString DateHeure;     // "Date" + " " + "Heure", as written
    QDateTime DateSvg;     // read from DateHeure; Maintenant when it cannot be
    QString NomRepertoire; // last component of "RepSrce": the folder the dossier was backed up from

    static TControleSauvegarde Lit(const QString& Fichier, const QString& RepDossiers,
                                   const QDateTime& Maintenant);
};

// The dossier record of a folder, read with the table password held meanwhile.
struct TFicheRestauree {
    int ID = 0;
    int NbSvg = 0;
    QString Nom;
    QString Prenom;
};
// The record of the dossier in Rep; none when Rep holds no "Dossier.db". Throws db::EDBEngineError
// when it cannot be read.
std::optional<TFicheRestauree> w_LitFicheDossier(const QString& Rep);

// Whether Nom may name a dossier folder under the root: not empty, none of \ / : * ? " < > and
// holding ".vqw" in any letter case. The French message of the first fault; empty when valid.
QString w_VerifieNomRestauration(const QString& Nom);

// A restore under way. The constructor checks every entry of the archive (a name with "..", an
// absolute path, a backslash, a link or a special file is refused before anything is written), then
// unpacks it into a folder of its own inside the dossiers root, named after the archive with
// ".~vqw" ("~1.~vqw", "~2.~vqw"... when taken), deletes the "*.lck" files there and reads the
// control file. On failure nothing is left and the error passes on (base::Exception).
class TRestauration {
public:
    TRestauration(const QString& FichierSvg, const QString& RepDossiers, const QDateTime& Maintenant);
    // Deletes the unpacked folder unless it was installed.
    ~TRestauration();
    TRestauration(const TRestauration&) = delete;
    TRestauration& operator=(const TRestauration&) = delete;

    const QString& RepTemp() const;
    const TControleSauvegarde& Controle() const;

    // Installs the unpacked dossier as RepDossiers + "/" + Nom (a name w_VerifieNomRestauration
    // accepts): a folder already there is renamed aside, the unpacked one moved in, DtSvg and NbSvg
    // of its record set to the backup's, and only then is the old one deleted; on any failure the
    // old folder is put back and the error passes on. Refused while a program has the dossier of
    // that folder open. Returns the dossier folder.
    QString Installe(const QString& Nom);

private:
    struct Donnees;
    std::unique_ptr<Donnees> d;
};
