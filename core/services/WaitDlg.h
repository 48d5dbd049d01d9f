#pragma once

#include <QString>

// The wait window of long work, shown by the user interface (Utilisateur.h). One at a time: nested
// callers share the outer window.

// Opens the wait window when none is open (hour-glass on); otherwise does nothing.
void OuvreWaitDlg(const QString& titre, const QString& message, int maximum);
void PositionWaitDlg(int position);
void MessageWaitDlg(const QString& message);
// Closes the open wait window (hour-glass off).
void FermeWaitDlg();
void PremierPlanWaitDlg();

// True between OuvreWaitDlg and FermeWaitDlg.
bool WaitDlgOuverte();
