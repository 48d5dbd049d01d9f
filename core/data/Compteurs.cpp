/*
 * Hands out the next integer code for each kind of record, counting from last codes kept as
 * doubles in the parameter store. NouvCode looks up the counter's definition, settles whether the
 * forced value applies and checks the result against the int range. With an active MemoCompteurs
 * it then counts in memory, and the store is not written until Ecrit; otherwise the store is
 * updated within the call.
 */
#include "data/Compteurs.h"

#include "data/LibParam.h"
#include "db/Errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Rows are found by their first field, so their order is free, but every Compteur needs one:
// DefinitionCompteur dereferences the search result without testing it.
const std::array<DefCompteur, 15> kCompteurs = {{
    {Compteur::Cpte, QStringLiteral("DER_CODE_CPTE"), QStringLiteral("Dernier code compte utilisé"),
     Forcage::Aucun},
    {Compteur::Rub, QStringLiteral("DER_CODE_RUB"), QStringLiteral("Dernier code rubrique utilisé"),
     Forcage::Positif},
    {Compteur::Tiers, QStringLiteral("DER_CODE_TIERS"), QStringLiteral("Dernier code tiers utilisé"),
     Forcage::Positif},
    {Compteur::Bqe, QStringLiteral("DER_CODE_BQE"), QStringLiteral("Dernier code banque utilisé"),
     Forcage::Positif},
    {Compteur::Paiement, QStringLiteral("DER_CODE_PAIEMENT"), QStringLiteral("Dernier code paiement utilisé"),
     Forcage::Positif},
    {Compteur::Classe, QStringLiteral("DER_CODE_CLASSE"), QStringLiteral("Dernier code classe utilisé"),
     Forcage::Positif},
    {Compteur::Classeur, QStringLiteral("DER_CODE_CLASSEUR"), QStringLiteral("Dernier code classeur utilisé"),
     Forcage::Positif},
    {Compteur::AideMemoire, QStringLiteral("DER_CODE_AIDEMEMOIRE"),
     QStringLiteral("Dernier code aide mémoire utilisé"), Forcage::Positif},
    {Compteur::Echeanc, QStringLiteral("DER_CODE_ECHEANC"), QStringLiteral("Dernier code échéance utilisé"),
     Forcage::Aucun},
    {Compteur::Modele, QStringLiteral("DER_CODE_MODELE"), QStringLiteral("Dernier code modèle utilisé"),
     Forcage::Aucun},
    {Compteur::Ecri, QStringLiteral("DER_CODE_ECRI"), QStringLiteral("Dernier code écriture utilisé"),
     Forcage::Aucun},
    {Compteur::Ventil, QStringLiteral("DER_CODE_VENTIL"), QStringLiteral("Dernier code ventilation utilisé"),
     Forcage::Aucun},
    {Compteur::VentilTmp, QStringLiteral("DER_CODE_VENTIL_TMP"),
     QStringLiteral("Dernier code ventilation temporaire utilisé"), Forcage::Positif},
    {Compteur::Budget, QStringLiteral("DER_CODE_BUDGET"), QStringLiteral("Dernier code budget utilisé"),
     Forcage::Aucun},
    {Compteur::Impoper, QStringLiteral("DER_CODE_IMPOPER"),
     QStringLiteral("Dernier code import opération utilisé"), Forcage::SaufMoinsUn},
}};

// With Positif, 0 is a forced value and -5 asks for the next code; with SaufMoinsUn, -5 is itself
// forced.
bool EstForce(Forcage forcage, int force) {
    switch (forcage) {
    case Forcage::Aucun:
        return false;
    case Forcage::Positif:
        return force >= 0;
    case Forcage::SaufMoinsUn:
        return force != -1;
    }
    return false;
}

} // namespace

const DefCompteur& DefinitionCompteur(Compteur compteur) {
    return *std::find_if(kCompteurs.begin(), kCompteurs.end(),
                         [compteur](const DefCompteur& def) { return def.compteur == compteur; });
}

int NouvCode(Compteur compteur, int force) {
    const DefCompteur& def = DefinitionCompteur(compteur);
    if (def.forcage == Forcage::Aucun && force != -1)
        throw std::invalid_argument("NouvCode: the counter " + def.cle.toStdString() +
                                    " accepts no forced value");

    // The value stored, checked before it is written.
    const auto verifie = [&def](double valeur) {
        // The test is on the whole part, but the value goes back with its fraction: a last value
        // of 7.5 is followed by 8.5, handed out as 8. Written as a negation, the condition also
        // refuses NaN, for which both comparisons are false.
        const double code = std::trunc(valeur);
        if (!(code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max()))
            throw db::EDBEngineError(
                db::ErrorCode::InvalidValue,
                QStringLiteral("Le compteur %1 ne peut plus donner de code.").arg(def.cle));
        return valeur;
    };
    if (MemoCompteurs* memo = MemoCompteurs::Actif()) {
        // The store is read at the counter's first use; an empty optional records that it has no
        // row, so its first code is 1. If Reprend has removed the counter from derniers_, it is
        // read again, and try_emplace keeps the earlier lus_ entry.
        auto connu = memo->derniers_.find(compteur);
        if (connu == memo->derniers_.end()) {
            double dernier = 0;
            const std::optional<double> lu =
                w_LitParam(def.cle, &dernier) ? std::optional<double>(dernier) : std::nullopt;
            memo->lus_.try_emplace(compteur, lu);
            connu = memo->derniers_.emplace(compteur, lu).first;
        }
        // verifie throws before the assignment below, so a refused code leaves the remembered last
        // value as it was.
        const double valeur =
            EstForce(def.forcage, force) ? verifie(force) : verifie(connu->second ? *connu->second + 1 : 1);
        connu->second = valeur;
        return static_cast<int>(std::trunc(valeur));
    }
    if (EstForce(def.forcage, force)) {
        w_EcritParam(def.cle, QString(), def.lib, verifie(force));
        return force;
    }
    const double valeur = w_AvanceParam(def.cle, def.lib, [&verifie](std::optional<double> dernier) {
        return verifie(dernier ? *dernier + 1 : 1);
    });
    return static_cast<int>(std::trunc(valeur));
}

void MemoCompteurs::Ecrit() {
    for (const auto& [compteur, dernier] : derniers_) {
        const auto lu = lus_.find(compteur);
        // A counter that Reprend put back to its first value, or whose only new code was refused,
        // compares equal and is skipped. One that had no row differs from any number, so its first
        // code is written.
        if (dernier && (lu == lus_.end() || lu->second != dernier))
            w_EcritParam(DefinitionCompteur(compteur).cle, QString(), DefinitionCompteur(compteur).lib,
                         *dernier);
    }
    lus_ = derniers_;
}

int w_NouvCodeVentilTmp(int Force) {
    return NouvCode(Compteur::VentilTmp, Force);
}
