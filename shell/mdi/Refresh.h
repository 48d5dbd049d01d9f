#pragma once

#include "GenreFenetre.h"

class QWidget;

// Posts (never sends) the refresh message ui::WM_ACTUALISER to every child window of that kind in
// the main window's MDI area, in the area's creation order, except Emetteur (the child itself or its
// sub-window; nullptr: none). Each receiver reloads its data once the current handler has returned.
// Nothing without a main window.
void w_RafraichitFenetres(GenreFenetre Genre, QWidget* Emetteur);

// The refresh of the account managers, account registers, schedule, budgets and bank download
// window.
void w_RafraichitGestCpte(QWidget* Emetteur);
void w_RafraichitLivreCpte(QWidget* Emetteur);
void w_RafraichitEcheancier(QWidget* Emetteur);
void w_RafraichitBudget(QWidget* Emetteur);
void w_RafraichitTelematique(QWidget* Emetteur);
