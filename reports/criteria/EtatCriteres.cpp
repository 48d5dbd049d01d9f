/*
 * Holds the selection of a report and converts it in two directions: to and from an ini file, and
 * into SQL conditions. Charge and Enregistre mirror each other key by key, through small helpers
 * for lists, amounts and dates. The Clause methods return text that holds parameter names only,
 * and append the matching values to a list shared by the clauses of one statement. LieParametres
 * must then bind that list on the query once its text is set. Code lists stay sorted because they
 * are filled through AjouteCode.
 */
#include "EtatCriteres.h"

#include "base/Errors.h"
#include "data/DmPaiement.h"
#include "data/DmTiers.h"
#include "db/Query.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "libs/LibClass.h"
#include "libs/LibCpte.h"
#include "libs/LibPaimnt.h"
#include "libs/LibRub.h"
#include "libs/LibTier.h"
#include "services/Dates.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Section shared by the loading and saving helpers for dates and amounts; renaming it would make
// existing files load with default values.
const QString kFiltre = QStringLiteral("DetailFiltre");

// dmDossier is tested first because w_DeviseDossier is meant for an open dossier.
QString DeviseParDefaut() {
    return dmDossier ? w_DeviseDossier() : QStringLiteral("EUR");
}

// Being noreturn, it lets the callers go on without a return value of their own after a failed
// test.
[[noreturn]] void PasEntier(const QString& texte) {
    throw base::EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(texte));
}

// Spaces around the number are accepted, so " 12 " gives 12, while an empty text or "1,5" throws.
// The message quotes the text as it was read, spaces included.
int Entier(const QString& texte) {
    bool ok = false;
    const int n = texte.trimmed().toInt(&ok);
    if (!ok)
        PasEntier(texte);
    return n;
}

// A list "Nb<Nom>s" / "<Nom><i>" of a section: the codes that Existe finds.
QStringList ChargeListe(const ini::IniFile& Ini, const QString& Section, const QString& CleNombre,
                        const QString& CleElement, const std::function<bool(int)>& Existe) {
    // Reads entries 1 to the count, so a count of 0 or a missing count gives an empty list. The
    // code goes through an int and back to text, which brings "007" to "7"; the duplicate test and
    // the later comparison with the check lists need that one form.
    QStringList liste;
    const int nombre = Ini.ReadInteger(Section, CleNombre, 0);
    for (int i = 1; i <= nombre; ++i) {
        const QString cle = CleElement + QString::number(i);
        if (!Ini.ValueExists(Section, cle))
            PasEntier(QString());
        const int code = Entier(Ini.ReadString(Section, cle, QString()));
        if (Existe(code))
            TEtatCriteres::AjouteCode(liste, QString::number(code));
    }
    return liste;
}

// Entries are numbered from 1, as ChargeListe expects. When a list shrinks from five codes to
// three, entries 4 and 5 are not erased here, but the count of 3 keeps ChargeListe from reading
// them.
void EnregistreListe(ini::IniFile& Ini, const QString& Section, const QString& CleNombre,
                     const QString& CleElement, const QStringList& Liste) {
    Ini.WriteInteger(Section, CleNombre, static_cast<int>(Liste.size()));
    for (int i = 0; i < Liste.size(); ++i)
        Ini.WriteString(Section, CleElement + QString::number(i + 1), Liste[i]);
}

// The file holds amounts in thousandths as whole numbers: "12500" gives 12.5. An empty or missing
// value means no bound, which differs from a bound of 0.
std::optional<double> ChargeMontant(const ini::IniFile& Ini, const QString& Cle) {
    const QString texte = Ini.ReadString(kFiltre, Cle, QString()).trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    return Entier(texte) / 1000.0;
}

// Inverse of ChargeMontant: 12.5 gives "12500", and no bound gives an empty text. Rounding is
// needed because 1.005 * 1000 comes out just below 1005 in floating point, and a plain cast would
// store 1004.
QString TexteMontant(const std::optional<double>& Montant) {
    // Halves go to the even neighbour (the default rounding mode).
    return Montant ? QString::number(static_cast<qint64>(std::nearbyint(*Montant * 1000))) : QString();
}

// Day, month and year are separate keys, and one of them at 0 is enough to mean no date. Three
// non-zero parts must form a real day: 31/2/2024 throws instead of being moved to another date.
std::optional<QDate> ChargeDate(const ini::IniFile& Ini, const QString& Prefixe) {
    const int j = Ini.ReadInteger(kFiltre, Prefixe + u'J', 0);
    const int m = Ini.ReadInteger(kFiltre, Prefixe + u'M', 0);
    const int a = Ini.ReadInteger(kFiltre, Prefixe + u'A', 0);
    if (j == 0 || m == 0 || a == 0)
        return std::nullopt;
    const QDate date(a, m, j);
    if (!date.isValid())
        throw base::EConvertError(
            QStringLiteral("'%1/%2/%3' n'est pas une date correcte").arg(j).arg(m).arg(a));
    return date;
}

// Without a date the three keys are still written, empty, so that a date saved earlier does not
// come back at the next load.
void EnregistreDate(ini::IniFile& Ini, const QString& Prefixe, const std::optional<QDate>& Date) {
    Ini.WriteString(kFiltre, Prefixe + u'J', Date ? QString::number(Date->day()) : QString());
    Ini.WriteString(kFiltre, Prefixe + u'M', Date ? QString::number(Date->month()) : QString());
    Ini.WriteString(kFiltre, Prefixe + u'A', Date ? QString::number(Date->year()) : QString());
}

// A LIKE pattern that finds the text anywhere, its "%", "_" and "\" matching themselves.
QString MotifContenant(const QString& Texte) {
    // The backslash must be doubled first; done last, it would also double those just put before
    // "%" and "_". For example "50%" becomes "%50\%%". The pattern only works in a condition that
    // ends with escape '\', as both users of it do.
    QString motif = Texte;
    motif.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + motif + u'%';
}

// ":<prefixe>1, :<prefixe>2, ..." with the values added to the parameters.
QString ListeParametres(const QString& Prefixe, const QVariantList& Valeurs, TParametres& Parametres) {
    // With the prefix "cpte" and two values the text is ":cpte1, :cpte2", and the names go into
    // Parametres without the colon. Numbering restarts at 1 on each call, so two lists in one
    // statement need different prefixes.
    QStringList noms;
    for (const QVariant& valeur : Valeurs) {
        const QString nom = Prefixe + QString::number(noms.size() + 1);
        Parametres.append({nom, valeur});
        noms << u':' + nom;
    }
    return noms.join(QStringLiteral(", "));
}

// Debut brings the opening parenthesis that the text added at the end closes, so a new caller must
// pass one. The codes "10" and "2" on a column c give " and ( c in (:cpte1, :cpte2) ) ". An empty
// list adds neither text nor parameter and thus filters nothing. The codes become ints so that
// LieParametres binds them as integers.
QString ClauseCodes(const QStringList& Codes, const QString& Debut, const QString& Colonne,
                    const QString& Prefixe, TParametres& Parametres) {
    if (Codes.isEmpty())
        return {};
    QVariantList valeurs;
    for (const QString& code : Codes)
        valeurs << code.toInt();
    return Debut + Colonne + QStringLiteral(" in (") + ListeParametres(Prefixe, valeurs, Parametres) +
           QStringLiteral(") ) ");
}

// The list-or-text condition on a label column: the labels of the listed codes that still exist
// (a never-true term when none does), or the text contained in the column.
QString ClauseLibelles(const QStringList& Codes, const QString& Texte, const QString& Debut,
                       const QString& Colonne, const QString& Prefixe,
                       const std::function<std::optional<QString>(int)>& Libelle, TParametres& Parametres) {
    // Debut opens a parenthesis around both terms, which keeps the "or" between them from spilling
    // over into the conditions next to it. With codes and a text together, a row passes if it
    // meets either one.
    if (Codes.isEmpty() && Texte.isEmpty())
        return {};
    QString clause = Debut;
    if (!Codes.isEmpty()) {
        QVariantList libelles;
        for (const QString& code : Codes)
            if (const std::optional<QString> lib = Libelle(code.toInt()))
                libelles << *lib;
        // An empty "in ()" is not valid SQL, hence the constant false term. Dropping the term
        // instead would turn a selection whose codes have all gone into no selection at all. A
        // text given as well can still match through the "or".
        clause += libelles.isEmpty()
                      ? QStringLiteral(" ( 0 = 1 ) ")
                      : QStringLiteral(" ( ") + Colonne + QStringLiteral(" in (") +
                            ListeParametres(Prefixe, libelles, Parametres) + QStringLiteral(") ) ");
        if (!Texte.isEmpty())
            clause += QStringLiteral(" or ");
    }
    // Both sides are put in upper case. The name ends in "texte" rather than a number, so it
    // cannot collide with the names made by ListeParametres.
    if (!Texte.isEmpty()) {
        const QString nom = Prefixe + QStringLiteral("texte");
        Parametres.append({nom, MotifContenant(Texte.toUpper())});
        clause += QStringLiteral(" ( upper(") + Colonne + QStringLiteral(") like :") + nom +
                  QStringLiteral(" escape '\\' )");
    }
    return clause + QStringLiteral(" ) ");
}

} // namespace

// The type held by the variant picks the setter: dates for the period, ints for codes, doubles for
// amounts, and text for labels and patterns. A new clause must therefore store its value in the
// type its column expects.
void LieParametres(db::Query& Requete, const TParametres& Parametres) {
    for (const auto& [nom, valeur] : Parametres) {
        db::Param& p = Requete.ParamByName(nom);
        switch (valeur.typeId()) {
        case QMetaType::QDate:
            p.SetAsDate(valeur.toDate());
            break;
        case QMetaType::Int:
            p.SetAsInteger(valeur.toInt());
            break;
        case QMetaType::Double:
            p.SetAsFloat(valeur.toDouble());
            break;
        default:
            p.SetAsString(valeur.toString());
        }
    }
}

// The preset "2" has to stay equal to the initial value of OperPeriode, otherwise the dates would
// not be those of the preset shown.
TEtatCriteres::TEtatCriteres() : Devise(DeviseParDefaut()) {
    BornesPeriode(QStringLiteral("2"), OperDtDeb, OperDtFin);
}

// The binary search relies on the list being sorted already, and inserting at the position found
// keeps it so. Adding "2" to "10", "3" gives "10", "2", "3"; adding "3" again changes nothing.
void TEtatCriteres::AjouteCode(QStringList& Liste, const QString& Code) {
    const auto it = std::lower_bound(Liste.begin(), Liste.end(), Code);
    if (it == Liste.end() || *it != Code)
        Liste.insert(it, Code);
}

void TEtatCriteres::Charge(const QString& Fichier) {
    if (!QFile::exists(Fichier))
        return;
    const ini::IniFile ini(Fichier);
    // Only period 12 reads its dates from the file. For a preset they are computed again at each
    // load, after the reset that removes the bounds held before.
    OperPeriode = ini.ReadInteger(kFiltre, QStringLiteral("OperPeriode"), 2);
    OperDtDeb.reset();
    OperDtFin.reset();
    if (OperPeriode == 12) {
        OperDtDeb = ChargeDate(ini, QStringLiteral("OperDtDeb"));
        OperDtFin = ChargeDate(ini, QStringLiteral("OperDtFin"));
    } else {
        BornesPeriode(QString::number(OperPeriode), OperDtDeb, OperDtFin);
    }
    // Missing keys count as true, so a file without them does not narrow the selection.
    OperRappr = ini.ReadBool(kFiltre, QStringLiteral("OperRappr"), true);
    OperNonRappr = ini.ReadBool(kFiltre, QStringLiteral("OperNonRappr"), true);
    OperAnnulees = ini.ReadBool(kFiltre, QStringLiteral("OperAnnulees"), true);
    OperDifferees = ini.ReadBool(kFiltre, QStringLiteral("OperDifferees"), true);
    OperDebits = ini.ReadBool(kFiltre, QStringLiteral("OperDebits"), true);
    OperCredits = ini.ReadBool(kFiltre, QStringLiteral("OperCredits"), true);
    OperMtDeb = ChargeMontant(ini, QStringLiteral("OperMtDeb"));
    OperMtFin = ChargeMontant(ini, QStringLiteral("OperMtFin"));
    OperTexte = ini.ReadString(kFiltre, QStringLiteral("OperTexte"), QString());
    ComptesSoldes = ini.ReadBool(QStringLiteral("Comptes"), QStringLiteral("ComptesSoldes"), false);
    Comptes = ChargeListe(ini, QStringLiteral("Comptes"), QStringLiteral("NbComptes"),
                          QStringLiteral("Compte"), w_RechCpteCode);
    Rubriques = ChargeListe(ini, QStringLiteral("Rubriques"), QStringLiteral("NbRubriques"),
                            QStringLiteral("Rubrique"), w_RechRubCode);
    Classes = ChargeListe(ini, QStringLiteral("Classes"), QStringLiteral("NbClasses"),
                          QStringLiteral("Classe"), w_RechClasseCode);
    TiersTexte = ini.ReadString(QStringLiteral("Tiers"), QStringLiteral("TiersTexte"), QString());
    Tiers = ChargeListe(ini, QStringLiteral("Tiers"), QStringLiteral("NbTiers"), QStringLiteral("Tiers"),
                        w_RechTiersCode);
    PaimntTexte = ini.ReadString(QStringLiteral("Paimnts"), QStringLiteral("PaimntTexte"), QString());
    Paimnts = ChargeListe(ini, QStringLiteral("Paimnts"), QStringLiteral("NbPaimnts"),
                          QStringLiteral("Paimnt"), w_RechPaiementCode);
    Budget = ini.ReadInteger(QStringLiteral("Budget"), QStringLiteral("Budget"), 0);
    CleTri = ini.ReadString(QStringLiteral("Tri"), QStringLiteral("CleTri"), QString());
    Devise = ini.ReadString(QStringLiteral("Devise"), QStringLiteral("Devise"), QString());
    // Without an open dossier the currency cannot be looked up, so the one from the file is kept
    // as it is; only an empty one is replaced.
    if (Devise.isEmpty() || (dmDossier && !w_RechDvseCode(Devise)))
        Devise = DeviseParDefaut();
    TypePeriodes = ini.ReadInteger(QStringLiteral("Periodes"), QStringLiteral("Type"), 0);
}

// The encoding is set only for a new file, so an existing one keeps its own. The file's existence
// has to be tested before the IniFile is made.
void TEtatCriteres::Enregistre(const QString& Fichier) const {
    const bool nouveau = !QFile::exists(Fichier);
    ini::IniFile ini(Fichier);
    if (nouveau)
        ini.setEncoding(ini::IniFile::Encoding::Windows1252);
    Enregistre(ini);
    ini.UpdateFile();
}

// Section and key names must match those in Charge. This overload does not call UpdateFile and
// leaves that to its caller.
void TEtatCriteres::Enregistre(ini::IniFile& Ini) const {
    Ini.WriteInteger(kFiltre, QStringLiteral("OperPeriode"), OperPeriode);
    // Under a preset the dates are written empty, because Charge recomputes them and would ignore
    // stored ones.
    EnregistreDate(Ini, QStringLiteral("OperDtDeb"), OperPeriode == 12 ? OperDtDeb : std::nullopt);
    EnregistreDate(Ini, QStringLiteral("OperDtFin"), OperPeriode == 12 ? OperDtFin : std::nullopt);
    Ini.WriteBool(kFiltre, QStringLiteral("OperRappr"), OperRappr);
    Ini.WriteBool(kFiltre, QStringLiteral("OperNonRappr"), OperNonRappr);
    Ini.WriteBool(kFiltre, QStringLiteral("OperAnnulees"), OperAnnulees);
    Ini.WriteBool(kFiltre, QStringLiteral("OperDifferees"), OperDifferees);
    Ini.WriteBool(kFiltre, QStringLiteral("OperDebits"), OperDebits);
    Ini.WriteBool(kFiltre, QStringLiteral("OperCredits"), OperCredits);
    Ini.WriteString(kFiltre, QStringLiteral("OperMtDeb"), TexteMontant(OperMtDeb));
    Ini.WriteString(kFiltre, QStringLiteral("OperMtFin"), TexteMontant(OperMtFin));
    Ini.WriteString(kFiltre, QStringLiteral("OperTexte"), OperTexte);
    Ini.WriteBool(QStringLiteral("Comptes"), QStringLiteral("ComptesSoldes"), ComptesSoldes);
    EnregistreListe(Ini, QStringLiteral("Comptes"), QStringLiteral("NbComptes"), QStringLiteral("Compte"),
                    Comptes);
    EnregistreListe(Ini, QStringLiteral("Rubriques"), QStringLiteral("NbRubriques"),
                    QStringLiteral("Rubrique"), Rubriques);
    EnregistreListe(Ini, QStringLiteral("Classes"), QStringLiteral("NbClasses"), QStringLiteral("Classe"),
                    Classes);
    Ini.WriteString(QStringLiteral("Tiers"), QStringLiteral("TiersTexte"), TiersTexte);
    EnregistreListe(Ini, QStringLiteral("Tiers"), QStringLiteral("NbTiers"), QStringLiteral("Tiers"), Tiers);
    Ini.WriteString(QStringLiteral("Paimnts"), QStringLiteral("PaimntTexte"), PaimntTexte);
    EnregistreListe(Ini, QStringLiteral("Paimnts"), QStringLiteral("NbPaimnts"), QStringLiteral("Paimnt"),
                    Paimnts);
    Ini.WriteInteger(QStringLiteral("Budget"), QStringLiteral("Budget"), Budget);
    Ini.WriteString(QStringLiteral("Tri"), QStringLiteral("CleTri"), CleTri);
    Ini.WriteString(QStringLiteral("Devise"), QStringLiteral("Devise"), Devise);
    Ini.WriteInteger(QStringLiteral("Periodes"), QStringLiteral("Type"), TypePeriodes);
}

// Each part begins with " and ", so the text has to follow a condition already present in the
// statement. With no criterion set the result is empty.
QString TEtatCriteres::ClauseOperations(const QString& ColonneDate, TParametres& Parametres) const {
    QString clause;
    if (OperDtDeb) {
        Parametres.append({QStringLiteral("dtdeb"), *OperDtDeb});
        clause += QStringLiteral(" and ( ") + ColonneDate + QStringLiteral(" >= :dtdeb ) ");
    }
    if (OperDtFin) {
        Parametres.append({QStringLiteral("dtfin"), *OperDtFin});
        clause += QStringLiteral(" and ( ") + ColonneDate + QStringLiteral(" <= :dtfin ) ");
    }
    // The states are alternatives joined by "or" inside one parenthesis. State 'E' is split in two
    // by whether dtpoint is filled. With no state ticked the condition is left out altogether, so
    // operations are then not filtered by state.
    QStringList etats;
    if (OperRappr)
        etats << QStringLiteral(" ( e.etat = 'E' and e.dtpoint is not NULL ) ");
    if (OperNonRappr)
        etats << QStringLiteral(" ( e.etat = 'E' and e.dtpoint is NULL ) ");
    if (OperAnnulees)
        etats << QStringLiteral(" ( e.etat = 'A' ) ");
    if (OperDifferees)
        etats << QStringLiteral(" ( e.etat = 'D' ) ");
    if (!etats.isEmpty())
        clause += QStringLiteral(" and ( ") + etats.join(QStringLiteral(" or ")) + QStringLiteral(") ");
    // As with the states, neither direction ticked means no condition on e.sens.
    if (OperDebits || OperCredits) {
        clause += QStringLiteral(" and ( ");
        if (OperDebits)
            clause += QStringLiteral(" (e.sens = 'D' ) ");
        if (OperDebits && OperCredits)
            clause += QStringLiteral(" or ");
        if (OperCredits)
            clause += QStringLiteral(" (e.sens = 'C' ) ");
        clause += QStringLiteral(" ) ");
    }
    // Amounts may carry either sign, so each bound is also bound negated. From 10 to 50 selects
    // 10..50 and -50..-10; from 10 alone selects 10 and above or -10 and below; up to 50 alone
    // selects -50..50. Parameters are added only for the bounds set, since LieParametres looks up
    // each name in the statement.
    if (OperMtDeb || OperMtFin) {
        if (OperMtDeb) {
            Parametres.append({QStringLiteral("mtdeb"), *OperMtDeb});
            Parametres.append({QStringLiteral("mtdebneg"), -*OperMtDeb});
        }
        if (OperMtFin) {
            Parametres.append({QStringLiteral("mtfin"), *OperMtFin});
            Parametres.append({QStringLiteral("mtfinneg"), -*OperMtFin});
        }
        if (OperMtDeb && OperMtFin)
            clause += QStringLiteral(" and ( (e.mtdvd between :mtdeb and :mtfin ) "
                                     " or (e.mtdvd between :mtfinneg and :mtdebneg ) ) ");
        else if (OperMtDeb)
            clause += QStringLiteral(" and (e.mtdvd >= :mtdeb or e.mtdvd <= :mtdebneg) ");
        else
            clause += QStringLiteral(" and (e.mtdvd >= :mtfinneg and e.mtdvd <= :mtfin) ");
    }
    // Compared as typed, without the upper() that ClauseLibelles puts on label columns.
    if (!OperTexte.isEmpty()) {
        Parametres.append({QStringLiteral("opertexte"), MotifContenant(OperTexte)});
        clause += QStringLiteral(" and ( e.nature like :opertexte escape '\\' ) ");
    }
    return clause;
}

// The prefixes "cpte", "rub", "classe", "tiers" and "paimnt" differ so that these clauses can be
// joined in one statement.
QString TEtatCriteres::ClauseComptes(const QString& Colonne, TParametres& Parametres) const {
    return ClauseCodes(Comptes, QStringLiteral(" and ( "), Colonne, QStringLiteral("cpte"), Parametres);
}

QString TEtatCriteres::ClauseRubriques(const QString& Colonne, TParametres& Parametres) const {
    return ClauseCodes(Rubriques, QStringLiteral(" and ( "), Colonne, QStringLiteral("rub"), Parametres);
}

// Suite false is for a clause that comes first. The result is still empty when no class is
// selected, so the caller cannot write "where" before it without checking.
QString TEtatCriteres::ClauseClasses(const QString& Colonne, bool Suite, TParametres& Parametres) const {
    return ClauseCodes(Classes, Suite ? QStringLiteral(" and (") : QStringLiteral(" ("), Colonne,
                       QStringLiteral("classe"), Parametres);
}

// The column compared holds labels, so each code is first turned into its label. The lambda reads
// Lib straight after the lookup, relying on tTiers being on the row found.
QString TEtatCriteres::ClauseTiers(const QString& Colonne, bool Suite, TParametres& Parametres) const {
    return ClauseLibelles(
        Tiers, TiersTexte, Suite ? QStringLiteral(" and ( ") : QStringLiteral(" ("), Colonne,
        QStringLiteral("tiers"),
        [](int code) -> std::optional<QString> {
            if (!w_RechTiersCode(code))
                return std::nullopt;
            return dmTiers->tTiers.Lib->AsString();
        },
        Parametres);
}

// Same method as ClauseTiers, with the payment table; it has no Suite flag and must follow another
// condition.
QString TEtatCriteres::ClausePaiements(const QString& Colonne, TParametres& Parametres) const {
    return ClauseLibelles(
        Paimnts, PaimntTexte, QStringLiteral(" and ( "), Colonne, QStringLiteral("paimnt"),
        [](int code) -> std::optional<QString> {
            if (!w_RechPaiementCode(code))
                return std::nullopt;
            return dmPaiement->tPaiement.Lib->AsString();
        },
        Parametres);
}
