#pragma once

#include <QString>

// The reminder-note library over the notes module (created first when needed).

// Exact label (index I_Lib, which ignores case); a found note is the current row of tAideMem, back
// on its primary index, and a failed search leaves the cursor where it was.
bool w_RechAideMemLib(const QString& Lib);
// The next note code (counter DER_CODE_AIDEMEMOIRE); a Force of 0 or more is taken as the code.
int w_NouvCodeAideMem(int Force);
// True when a pending note (Etat "N") has a due date that is not later than now.
bool w_AideMemEchus();
