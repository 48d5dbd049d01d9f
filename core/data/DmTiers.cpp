/*
 * Manages the single payees module, whose constructor opens its table at once.
 */
#include "data/DmTiers.h"

#include "data/DataModule.h"

TdmTiers* dmTiers = nullptr;

TdmTiers::TdmTiers() {
    tTiers.Open();
}

void CreeDmTiers() {
    CreeModule(dmTiers);
}

void LibereDmTiers() {
    LibereModule(dmTiers);
}
