#pragma once

#include <QString>

class QComboBox;

// Fills the combo (cleared first, text too) with the labels of the Codiv rows of that key.
void w_RemplitComboCodiv(QComboBox* Combo, const QString& Cle);
