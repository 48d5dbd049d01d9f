#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The free routines over operations: counters, cancelling, reconciling, deferred operations that
// reach their debit date, the latest operation of a payee, the re-save of every operation and the
// balances before a date. Every routine creates the operation module first when needed.

// The next code of a split set (DER_CODE_VENTIL) and of an Ecri row (DER_CODE_ECRI). The counter of
// temporary split sets is w_NouvCodeVentilTmp (data/Compteurs.h).
int w_NouvCodeVentil();
int w_NouvCodeEcri();

// Cancels an operation, or puts a cancelled one back (deferred when its debit date is after today,
// else effective). A reconciled operation, or a transfer of which either row is reconciled, is saved
// unchanged.
void w_AnnuleOper(int Code);
// Reconciles an effective operation at the date, or un-reconciles it, moving its account's bank
// balance; deferred and cancelled operations are left as they are. One row: each row of a transfer
// is reconciled on its own account.
void w_PointeDepointeOper(int Code, const QDate& DtPoint);
// Reconciles every effective, unreconciled operation of the account at the date, in one unit of work.
void w_PointeAutoCpte(int Cpte, const QDate& DtPoint);

// The number of deferred operations whose debit date has come (a transfer counts once).
int w_OperDiffEchues();
// Makes those operations effective, in one unit of work.
void w_ActualiseOperDiff();

// The latest operation of the account for the payee: of type "N", or the debit row of a transfer for
// any other type. False, and Code -1, when there is none.
bool w_DerniereOperTiers(int Cpte, const QString& Tiers, const QString& Type, int& Code);

// Re-saves every operation (rates, amounts, currency and split rows recomputed), then recomputes the
// balances of every account from its operations, in one unit of work, with the wait window shown.
void w_ActualiseEcritures();

// The balances of the account in the dossier's currency from the operations dated before DtLimite:
// the opening balance at today's rate plus the stored dossier-currency amounts. All 0 for an
// unknown account.
void w_SoldesCpteAvantDate(int Cpte, double& SoldeReel, double& SoldeBqe, const QDate& DtLimite,
                           double& SoldeDiff);
// The sums of those balances over the accounts listed (codes as text), or over every account when
// the list is null or empty.
void w_TotalSoldesAvantDate(const QStringList* Cptes, double& SoldeReel, double& SoldeBqe,
                            const QDate& DtLimite, double& SoldeDiff);
