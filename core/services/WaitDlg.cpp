/*
 * Guards the single wait window with one flag, which is no depth count: a second opening changes
 * nothing, and the first close ends both window and hour-glass.
 */
#include "WaitDlg.h"

#include "Outils.h"
#include "Utilisateur.h"

namespace {

bool ouverte = false;

} // namespace

void OuvreWaitDlg(const QString& titre, const QString& message, int maximum) {
    if (ouverte)
        return;
    // Set before the calls below, so an opening made from within them returns at once.
    ouverte = true;
    Sablier(true);
    Utilisateur().OuvreAttente(titre, message, maximum);
}

void PositionWaitDlg(int position) {
    if (ouverte)
        Utilisateur().PositionAttente(position);
}

void MessageWaitDlg(const QString& message) {
    if (ouverte)
        Utilisateur().MessageAttente(message);
}

void FermeWaitDlg() {
    if (!ouverte)
        return;
    ouverte = false;
    Utilisateur().FermeAttente();
    Sablier(false);
}

void PremierPlanWaitDlg() {
    if (ouverte)
        Utilisateur().PremierPlanAttente();
}

bool WaitDlgOuverte() {
    return ouverte;
}
