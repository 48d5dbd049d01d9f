#pragma once

#include <QString>

// The bank library: finders over the bank module (created first when needed) and the bank counter.
// A successful finder leaves the found bank as the current row of tBanque, back on its primary
// index; a failed one leaves the cursor where it was.

// Exact name (index I_Nom, which ignores case).
bool w_RechBqeNom(const QString& Nom);
// The upper-cased abbreviation (index I_Abrev, which ignores case).
bool w_RechBqeAbrev(const QString& Abrev);
// By name, else by abbreviation.
bool w_RechBqeAbrevNom(const QString& Texte);
// The next bank code (counter DER_CODE_BQE); a Force of 0 or more is taken as the code.
int w_NouvCodeBqe(int Force);
