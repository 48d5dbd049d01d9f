/*
 * Moves the open dossier's record table to its first row before handing the module back.
 */
#include "DossierOuvert.h"

#include "dossier/DmDossier.h"

TdmDossier& DossierOuvertSurFiche(const QString& module, const QString& routine) {
    TdmDossier& dossier = DossierOuvert(module, routine);
    dossier.tDossier.First();
    return dossier;
}
