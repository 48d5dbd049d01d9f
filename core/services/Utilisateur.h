#pragma once

#include "MsgDlg.h"

#include <QString>
#include <QStringList>

// How the core reaches the user: the boxes of the box routines (MsgDlg.h), the internal-error report,
// the wait window of long work (WaitDlg.h) and the hour-glass (Outils.h). The core decides what to
// show and when; the user interface shows it. The shell installs its implementation over the
// windows at start-up; without one, as in a headless tool, a box is written to standard error and
// given its harmless answer (OK for a notice, No for a question, Cancel for a confirmation), and the
// report, the wait window and the hour-glass show nothing.
class TUtilisateur {
public:
    virtual ~TUtilisateur() = default;

    // Beeps, shows the box modally and returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MontreBoite(const DemandeBoite& demande) = 0;
    // Shows the report of an internal error (already written to standard error), then asks the main
    // window to close once the caller's abort has unwound.
    virtual void MontreErreurInterne(const QStringList& lignes) = 0;

    // The wait window: opened with its caption, message and progress maximum (the progress at 0),
    // then its progress, its message and its place in front; closed. Opening and closing are paired
    // by the core, which never opens a second one.
    virtual void OuvreAttente(const QString& titre, const QString& message, int maximum) = 0;
    virtual void PositionAttente(int position) = 0;
    virtual void MessageAttente(const QString& message) = 0;
    virtual void PremierPlanAttente() = 0;
    virtual void FermeAttente() = 0;

    // The wait cursor, shown while the core's hour-glass counter is above 0.
    virtual void MontreSablier(bool visible) = 0;
};

// The installed user interface; the headless one when none is installed.
TUtilisateur& Utilisateur();
// Installs the user interface (nullptr: back to the headless one), which must outlive its
// installation. Returns the previous one, nullptr for the headless one.
TUtilisateur* DefinitUtilisateur(TUtilisateur* utilisateur);
