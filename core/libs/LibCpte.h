#pragma once

#include "data/MemoLot.h"

#include <QDateTime>
#include <QString>

#include <map>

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

// While one lives, the account library reads each account's currency once, and keeps in memory
// the entry number (w_CalcNrEcriCpte), the balances, operation counts and dates (w_MajSoldeCpte)
// of the accounts it changes; Ecrit writes them. For a run of saves in which
// nothing else reads or writes those fields; a change that draws a cheque writes the account at
// once (the cheque book's number is read from the row). Etat and Reprend put the accounts back as
// they were at a point of the run, when the work done since is undone. The memo must be written
// before the run's commit; one left unwritten writes nothing.
class MemoComptes : public MemoLot<MemoComptes> {
public:
    // The fields of an account row the memo keeps (an invalid date: Null).
    struct Ligne {
        int Dernecr = 0;
        double Soldereel = 0;
        double Soldebqe = 0;
        double Soldediff = 0;
        int Nboper = 0;
        int Nboperarch = 0;
        QDateTime Dtmodif;
        QDateTime Dtpoint;
    };
    using Lignes = std::map<int, Ligne>;

    const Lignes& Etat() const { return lignes_; }
    void Reprend(const Lignes& etat) { lignes_ = etat; }
    void Ecrit();

private:
    friend void w_DevisePivotCpte(int Code, QString& Devise);
    friend int w_CalcNrEcriCpte(int Code);
    friend void w_MajSoldeCpte(int, int, int, double, double, double, const QDateTime&, int, int,
                               const QDateTime&);
    // The account's fields, read from its row the first time.
    Ligne& Compte(int code);
    // Writes the account's fields and forgets them.
    void EcritCompte(int code);

    std::map<int, QString> devises_;
    Lignes lignes_;
};
