/*
 * Computes the derived columns of the operation rows: amounts and balances in the report currency,
 * debit and credit columns, and labels. TCalculsOper looks up its column numbers once when
 * constructed, then Applique fills one row at a time from that row's data fields, the module's
 * criteria and two small caches. The free functions hold the rules for a single value and keep no
 * state.
 */
#include "ReglesEtat.h"

#include "DmEtatAnc.h"
#include "DmEtatCpte.h"

#include "data/Codes.h"
#include "dossier/Devises.h"

#include <QDate>

namespace {

const QStringList kSoldes{QStringLiteral("soldeinit"), QStringLiteral("soldemin"),
                          QStringLiteral("soldemax"),  QStringLiteral("soldereel"),
                          QStringLiteral("soldebqe"),  QStringLiteral("soldediff")};

} // namespace

QString LibCategEtat(const QString& Categ) {
    return Categ == u"D" ? QStringLiteral("Dépense") : QStringLiteral("Recette");
}

// The side comes from Sens, not from the sign of the amount: a debit of -12.5 at rate 2 gives Mt
// -25, Debit 25 and Credit 0.
TMontantEtat MontantEtat(const QVariant& Mtdvd, const QVariant& Sens, double Taux, int NbDecimales) {
    TMontantEtat m;
    m.Mt = w_Arrondi(NbDecimales, Mtdvd.toDouble() * Taux);
    if (Sens.toString() == kSensDebit)
        m.Debit = -m.Mt;
    else
        m.Credit = m.Mt;
    return m;
}

QString LibEtatOper(const QVariant& Etat, const QVariant& Dtpoint) {
    const QString etat = Etat.toString();
    if (etat == kEtatEffective)
        return Dtpoint.isNull() ? QString() : QStringLiteral("R");
    if (etat == kEtatDifferee)
        return QStringLiteral("D");
    return QStringLiteral("A");
}

const QStringList& TCalculsOper::Champs() {
    static const QStringList champs = [] {
        QStringList c{QStringLiteral("ecri_libetat"), QStringLiteral("ecri_mtdevetat"),
                      QStringLiteral("ecri_mtdebdevetat"), QStringLiteral("ecri_mtcreddevetat")};
        // Each balance gives one field, such as cpte_soldeinitdevetat; the constructor builds the
        // same names from the same list, so the two must change together.
        for (const QString& solde : kSoldes)
            c << QStringLiteral("cpte_") + solde + QStringLiteral("devetat");
        c << QStringLiteral("cpte_libclasseur");
        return c;
    }();
    return champs;
}

// Lignes must already have its fields, since the columns are looked up here and Applique uses them
// as indexes without testing for -1.
TCalculsOper::TCalculsOper(const TLignesEtat& Lignes, const TdmEtatsAnc& Module)
    : lignes_(Lignes), module_(Module), devise_(Lignes.Colonne(QStringLiteral("cpte_devise"))),
      sens_(Lignes.Colonne(QStringLiteral("ecri_sens"))),
      mtdvd_(Lignes.Colonne(QStringLiteral("ecri_mtdvd"))),
      etat_(Lignes.Colonne(QStringLiteral("ecri_etat"))),
      dtpoint_(Lignes.Colonne(QStringLiteral("ecri_dtpoint"))),
      classeur_(Lignes.Colonne(QStringLiteral("cpte_classeur"))),
      mtdevetat_(Lignes.Colonne(QStringLiteral("ecri_mtdevetat"))),
      debit_(Lignes.Colonne(QStringLiteral("ecri_mtdebdevetat"))),
      credit_(Lignes.Colonne(QStringLiteral("ecri_mtcreddevetat"))),
      libetat_(Lignes.Colonne(QStringLiteral("ecri_libetat"))),
      libclasseur_(Lignes.Colonne(QStringLiteral("cpte_libclasseur"))) {
    for (const QString& solde : kSoldes)
        soldes_.append({Lignes.Colonne(QStringLiteral("cpte_") + solde),
                        Lignes.Colonne(QStringLiteral("cpte_") + solde + QStringLiteral("devetat"))});
}

double TCalculsOper::TauxCompte(const QString& Devise) {
    auto it = taux_.find(Devise);
    // Uses the rate of the current day and keeps it for the life of the object. The cache key is
    // the account currency alone, so a change of report currency needs a new TCalculsOper.
    if (it == taux_.end())
        it = taux_.insert(Devise, w_TauxChange(Devise, module_.Criteres.Devise, QDate::currentDate()));
    return *it;
}

const QString& TCalculsOper::LibClasseur(const QVariant& Code) {
    // A null code is cached under 0, so null and 0 share one label.
    const int code = Code.isNull() ? 0 : Code.toInt();
    auto it = classeurs_.find(code);
    if (it == classeurs_.end())
        it = classeurs_.insert(code, LibClasseurEtat(Code));
    return *it;
}

// Balances are converted from the account's own currency, while the amount uses the module's
// TauxDevise. Only calculated columns are written, so the source values stay intact.
void TCalculsOper::Applique(QVariantList& Ligne) {
    const double taux = TauxCompte(Ligne[devise_].toString());
    for (const auto& [solde, devetat] : soldes_)
        Ligne[devetat] = w_Arrondi(module_.NbDecimales, Ligne[solde].toDouble() * taux);
    const TMontantEtat m = MontantEtat(Ligne[mtdvd_], Ligne[sens_], module_.TauxDevise, module_.NbDecimales);
    Ligne[mtdevetat_] = m.Mt;
    Ligne[debit_] = m.Debit;
    Ligne[credit_] = m.Credit;
    Ligne[libclasseur_] = LibClasseur(Ligne[classeur_]);
    Ligne[libetat_] = LibEtatOper(Ligne[etat_], Ligne[dtpoint_]);
}
