/*
 * Builds the single planned operations module: opens its table and prepares the query for
 * automatic entry. Dtech only sorts that query's rows, so a future occurrence comes back too if
 * its Etat matches.
 */
#include "data/DmEcheanc.h"

#include "data/Codes.h"
#include "data/DataModule.h"

TdmEcheanc* dmEcheanc = nullptr;

TdmEcheanc::TdmEcheanc() {
    tEcheanc.Open();

    DefinitRequete(qEchSaiAuto, {
                                    "Select * from Echeanc",
                                    QStringLiteral("where Etat = '%1' and AutoSai = 'O'").arg(kEchDue),
                                    "order by Dtech",
                                });
}

void CreeDmEcheanc() {
    CreeModule(dmEcheanc);
}

void LibereDmEcheanc() {
    LibereModule(dmEcheanc);
}
