#pragma once

#include <QString>

// The payee library: finders over the payee module (created first when needed) and the payee
// counter. A successful finder leaves the found payee as the current row of tTiers, back on its
// primary index; a failed one leaves the cursor where it was.

bool w_RechTiersCode(int Code);
// Exact label (index I_Lib, which ignores case).
bool w_RechTiersLib(const QString& Lib);
// The upper-cased abbreviation (index I_Abrev, which ignores case).
bool w_RechTiersAbrev(const QString& Abrev);
// By label, else by abbreviation.
bool w_RechTiersAbrevLib(const QString& Texte);
// The next payee code (counter DER_CODE_TIERS); a Force of 0 or more is taken as the code.
int w_NouvCodeTiers(int Force);
