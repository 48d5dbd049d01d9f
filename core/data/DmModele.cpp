/*
 * Manages the single operation models module, whose constructor opens its table at once.
 */
#include "data/DmModele.h"

#include "data/DataModule.h"

TdmModele* dmModele = nullptr;

TdmModele::TdmModele() {
    tModele.Open();
}

void CreeDmModele() {
    CreeModule(dmModele);
}

void LibereDmModele() {
    LibereModule(dmModele);
}
