#pragma once

#include "data/TablesDossier.h"

// The data module of accounts. tCpteBanque is a live view of the bank accounts (Type "B") on the
// same table as tCpte; every scroll of it that lands on an account moves tCpte to that account, so
// a lookup in the view also positions tCpte. tImpoper is opened only when the dossier
// has that table.
class TdmCompte {
public:
    TdmCompte();

    TableCompte tCpte;
    TableCompte tCpteBanque;
    TableEcri tEcri;
    TableImpoper tImpoper;
};

extern TdmCompte* dmCompte;
void CreeDmCompte();
void LibereDmCompte();
