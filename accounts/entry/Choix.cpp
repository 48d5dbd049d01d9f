/*
 * Answers for the reference-list choosers: every kind is reported unavailable, and each chooser
 * returns nothing, which callers read as a cancelled choice. Only the calculator launch acts, once
 * its companion is found present.
 */
#include "Choix.h"

#include "Externes.h"

namespace {

const QString kCalculatrice = QStringLiteral("devizo");

} // namespace

bool ChoixDisponible(TChoix) {
    return false;
}

std::optional<QString> ChoisitTiers(QWidget*, const QString&) {
    return std::nullopt;
}

std::optional<std::pair<int, QString>> ChoisitRub(QWidget*, int) {
    return std::nullopt;
}

std::optional<std::pair<int, QString>> ChoisitClasse(QWidget*, int) {
    return std::nullopt;
}

void AfficheHistoriqueTaux(QWidget*, const QString&, const QDate&) {}

void LanceCalculatrice() {
    if (CompagnonPresent(kCalculatrice))
        LanceCompagnon(kCalculatrice);
}
