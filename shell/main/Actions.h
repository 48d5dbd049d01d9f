#pragma once

#include "GenreFenetre.h"

#include <QList>
#include <QString>

#include <span>

class QAction;
class QObject;

// One action of the main window's action list.
struct TDefAction {
    const char* nom;
    GenreFenetre genre;
    const char* categorie;
    const char* libelle;
    const char* conseil;
    int image;             // index into dmLdgrRes()->ilBoutons; -1 for none
    const char* raccourci; // portable key sequence text; "" for none ("Return" also binds Enter)
    bool commande;         // calls the command of the active child that its part registered
    bool coche = false;    // checkable
};

// Every action, in the order of the menus (the context actions in the order of the edition menu).
std::span<const TDefAction> DefinitionsActions();

inline constexpr bool kCommande = true;
inline constexpr bool kSansCommande = false;

// The definition of that name; nullptr for none.
const TDefAction* DefinitionAction(QStringView nom);
// The kind of the windows that carry the command of a definition: its own kind, the report preview
// for the actions kept out of the kind rule (they all belong to it).
GenreFenetre GenreCommande(const TDefAction& definition);

// The kind of an action of the main window (its property "Tag"; global when not set).
GenreFenetre GenreAction(const QAction* action);
void DefinitGenreAction(QAction* action, GenreFenetre genre);
// True for an action that calls a command of the active child.
bool EstCommande(const QAction* action);

// Creates the QAction of a definition: object name, kind, category, caption, hint (status tip and
// tool tip), image (and its index in the property "ImageIndex") and shortcuts.
QAction* CreeAction(const TDefAction& definition, QObject* parent);
