/*
 * Manages the single payment methods module, whose constructor opens its table at once.
 */
#include "data/DmPaiement.h"

#include "data/DataModule.h"

TdmPaiement* dmPaiement = nullptr;

TdmPaiement::TdmPaiement() {
    tPaiement.Open();
}

void CreeDmPaiement() {
    CreeModule(dmPaiement);
}

void LibereDmPaiement() {
    LibereModule(dmPaiement);
}
