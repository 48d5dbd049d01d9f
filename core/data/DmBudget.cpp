/*
 * Builds the single budgets module: its constructor opens the four tables, then prepares the
 * queries for callers to bind and run.
 */
#include "data/DmBudget.h"

#include "data/DataModule.h"

TdmBudget* dmBudget = nullptr;

TdmBudget::TdmBudget() {
    // tRub is a plain db::Table, so it must be given its database and table name before Open; the
    // other tables get theirs from their constructors.
    tRub.SetDatabaseName(dbnLedgora);
    tRub.SetTableName(QStringLiteral("Rubrique"));

    tBudget.Open();
    tBudetail.Open();
    tBudetdv.Open();
    tRub.Open();

    // Lines of the budget whose Modif is not 'S' survive this delete.
    DefinitRequete(qBudetailSuppr, {
                                       "Delete from Budetail where",
                                       "    Budget = :Budget and Modif = 'S'",
                                   });
    DefinitRequete(qCalcEcri, {
                                  "Select * from Ecri",
                                  "where Genre = :Genre and Dt >= :DtDeb and Dt <= :DtFin and Etat = :Etat",
                              });
    DefinitRequete(qBudetdvSuppr, {"Delete from Budetdv where Budget = :Budget"});
}

void CreeDmBudget() {
    CreeModule(dmBudget);
}

void LibereDmBudget() {
    LibereModule(dmBudget);
}
