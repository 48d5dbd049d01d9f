/*
 * Looks up the main window's actions by object name, so that other menus can offer the same
 * QAction objects.
 */
#include "ActionsPrincipales.h"

#include "services/Globals.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QAction* ActionPrincipale(const char* Nom) {
    QWidget* principale = FenetrePrincipale();
    return principale ? principale->findChild<QAction*>(QLatin1String(Nom)) : nullptr;
}

void AjouteActionsPrincipales(QMenu& Menu,
                              std::initializer_list<std::initializer_list<const char*>> Groupes) {
    for (const auto& groupe : Groupes) {
        // isEmpty() ignores separators and hidden actions; a menu that already shows entries gets
        // a separator before the first group too.
        if (!Menu.isEmpty())
            Menu.addSeparator();
        for (const char* nom : groupe)
            if (QAction* a = ActionPrincipale(nom))
                Menu.addAction(a);
    }
}
