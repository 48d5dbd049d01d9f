/*
 * Makes the budget window and the budget reports known to the rest of the program. A single call
 * gives the window registry a factory for the window and a table from action names to its methods.
 * The same call then registers the report modules and sets the callback through which budget code
 * asks for a refresh.
 */
#include "EnregistreBudget.h"

#include "Budget.h"
#include "DmEtatBudget.h"
#include "Refresh.h"
#include "Voisins.h"
#include "budget/LibBudg.h"

void EnregistreBudget(TFenetresVoisines& registre) {
    // Pairs hold pointers to member functions, so the table can be given before a window exists.
    registre.EnregistreFenetre<TfBudget>(GenreFenetre::Budget,
                                         [](QMdiArea* zone) { return new TfBudget(zone); },
                                         {{"aBudgetNouveau", &TfBudget::NouveauBudget},
                                          {"aBudgetProprietes", &TfBudget::ProprietesBudget},
                                          {"aBudgetSupprimer", &TfBudget::SupprimeBudget},
                                          {"aBudgetCouper", &TfBudget::CoupeMontant},
                                          {"aBudgetCopier", &TfBudget::CopieMontant},
                                          {"aBudgetColler", &TfBudget::ColleMontant},
                                          {"aBudgetRepartir", &TfBudget::RepartitMontant},
                                          {"aBudgetSupprimerLig", &TfBudget::SupprimeLigne},
                                          {"aBudgetRenommerLig", &TfBudget::RenommeLigne},
                                          {"aBudgetRecalculer", &TfBudget::RecalculeBudget},
                                          {"aBudgetDetailRub", &TfBudget::DetailRubrique},
                                          {"aBudgetToutDev", &TfBudget::DerouleTout},
                                          {"aBudgetToutReduire", &TfBudget::EnrouleTout}});
    EnregistreModulesBudget();
    // The lambda captures nothing, so it depends on no window being open.
    DefinitAvisBudget([] { w_RafraichitBudget(nullptr); });
}
