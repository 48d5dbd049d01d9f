/*
 * Loads, reorders and stores a short list of texts; changes stay in memory until Enregistre is
 * called.
 */
#include "RechercheRecente.h"

#include "ini/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Search");

QString Cle(int i) {
    return QStringLiteral("MRU%1").arg(i);
}

} // namespace

void TRechercheRecente::Charge(const QString& Fichier) {
    elements_.clear();
    if (Fichier.isEmpty())
        return;
    const ini::IniFile ini(Fichier);
    for (int i = 1; i <= kNbMax; ++i) {
        const QString texte = ini.ReadString(kSection, Cle(i), {});
        // Repeats are dropped too, the most recent place being kept.
        if (!texte.isEmpty() && !elements_.contains(texte))
            elements_ << texte;
    }
}

void TRechercheRecente::Enregistre(const QString& Fichier) const {
    if (Fichier.isEmpty())
        return;
    ini::IniFile ini(Fichier);
    // Without this a shorter list would leave old keys: two texts stored over five would keep MRU3
    // to MRU5.
    ini.EraseSection(kSection);
    for (int i = 0; i < elements_.size(); ++i)
        ini.WriteString(kSection, Cle(i + 1), elements_.at(i));
    ini.UpdateFile();
}

void TRechercheRecente::Ajoute(const QString& Texte) {
    elements_.removeAll(Texte);
    elements_.prepend(Texte);
    while (elements_.size() > kNbMax)
        elements_.removeLast();
}
