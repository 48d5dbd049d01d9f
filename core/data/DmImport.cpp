/*
 * Builds the single import module: opens two cursors on Impoper and prepares the queries that
 * match its lines with operations.
 */
#include "data/DmImport.h"

#include "data/DataModule.h"

TdmImport* dmImport = nullptr;

TdmImport::TdmImport() {
    tImpoper.Open();
    tImpoperRappr.Open();

    // Amount bounds are exclusive, date bounds inclusive: 49.99 and 50.01 find 50.00, while 50 and
    // 50 find nothing. The subquery drops operations already linked to a line of the same import
    // type and account.
    DefinitRequete(
        qRappr,
        {
            "select * from ecri ",
            "where ",
            "   genre = :genre and",
            "   cpte = :cpte and",
            "   sens = :sens and",
            "   mt > :mtmin and mt < :mtmax and",
            "   dt >= :dtdeb and dt <= :dtfin and",
            "   not (code in (select ecri from Impoper where typimport = :typimport and cpte = :cpte))",
            "order by code",
        });
    // Unlinked lines get 0 rather than Null: in SQL, a Null among the subquery's values would keep
    // qRappr from returning any operation.
    DefinitRequete(qInitRappr, {
                                   "update ",
                                   "  impoper",
                                   "set ",
                                   "  ecri = 0",
                                   "where ",
                                   "  typimport = :typimport and cpte = :cpte",
                               });
    DefinitRequete(qBasculeFlag, {"update Impoper set flag = :flagdemande where flag = :flagchargement"});
    DefinitRequete(qImpoperPurge, {"delete from Impoper where flag = :flag"});
}

void CreeDmImport() {
    CreeModule(dmImport);
}

void LibereDmImport() {
    LibereModule(dmImport);
}
