/*
 * Fills the caller's registry with the maintenance commands, so that they are called through its
 * members. The import is wrapped in a lambda that turns its output argument into a return value.
 */
#include "EnregistreMaint.h"

#include "SavIntegrite.h"
#include "SavReconstruire.h"
#include "SavReindexer.h"
#include "SavSoldes.h"
#include "Voisins.h"
#include "import/ImportV3.h"

void EnregistreMaint(TFenetresVoisines& registre) {
    registre.ControleIntegrite = ControleIntegrite;
    registre.ReindexeDossier = ReindexeDossier;
    registre.RecalculeSoldes = RecalculeSoldes;
    registre.RepareFichiers = RepareFichiers;
    registre.ImporteDossierV3 = [](const QString& fichier) {
        QString dossier;
        w_ImporteDossierV3(fichier, dossier);
        return dossier;
    };
}
