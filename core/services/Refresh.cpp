/*
 * Tells open MDI child windows of one class that their data changed, by sending them
 * ui::WM_ACTUALISER. The shorter functions only supply a class name to w_RafraichitFenetres, and
 * without a main window or MDI area nothing happens.
 */
#include "Refresh.h"

#include "Globals.h"
#include "ui/UserMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void w_RafraichitFenetres(const QString& NomClasse, QWidget* Emetteur) {
    QWidget* principale = FenetrePrincipale();
    auto* zone = principale ? principale->findChild<QMdiArea*>() : nullptr;
    if (!zone)
        return;
    for (QMdiSubWindow* sousFenetre : zone->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* fenetre = sousFenetre->widget();
        // The sender may be passed as the inner widget or as its sub-window, so both are compared.
        if (!fenetre || fenetre == Emetteur || sousFenetre == Emetteur)
            continue;
        // An exact match on the class name from the meta-object: a subclass with its own Q_OBJECT
        // is not reached.
        if (QLatin1String(fenetre->metaObject()->className()) == NomClasse)
            ui::PostUserMessage(fenetre, ui::WM_ACTUALISER);
    }
}

void w_RafraichitGestCpte(QWidget* Emetteur) {
    w_RafraichitFenetres(QStringLiteral("TfGestCpte"), Emetteur);
}

void w_RafraichitLivreCpte(QWidget* Emetteur) {
    w_RafraichitFenetres(QStringLiteral("TfLivreCpte"), Emetteur);
}

void w_RafraichitEcheancier(QWidget* Emetteur) {
    w_RafraichitFenetres(QStringLiteral("TfEcheancier"), Emetteur);
}

void w_RafraichitBudget(QWidget* Emetteur) {
    w_RafraichitFenetres(QStringLiteral("TfBudget"), Emetteur);
}

void w_RafraichitTelematique(QWidget* Emetteur) {
    w_RafraichitFenetres(QStringLiteral("TfTelematique"), Emetteur);
}
