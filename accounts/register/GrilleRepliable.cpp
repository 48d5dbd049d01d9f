/*
 * Keeps a panel's grid in its wide or narrow layout by filtering the panel's events and comparing
 * the wide layout's minimum width with the panel's. The width is measured while wide and
 * remembered, as a narrow grid cannot tell it.
 */
#include "GrilleRepliable.h"

#include <QEvent>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

TGrilleRepliable::TGrilleRepliable(QWidget& panneau, QGridLayout& grille, QList<Place> large,
                                   QList<Place> etroite)
    : QObject(&panneau), panneau_(panneau), grille_(grille), large_(std::move(large)),
      etroite_places_(std::move(etroite)) {
    dispose(false);
    panneau_.installEventFilter(this);
}

bool TGrilleRepliable::eventFilter(QObject* objet, QEvent* evenement) {
    const QEvent::Type type = evenement->type();
    // After the layout's own handling: a changed text shows in the grid's minimum size.
    if (objet == &panneau_ && !prevu_ &&
        (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest)) {
        // A burst of events shares one pending check; ajuste() clears the flag before anything
        // else, so that events set off by its own change ask for another.
        prevu_ = true;
        QTimer::singleShot(0, this, [this] { ajuste(); });
    }
    return false;
}

void TGrilleRepliable::ajuste() {
    prevu_ = false;
    if (!panneau_.isVisible())
        return;
    if (!etroite_) {
        largeurLarge_ = grille_.minimumSize().width();
        if (largeurLarge_ > panneau_.width())
            dispose(true);
    } else if (largeurLarge_ <= panneau_.width()) {
        dispose(false); // measured again once laid out: back to narrow if the texts grew meanwhile
    }
}

void TGrilleRepliable::dispose(bool etroite) {
    etroite_ = etroite;
    // Both lists must name the same widgets, since only the listed ones move.
    for (const Place& p : etroite ? etroite_places_ : large_) {
        grille_.removeWidget(p.widget);
        grille_.addWidget(p.widget, p.ligne, p.colonne, p.lignes, p.colonnes);
    }
    grille_.invalidate();
}
