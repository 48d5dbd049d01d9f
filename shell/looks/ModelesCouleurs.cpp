/*
 * Keeps colour models as files in two folders, one beside the program and one belonging to the
 * user. Listing and reading look in both, writing goes to the user's folder, and deleting removes
 * the name from both. Names become file names, so Lit, Enregistre and Supprime check them first:
 * Lit answers false for a bad one, while the other two throw. The object holds just the two paths
 * and looks at the disk on each call, so a list obtained earlier can be out of date.
 */
#include "ModelesCouleurs.h"

#include "base/Errors.h"
#include "ini/IniFile.h"
#include "services/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kExtension = QStringLiteral(".mcb");

QStringList nomsDe(const QString& rep) {
    QStringList noms;
    const QFileInfoList fichiers =
        QDir(rep).entryInfoList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& fichier : fichiers) {
        // The extension is found whatever its case: "Bleu.MCB" gives "Bleu".
        const QString nom =
            fichier.fileName().left(fichier.fileName().indexOf(kExtension, 0, Qt::CaseInsensitive));
        if (NomModeleValide(nom))
            noms << nom;
    }
    return noms;
}

void exigeNomValide(const QString& Nom) {
    if (!NomModeleValide(Nom))
        throw base::Exception(QStringLiteral("Le nom de modèle '%1' n'est pas valide").arg(Nom));
}

} // namespace

bool NomModeleValide(const QString& Nom) {
    if (Nom.isEmpty() || Nom == QLatin1String(".") || Nom == QLatin1String(".."))
        return false;
    // The name is joined to a folder path, so a separator would lead to another folder:
    // "Bleu/Gris" is refused, "Bleu.2" is accepted.
    return std::none_of(Nom.cbegin(), Nom.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

TModelesCouleurs::TModelesCouleurs(QString RepProgramme, QString RepUtilisateur)
    : repProgramme_(std::move(RepProgramme)), repUtilisateur_(std::move(RepUtilisateur)) {}

TModelesCouleurs TModelesCouleurs::DuProgramme() {
    return TModelesCouleurs(QDir(RepApplication()).filePath(QStringLiteral("Colors")),
                            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                .filePath(QStringLiteral("Colors")));
}

QStringList TModelesCouleurs::Noms() const {
    QStringList noms = nomsDe(repProgramme_) + nomsDe(repUtilisateur_);
    // std::unique removes equal neighbours only, so the sort has to come first.
    std::sort(noms.begin(), noms.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    noms.erase(std::unique(noms.begin(), noms.end()), noms.end());
    return noms;
}

QString TModelesCouleurs::Fichier(const QString& Nom) const {
    const QString utilisateur = QDir(repUtilisateur_).filePath(Nom + kExtension);
    if (QFileInfo(utilisateur).isFile())
        return utilisateur;
    const QString programme = QDir(repProgramme_).filePath(Nom + kExtension);
    if (QFileInfo(programme).isFile())
        return programme;
    return utilisateur;
}

bool TModelesCouleurs::Lit(const QString& Nom, TProfilCouleur& Profil) const {
    if (!NomModeleValide(Nom))
        return false;
    return LitProfilCouleur(Fichier(Nom), QStringLiteral("Description"), Profil);
}

void TModelesCouleurs::Enregistre(const QString& Nom, const TProfilCouleur& Profil) const {
    exigeNomValide(Nom);
    if (!QDir().mkpath(repUtilisateur_))
        throw base::Exception(QStringLiteral("Impossible de créer le répertoire '%1'").arg(repUtilisateur_));
    const QString fichier = QDir(repUtilisateur_).filePath(Nom + kExtension);
    {
        // The heading is written and the IniFile destroyed at the end of this block, before
        // EcritProfilCouleur is given the same file.
        ini::IniFile ini(fichier);
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Lib"),
                        QStringLiteral("Modèle de couleurs"));
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Appli"), NomApplication());
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Type"), QStringLiteral("User"));
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("1.0"));
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Nom"), Nom);
        ini.UpdateFile();
    }
    TProfilCouleur modele = Profil;
    // Done on a copy, so that the caller's profile keeps its model name.
    modele.Modele.clear();
    EcritProfilCouleur(fichier, QStringLiteral("Description"), modele);
}

void TModelesCouleurs::Supprime(const QString& Nom) const {
    exigeNomValide(Nom);
    // Deleting the user's copy alone would let the program's model of the same name appear again
    // in Noms. A file that does not exist is skipped, so a valid but unknown name does nothing.
    for (const QString& rep : {repUtilisateur_, repProgramme_}) {
        const QString fichier = QDir(rep).filePath(Nom + kExtension);
        if (QFileInfo(fichier).isFile() && !QFile::remove(fichier))
            throw base::Exception(
                QStringLiteral("Le modèle de couleurs '%1' ne peut pas être supprimé").arg(Nom));
    }
}
