/*
 * Releases the data modules one after another, each through its own release function, so that
 * closing a dossier takes a single call. The sequence starts with the operations module and ends
 * with the import module; a new data module has to be added here, or this call would not free it.
 */
#include "data/DataModules.h"

#include "data/DmAideMemoire.h"
#include "data/DmBanque.h"
#include "data/DmBudget.h"
#include "data/DmClasse.h"
#include "data/DmClasseur.h"
#include "data/DmCompte.h"
#include "data/DmEcheanc.h"
#include "data/DmEcri.h"
#include "data/DmImport.h"
#include "data/DmModele.h"
#include "data/DmPaiement.h"
#include "data/DmParam.h"
#include "data/DmRubrique.h"
#include "data/DmTiers.h"

void LibereDataModules() {
    LibereDmEcri();
    LibereDmCompte();
    LibereDmRubrique();
    LibereDmClasse();
    LibereDmClasseur();
    LibereDmTiers();
    LibereDmBanque();
    LibereDmPaiement();
    LibereDmParam();
    LibereDmEcheanc();
    LibereDmModele();
    LibereDmBudget();
    LibereDmAideMemoire();
    LibereDmImport();
}
