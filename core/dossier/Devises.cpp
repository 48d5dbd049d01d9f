/*
 * Looks up currencies, finds and stores exchange rates, keeps a few text settings and rounds
 * amounts for the open dossier. The lookups work on the shared tables tDevise and tChangedv unless
 * given another table, and they change the current row and index, so callers should expect both to
 * have moved. Rates are stored by direction and date, and a pair without the local currency is
 * worked out through it. That currency is a setting stored when first read, so even a rate lookup
 * can write to the dossier.
 */
#include "dossier/Devises.h"

#include "MsgDlg.h"
#include "Outils.h"
#include "base/NumberMask.h"
#include "data/DataModule.h"
#include "data/LibParam.h"
#include "data/OutilsLib.h"
#include "db/Database.h"
#include "db/FrenchText.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"

#include <QScopeGuard>
#include <QSet>

#include <cmath>

namespace {

const QString kModule = QStringLiteral("DmDoss");
const QString kTypeParam = QStringLiteral("D");
const QString kTauxNonTrouve = QStringLiteral("Taux de change non trouvé (%s;%s)");

const QString kCleDeviseLocale = QStringLiteral("DEVISE_LOCALE");
const QString kCleDeviseContrevaleur = QStringLiteral("DEVISE_CONTREVALEUR");
const QString kClePaiementDefVir = QStringLiteral("PAIEMNT_DEFVIR");

// A table passed by the caller is used in place of tDevise, which then keeps its current row; null
// selects tDevise.
db::Table& TableDevises(db::Table* table, const QString& routine) {
    return table ? *table : DossierOuvert(kModule, routine).tDevise;
}

// A text setting of the dossier: the stored value, else the default, stored at once.
QString LitReglage(const QString& routine, const QString& cle, const QString& defaut,
                   void (*ecrit)(const QString&)) {
    DossierOuvert(kModule, routine);
    QString valeur;
    if (w_LitParam(cle, nullptr, nullptr, &valeur))
        return valeur;
    // The public writer is passed in, so a default is stored under the same key and label as a
    // chosen value, and the next reading finds it.
    ecrit(defaut);
    return defaut;
}

void EcritReglage(const QString& cle, const QString& lib, const QString& valeur) {
    w_EcritParam(cle, kTypeParam, lib, std::nullopt, std::nullopt, valeur);
}

// The stored rate of the pair at the date (the latest on or before it, else the latest); none when
// the pair has no row.
std::optional<double> CoursDirect(const QString& de, const QString& a, const QDate& dt) {
    TableChangedv& t = DossierOuvert(kModule, QStringLiteral("w_TauxChange")).tChangedv;
    t.SetIndexName(QString());
    // The key goes on with the date, so giving only the two codes covers all the dates of the
    // pair, in this direction alone.
    t.SetRange({de, a}, {de, a});
    // The table is shared: a range left in place would hide the other pairs from its next user, so
    // it is lifted on every way out.
    const auto sansPlage = qScopeGuard([&t] { t.CancelRange(); });
    std::optional<double> auPlusTard;
    std::optional<double> dernier;
    // The primary index orders the pair's rows by date.
    for (t.First(); !t.Eof(); t.Next()) {
        // With rows of 1 January (1.10), 1 March (1.20) and 1 June (1.30), 15 April gives 1.20. A
        // date before 1 January matches no row and gives 1.30, the last one read.
        dernier = t.Cours->AsFloat();
        if (t.Dtmaj->AsDate() <= dt)
            auPlusTard = dernier;
    }
    return auPlusTard ? auPlusTard : dernier;
}

// The rate of w_TauxChange; when a pair has no row, none, with that pair in (manqueDe, manqueA).
std::optional<double> TauxChange(const QString& de, const QString& a, const QDate& dt, QString& manqueDe,
                                 QString& manqueA) {
    if (de == a)
        return 1.0;
    const QString local = w_DeviseLocale();
    // With EUR as local currency, USD to GBP is USD to EUR times EUR to GBP: 0.90 * 0.80 = 0.72.
    // Each leg has the local currency on one side, so the recursion goes no deeper. If the first
    // leg is missing, the second is not looked up.
    if (de != local && a != local) {
        const std::optional<double> versLocal = TauxChange(de, local, dt, manqueDe, manqueA);
        if (!versLocal)
            return std::nullopt;
        const std::optional<double> depuisLocal = TauxChange(local, a, dt, manqueDe, manqueA);
        if (!depuisLocal)
            return std::nullopt;
        return *versLocal * *depuisLocal;
    }
    // The opposite direction is neither tried nor inverted, which is why w_EnregTauxChange writes
    // a row for each direction.
    const std::optional<double> cours = CoursDirect(de, a, dt);
    if (!cours) {
        manqueDe = de;
        manqueA = a;
    }
    return cours;
}

// Deletes the rate row of the key when there is one.
void SupprimeCours(TableChangedv& t, const QString& de, const QString& a, const QDate& dt) {
    if (t.FindKey({de, a, dt}))
        t.Delete();
}

// The key must be free: w_EnregTauxChange deletes any row that holds it before calling this.
void AjouteCours(TableChangedv& t, const QString& de, const QString& a, const QDate& dt, double cours) {
    t.Append();
    t.Devise1->SetAsString(de);
    t.Devise2->SetAsString(a);
    t.Dtmaj->SetAsDate(dt);
    t.Cours->SetAsFloat(cours);
    t.Post();
}

// The pairs already warned about, for the dossier opening they belong to.
QSet<QString>& AvertissementsTaux() {
    static QSet<QString> paires;
    return paires;
}

} // namespace

bool w_RechDvseCode(const QString& Code, db::Table* Table) {
    db::Table& t = TableDevises(Table, QStringLiteral("w_RechDvseCode"));
    // FindKey searches the current index, and the label and abbreviation searches use other ones,
    // so the primary index is selected again here. When found, the row stays current, and
    // w_NbDecDvse reads it.
    t.SetIndexName(QString());
    return t.FindKey({Code});
}

bool w_RechDvseAbrev(const QString& Abrev, db::Table* Table) {
    return RechSurIndex(TableDevises(Table, QStringLiteral("w_RechDvseAbrev")), QStringLiteral("I_Abrev"),
                        db::FrenchUpper(Abrev));
}

bool w_RechDvseAbrevLib(const QString& Texte, db::Table* Table) {
    db::Table& t = TableDevises(Table, QStringLiteral("w_RechDvseAbrevLib"));
    // An abbreviation wins over a label with the same text. The table is resolved once, so both
    // searches run on the same one.
    return w_RechDvseAbrev(Texte, &t) || w_RechDvseLib(Texte, &t);
}

bool w_RechDvseLib(const QString& Lib, db::Table* Table) {
    return RechSurIndex(TableDevises(Table, QStringLiteral("w_RechDvseLib")), QStringLiteral("I_Lib"), Lib);
}

QString w_DeviseDossier() {
    return DossierOuvert(kModule, QStringLiteral("w_DeviseDossier")).tDossier.Devise->AsString();
}

QString w_DeviseLocale() {
    return LitReglage(QStringLiteral("w_DeviseLocale"), kCleDeviseLocale, QStringLiteral("EUR"),
                      w_EcritDeviseLocale);
}

void w_EcritDeviseLocale(const QString& Devise) {
    EcritReglage(kCleDeviseLocale, QStringLiteral("Code de la devise locale"), Devise);
}

QString w_DeviseContrevaleur() {
    return LitReglage(QStringLiteral("w_DeviseContrevaleur"), kCleDeviseContrevaleur, QStringLiteral("FRF"),
                      w_EcritDeviseContrevaleur);
}

void w_EcritDeviseContrevaleur(const QString& Devise) {
    EcritReglage(kCleDeviseContrevaleur, QStringLiteral("Code de la devise de contrevaleur"), Devise);
}

QString w_PaiementDefVirements() {
    return LitReglage(QStringLiteral("w_PaiementDefVirements"), kClePaiementDefVir,
                      QStringLiteral("Virement"), w_EcritPaiementDefVirements);
}

void w_EcritPaiementDefVirements(const QString& Lib) {
    EcritReglage(kClePaiementDefVir, QStringLiteral("Mode paiement par défaut des virements"), Lib);
}

double w_TauxChange(const QString& DeviseDe, const QString& DeviseA, const QDate& Dt) {
    QString manqueDe;
    QString manqueA;
    const std::optional<double> taux = TauxChange(DeviseDe, DeviseA, Dt, manqueDe, manqueA);
    // The pair named in the message is the one without a row, which may be a leg through the local
    // currency and not the pair asked for. The return below needs ErreurInterneAbort not to come
    // back.
    if (!taux)
        ErreurInterneAbort(kModule, QStringLiteral("w_TauxChange"), 10, kTauxNonTrouve, {manqueDe, manqueA});
    return *taux;
}

// A missing rate comes back as an empty value after at most one warning, so the caller has to
// handle it.
std::optional<double> w_TauxChangeAffichage(const QString& DeviseDe, const QString& DeviseA,
                                            const QDate& Dt) {
    QString manqueDe;
    QString manqueA;
    const std::optional<double> taux = TauxChange(DeviseDe, DeviseA, Dt, manqueDe, manqueA);
    if (!taux) {
        const TdmDossier& dm = *dmDossier;
        // The folder and opening time are part of the key, so reopening the dossier allows the
        // warning again. The pair is the missing one: USD to GBP and USD to CHF that both lack USD
        // to EUR warn once.
        const QString paire = dm.CheminDossier + u'\n' + dm.HeureOuverture.toString(Qt::ISODateWithMs) +
                              u'\n' + manqueDe + u';' + manqueA;
        if (!AvertissementsTaux().contains(paire)) {
            AvertissementsTaux().insert(paire);
            MsgAvertissementFmt(nullptr, kTauxNonTrouve, {manqueDe, manqueA});
        }
    }
    return taux;
}

void w_EnregTauxChange(const QString& Devise1, const QString& Devise2, const QDate& Dt, double Cours12,
                       double Cours21) {
    // The same code twice would give both rows the same key.
    if (Devise1 == Devise2)
        return;
    TableChangedv& t = DossierOuvert(kModule, QStringLiteral("w_EnregTauxChange")).tChangedv;
    db::Transaction transaction(t.GetDatabase());
    t.SetIndexName(QString());
    // Both directions are cleared first, so saving again for the same date replaces the rates.
    // Cours21 is stored as given, not computed from Cours12.
    SupprimeCours(t, Devise1, Devise2, Dt);
    SupprimeCours(t, Devise2, Devise1, Dt);
    AjouteCours(t, Devise2, Devise1, Dt, Cours21);
    AjouteCours(t, Devise1, Devise2, Dt, Cours12);
    transaction.Commit();
}

void w_SupprTauxChange(const QString& Devise1, const QString& Devise2, const QDate& Dt) {
    TableChangedv& t = DossierOuvert(kModule, QStringLiteral("w_SupprTauxChange")).tChangedv;
    db::Transaction transaction(t.GetDatabase());
    t.SetIndexName(QString());
    SupprimeCours(t, Devise1, Devise2, Dt);
    SupprimeCours(t, Devise2, Devise1, Dt);
    transaction.Commit();
}

QString w_FormatMontantDvse(const QString& Code) {
    return base::AmountMask(w_NbDecDvse(Code));
}

int w_NbDecDvse(const QString& Code) {
    // The search without a table has just placed tDevise on the currency; an unknown code counts
    // as two decimals.
    return w_RechDvseCode(Code) ? dmDossier->tDevise.Nbdec->AsInteger() : 2;
}

bool w_DvseUtilisee(const QString& Code) {
    const SablierActif sablier;
    if (Code == w_DeviseLocale() || Code == w_DeviseDossier())
        return true;
    // Changedv is not searched, so a currency that has nothing but stored rates counts as unused.
    static const char* const tables[] = {"Ecri",   "Ecridv",  "Compte", "Ventildv",
                                         "Budget", "Budetdv", "Dossier"};
    for (const char* table : tables) {
        db::Query requete;
        // A table name cannot be bound as a parameter, so it goes into the text from the fixed
        // list above; the code is bound.
        DefinitRequete(requete, {QStringLiteral("select distinct Devise from %1 where Devise = :Code")
                                     .arg(QLatin1String(table))});
        requete.ParamByName(QStringLiteral("Code")).SetAsString(Code);
        requete.Open();
        if (!requete.IsEmpty())
            return true;
    }
    return false;
}

double w_Arrondi(int NbDec, double X) {
    // The product in extended precision, so that it adds no rounding of its own before the tie rule
    // (the default rounding mode sends halves to the even neighbour); the quotient in double, so
    // that 0.2 is the literal 0.2.
    const double echelle = std::pow(10.0, NbDec);
    const long double entier = std::nearbyint(static_cast<long double>(X) * echelle);
    return static_cast<double>(entier) / echelle;
}
