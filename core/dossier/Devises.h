#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Table;
}

// The currency service of the open dossier. Without an open dossier, every routine that needs one
// reports the internal error "Dossier non ouvert. Instance dmDossier à nil" and abandons the caller's
// operation (base::EAbort).

// Finders over a table with the layout of Devise (the open dossier's tDevise when none is given). A
// successful search leaves the found row current; each search leaves the table on its primary index.
// By code (primary index).
bool w_RechDvseCode(const QString& Code, db::Table* Table = nullptr);
// By abbreviation, upper-cased (index I_Abrev).
bool w_RechDvseAbrev(const QString& Abrev, db::Table* Table = nullptr);
// By abbreviation, else by the exact label.
bool w_RechDvseAbrevLib(const QString& Texte, db::Table* Table = nullptr);
// By the exact label (index I_Lib).
bool w_RechDvseLib(const QString& Lib, db::Table* Table = nullptr);

// The currency of the dossier record.
QString w_DeviseDossier();
// The local currency, through which every rate between two other currencies is crossed: the stored
// DEVISE_LOCALE, else "EUR", which is then stored.
QString w_DeviseLocale();
void w_EcritDeviseLocale(const QString& Devise);
// The counter-value currency: the stored DEVISE_CONTREVALEUR, else "FRF", which is then stored.
QString w_DeviseContrevaleur();
void w_EcritDeviseContrevaleur(const QString& Devise);
// The payment-method label of transfers: the stored PAIEMNT_DEFVIR, else "Virement", then stored.
QString w_PaiementDefVirements();
void w_EcritPaiementDefVirements(const QString& Lib);

// The rate that converts an amount in DeviseDe into DeviseA at the date: 1 for one currency; between
// two currencies other than the local one, the product of their rates through it (not rounded);
// otherwise the pair's rate of the latest date on or before Dt, else its latest rate. A rate is
// never inverted from the opposite pair. A pair without any rate is an internal error ("Taux de
// change non trouvé (%s;%s)") that abandons the caller's operation: for work that needs the rate.
double w_TauxChange(const QString& DeviseDe, const QString& DeviseA, const QDate& Dt);
// The same rate for code that only displays a converted amount: a missing pair gives no value and
// one warning per pair while the dossier stays open, never the internal-error report.
std::optional<double> w_TauxChangeAffichage(const QString& DeviseDe, const QString& DeviseA, const QDate& Dt);

// Stores the pair of rates of the date (Devise1 to Devise2 and back), replacing those of that date,
// in one unit of work; nothing for one currency. A failure leaves the rates as they were.
void w_EnregTauxChange(const QString& Devise1, const QString& Devise2, const QDate& Dt, double Cours12,
                       double Cours21);
// Deletes both directions of the date, in one unit of work.
void w_SupprTauxChange(const QString& Devise1, const QString& Devise2, const QDate& Dt);

// The number mask of the currency's amounts (base::AmountMask of w_NbDecDvse).
QString w_FormatMontantDvse(const QString& Code);
// The currency's decimals; 2 when it is not in the dossier.
int w_NbDecDvse(const QString& Code);
// True when the currency may not be deleted: the local or the dossier currency, or one that an
// operation, an account, a split, a budget or the dossier record uses.
bool w_DvseUtilisee(const QString& Code);

// X rounded to NbDec decimals, a value exactly halfway going to the even neighbour.
double w_Arrondi(int NbDec, double X);
