#pragma once

#include "data/MemoLot.h"

#include <QHash>
#include <QString>

// The payment-method library: finders over the payment-method module (created first when needed),
// the payment-method counter, and the automatic cheque numbering. A successful finder leaves the
// found method as the current row of tPaiement, back on its primary index; a failed one leaves the
// cursor where it was.

bool w_RechPaiementCode(int Code);
// Exact label (index I_Lib, which ignores case).
bool w_RechPaiementLib(const QString& Lib);
// The upper-cased abbreviation (index I_Abrev, which ignores case).
bool w_RechPaiementAbrev(const QString& Abrev);
// By label, else by abbreviation.
bool w_RechPaiementAbrevLib(const QString& Texte);
// The next payment-method code (counter DER_CODE_PAIEMENT); a Force of 0 or more is taken as the code.
int w_NouvCodePaiement(int Force);
// True when the method of this label numbers the cheques of book Carnet (1 or 2) automatically.
bool w_PaiementChqAuto(const QString& Lib, int Carnet);
// The cheque book ("1" or "2") the method of this label numbers automatically, empty for none or
// for no such method. While a MemoPaiements lives, each label is read once.
QString w_CarnetPaiement(const QString& Lib);

// The memo of w_CarnetPaiement, for a run of saves in which nothing changes a payment method.
class MemoPaiements : public MemoLot<MemoPaiements> {
public:
private:
    friend QString w_CarnetPaiement(const QString& Lib);
    QHash<QString, QString> carnets_;
};
