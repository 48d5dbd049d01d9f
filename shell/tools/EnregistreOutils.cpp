/*
 * Fills the registry with functions that each create their dialog only when called, run it modally
 * and return whether it was accepted.
 */
#include "EnregistreOutils.h"

#include "Apropos.h"
#include "CalcEmprunt.h"
#include "Voisins.h"

namespace {

template <class Fenetre> TFenetresVoisines::Dialogue Outil() {
    return [](QWidget* proprietaire) {
        Fenetre fenetre(proprietaire);
        return fenetre.exec() == QDialog::Accepted;
    };
}

} // namespace

void EnregistreOutils(TFenetresVoisines& registre) {
    registre.CalcEmprunt = Outil<TfCalcEmprunt>();
    registre.Apropos = Outil<TfApropos>();
}
