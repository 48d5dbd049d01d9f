#pragma once

#include <QString>

#include <functional>

class TfAnc;
class TKlevNumericEdit;

// The pair of rate edits of the currency windows: one unit of a currency in another, and back.
namespace TauxSaisis {

inline const QString MsgTauxObligatoire =
    QStringLiteral("Le taux de change Euro de la devise doit être renseigné");

// A rate edit: eight decimals, empty allowed.
TKlevNumericEdit* Saisie(const char* Nom);
// Leaving either edit while Actives() sets the other to its reciprocal (1 when there is none).
void Lie(TfAnc& Fenetre, TKlevNumericEdit& Aller, TKlevNumericEdit& Retour, std::function<bool()> Actives);
// "<de> en <vers>", the caption of the edit of one unit of De in Vers.
QString Legende(const QString& De, const QString& Vers);
// True for a rate that is 0 or empty.
bool Nul(const TKlevNumericEdit& Saisie);

} // namespace TauxSaisis
