/*
 * Fills the main window's registry with the functions that open the windows of this folder. A
 * modal list gets a function that builds the window, runs it and destroys it on closing. The
 * reminder notes window gets a factory for an MDI area, along with the menu actions it answers.
 */
#include "Listes.h"

#include "AideMemoire.h"
#include "ListeBqe.h"
#include "ListeClasse.h"
#include "ListeClasseur.h"
#include "ListeDvse.h"
#include "ListePaimnt.h"
#include "ListeRub.h"
#include "ListeTiers.h"
#include "Voisins.h"

namespace {

// A list window shown modally; the main window's follow-up runs however it was closed.
template <class Fenetre> TFenetresVoisines::Dialogue Liste() {
    return [](QWidget* proprietaire) {
        // The window is a local object, so each opening starts from a fresh one and none is left
        // when the function returns.
        Fenetre fenetre(proprietaire);
        fenetre.exec();
        return true;
    };
}

} // namespace

void EnregistreListes(TFenetresVoisines& Voisins) {
    Voisins.ListeRub = Liste<TfListeRub>();
    Voisins.ListeClasse = Liste<TfListeClasse>();
    Voisins.ListeTiers = Liste<TfListeTiers>();
    Voisins.ListeBqe = Liste<TfListeBqe>();
    Voisins.ListePaimnt = Liste<TfListePaimnt>();
    Voisins.ListeClasseur = Liste<TfListeClasseur>();
    Voisins.ListeDvse = Liste<TfListeDvse>();
    // This window is not run with exec(): the factory allocates it for the MDI area and hands back
    // the pointer.
    Voisins.EnregistreFenetre<TfAideMemoire>(GenreFenetre::AideMemoire,
                                             [](QMdiArea* zone) { return new TfAideMemoire(zone); },
                                             {{"aAideMemAjouter", &TfAideMemoire::MenuEditionAjouter},
                                              {"aAideMemSupprimer", &TfAideMemoire::MenuEditionSupprimer},
                                              {"aAideMemTraiter", &TfAideMemoire::MenuEditionTraiter}});
}
