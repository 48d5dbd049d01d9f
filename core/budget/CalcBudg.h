#pragma once

#include <QString>

#include <array>

// The budget computation over the lines of LibBudg.h. A category line holds its amounts in the
// direction of its side; a parent line ("C") the sum of its direct sub-lines of its side minus those
// of the other side; "Total Recettes" the level-1 category lines of side "R", "Total Dépenses" the
// other level-1 category lines; "Solde mensuel" their difference, "Solde cumulé" its running sum
// (its total is its December). Every routine is one transaction (a savepoint inside the caller's),
// rolled back whole on a failure.

// Twelve monthly amounts, January at index 0.
using TValMois = std::array<double, 12>;

// The recalculation modes.
enum ModeCalcBudget {
    kRecalcNonModifies = 0, // category lines not changed by hand
    kRecalcTout = 1,        // every category line
    kRecalcActualise = 2,   // every category line, with today's rates (the stored rates deleted)
    kRecalcTotaux = 3,      // parent lines only
};

// Marks with "C" the lines the next computation recomputes (the mode's category lines).
void w_PrepareCalcBudget(int Budget, int Mode);
// Computes the lines marked "C" from the entered register operations of the budget's period, each
// split converted into the budget's currency (a rate met once is stored and reused) and signed by
// the side of its category; a split on a parent category without a catch-all line adds that line.
// Then the rounding of the category lines, the parent lines, the totals and balances.
void w_CalcRubBudget(int Budget);
// The preparation and the computation as one unit of work. A budget whose amounts are entered by
// hand only gets its parent lines, totals and balances recomputed (no operation is read and no
// amount rounded).
void w_RecalcBudget(int Budget, int Mode);

void w_InitBudgetCalc(int Budget);                // amounts of the lines marked "C" set to 0
void w_CalcCumulLigBudget(int Budget, int Nrlig); // one parent line marked "C"
void w_CalcCumulsBudget(int Budget);              // every parent line marked "C", then the balances
void w_CalcSoldesBudget(int Budget);              // the two totals and the two balances
void w_FinBudgetCalc(int Budget);                 // marks "C" become "N"

// Carries a change of one line (already written) into its ancestors, the total of its top
// ancestor's side and the two balance lines. Mois 1..12: only that month of the ancestors changes;
// Mois <= 0: every month by DeltaMois.
void w_MajCumulsBudget(int Budget, int Nrlig, int Mois, const QString& Categ, double DeltaTot,
                       const TValMois& DeltaMois);
// Spreads one month (1..12) of a category or manual line over the year: the month keeps a twelfth
// and each other month gains a twelfth; the line is marked as changed by hand.
void w_RepartitLigBudget(int Budget, int Nrlig, int Mois);
