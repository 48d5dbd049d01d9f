#pragma once

#include "data/TablesDossier.h"

// The data module of operation models.
class TdmModele {
public:
    TdmModele();

    TableModele tModele;
};

extern TdmModele* dmModele;
void CreeDmModele();
void LibereDmModele();
