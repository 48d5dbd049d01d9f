#pragma once

#include "data/TablesDossier.h"
#include "db/Query.h"
#include "db/Table.h"

// The data module of budgets, with a cursor on the categories (no persistent fields).
class TdmBudget {
public:
    TdmBudget();

    TableBudget tBudget;
    TableBudetail tBudetail;
    TableBudetdv tBudetdv;
    db::Table tRub;

    db::Query qBudetailSuppr; // :Budget
    db::Query qCalcEcri;      // :Genre, :DtDeb, :DtFin, :Etat
    db::Query qBudetdvSuppr;  // :Budget
};

extern TdmBudget* dmBudget;
void CreeDmBudget();
void LibereDmBudget();
