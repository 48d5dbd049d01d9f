/*
 * Manages the single parameter module, whose constructor opens its table at once.
 */
#include "data/DmParam.h"

#include "data/DataModule.h"

TdmParam* dmParam = nullptr;

TdmParam::TdmParam() {
    tParam.Open();
}

void CreeDmParam() {
    CreeModule(dmParam);
}

void LibereDmParam() {
    LibereModule(dmParam);
}
