#pragma once

#include <QList>
#include <QObject>

class QGridLayout;
class QWidget;

// Lays some widgets of a panel's grid out in one of two ways: the wide way while the grid then fits
// the panel's width, else the narrow way (the same widgets on more rows), so that no widget is
// squeezed below the room it needs. The widgets start laid out the wide way.
class TGrilleRepliable : public QObject {
public:
    struct Place {
        QWidget* widget;
        int ligne;
        int colonne;
        int lignes = 1;
        int colonnes = 1;
    };

    TGrilleRepliable(QWidget& panneau, QGridLayout& grille, QList<Place> large, QList<Place> etroite);

    bool Etroite() const { return etroite_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ajuste();
    void dispose(bool etroite);

    QWidget& panneau_;
    QGridLayout& grille_;
    const QList<Place> large_;
    const QList<Place> etroite_places_;
    bool etroite_ = false;
    // The minimum width of the wide way, as last measured in it.
    int largeurLarge_ = 0;
    bool prevu_ = false;
};
