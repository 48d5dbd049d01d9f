#pragma once

#include "data/TablesDossier.h"

// The data module of the parameter store.
class TdmParam {
public:
    TdmParam();

    TableParam tParam;
};

extern TdmParam* dmParam;
void CreeDmParam();
void LibereDmParam();
