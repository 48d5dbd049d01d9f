/*
 * Reads and writes parameter rows through the one shared cursor dmParam->tParam. Each entry point
 * creates the module if needed, upper-cases the key and searches for it; both writers then go
 * through EcritLigne, which edits or appends according to the result of that search. Nothing may
 * move the table between the search and the write, or another row would be edited.
 */
#include "data/LibParam.h"

#include "data/DmParam.h"
#include "db/Errors.h"
#include "db/FrenchText.h"

#include <functional>

namespace {

// A Size of 0 or less means there is no limit to check. A text that exactly fills the field
// passes: with a Size of 30, 30 characters are accepted and 31 refused.
void VerifieLongueur(const Champ& champ, const QString& valeur, const QString& cle) {
    const int taille = champ->Size();
    if (taille > 0 && valeur.size() > taille)
        throw db::EDBEngineError(db::ErrorCode::InvalidValue,
                                 QStringLiteral("Paramètre %1 : la valeur du champ %2 dépasse %3 caractères.")
                                     .arg(cle, champ.Nom())
                                     .arg(taille));
}

// Zero and "not given" stay distinct: 0 is stored as a number, std::nullopt as Null.
void EcritNombre(const Champ& champ, std::optional<double> valeur) {
    if (valeur)
        champ->SetAsFloat(*valeur);
    else
        champ->Clear();
}

void EcritTexte(const Champ& champ, const std::optional<QString>& valeur) {
    if (valeur)
        champ->SetAsString(*valeur);
    else
        champ->Clear();
}

} // namespace

namespace {

// Writes the row of the key at the table's position: edits it when it exists, else appends it.
// `Vn1` gives the number from the row's before the write (std::nullopt when appended).
void EcritLigne(TableParam& t, bool existe, const QString& cle, const QString& TypeParam, const QString& Lib,
                const std::function<std::optional<double>(std::optional<double>)>& Vn1,
                std::optional<double> Vn2, const std::optional<QString>& Alpha1,
                const std::optional<QString>& Alpha2) {
    // Every step from Edit or Append to Post is inside the try, the Vn1 callback included, so a
    // failure in any of them cancels the pending row.
    try {
        std::optional<double> avant;
        if (existe) {
            // Read before Vn1 is overwritten. A Null number reads as 0 here, so std::nullopt
            // reaches the callback only when there was no row.
            avant = t.Vn1->AsFloat();
            t.Edit();
        } else {
            t.Append();
            t.Lib->SetAsString(Lib);
        }
        t.Code->SetAsString(cle);
        t.Type->SetAsString(db::FrenchUpper(TypeParam));
        // The callback runs while the row is pending, so it must not move this table: that would
        // post a half-filled row.
        EcritNombre(t.Vn1, Vn1(avant));
        EcritNombre(t.Vn2, Vn2);
        EcritTexte(t.Alpha1, Alpha1);
        EcritTexte(t.Alpha2, Alpha2);
        t.Post();
    } catch (...) {
        // A refused row must not stay pending: the next move of the table would post it.
        if (t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert)
            t.Cancel();
        throw;
    }
}

} // namespace

void w_EcritParam(const QString& Code, const QString& TypeParam, const QString& Lib,
                  std::optional<double> Vn1, std::optional<double> Vn2, const std::optional<QString>& Alpha1,
                  const std::optional<QString>& Alpha2) {
    CreeDmParam();
    TableParam& t = dmParam->tParam;
    const QString cle = db::FrenchUpper(Code);
    // Lengths are checked before the search and before any edit, so a refused value leaves the
    // table untouched.
    VerifieLongueur(t.Code, cle, cle);
    if (Alpha1)
        VerifieLongueur(t.Alpha1, *Alpha1, cle);
    if (Alpha2)
        VerifieLongueur(t.Alpha2, *Alpha2, cle);
    const bool existe = t.FindKey({cle});
    // The callback ignores the previous number and returns the caller's Vn1, which is Null when
    // not given.
    EcritLigne(
        t, existe, cle, TypeParam, Lib, [Vn1](std::optional<double>) { return Vn1; }, Vn2, Alpha1, Alpha2);
}

double w_AvanceParam(const QString& Code, const QString& Lib,
                     const std::function<double(std::optional<double>)>& Suivant) {
    CreeDmParam();
    TableParam& t = dmParam->tParam;
    const QString cle = db::FrenchUpper(Code);
    VerifieLongueur(t.Code, cle, cle);
    // Filled by the callback below, so the result needs no second read of the row. With 41 stored
    // and a Suivant that adds 1, 42 is written and returned.
    double ecrit = 0;
    EcritLigne(
        t, t.FindKey({cle}), cle, QString(), Lib,
        [&](std::optional<double> avant) { return ecrit = Suivant(avant); }, std::nullopt, std::nullopt,
        std::nullopt);
    return ecrit;
}

bool w_LitParam(const QString& Code, double* Vn1, double* Vn2, QString* Alpha1, QString* Alpha2) {
    CreeDmParam();
    TableParam& t = dmParam->tParam;
    if (!t.FindKey({db::FrenchUpper(Code)}))
        return false;
    if (Vn1)
        *Vn1 = t.Vn1->AsFloat();
    if (Vn2)
        *Vn2 = t.Vn2->AsFloat();
    if (Alpha1)
        *Alpha1 = t.Alpha1->AsString();
    if (Alpha2)
        *Alpha2 = t.Alpha2->AsString();
    return true;
}
