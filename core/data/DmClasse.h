#pragma once

#include "data/TablesDossier.h"

// The data module of classes.
class TdmClasse {
public:
    TdmClasse();

    TableClasse tClasse;
};

extern TdmClasse* dmClasse;
void CreeDmClasse();
void LibereDmClasse();
