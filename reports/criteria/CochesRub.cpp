/*
 * Spreads one tick or untick over a category tree flattened into parallel lists, up to the
 * ancestors and down to the subtree.
 */
#include "CochesRub.h"

QList<bool> CocheRubriques(const QList<TLigneRub>& Lignes, QList<bool> Coches, int Index, bool Coche) {
    // An outside index or lists of unequal length change nothing.
    if (Index < 0 || Index >= Lignes.size() || Coches.size() != Lignes.size())
        return Coches;
    Coches[Index] = Coche;
    if (Coche) {
        int parent = Lignes[Index].CodeParent;
        for (int i = Index - 1; i >= 0 && parent != 0; --i)
            if (Lignes[i].Code == parent) {
                Coches[i] = true;
                parent = Lignes[i].CodeParent;
            }
    }
    for (int i = Index + 1; i < Lignes.size() && Lignes[i].Profondeur > Lignes[Index].Profondeur; ++i)
        Coches[i] = Coche;
    return Coches;
}
