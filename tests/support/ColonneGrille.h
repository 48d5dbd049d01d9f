#pragma once

#include "grid/KlevDBGrid.h"

#include <QStringList>

// The texts of one column of a grid, row by row, as the grid shows them.
inline QStringList TextesColonne(const TKlevDBGrid& grille, int colonne) {
    QStringList textes;
    for (int ligne = 0; ligne < grille.Model().rowCount(); ++ligne)
        textes << grille.Model().CellText(ligne, colonne);
    return textes;
}
