#pragma once

#include "klevctrl/KlevCtrlExport.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

// The custom panel of the colour palette: a comb of 127 hexagons in 7 rings around a centre (the
// white point dimmed by the brightness, towards magenta, red, yellow, green, cyan and blue at the
// outer ring), a zigzag row of 17 grey hexagons below it (white, 15 greys, black) and a brightness
// bar at its right. Plain geometry and colours; the palette paints it and routes the mouse and keys.
//
// A cell of the panel is numbered as the palette keeps it: 0 none, k > 0 comb cell k - 1, k < 0 grey
// cell -k - 1.
class KLEVCTRL_EXPORT TColorComb {
public:
    static constexpr int kNbAlveoles = 127;
    static constexpr int kNbGris = 17;
    static constexpr int kNiveaux = 7;
    static constexpr int kLargeurBarre = 20;

    struct Alveole {
        QPoint centre;
        QColor couleur;
        // Corner-to-corner size of the hexagon.
        int taille;
    };

    // The comb's square has its top-left corner at origine and a side of twice rayon.
    void Place(const QPoint& origine, int rayon);

    int Rayon() const { return rayon_; }
    // The hexagon size: the radius / 6, rounded.
    int TailleAlveole() const { return taille_; }
    QRect RectangleRayons() const { return QRect(origine_, QSize(2 * rayon_, 2 * rayon_)); }
    QRect RectangleGris() const;
    QRect RectangleBarre() const;
    // The three parts together.
    QRect Rectangle() const;

    double Luminosite() const { return luminosite_; }
    // Kept within 0 to 1; the comb's colours follow.
    void SetLuminosite(double luminosite);

    const QVector<Alveole>& Rayons() const;
    const QVector<Alveole>& Gris() const;
    const Alveole& Cellule(int numero) const;
    QColor Couleur(int numero) const { return numero == 0 ? QColor() : Cellule(numero).couleur; }

    // The cell holding the colour exactly (grey cells first), 0 for none.
    int CelluleDe(const QColor& couleur) const;
    // The grey cell whose centre lies within the hexagon size (white and black) or half of it of the
    // point, 0 for none.
    int GrisEn(const QPoint& point) const;
    // The comb cell whose centre lies within half the hexagon size of the point, 0 for none.
    int RayonEn(const QPoint& point) const;
    // The brightness for a point at height y on the bar (the bar's top is 1, its bottom 0).
    double LuminositeEn(int y) const;
    // The nearest cell from depuis (the centre when 0) in the arrow key's direction; depuis when there
    // is none.
    int Voisine(int depuis, int touche) const;

    // Paints the panel, outlining the selected cell.
    void Dessine(QPainter& p, int selection) const;

private:
    void construit() const;

    QPoint origine_;
    int rayon_ = 66;
    int taille_ = 11;
    double luminosite_ = 1.0;
    mutable QVector<Alveole> rayons_;
    mutable QVector<Alveole> gris_;
};
