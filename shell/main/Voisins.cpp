/*
 * Holds a registry of child window classes by kind and answers lookups on it. Registration checks
 * each command against the action list and throws on a mismatch, so the commands it stores belong
 * to their kind. A command lookup goes from the action to its kind, then to the window registered
 * for that kind, then to the command.
 */
#include "Voisins.h"

#include "Actions.h"

#include <stdexcept>

namespace {

[[noreturn]] void Refuse(const QString& raison) {
    throw std::logic_error(("Window registration: " + raison).toStdString());
}

} // namespace

TFenetresVoisines& FenetresVoisines() {
    // Built on the first call, so it is ready however early a registration comes.
    static TFenetresVoisines registre;
    return registre;
}

void TFenetresVoisines::enregistre(GenreFenetre genre, Fabrique cree,
                                   std::function<bool(const TfAncMDI&)> estDeLaClasse,
                                   const QList<std::pair<QString, CommandeFenetre>>& commandes) {
    const QString nomGenre = QString::number(static_cast<int>(genre));
    if (!EstGenreFenetre(genre))
        Refuse(QStringLiteral("kind %1 is not a window kind").arg(nomGenre));
    if (Fenetres.contains(genre))
        Refuse(QStringLiteral("kind %1 is registered twice").arg(nomGenre));
    // Filled aside and inserted at the end: a refused command throws before the registry has
    // changed.
    TFenetre fenetre{std::move(cree), std::move(estDeLaClasse), {}};
    for (const auto& [action, appel] : commandes) {
        const TDefAction* definition = DefinitionAction(action);
        if (!definition)
            Refuse(QStringLiteral("no action %1").arg(action));
        if (!definition->commande)
            Refuse(QStringLiteral("action %1 calls no command").arg(action));
        if (GenreCommande(*definition) != genre)
            Refuse(QStringLiteral("action %1 is not of kind %2").arg(action, nomGenre));
        if (fenetre.Commandes.contains(action))
            Refuse(QStringLiteral("action %1 is named twice").arg(action));
        // An empty function is stored too: the name then counts as registered, though CommandeDe
        // returns nullptr for it.
        fenetre.Commandes.insert(action, appel);
    }
    Fenetres.insert(genre, std::move(fenetre));
}

TFenetresVoisines::Fabrique TFenetresVoisines::FabriqueDe(GenreFenetre genre) const {
    const auto it = Fenetres.constFind(genre);
    return it == Fenetres.cend() ? Fabrique() : it->Cree;
}

const TFenetresVoisines::CommandeFenetre* TFenetresVoisines::CommandeDe(const TfAncMDI& fenetre,
                                                                        const QString& action) const {
    const TDefAction* definition = DefinitionAction(action);
    if (!definition || !definition->commande)
        return nullptr;
    const auto it = Fenetres.constFind(GenreCommande(*definition));
    if (it == Fenetres.cend() || !it->EstDeLaClasse(fenetre))
        return nullptr;
    const auto commande = it->Commandes.constFind(action);
    // The pointer leads into the hash, so use it before the next registration.
    return commande == it->Commandes.cend() || !*commande ? nullptr : &*commande;
}

QStringList TFenetresVoisines::CommandesNonEnregistrees() const {
    QStringList manquantes;
    for (const TDefAction& definition : DefinitionsActions()) {
        if (!definition.commande)
            continue;
        const auto it = Fenetres.constFind(GenreCommande(definition));
        // A kind with no registration at all is passed over; its actions are not listed.
        if (it != Fenetres.cend() && !it->Commandes.contains(QLatin1String(definition.nom)))
            manquantes << QLatin1String(definition.nom);
    }
    return manquantes;
}
