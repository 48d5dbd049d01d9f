#pragma once

#include <QList>

// One line of the category check list, in tree order (a parent before its children).
struct TLigneRub {
    int Profondeur = 0; // 0 at the top level
    int Code = 0;
    int CodeParent = 0; // 0 at the top level
};

// The ticks after the user ticked (Coche true) or unticked the line Index: unticking unticks the
// lines below it that are deeper; ticking ticks its ancestors (the nearest line above whose code is
// the parent code, then its own parent above it...) and the lines below it that are deeper.
QList<bool> CocheRubriques(const QList<TLigneRub>& Lignes, QList<bool> Coches, int Index, bool Coche);
