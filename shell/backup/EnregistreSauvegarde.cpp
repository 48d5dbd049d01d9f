/*
 * Fills three registry entries with callbacks, so that a caller holding the registry can open
 * these windows without including their headers. PrefDossier returns true only after OK.
 */
#include "EnregistreSauvegarde.h"

#include "OptionsDossier.h"
#include "RestParam.h"
#include "SauvegardeDossier.h"
#include "Voisins.h"

void EnregistreSauvegarde(TFenetresVoisines& registre) {
    registre.SauvegardeDossier = [] { w_SauvegardeDossier(); };
    registre.RestaureDossier = [](const QString& fichier) { return w_RestaureDossier(fichier); };
    registre.PrefDossier = [](QWidget* proprietaire) {
        TfPrefDossier fenetre(proprietaire);
        return fenetre.exec() == QDialog::Accepted;
    };
}
