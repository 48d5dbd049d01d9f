#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

// The choosers that the operation dialogs open modally, owned by the window given (the main window
// when nullptr). Each returns nothing when the user closed it without choosing.

// A category picked from the tree; only an assignable category can be picked. CodeInitial: the
// category to preselect (0 or less: none).
struct TRubChoisie {
    int Code = 0;
    QString Lib;
};
std::optional<TRubChoisie> ChoisitRubrique(QWidget* Proprietaire, int CodeInitial);

// A class; Code 0 and an empty label when the user selected in an empty list.
struct TClasseChoisie {
    int Code = 0;
    QString Lib;
};
std::optional<TClasseChoisie> ChoisitClasse(QWidget* Proprietaire, int CodeInitial);

// A payee's label (empty when the user selected in an empty list); LibInitial preselects the payee
// of that label.
std::optional<QString> ChoisitTiers(QWidget* Proprietaire, const QString& LibInitial);

// The rate history of a currency against the local currency, positioned on the rate in force at the
// date; the user may add or delete dated rates there.
void AfficheHistoTxDvse(const QString& CodeDvse, const QDateTime& DateDvse);
