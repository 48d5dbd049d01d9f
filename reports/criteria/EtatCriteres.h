#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace db {
class Query;
}
namespace ini {
class IniFile;
}

// The pages of the criteria dialog that a report module uses, in the order of its flags.
enum class PageCriteres {
    Operations,
    Comptes,
    Tiers,
    Rubriques,
    Classes,
    Paiements,
    Tri,
    Cumuls,
    Devise,
    Budget
};
using TPagesCriteres = std::array<bool, 10>;

// The parameters a clause binds, by name (without the colon), in the order they were added.
using TParametres = QList<std::pair<QString, QVariant>>;
// Binds every parameter of the list on the query (whose statement must name them all).
void LieParametres(db::Query& Requete, const TParametres& Parametres);

// The selection and sort criteria of a report: read from its definition file, written into a
// favourite, and turned into the conditions that the report modules add to their statements. Every
// value that comes from the file or from typing reaches a statement only as a bound parameter.
//
// The five code lists hold codes as decimal text, sorted in text order ("10" before "2"), without
// duplicates (AjouteCode).
class TEtatCriteres {
public:
    // The period of the current month (preset 2), every state and direction, no bound, the dossier's
    // currency ("EUR" without an open dossier), yearly period totals.
    TEtatCriteres();

    int OperPeriode = 2; // period preset; 12: the dates below as entered
    std::optional<QDate> OperDtDeb;
    std::optional<QDate> OperDtFin;
    bool OperRappr = true;
    bool OperNonRappr = true;
    bool OperAnnulees = true;
    bool OperDifferees = true;
    bool OperDebits = true;
    bool OperCredits = true;
    std::optional<double> OperMtDeb; // currency units of the dossier
    std::optional<double> OperMtFin;
    QString OperTexte;
    QStringList Comptes;
    bool ComptesSoldes = false;
    QStringList Tiers;
    QString TiersTexte;
    QStringList Rubriques;
    QStringList Classes;
    QStringList Paimnts;
    QString PaimntTexte;
    int Budget = 0;
    QString CleTri;
    QString Devise;
    int TypePeriodes = 1; // 0 monthly, 1 yearly

    // Loads the criteria sections of the definition file; nothing when the file does not exist.
    // Codes that no longer exist are dropped; a currency the dossier does not know becomes the
    // dossier's. Throws base::EConvertError for a list entry that its count names and that is
    // missing or not a whole number, an amount that is not a whole number, or a date that is not one.
    void Charge(const QString& Fichier);
    // Writes the criteria sections into the file (made, in Windows-1252, when absent).
    void Enregistre(const QString& Fichier) const;
    void Enregistre(ini::IniFile& Ini) const;

    // The operation conditions on the columns of an operation aliased "e" and the date column: the
    // period, the states, the directions, the amount bounds (by absolute value of e.mtdvd) and the
    // label text (a "%" or "_" typed matches itself). Adds its parameters to Parametres.
    QString ClauseOperations(const QString& ColonneDate, TParametres& Parametres) const;
    // " and ( <colonne> in (...) ) " over the selected codes; empty when none is selected.
    QString ClauseComptes(const QString& Colonne, TParametres& Parametres) const;
    QString ClauseRubriques(const QString& Colonne, TParametres& Parametres) const;
    // As above, beginning with " (" instead of " and (" when Suite is false.
    QString ClauseClasses(const QString& Colonne, bool Suite, TParametres& Parametres) const;
    // The payees' labels of the selection or the text contained (without regard to case) in the
    // label column; a selection whose payees all vanished is never true.
    QString ClauseTiers(const QString& Colonne, bool Suite, TParametres& Parametres) const;
    QString ClausePaiements(const QString& Colonne, TParametres& Parametres) const;

    // Adds a code to a code list, keeping it sorted and without duplicates.
    static void AjouteCode(QStringList& Liste, const QString& Code);
};
