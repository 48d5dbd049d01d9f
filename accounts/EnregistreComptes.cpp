/*
 * Connects the account manager and the account ledger windows to the registry passed in by the
 * caller. Each window gets a table that pairs action names with member functions, and the account
 * manager also gets a factory that creates it and stores it in fGestCpte. The remaining entries
 * are callbacks that open a ledger or query the account manager, most of them through a plain
 * TfAncMDI pointer.
 */
#include "EnregistreComptes.h"

#include "GestCpte.h"
#include "LivreCpte.h"
#include "MainWindow.h"
#include "Voisins.h"

#include <QAction>

namespace {

// The cast is made on a reference, so a window that is not a TfGestCpte raises std::bad_cast
// instead of yielding a null pointer. The callbacks below use the result without testing it;
// fenetre itself must not be null.
TfGestCpte* GestCpte(TfAncMDI* fenetre) {
    return &dynamic_cast<TfGestCpte&>(*fenetre);
}

} // namespace

void EnregistreComptes(TFenetresVoisines& registre) {
    registre.EnregistreFenetre<TfGestCpte>(
        GenreFenetre::GestCpte,
        [](QMdiArea* zone) {
            fGestCpte = new TfGestCpte(zone);
            // Closing goes through the main window's action; with no main window the call does
            // nothing.
            fGestCpte->FermeDossier = [] {
                if (fMain)
                    fMain->Action(QStringLiteral("aDossierFermer"))->trigger();
            };
            return fGestCpte;
        },
        {{"aGestCpteOuvrir", &TfGestCpte::MenuEditionOuvrir},
         {"aGestcpteNouveau", &TfGestCpte::MenuEditionNouveau},
         {"aGestCpteProprietes", &TfGestCpte::MenuEditionProprietes},
         {"aGestCpteSupprimer", &TfGestCpte::MenuEditionSupprimer},
         {"aGestCpteNouvOper", &TfGestCpte::MenuEditionNouvOper},
         {"aGestCpteVirement", &TfGestCpte::MenuEditionVirement},
         {"aGestCptePointageAuto", &TfGestCpte::MenuEditionPointageAuto},
         {"aGestCpteVerrouiller", &TfGestCpte::MenuEditionVerrouiller},
         {"aGestCpteCpteDefaut", &TfGestCpte::MenuEditionCpteDefaut}});
    // The empty braces give this window no factory; OuvreLivreCpte is registered separately below.
    registre.EnregistreFenetre<TfLivreCpte>(
        GenreFenetre::LivreCpte, {},
        {{"aLivreCpteOper", &TfLivreCpte::MenuEditionOper},
         {"aLivreCpteVirement", &TfLivreCpte::MenuEditionVirement},
         {"aLivreCpteChargerModele", &TfLivreCpte::MenuEditionChargerModele},
         {"aLivreCpteProprietes", &TfLivreCpte::MenuEditionProprietes},
         {"aLivreCpteVentiler", &TfLivreCpte::MenuEditionVentiler},
         {"aLivreCpteSupprimer", &TfLivreCpte::MenuEditionSupprimer},
         {"aLivreCpteCopier", &TfLivreCpte::MenuEditionCopier},
         {"aLivreCpteRapprocher", &TfLivreCpte::MenuEditionRapprocher},
         {"aLivreCpteAnnuler", &TfLivreCpte::MenuEditionAnnuler},
         {"aLivreCptePlanifier", &TfLivreCpte::MenuEditionPlanifier},
         {"aLivreCpteEnregistrer", &TfLivreCpte::MenuEditionEnregistrer},
         {"aLivreCpteSoldesProgr", &TfLivreCpte::MenuEditionSoldesProgr},
         {"aLivreCpteRechercher", &TfLivreCpte::MenuEditionRechercher},
         {"aLivreCpteFiltrer", &TfLivreCpte::MenuEditionFiltrer},
         {"aLivreCpteProprietesCpte", &TfLivreCpte::MenuEditionProprietesCpte}});
    registre.OuvreLivreCpte = OuvreLivreCpte;
    registre.ChargeClasseurs = [](TfAncMDI* gestionnaire) { GestCpte(gestionnaire)->ChargeClasseurs(); };
    registre.NbComptes = [](TfAncMDI* gestionnaire) { return GestCpte(gestionnaire)->tCpte.RecordCount(); };
    registre.CodeCpteCourant = [](TfAncMDI* gestionnaire) {
        TfGestCpte* comptes = GestCpte(gestionnaire);
        // An empty account table has no current row to read, hence 0.
        return comptes->tCpte.IsEmpty() ? 0 : comptes->tCpteCode->AsInteger();
    };
}
