#pragma once

#include "data/TablesDossier.h"

// The data module of payment methods.
class TdmPaiement {
public:
    TdmPaiement();

    TablePaiemnt tPaiement;
};

extern TdmPaiement* dmPaiement;
void CreeDmPaiement();
void LibereDmPaiement();
