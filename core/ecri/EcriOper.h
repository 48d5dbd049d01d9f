#pragma once

#include "ecri/Ecri.h"

// The transaction object of a register operation (Genre "O"). Its save numbers cheques from the
// account's cheque books, expands the label template, and keeps the account's figures in step:
// the stored row's amount comes off the balances before it changes, the new amount goes on after
// it is posted, in the save's transaction.
class TEcriOper : public TEcri {
public:
    explicit TEcriOper(int code = 0);

    // The payment method draws its number from cheque book 1, or 2; set by every save.
    bool ChqAuto1 = false;
    bool ChqAuto2 = false;

    void Initialise() override;
    void Enregistre() override;

protected:
    void AvantModifEcri() override;
    void ApresPostEcri() override;
    void AvantDeleteEcri() override;
    std::function<void()> Memento() override { return Memorise(*this); }
};
