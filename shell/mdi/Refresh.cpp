/*
 * Tells open child windows to reload by walking the main window's MDI area and posting a message
 * to those of the requested kind. The per-kind functions just fix that kind.
 */
#include "Refresh.h"

#include "AncMDI.h"
#include "services/Globals.h"
#include "ui/UserMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void w_RafraichitFenetres(GenreFenetre Genre, QWidget* Emetteur) {
    QWidget* principale = FenetrePrincipale();
    auto* zone = principale ? principale->findChild<QMdiArea*>() : nullptr;
    if (!zone)
        return;
    for (QMdiSubWindow* sousFenetre : zone->subWindowList(QMdiArea::CreationOrder)) {
        auto* fenetre = qobject_cast<TfAncMDI*>(sousFenetre->widget());
        // The sender may be given as the child or as its sub-window, so both are compared; a
        // sub-window whose content is not a TfAncMDI fails the cast and is passed over.
        if (!fenetre || fenetre == Emetteur || sousFenetre == Emetteur)
            continue;
        if (fenetre->Tag == Genre)
            ui::PostUserMessage(fenetre, ui::WM_ACTUALISER);
    }
}

void w_RafraichitGestCpte(QWidget* Emetteur) {
    w_RafraichitFenetres(GenreFenetre::GestCpte, Emetteur);
}

void w_RafraichitLivreCpte(QWidget* Emetteur) {
    w_RafraichitFenetres(GenreFenetre::LivreCpte, Emetteur);
}

void w_RafraichitEcheancier(QWidget* Emetteur) {
    w_RafraichitFenetres(GenreFenetre::Echeancier, Emetteur);
}

void w_RafraichitBudget(QWidget* Emetteur) {
    w_RafraichitFenetres(GenreFenetre::Budget, Emetteur);
}

void w_RafraichitTelematique(QWidget* Emetteur) {
    w_RafraichitFenetres(GenreFenetre::Telematique, Emetteur);
}
