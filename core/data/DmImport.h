#pragma once

#include "data/TablesDossier.h"
#include "db/Query.h"

// The data module of imported statement lines: two cursors on the staging table and the queries
// that match, reset, flag and purge its lines.
class TdmImport {
public:
    TdmImport();

    TableImpoper tImpoper;
    TableImpoper tImpoperRappr;

    db::Query qRappr;        // :genre, :cpte, :sens, :mtmin, :mtmax (exclusive), :dtdeb, :dtfin, :typimport
    db::Query qInitRappr;    // :typimport, :cpte
    db::Query qBasculeFlag;  // :flagdemande, :flagchargement
    db::Query qImpoperPurge; // :flag
};

extern TdmImport* dmImport;
void CreeDmImport();
void LibereDmImport();
