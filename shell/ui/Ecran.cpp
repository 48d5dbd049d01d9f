/*
 * Centres a window, frame included, in the screen area left free by panels, falling back to the
 * primary screen.
 */
#include "Ecran.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreSurEcran(QWidget* fenetre) {
    QScreen* ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    QRect cadre = fenetre->frameGeometry();
    cadre.moveCenter(ecran->availableGeometry().center());
    fenetre->move(cadre.topLeft());
}
