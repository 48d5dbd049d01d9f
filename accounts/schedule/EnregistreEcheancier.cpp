/*
 * Plugs the schedule feature into the registry it is given. That takes a factory that builds the
 * window in an MDI zone, a table tying action names to the window's menu methods, and a plain
 * function for the entry of due operations. No window is opened here.
 */
#include "EnregistreEcheancier.h"

#include "AvisEch.h"
#include "Echeancier.h"
#include "SaisieEch.h"
#include "Voisins.h"

void EnregistreEcheancier(TFenetresVoisines& registre) {
    registre.EnregistreFenetre<TfEcheancier>(
        GenreFenetre::Echeancier, [](QMdiArea* zone) { return new TfEcheancier(zone); },
        {{"aEcheancierOper", &TfEcheancier::MenuEditionOper},
         {"aEcheancierVirement", &TfEcheancier::MenuEditionVirement},
         {"aEcheancierChargerModele", &TfEcheancier::MenuEditionChargerModele},
         {"aEcheancierProprietes", &TfEcheancier::MenuEditionProprietes},
         {"aEcheancierVentiler", &TfEcheancier::MenuEditionVentiler},
         {"aEcheancierCopier", &TfEcheancier::MenuEditionCopier},
         {"aEcheancierSupprimer", &TfEcheancier::MenuEditionSupprimer},
         {"aEcheancierSupprimerEchSaisies", &TfEcheancier::MenuEditionSupprimerEchSaisies},
         {"aEcheancierAEcheance", &TfEcheancier::MenuEditionAEcheance},
         {"aEcheancierReplanifier", &TfEcheancier::MenuEditionReplanifier},
         {"aEcheancierSaisir", &TfEcheancier::MenuEditionSaisir},
         {"aEcheancierRechercher", &TfEcheancier::MenuEditionRechercher}});
    // Stored as a plain function, not as a window kind, because the entry is a modal dialog run by
    // exec().
    registre.SaisirEcheances = SaisirEcheances;
    EnregistreAvisEch(registre);
}
