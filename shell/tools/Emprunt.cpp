/*
 * Solves a constant-instalment loan for whichever of its capital, rate, count and instalment is 0.
 * CalculeEmprunt first refuses negative values and any number of unknowns but one, then searches
 * for the rate by halving an interval, or gets the other values directly by formula. Refusals are
 * thrown as EEmprunt.
 */
#include "Emprunt.h"

#include <algorithm>
#include <cmath>

EEmprunt::EEmprunt(const QString& message, DonneeEmprunt donnee)
    : std::runtime_error(message.toStdString()), message_(message), donnee_(donnee) {}

namespace {

const QString kMsgUneSeule =
    QStringLiteral("Une seule donnée ne doit pas être saisie. Celle-ci sera calculée.");
const QString kMsgTropFaible = QStringLiteral("Emprunt impossible à rembourser (Echéance trop faible)");
const QString kMsgTropElevee = QStringLiteral("Emprunt impossible à rembourser (Echéance trop élevée)");
const QString kMsgNbEchTropEleve = QStringLiteral("Nombre d'échéances trop élevé");
const QString kMsgNegatif = QStringLiteral("Les données d'un emprunt ne peuvent pas être négatives.");

// The instalment of one unit of capital over n periods at the periodic rate r.
double RatioEcheance(double r, int n) {
    // r must not be 0, where this is 0 / 0. The ratio rises with r, which the halving below relies
    // on; 1 % over 3 periods gives 0.340022.
    return r / (1 - std::pow(1 + r, -n));
}

// The periodic rate whose instalment-to-capital ratio matches the target to 8 decimals. The halving
// stops once the interval can no longer shrink, so a target that no rate reaches exactly ends too.
double TauxPeriodique(double cible, int n) {
    constexpr int kPasMax = 200;
    const auto arrondi = [](double x) { return std::llround(x * 100000000.0); };
    double bas = 0;
    double haut = 1;
    double r = 0;
    for (int pas = 0; pas < kPasMax; ++pas) {
        r = (bas + haut) / 2;
        const double f = RatioEcheance(r, n);
        // With n = 1 and a target of 1.01, the first try of 0.5 gives 1.5, too high, so haut drops
        // to 0.5; the tries go on closing in on 0.01.
        if (f < cible)
            bas = r;
        else
            haut = r;
        if (arrondi(cible) == arrondi(f))
            break;
    }
    return r;
}

void RefuseNegatifs(const TEmprunt& s) {
    if (s.Capital < 0)
        throw EEmprunt(kMsgNegatif, DonneeEmprunt::Capital);
    if (s.Taux < 0)
        throw EEmprunt(kMsgNegatif, DonneeEmprunt::Taux);
    if (s.NbEch < 0)
        throw EEmprunt(kMsgNegatif, DonneeEmprunt::NbEch);
    if (s.MtEch < 0)
        throw EEmprunt(kMsgNegatif, DonneeEmprunt::MtEch);
}

} // namespace

TEmprunt CalculeEmprunt(const TEmprunt& saisie) {
    // Comes before the count of unknowns, where a negative value would pass for a known one.
    RefuseNegatifs(saisie);
    const int inconnues =
        (saisie.Capital == 0) + (saisie.Taux == 0) + (saisie.NbEch == 0) + (saisie.MtEch == 0);
    if (inconnues != 1)
        throw EEmprunt(kMsgUneSeule, DonneeEmprunt::Aucune);

    TEmprunt e = saisie;
    const double p = e.NbMois;
    if (e.Taux == 0) {
        if (e.Capital / e.NbEch > e.MtEch)
            throw EEmprunt(kMsgTropFaible, DonneeEmprunt::MtEch);
        // The instalment at 100 % a year, which is p / 12 per period; the rate sought has to stay
        // below that.
        const double m100 = (p / 12) * e.Capital / (1 - std::pow(1 + p / 12, -e.NbEch));
        if (m100 <= e.MtEch)
            throw EEmprunt(kMsgTropElevee, DonneeEmprunt::MtEch);
        // When the instalments repay exactly the capital the rate is 0, which the halving could
        // only approach.
        const double r = e.Capital / e.NbEch == e.MtEch ? 0 : TauxPeriodique(e.MtEch / e.Capital, e.NbEch);
        // From periodic rate to annual percent: 0.01 a month gives 12, and 0.03 a quarter gives 12
        // too.
        e.Taux = r / p * 1200;
        return e;
    }

    const double i = p * e.Taux / 1200;
    if (e.MtEch == 0) {
        e.MtEch = e.Capital * RatioEcheance(i, e.NbEch);
    } else if (e.Capital == 0) {
        e.Capital = e.MtEch / RatioEcheance(i, e.NbEch);
    } else {
        // If the first interest takes the whole instalment the capital never falls, and the
        // logarithm below would have no finite value.
        if (e.Capital * i >= e.MtEch)
            throw EEmprunt(kMsgNbEchTropEleve, DonneeEmprunt::NbEch);
        // For 1000 at 1 % a month and an instalment of 340.02, log(340.02 / 330.02) / log(1.01)
        // rounds to 3.
        const double n = std::nearbyint(std::log(e.MtEch / (e.MtEch - e.Capital * i)) / std::log(1 + i));
        if (n > kNbEchMax)
            throw EEmprunt(kMsgNbEchTropEleve, DonneeEmprunt::NbEch);
        // An instalment above the capital and its first interest still makes one instalment.
        e.NbEch = std::max(1, static_cast<int>(n));
    }
    return e;
}

double CoutEmprunt(const TEmprunt& emprunt) {
    return emprunt.NbEch * emprunt.MtEch - emprunt.Capital;
}
