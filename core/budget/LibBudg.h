#pragma once

#include <QString>

#include <functional>

// The budget line library over the budget module (created first when needed). A budget's lines are
// numbered 1 to Derlig without gaps; the parent of a line is the nearest line above it with a
// smaller level, its sub-lines the lines that follow it with a greater level, up to the first line
// whose level is not greater. Each structural change is one transaction (a savepoint inside the
// caller's), rolled back whole on a failure; a budget or line that does not exist is an internal
// error (module "DmBudg") that abandons the operation.

// Line types.
inline const QString kLigEnteteRecettes = QStringLiteral("1");
inline const QString kLigRubrique = QStringLiteral("R"); // a leaf category or a catch-all line
inline const QString kLigCumul = QStringLiteral("C");    // a parent category: the sum of its sub-lines
inline const QString kLigTotalRecettes = QStringLiteral("2");
inline const QString kLigVide = QStringLiteral("V");
inline const QString kLigEnteteDepenses = QStringLiteral("3");
inline const QString kLigTotalDepenses = QStringLiteral("4");
inline const QString kLigSoldeMensuel = QStringLiteral("S");
inline const QString kLigSoldeCumule = QStringLiteral("T");
inline const QString kLigManuelle = QStringLiteral("M");
// Display states.
inline const QString kLigDeroulee = QStringLiteral("D"); // shown (a parent line: expanded)
inline const QString kLigEnroulee = QStringLiteral("E"); // a parent line shown collapsed
inline const QString kLigCachee = QStringLiteral(" ");   // hidden under a collapsed ancestor
// Computation marks.
inline const QString kModifACalculer = QStringLiteral("C");
inline const QString kModifCalcule = QStringLiteral("N");
inline const QString kModifManuel = QStringLiteral("M");
// Sides.
inline const QString kCategRecette = QStringLiteral("R");
inline const QString kCategDepense = QStringLiteral("D");
// Automatic computation.
inline const QString kBudgetAuto = QStringLiteral("O");
inline const QString kBudgetManuel = QStringLiteral("N");

// The label of the catch-all line of a parent-category line.
QString LibLigneAutre(const QString& LibParent);

// The next budget code (counter DER_CODE_BUDGET), taken at once.
int w_NouvCodeBudget();
// Finders: a success leaves dmBudget->tBudget on the budget found, on its primary index.
bool w_RechBudgetCode(int Code);
bool w_RechBudgetLib(const QString& Lib);        // the label as given
bool w_RechBudgetAbrev(const QString& Abrev);    // the upper-cased abbreviation
bool w_RechBudgetAbrevLib(const QString& Texte); // label, else abbreviation
// dmBudget->tBudetail, unfiltered on its primary index, on the line.
void w_PosBudgetLig(int Budget, int Nrlig);

// Appends a line (Apres <= 0) or inserts it after line Apres (the following lines move down by
// one); the label is indented by (Niv - 1) x 6 blanks; the amounts are 0 except on the headers and
// empty lines, which keep them empty. Returns the new line's number.
int w_AjouteLigBudget(int Budget, const QString& Lib, const QString& Type, int Niv, const QString& Etat,
                      int Rubrique, const QString& Categ, const QString& Modif, int Apres);
// The standard lines of a budget that has none: the headers, the category lines of each side in
// tree order (siblings by label), the totals, the empty lines and the balances. Category lines are
// marked "C" (to compute) when Auto, else "N".
void w_CreeLignesBudget(int Budget, bool Auto);
// Deletes a category, parent or manual line with its sub-lines and closes the gap. Refuses (false,
// nothing changed) the fixed lines and the catch-all line of a parent category; for a line under a
// parent, the parent's category is then current in dmRubrique->tRub.
bool w_SupprimeLigBudget(int Budget, int Nrlig);
// Deletes the budget with its lines and rates.
void w_SupprimeBudget(int Budget);
// Collapses an expanded parent line (every sub-line hidden) or expands a collapsed one (its direct
// sub-lines shown, nested parent lines collapsed); other lines are left as they are.
void w_AffDetailRubBudget(int Budget, int Nrlig);
void w_DerouleToutBudget(int Budget);
void w_EnrouleToutBudget(int Budget);

// The budget windows' refresh notice, posted after each change of a budget's lines. The windows
// install it (without one nothing is posted); returns the previous one.
using AvisBudget = std::function<void()>;
AvisBudget DefinitAvisBudget(AvisBudget avis);
void w_AvisBudget();
