#include "data/DmEcheanc.h"

#include "data/DataModule.h"

TdmEcheanc* dmEcheanc = nullptr;

TdmEcheanc::TdmEcheanc() {
    tEcheanc.Open();

    DefinitRequete(qEchSaiAuto, {
                                    "Select * from Echeanc",
                                    "where Etat = 'E' and AutoSai = 'O'",
                                    "order by Dtech",
                                });
}

void CreeDmEcheanc() {
    CreeModule(dmEcheanc);
}

void LibereDmEcheanc() {
    LibereModule(dmEcheanc);
}
