#pragma once

#include <initializer_list>

class QAction;
class QMenu;

// The main window's action of that object name; nullptr without a main window or such an action.
QAction* ActionPrincipale(const char* Nom);

// Adds the main window's actions of each group to Menu, a separator before every group but the
// first one that adds something; names without an action are passed over.
void AjouteActionsPrincipales(QMenu& Menu, std::initializer_list<std::initializer_list<const char*>> Groupes);
