/*
 * Builds the rate edits and keeps two of them reciprocal through exit checks, each edit rewriting
 * the other when the user leaves it.
 */
#include "TauxSaisis.h"

#include "Anc.h"
#include "klevctrl/KlevNumericEdit.h"

namespace TauxSaisis {

namespace {

void Reciproque(const TKlevNumericEdit& source, TKlevNumericEdit& cible) {
    // A rate of 1.25 gives 0.8; an empty or zero rate gives 1, which also avoids the division by
    // zero.
    cible.SetAsDouble(Nul(source) ? 1.0 : 1.0 / source.GetAsDouble());
}

} // namespace

TKlevNumericEdit* Saisie(const char* Nom) {
    auto* saisie = new TKlevNumericEdit;
    saisie->setObjectName(QString::fromLatin1(Nom));
    saisie->SetDisplayFormat(QStringLiteral("0.00000000"));
    saisie->SetNullAllowed(true);
    return saisie;
}

// The checks hold references to both edits, which must therefore exist whenever a check runs;
// Actives is copied and asked again at each exit.
void Lie(TfAnc& Fenetre, TKlevNumericEdit& Aller, TKlevNumericEdit& Retour, std::function<bool()> Actives) {
    Fenetre.addExitCheck(&Aller, [&Aller, &Retour, Actives] {
        if (Actives())
            Reciproque(Aller, Retour);
    });
    Fenetre.addExitCheck(&Retour, [&Aller, &Retour, Actives] {
        if (Actives())
            Reciproque(Retour, Aller);
    });
}

QString Legende(const QString& De, const QString& Vers) {
    return De + QStringLiteral(" en ") + Vers;
}

bool Nul(const TKlevNumericEdit& Saisie) {
    return Saisie.text().trimmed().isEmpty() || Saisie.GetAsDouble() == 0;
}

} // namespace TauxSaisis
