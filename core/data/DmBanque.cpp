/*
 * Manages the single banks module, whose constructor opens its table at once.
 */
#include "data/DmBanque.h"

#include "data/DataModule.h"

TdmBanque* dmBanque = nullptr;

TdmBanque::TdmBanque() {
    tBanque.Open();
}

void CreeDmBanque() {
    CreeModule(dmBanque);
}

void LibereDmBanque() {
    LibereModule(dmBanque);
}
