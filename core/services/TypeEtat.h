#pragma once

#include <QString>

// The label of a report kind: "S" "Etat standard", "F" "Etat favori", any other non-empty text
// "Etat utilisateur", the empty text the empty text.
void w_LibTypeEtat(const QString& Type, QString& Lib);
