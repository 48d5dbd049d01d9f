#pragma once

#include "SavChoix.h"

// "Recalculer les soldes des comptes": every account of the open dossier by label, sorted, each line
// carrying its account's code; OK recomputes the ticked bank accounts under the wait window and
// closes the dialog.
class TfSavSoldes : public TfSavChoix {
    Q_OBJECT
public:
    explicit TfSavSoldes(QWidget* parent = nullptr);

    QListWidget* clbCptes;

    void accept() override;

protected:
    void showEvent(QShowEvent* evenement) override;
};

// Recomputes the balances of the accounts of these codes: the bank accounts only, an account that no
// longer exists passed over.
void w_RecalculeSoldesCptes(const QList<int>& codes);

// The balance command: the chooser on the open dossier, then, when it closed with OK, the account
// manager and the registers refreshed.
void RecalculeSoldes();
