#pragma once

#include "data/TablesDossier.h"

// The data module of binders of accounts.
class TdmClasseur {
public:
    TdmClasseur();

    TableClasseur tClasseur;
};

extern TdmClasseur* dmClasseur;
void CreeDmClasseur();
void LibereDmClasseur();
