/*
 * Manages the single classes module, whose constructor opens its table at once.
 */
#include "data/DmClasse.h"

#include "data/DataModule.h"

TdmClasse* dmClasse = nullptr;

TdmClasse::TdmClasse() {
    tClasse.Open();
}

void CreeDmClasse() {
    CreeModule(dmClasse);
}

void LibereDmClasse() {
    LibereModule(dmClasse);
}
