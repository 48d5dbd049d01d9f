#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TVerrouDossier;

// The treatments, in the order of the window's choices.
enum class TTraitement { Reconstruction = 0, Reindexation = 1, TaillePage = 2 };

// The page size that the third treatment gives every file.
constexpr int kTaillePage = 4096;

// The dossier folders ("*.vqw") directly under the root, by name; none for an empty root or one that
// does not exist.
QStringList DossiersDe(const QString& racine);

// The database files ("*.db", without regard to case) of a dossier folder, by name.
QStringList FichiersDe(const QString& dossier);

// Throws base::Exception with the message to show when the dossier may not be treated: its in-use
// flag is set, another program holds one of its files, or the session's passwords do not open them.
void VerifieDossierLibre(const QString& dossier);

// The dossier's lock, held alone for the treatment, so that Ledgora cannot open the dossier
// meanwhile. Throws base::Exception with the message to show when another program has the dossier
// open or is opening it.
std::unique_ptr<TVerrouDossier> VerrouilleDossier(const QString& dossier);

// Rebuilds one database file by the treatment; throws db::EDBEngineError on a failure, the file then
// being left as it was.
void TraiteFichier(const QString& fichier, TTraitement traitement);
