/*
 * Builds the single accounts module, in which a filtered view of the bank accounts drives the main
 * account cursor.
 */
#include "data/DmCompte.h"

#include "data/Codes.h"
#include "data/DataModule.h"

TdmCompte* dmCompte = nullptr;

TdmCompte::TdmCompte() {
    tCpteBanque.SetFilter(QStringLiteral("Type = '%1'").arg(kCompteBanque));
    tCpteBanque.SetFiltered(true);
    tCpteBanque.AfterScroll = [this](db::DataSet& banque) {
        // Last() leaves Eof set on its record: follow whenever the view is on an account.
        if (banque.RecNo() > 0 && tCpte.Active())
            tCpte.Locate(QStringLiteral("Code"), {tCpteBanque.Code->Value()});
    };

    // Each Champ remembers the format and applies it when the table opens, so it can be set while
    // tCpte is still closed.
    const QString formatSolde = QStringLiteral("###,###,###,###,##0.00");
    for (Champ* solde :
         {&tCpte.Soldeinit, &tCpte.Soldemin, &tCpte.Soldemax, &tCpte.Soldereel, &tCpte.Soldebqe})
        solde->SetDisplayFormat(formatSolde);

    // tCpte opens before the view because the scroll handler does nothing while tCpte is inactive.
    tCpte.Open();
    tCpteBanque.Open();
    tEcri.Open();
    if (tImpoper.Exists())
        tImpoper.Open();
}

void CreeDmCompte() {
    CreeModule(dmCompte);
}

void LibereDmCompte() {
    LibereModule(dmCompte);
}
