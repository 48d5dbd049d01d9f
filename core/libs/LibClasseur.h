#pragma once

#include <QString>

// The binder library: finders over the binder module (created first when needed), the binder
// counter, and whether a binder is in use. A successful finder leaves the found binder as the
// current row of tClasseur, back on its primary index; a failed one leaves the cursor where it was.

bool w_RechClasseurCode(int Code);
// Exact label (index I_Lib, which ignores case).
bool w_RechClasseurLib(const QString& Lib);
// The upper-cased abbreviation (index I_Abrev, which ignores case).
bool w_RechClasseurAbrev(const QString& Abrev);
// By label, else by abbreviation.
bool w_RechClasseurAbrevLib(const QString& Texte);
// The next binder code (counter DER_CODE_CLASSEUR); a Force of 0 or more is taken as the code.
int w_NouvCodeClasseur(int Force);
// 0 when the binder does not exist, -2 when an account is filed in it, else 1.
int w_ClasseurUtilise(int Code);
