#pragma once

#include <QDateTime>
#include <QString>

// The account library: finders over the account module's tables (created first when needed), the
// account counter, and the balances and operation counters of the account rows. A successful finder
// leaves the found account as the current row of its table. A routine that needs an account reports
// a missing one as an internal error (module "DmCpte") and abandons the caller's operation
// (base::EAbort).
//
// The mode of the label and abbreviation finders: 0 searches every account (tCpte), 1 the bank
// accounts only (tCpteBanque, which moves tCpte along); any other mode is an internal error.

// Positions tCpte (primary index) on the account of that code; true when found.
bool w_RechCpteCode(int Code);
// Exact label (index I_Lib, which ignores case); the table is back on its primary index afterwards.
bool w_RechCpteLib(const QString& Lib, int iMode);
// The upper-cased abbreviation (index I_Abrev); the table is back on its primary index afterwards.
bool w_RechCpteAbrev(const QString& Abrev, int iMode);
// By label, else by abbreviation.
bool w_RechCpteAbrevLib(const QString& Texte, int iMode);
// The account whose bank code, branch code and number are exactly these (case counts, no partial
// match), on tCpte.
bool w_RechCpteRIB(const QString& CodeBqe, const QString& Guichet, const QString& Num);

// The next account code (counter DER_CODE_CPTE).
int w_NouvCodeCpte();
// The default account of the open dossier (its preferences; 0 for none).
int w_CpteDefaut();

// Adds the deltas to the account row and posts it, inside the caller's transaction (none is opened
// here). Each balance delta is rounded to 5 decimals before it is added, and each balance after.
// An invalid DtModif leaves Dtmodif as it is; DtPoint moves Dtpoint forward only, an invalid one
// leaves it.
void w_MajSoldeCpte(int Code, int dNbOper, int dNbOperArch, double dSoldeReel, double dSoldeBqe,
                    double dSoldeDiff, const QDateTime& DtModif, int dNumChq1, int dNumChq2,
                    const QDateTime& DtPoint);
// Recomputes Soldereel, Soldebqe, Soldediff and Nboper from the opening balance and the account's
// register operations, in one transaction (a savepoint inside a caller's); a failure rolls it back
// and is raised again. Nboperarch, the cheque counters and the dates stay as they are.
void w_RecalcSoldeCpte(int Code);

// The account's currency.
void w_DevisePivotCpte(int Code, QString& Devise);
// The next entry number of the account (Dernecr + 1), stored at once.
int w_CalcNrEcriCpte(int Code);
// The cheque label: the number zero-padded to at least |Format| digits, after "Chèque " when Format
// is negative.
void w_LibCheque(int Format, int Num, QString& S);
// True when an operation, or a staging line of an imported statement, names the account.
bool w_CpteUtilise(int Code);
// Deletes the account; one in use is an internal error (callers ask w_CpteUtilise first).
void w_SupprimeCpte(int Code);
// True when the account is locked (Verrouille 1 or more).
bool w_CpteVerrouille(int Code);
