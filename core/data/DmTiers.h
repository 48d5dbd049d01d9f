#pragma once

#include "data/TablesDossier.h"

// The data module of payees.
class TdmTiers {
public:
    TdmTiers();

    TableTiers tTiers;
};

extern TdmTiers* dmTiers;
void CreeDmTiers();
void LibereDmTiers();
