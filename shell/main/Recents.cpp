/*
 * Keeps the list of latest folders in memory and in the settings. Each path is normalised on its
 * way in, from storage or from a caller, so plain string comparison is enough to find duplicates.
 */
#include "Recents.h"

#include "Outils.h"
#include "ui/Settings.h"

#include <QDir>

namespace {

QString NomValeur(int rang) {
    return QStringLiteral("MRU%1").arg(rang);
}

// Two names of one folder are the same item.
QString Normalise(const QString& chemin) {
    return QDir::cleanPath(SansAntislashFinal(chemin));
}

} // namespace

QString TListeRecents::Cle() {
    return ui::ProgramKey() + QStringLiteral("\\MRU");
}

void TListeRecents::Charge() {
    elements_.clear();
    for (int rang = 1; rang <= kNbMax; ++rang) {
        const QString chemin = ui::RegReadString(Cle(), NomValeur(rang), {}).trimmed();
        if (!chemin.isEmpty() && !elements_.contains(Normalise(chemin)))
            elements_ << Normalise(chemin);
    }
}

void TListeRecents::Enregistre() const {
    // Rewriting alone would leave old high ranks behind: going from five items to three, MRU4 and
    // MRU5 would come back at the next load.
    if (ui::RegKeyExists(Cle()))
        ui::RegDeleteKey(Cle());
    for (int rang = 1; rang <= elements_.size(); ++rang)
        ui::RegWriteString(Cle(), NomValeur(rang), elements_.at(rang - 1));
}

void TListeRecents::Ajoute(const QString& Chemin) {
    const QString chemin = Normalise(Chemin);
    elements_.removeAll(chemin);
    elements_.prepend(chemin);
    while (elements_.size() > kNbMax)
        elements_.removeLast();
}
