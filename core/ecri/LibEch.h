#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The schedule of planned operations: due dates, the occurrences that fall due, their automatic
// entry, finders and period labels. The routines need the open dossier (dmDossier with its
// preferences) and create the schedule module (dmEcheanc) when needed.

// The next Echeanc code (counter DER_CODE_ECHEANC).
int w_NouvCodeEcheanc();

// The due date that follows DtEch for that period code, and whether the schedule allows it. False,
// with Prochaine untouched, for a period code outside 1 to 9 or no occurrence left (Nbech 0 or less);
// false, with Prochaine set, when that date is after the end date Dtfin.
bool w_CalcProchaineEcheance(int Period, std::optional<int> Nbech, std::optional<QDate> Dtfin,
                             const QDate& DtEch, QDate& Prochaine);

// The last due date of an occurrence that is due today: today, plus the reminder days
// (ECHEANC_NBJOURS) when the reminder (ECHEANC_RAPPEL) is on.
QDate DateLimiteEcheance();

// Marks due ("E") every future occurrence ("F") whose due date is on or before DateLimiteEcheance(),
// in one unit of work.
void w_ActiveEcheances();

// Whether due occurrences exist; only those entered automatically when AutomatiquesSeules.
bool w_EcheancesEchues(bool AutomatiquesSeules);

// Enters, by due date, every occurrence that was due and marked for automatic entry when the call
// began; each entry is its own unit of work (operation, occurrence entered, next occurrence), the
// run one durable commit. A failure stops the run and reaches the caller; the entries made before
// it stay.
void w_SaisieAutoEcheances();

// Searches dmEcheanc->tEcheanc by label, or by abbreviation upper-cased; a successful search leaves
// the table on the row found; the table is on its primary index afterwards.
bool w_RechEcheancLib(const QString& Lib);
bool w_RechEcheancAbrev(const QString& Abrev);

// The label of a period code (program labels, key "PER"). A code without a label is reported as an
// internal error and Lib is left as it was; the caller goes on.
void w_LibPeriod(int Period, QString& Lib);
