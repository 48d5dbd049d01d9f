#include "libs/LibCpte.h"

#include "data/DmCompte.h"

bool w_RechCpteCode(int Code) {
    CreeDmCompte();
    dmCompte->tCpte.SetIndexName(QString());
    return dmCompte->tCpte.FindKey({Code});
}
