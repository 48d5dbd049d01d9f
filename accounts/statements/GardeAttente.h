#pragma once

#include "services/Globals.h"
#include "services/WaitDlg.h"

// The wait window of one long piece of work, closed however the work ends.
struct FenetreAttente {
    FenetreAttente(const QString& message, int maximum) {
        OuvreWaitDlg(TitreApplication(), message, maximum);
    }
    ~FenetreAttente() { FermeWaitDlg(); }
    FenetreAttente(const FenetreAttente&) = delete;
    FenetreAttente& operator=(const FenetreAttente&) = delete;
};
