#pragma once

#include "data/TablesDossier.h"
#include "db/Query.h"

// The data module of operations: the operation tables with their splits, currency sides and
// transfer pairs, the tables an operation refers to, and the fixed queries over operations.
class TdmEcri {
public:
    TdmEcri();

    TableEcri tEcri;
    TableEcridv tEcridv;
    TableVentil tVentil;
    TableVentiltmp tVentiltmp;
    TableVentildv tVentildv;
    TableViremnt tViremnt;
    TableCompte tCpte;
    TableEcheanc tEcheanc;
    TableModele tModele;

    db::Query qEcriDiffEch;      // :DateJour
    db::Query qEcriRapprAuto;    // :Cpte
    db::Query qEcriOperTiers;    // :Cpte, :Tiers, :Type
    db::Query qEcriVirTiers;     // :Cpte, :Tiers, :Type
    db::Query qEcriToutes;       //
    db::Query qCumReelCpteAvtDt; // :cpte, :dtlimite
    db::Query qCumBqeCpteAvtDt;  // :cpte, :dtlimite
    db::Query qCumDiffCpteAvtDt; // :cpte, :dtlimite
};

extern TdmEcri* dmEcri;
void CreeDmEcri();
void LibereDmEcri();
