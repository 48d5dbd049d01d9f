/*
 * Connects the appearance dialogs to the rest of the program: two are stored in the main window's
 * registry, and the grid appearance editor is handed to the MDI child class. The functions find
 * the main window by casting the owner or by asking for it globally.
 */
#include "EnregistreLooks.h"

#include "AncMDI.h"
#include "GridApparence.h"
#include "MainWindow.h"
#include "OptionsAffichage.h"
#include "Personnaliser.h"
#include "Voisins.h"
#include "services/Globals.h"

#include <QAction>

namespace {

bool OptionsAffichage(QWidget* proprietaire) {
    auto* principale = qobject_cast<TfMain*>(proprietaire);
    // The options open for the kind of the active child window, or for the global kind when there
    // is none.
    TfAncMDI* actif = principale ? principale->EnfantActif() : nullptr;
    TfOptionsAffichage fenetre(proprietaire, actif ? actif->Tag : GenreFenetre::Global);
    if (principale)
        fenetre.BarresOutils = [principale] {
            principale->Action(QStringLiteral("aAffichageBarresOutilsPersonnaliser"))->trigger();
        };
    return fenetre.exec() == QDialog::Accepted;
}

bool Personnaliser(QWidget* proprietaire) {
    auto* principale = qobject_cast<TfMain*>(proprietaire);
    if (!principale)
        return false;
    TfPersonnaliser fenetre(principale, principale->Theme(),
                            [principale](const QString& theme) { principale->DefinitTheme(theme); });
    fenetre.exec();
    return true;
}

bool EditeApparence(TProfilCouleur& profil, const QString& titre) {
    TfGridApparence fenetre(FenetrePrincipale());
    // The dialog edits its own copy, so cancelling leaves the caller's profile unchanged.
    fenetre.Profil = profil;
    fenetre.Titre = titre;
    if (fenetre.exec() != QDialog::Accepted)
        return false;
    profil = fenetre.Profil;
    return true;
}

} // namespace

void EnregistreLooks(TFenetresVoisines& registre) {
    registre.OptionsAffichage = OptionsAffichage;
    registre.Personnaliser = Personnaliser;
    // Set on the class, not in the registry, so it takes effect without a particular child window.
    TfAncMDI::DefinitEditeurApparence(EditeApparence);
}
