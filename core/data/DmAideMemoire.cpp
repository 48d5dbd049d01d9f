/*
 * Builds the single reminder notes module: the constructor opens its table and prepares the query
 * of due notes, for which the caller supplies :dtjour.
 */
#include "data/DmAideMemoire.h"

#include "data/DataModule.h"

TdmAideMemoire* dmAideMemoire = nullptr;

TdmAideMemoire::TdmAideMemoire() {
    tAideMem.Open();

    DefinitRequete(qAideMemEch, {
                                    "select * from Aidemem ",
                                    "where dtech is not null and dtech <= :dtjour and etat = 'N'",
                                });
}

void CreeDmAideMemoire() {
    CreeModule(dmAideMemoire);
}

void LibereDmAideMemoire() {
    LibereModule(dmAideMemoire);
}
