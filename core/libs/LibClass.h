#pragma once

#include <QString>

// The class library: finders over the class module (created first when needed), the class counter,
// and whether a class is in use. A successful finder leaves the found class as the current row of
// tClasse, back on its primary index; a failed one leaves the cursor where it was.

bool w_RechClasseCode(int Code);
// Exact label (index I_Lib, which ignores case).
bool w_RechClasseLib(const QString& Lib);
// The upper-cased abbreviation (index I_Abrev, which ignores case).
bool w_RechClasseAbrev(const QString& Abrev);
// By label, else by abbreviation.
bool w_RechClasseAbrevLib(const QString& Texte);
// The next class code (counter DER_CODE_CLASSE); a Force of 0 or more is taken as the code.
int w_NouvCodeClasse(int Force);
// 0 when the class does not exist, -2 when a split line uses it, else 1.
int w_ClasseUtilise(int Code);
