#include "data/DmEcri.h"

#include "data/DataModule.h"

TdmEcri* dmEcri = nullptr;

TdmEcri::TdmEcri() {
    tEcri.Open();
    tEcridv.Open();
    tVentil.Open();
    tVentiltmp.Open();
    tVentildv.Open();
    tViremnt.Open();
    tCpte.Open();
    tEcheanc.Open();
    tModele.Open();

    DefinitRequete(qEcriDiffEch, {
                                     "Select * from Ecri",
                                     "where Genre = 'O' and  Etat = 'D' and dtDeb <= :DateJour",
                                     "and (Type = 'N' or (Type = 'V' and Sens = 'D'))",
                                 });
    DefinitRequete(qEcriRapprAuto, {
                                       "Select * from Ecri",
                                       "where Cpte = :Cpte and (Genre = 'O' or Genre = 'F') and Etat = 'E' ",
                                       "and Dtpoint is NULL;",
                                   });
    DefinitRequete(qEcriOperTiers,
                   {
                       "Select Code, Dt from Ecri",
                       "where Cpte = :Cpte and Genre = 'O' and Tiers = :Tiers and Type = :Type",
                       "order by Dt desc;",
                   });
    DefinitRequete(
        qEcriVirTiers,
        {
            "Select Code, Dt from Ecri",
            "where Cpte = :Cpte and Genre = 'O' and Tiers = :Tiers and Type = :Type and Sens = 'D'",
            "order by Dt desc;",
        });
    DefinitRequete(qEcriToutes, {"select code from ecri order by code"});
    DefinitRequete(qCumReelCpteAvtDt, {
                                          "select ",
                                          "  sum(mtdvd) cumulreel",
                                          "from ",
                                          "  ecri ",
                                          "where genre='O' and etat='E' and cpte=:cpte and dt<:dtlimite",
                                      });
    DefinitRequete(
        qCumBqeCpteAvtDt,
        {
            "select ",
            "  sum(mtdvd) cumulbqe",
            "from ",
            "  ecri ",
            "where genre='O' and etat='E' and (dtpoint is not null) and cpte=:cpte and dt<:dtlimite",
        });
    DefinitRequete(qCumDiffCpteAvtDt,
                   {
                       "select ",
                       "  sum(mtdvd) cumuldiff",
                       "from ",
                       "  ecri ",
                       "where genre='O' and (etat='E' or etat='D') and cpte=:cpte and dt<:dtlimite",
                   });
}

void CreeDmEcri() {
    CreeModule(dmEcri);
}

void LibereDmEcri() {
    LibereModule(dmEcri);
}
