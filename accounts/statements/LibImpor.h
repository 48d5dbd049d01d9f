#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The staging table of bank statement lines (Impoper): its numbering, its loaders and their row life
// cycle. Kinds: "T" online banking (rows stay until validated), "S" direct import. Flags: "*" being
// loaded, "D" loaded, "R" matched (Ecri set), "S" to enter, "N" pending.
//
// A load is one transaction on the dossier database: a failed load leaves the table as it was.

inline constexpr const char* kTypimportTelematique = "T";
inline constexpr const char* kTypimportDirect = "S";

// Result codes of w_ChargeImpoperQIF (an amount error gives kQifErreurMontant minus the line number).
inline constexpr int kQifErreurFichier = -1;
inline constexpr int kQifErreurMontant = -2;
inline constexpr int kQifErreurDate = -4;
inline constexpr int kQifErreurEntete = -5;
inline constexpr int kQifErreurEcriture = -9;

// With Force -1 the next staging code, else Force itself becomes the counter's value.
int w_NouvCodeImpoper(int Force);

// Deletes every row still flagged "*" (left by a load that never ended).
void w_PurgeImpoper();

// The amount grammar: the text ready for conversion with SeparDecimal as decimal separator (sign,
// digits, one decimal separator), or empty when the text is not an amount. The thousands separator
// is skipped before the decimal separator and refused after it; a no-break space groups exactly
// three digits when the thousands separator is a space.
QString w_NormaliseMontantQIF(const QString& Texte, QChar SeparDecimal, QChar SeparMilliers);

// A date in one of the import formats ("DD-MM-YY", "DD/MM/YYYY", "YYYYMMDD", "MM/DD/YY" ...). The
// format gives the order of day, month and year; any run of non-digits separates the parts (the
// compact formats also take separated parts), and a year of one or two digits is 2000-2079 or 1980-1999.
std::optional<QDate> LitDateImport(const QString& Texte, const QString& FormatDate);

// Reads a QIF file into the staging table; returns the rows loaded or a negative result code. Only
// bank, card, cash and other-asset sections give rows; other lists are skipped. The file is UTF-8
// when valid, else Windows-1252. An empty SeparDecimal means ",", an empty SeparMilliers a space.
int w_ChargeImpoperQIF(const QString& NomFichier, const QString& Typimport, int Cpte, const QString& Devise,
                       const QString& FormatDate, const QString& SeparDecimal, const QString& SeparMilliers,
                       bool ControleStrict);

namespace ofx {
class TOFXAccount;
}

// Stages every transaction of one account of a read OFX file, its cheque number as the payment text;
// returns the rows loaded, or -1 after a failure (nothing staged, no box).
int w_ChargeImpoperOFX(const QString& Typimport, int Cpte, const ofx::TOFXAccount& Compte);

// Matches the staged row of that code with an operation of its account: same direction, amount
// within half a unit of the account currency's last decimal, date within the dossier's tolerance,
// not claimed by another row of the same kind and account; the same-day candidate first, else the
// lowest code. The row becomes "R" with Ecri set, or "S". A row in another currency than its
// account's is never matched.
void w_RechCorrespImpoper(int Code);

// Matches again every online-banking row of the account but the pending ones, in date order.
void w_RapprocheImpoperCpte(int Cpte);

// Validates the online-banking rows "R" and "S" of the account, each row one transaction: an "S" row
// becomes a new operation reconciled today, an "R" row reconciles its operation today (a transfer on
// this account's side only). A row whose operation was deleted meanwhile is matched again first; the
// user is told how many were. Returns the number of rows validated.
int w_ValideRapprImpoper(int Cpte);

// Turns every loaded direct-import row of the account into a new operation, each row one
// transaction; returns the number of operations created.
int w_ValideImportDirect(int Cpte);

// The staged direct-import rows of the account that look already entered: an operation of the
// account on the same date, in the same direction, with the same amount (within half a unit of the
// account currency's last decimal; rows in another currency are never counted).
int w_NbDoublonsImpoper(int Cpte);
void w_SupprDoublonsImpoper(int Cpte);

// The direct import into the account, all or nothing in one transaction: Charge stages the file (a
// negative result ends the import with nothing changed and is returned); when rows look already
// entered, the user chooses whether they are imported again (else they are left out); the staged rows
// become operations. Returns the number of operations created.
int w_ImporteDirect(int Cpte, const std::function<int()>& Charge);
