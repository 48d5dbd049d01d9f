#pragma once

#include "ProfilCouleur.h"

#include <QString>
#include <QStringList>

// Whether a model name can name a file of its own: not empty, no path separator ("/" or "\"), no
// control character, not "." or "..".
bool NomModeleValide(const QString& Nom);

// The colour models: INI files "<name>.mcb" in the "Colors" folder of the program folder (shared,
// possibly read-only) and in the user's own "Colors" folder, where the models are written. A name in
// both folders is the user's model.
class TModelesCouleurs {
public:
    TModelesCouleurs(QString RepProgramme, QString RepUtilisateur);
    // The program folder's "Colors" and "Colors" in the user's data folder.
    static TModelesCouleurs DuProgramme();

    // The names of both folders, sorted, each once.
    QStringList Noms() const;
    // The file of the model: the user's when it exists, else the program folder's when it exists,
    // else the one the user would write.
    QString Fichier(const QString& Nom) const;
    // The section "Description" of the model; false when the name is not valid or the model cannot be
    // read.
    bool Lit(const QString& Nom, TProfilCouleur& Profil) const;
    // Writes the model in the user's folder (made when missing), its keys replaced when it exists,
    // with Modele empty. Throws base::Exception for a name that is not valid or a file that cannot be
    // written.
    void Enregistre(const QString& Nom, const TProfilCouleur& Profil) const;
    // Deletes the model's file. Throws base::Exception when it exists but cannot be deleted.
    void Supprime(const QString& Nom) const;

private:
    QString repProgramme_;
    QString repUtilisateur_;
};
