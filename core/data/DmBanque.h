#pragma once

#include "data/TablesDossier.h"

// The data module of banks.
class TdmBanque {
public:
    TdmBanque();

    TableBanque tBanque;
};

extern TdmBanque* dmBanque;
void CreeDmBanque();
void LibereDmBanque();
