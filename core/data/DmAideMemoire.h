#pragma once

#include "data/TablesDossier.h"
#include "db/Query.h"

// The data module of reminder notes.
class TdmAideMemoire {
public:
    TdmAideMemoire();

    TableAidemem tAideMem;

    db::Query qAideMemEch; // :dtjour: the pending notes due on or before that day
};

extern TdmAideMemoire* dmAideMemoire;
void CreeDmAideMemoire();
void LibereDmAideMemoire();
