#pragma once

#include "data/TablesDossier.h"
#include "db/Query.h"

// The data module of planned operations.
class TdmEcheanc {
public:
    TdmEcheanc();

    TableEcheanc tEcheanc;

    db::Query qEchSaiAuto; // the due occurrences entered automatically, by due date
};

extern TdmEcheanc* dmEcheanc;
void CreeDmEcheanc();
void LibereDmEcheanc();
