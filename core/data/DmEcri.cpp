/*
 * Opens the operation tables and the tables they refer to, then prepares fixed queries over Ecri
 * for callers to bind and open. Fixed codes are placed in the SQL text with arg, while values that
 * change from call to call stay named parameters. Ecri also holds templates, so the queries filter
 * on Genre, except qEcriToutes, which lists every row.
 */
#include "data/DmEcri.h"

#include "data/Codes.h"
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

    // A transfer is a pair of operations, so only its debit side is taken; otherwise it would come
    // back twice. The outer parentheses matter because "and" binds tighter than "or": without them
    // a debit transfer would match whatever its state or date.
    DefinitRequete(qEcriDiffEch,
                   {
                       "Select * from Ecri",
                       QStringLiteral("where Genre = '%1' and Etat = '%2' and dtDeb <= :DateJour")
                           .arg(kGenreOperation, kEtatDifferee),
                       QStringLiteral("and (Type = '%1' or (Type = '%2' and Sens = '%3'))")
                           .arg(kTypeNormal, kTypeVirement, kSensDebit),
                   });
    // A Null Dtpoint keeps only the operations not yet pointed. Rows of Genre 'F' are accepted
    // beside ordinary operations.
    DefinitRequete(qEcriRapprAuto,
                   {
                       "Select * from Ecri",
                       QStringLiteral("where Cpte = :Cpte and (Genre = '%1' or Genre = 'F') and Etat = '%2' ")
                           .arg(kGenreOperation, kEtatEffective),
                       "and Dtpoint is NULL;",
                   });
    // Newest first, so the first row is the latest operation of that type for the payee on the
    // account.
    DefinitRequete(
        qEcriOperTiers,
        {
            "Select Code, Dt from Ecri",
            QStringLiteral("where Cpte = :Cpte and Genre = '%1' and Tiers = :Tiers and Type = :Type")
                .arg(kGenreOperation),
            "order by Dt desc;",
        });
    // The same search restricted to the debit side, for transfers.
    DefinitRequete(
        qEcriVirTiers,
        {
            "Select Code, Dt from Ecri",
            QStringLiteral(
                "where Cpte = :Cpte and Genre = '%1' and Tiers = :Tiers and Type = :Type and Sens = '%2'")
                .arg(kGenreOperation, kSensDebit),
            "order by Dt desc;",
        });
    DefinitRequete(qEcriToutes, {"select code from ecri order by code"});
    // The limit day itself is excluded: with a limit of 1 March, an operation of 1 March is not
    // counted. When no row matches, the sum is Null, not 0.
    DefinitRequete(qCumReelCpteAvtDt,
                   {
                       "select ",
                       "  sum(mtdvd) cumulreel",
                       "from ",
                       "  ecri ",
                       QStringLiteral("where genre='%1' and etat='%2' and cpte=:cpte and dt<:dtlimite")
                           .arg(kGenreOperation, kEtatEffective),
                   });
    // The same sum over pointed operations only, those whose Dtpoint is set.
    DefinitRequete(
        qCumBqeCpteAvtDt,
        {
            "select ",
            "  sum(mtdvd) cumulbqe",
            "from ",
            "  ecri ",
            QStringLiteral(
                "where genre='%1' and etat='%2' and (dtpoint is not null) and cpte=:cpte and dt<:dtlimite")
                .arg(kGenreOperation, kEtatEffective),
        });
    // The same sum with deferred operations added: effective amounts 100 and -30 and a deferred
    // -20 give cumulreel 70 and cumuldiff 50.
    DefinitRequete(
        qCumDiffCpteAvtDt,
        {
            "select ",
            "  sum(mtdvd) cumuldiff",
            "from ",
            "  ecri ",
            QStringLiteral("where genre='%1' and (etat='%2' or etat='%3') and cpte=:cpte and dt<:dtlimite")
                .arg(kGenreOperation, kEtatEffective, kEtatDifferee),
        });
}

void CreeDmEcri() {
    CreeModule(dmEcri);
}

void LibereDmEcri() {
    LibereModule(dmEcri);
}
