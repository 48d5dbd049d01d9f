#pragma once

#include <QList>
#include <QString>

#include <span>

class QAction;
class QObject;

// The kinds of actions: 0 the main window's own (global) actions, 1 to 7 the context actions of the
// child window of that kind, -1 the actions that the kind rule never shows or hides.
constexpr int kGenreGlobal = 0;
constexpr int kGenreHorsRegle = -1;
constexpr int kGenreGestCpte = 1;
constexpr int kGenreLivreCpte = 2;
constexpr int kGenreEcheancier = 3;
constexpr int kGenreBudget = 4;
constexpr int kGenreEtatApercu = 5;
constexpr int kGenreAideMemoire = 6;
constexpr int kGenreTelematique = 7;

// One action of the main window's action list.
struct TDefAction {
    const char* nom;
    int genre;
    const char* categorie;
    const char* libelle;
    const char* conseil;
    int image;             // index into dmLdgrRes()->ilBoutons; -1 for none
    const char* raccourci; // portable key sequence text; "" for none ("Return" also binds Enter)
    const char* methode;   // context actions: the slot of the child window; nullptr otherwise
    bool coche = false;    // checkable
};

// Every action, in the order of the menus (the context actions in the order of the edition menu).
std::span<const TDefAction> DefinitionsActions();

// The kind of an action of the main window (its property "Tag"; 0 when not set).
int GenreAction(const QAction* action);
void DefinitGenreAction(QAction* action, int genre);
// The slot of the active child that a context action calls; empty for the other actions.
QByteArray MethodeAction(const QAction* action);

// Creates the QAction of a definition: object name, kind, category, caption, hint (status tip and
// tool tip), image (and its index in the property "ImageIndex") and shortcuts.
QAction* CreeAction(const TDefAction& definition, QObject* parent);
