#pragma once

#include "data/TablesDossier.h"

// The data module of categories: tRubParent is a second cursor on the same table, in the order of
// the parent category (index I_RubParent).
class TdmRubrique {
public:
    TdmRubrique();

    TableRubrique tRub;
    TableRubrique tRubParent;
};

extern TdmRubrique* dmRubrique;
void CreeDmRubrique();
void LibereDmRubrique();
