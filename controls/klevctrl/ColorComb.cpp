/*
 * Lays out, hit-tests and paints a colour picker made of a comb of hexagonal cells, a strip of
 * greys and a brightness bar. Place and SetLuminosite only store values and empty the cached cell
 * lists; construit refills an empty list the next time Rayons or Gris is read. Comb cells are
 * numbered 1, 2, ... and greys -1, -2, ..., with 0 for no cell. A number is a list position plus
 * one, so the order in which construit appends cells is what lookup, hit tests, keyboard moves and
 * painting all share.
 */
#include "klevctrl/ColorComb.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const double kCos30 = std::sqrt(3.0) / 2;

struct Rvb {
    double r, v, b;
};
Rvb operator+(const Rvb& a, const Rvb& b) {
    return {a.r + b.r, a.v + b.v, a.b + b.b};
}
Rvb operator*(const Rvb& a, double k) {
    return {a.r * k, a.v * k, a.b * k};
}
QColor VersCouleur(const Rvb& c) {
    // Clamping comes before scaling because QColor accepts only 0 to 255; 0.5 becomes 128.
    const auto composante = [](double f) { return int(std::lround(std::clamp(f, 0.0, 1.0) * 255)); };
    return QColor(composante(c.r), composante(c.v), composante(c.b));
}

// The outer ring's corner colours, in the directions 0, 60, ... 300 degrees (turning downward).
constexpr Rvb kCoins[6] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};

QPointF Direction(int coin) {
    // Screen y grows downward, so corner 1, at 60 degrees, lies to the lower right of the centre.
    const double angle = coin * 60 * std::numbers::pi / 180;
    return {std::cos(angle), std::sin(angle)};
}

QPoint Arrondi(const QPointF& p) {
    return {int(std::lround(p.x())), int(std::lround(p.y()))};
}

QPolygonF Hexagone(const TColorComb::Alveole& a) {
    QPolygonF points;
    for (int i = 0; i < 6; ++i) {
        // The first point is straight below the centre, so the cells stand on a corner. The size
        // is the distance between opposite corners, hence the half as radius.
        const double angle = (90 - 60 * i) * std::numbers::pi / 180;
        points << QPointF(a.centre) + QPointF(std::cos(angle), std::sin(angle)) * (a.taille / 2.0);
    }
    return points;
}

} // namespace

void TColorComb::Place(const QPoint& origine, int rayon) {
    origine_ = origine;
    rayon_ = rayon;
    // Rounds to the nearest pixel: a radius of 100 gives cells of 17. Both lists depend on this
    // size and on the origin, so both are emptied below.
    taille_ = int(rayon / 6.0 + 0.5);
    rayons_.clear();
    gris_.clear();
}

QRect TColorComb::RectangleGris() const {
    const QRect comb = RectangleRayons();
    const int droite = comb.left() + int(std::lround(kCos30 * 17 * taille_ / 2)) + 6 * taille_;
    // QRect's bottom is its last row, so bottom + 1 is the first row under the comb; taking off 4
    // makes the strip overlap the comb by four rows.
    return QRect(QPoint(comb.left(), comb.bottom() + 1 - 4), QPoint(droite - 1, comb.bottom() + 2 * taille_));
}

QRect TColorComb::RectangleBarre() const {
    const QRect comb = RectangleRayons();
    return QRect(QPoint(comb.right() + 1, comb.top() + taille_),
                 QPoint(comb.right() + kLargeurBarre, comb.bottom() - taille_));
}

QRect TColorComb::Rectangle() const {
    return RectangleRayons() | RectangleGris() | RectangleBarre();
}

void TColorComb::SetLuminosite(double luminosite) {
    luminosite_ = std::clamp(luminosite, 0.0, 1.0);
    // The greys do not depend on the brightness, so their list stays valid.
    rayons_.clear();
}

void TColorComb::construit() const {
    if (rayons_.isEmpty()) {
        const Rvb blanc{luminosite_, luminosite_, luminosite_};
        const QPointF centre = QPointF(origine_) + QPointF(rayon_, rayon_);
        // Upright hexagons of corner-to-corner size rayon / 6 are this wide, so neighbours in a
        // row meet edge to edge.
        const double pas = kCos30 * rayon_ / 6;
        rayons_.reserve(kNbAlveoles);
        rayons_.append({Arrondi(centre), VersCouleur(blanc), taille_});
        for (int anneau = 1; anneau < kNiveaux; ++anneau) {
            // The share of pure corner colour grows outward, reaching 1 on ring 6, where
            // brightness has no effect. At brightness 0.5, the red corner of ring 3 is (0.75,
            // 0.25, 0.25), that is 191, 64, 64.
            const double part = anneau / 6.0;
            for (int coin = 0; coin < 6; ++coin) {
                const int suivant = (coin + 1) % 6;
                const QPointF depart = centre + Direction(coin) * (anneau * pas);
                const QPointF arrivee = centre + Direction(suivant) * (anneau * pas);
                const Rvb couleurDepart = blanc * (1 - part) + kCoins[coin] * part;
                const Rvb couleurArrivee = blanc * (1 - part) + kCoins[suivant] * part;
                // Stops before the arrival corner, which the next side adds as its own start. Ring
                // 2 thus gets two cells per side, 12 in all, without duplicates.
                for (int j = 0; j < anneau; ++j) {
                    const double t = double(j) / anneau;
                    rayons_.append({Arrondi(depart + (arrivee - depart) * t),
                                    VersCouleur(couleurDepart * (1 - t) + couleurArrivee * t), taille_});
                }
            }
        }
    }
    if (gris_.isEmpty()) {
        const QPoint coin = RectangleGris().topLeft();
        const int dx = int(std::lround(kCos30 * taille_ / 2));
        const int haut = int(std::lround(taille_ / 2.0));
        // The small greys zigzag between two rows half a cell width apart. With a size of 16, dx
        // is 7, haut 8 and bas 20, so the first two centres are at (48, 8) and (55, 20) from the
        // strip's corner.
        const int bas = haut + int(std::lround(1.5 * taille_ / 2));
        gris_.reserve(kNbGris);
        gris_.append({coin + QPoint(taille_, taille_), QColor(255, 255, 255), 2 * taille_});
        for (int n = 1; n < kNbGris - 1; ++n) {
            // Darkens by 15 per cell, starting from 225 for n = 1.
            const int niveau = (16 - n) * 15;
            gris_.append({coin + QPoint(3 * taille_ + (n - 1) * dx, (n - 1) % 2 == 0 ? haut : bas),
                          QColor(niveau, niveau, niveau), taille_});
        }
        gris_.append({coin + QPoint(16 * dx + 4 * taille_, taille_), QColor(0, 0, 0), 2 * taille_});
    }
}

// The reference shows refilled content only after another call, since Place and SetLuminosite
// empty the list behind it.
const QVector<TColorComb::Alveole>& TColorComb::Rayons() const {
    construit();
    return rayons_;
}

const QVector<TColorComb::Alveole>& TColorComb::Gris() const {
    construit();
    return gris_;
}

const TColorComb::Alveole& TColorComb::Cellule(int numero) const {
    // numero must not be 0, which is no cell and would index the greys at -1; callers test or
    // replace it first. Here 1 and -1 both mean index 0.
    return numero > 0 ? Rayons().at(numero - 1) : Gris().at(-numero - 1);
}

int TColorComb::CelluleDe(const QColor& couleur) const {
    // Greys are searched first, so white gives -1 even when the comb's centre is white too.
    // Calling Gris() in the condition also fills gris_ before it is indexed; rgb() leaves
    // transparency out of the comparison.
    for (int i = 0; i < Gris().size(); ++i)
        if (gris_[i].couleur.rgb() == couleur.rgb())
            return -i - 1;
    for (int i = 0; i < Rayons().size(); ++i)
        if (rayons_[i].couleur.rgb() == couleur.rgb())
            return i + 1;
    return 0;
}

namespace {
double Distance(const QPoint& a, const QPoint& b) {
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}
} // namespace

int TColorComb::GrisEn(const QPoint& point) const {
    for (int i = 0; i < Gris().size(); ++i) {
        // The white and black end cells are twice as large, so their radius is a full taille_.
        const bool extreme = i == 0 || i == kNbGris - 1;
        if (Distance(gris_[i].centre, point) <= (extreme ? taille_ : taille_ / 2.0))
            return -i - 1;
    }
    return 0;
}

int TColorComb::RayonEn(const QPoint& point) const {
    for (int i = 0; i < Rayons().size(); ++i)
        if (Distance(rayons_[i].centre, point) <= taille_ / 2.0)
            return i + 1;
    return 0;
}

double TColorComb::LuminositeEn(int y) const {
    const QRect barre = RectangleBarre();
    // The top row gives 1 and the bottom row 0, and a point dragged past either end is clamped.
    // With rows 100 to 300, y = 150 gives 0.75.
    return std::clamp(1 - double(y - barre.top()) / (barre.bottom() - barre.top()), 0.0, 1.0);
}

int TColorComb::Voisine(int depuis, int touche) const {
    QPointF direction;
    switch (touche) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        return depuis;
    }
    // With nothing selected, the move starts from the comb's centre cell.
    const QPointF origine = Cellule(depuis == 0 ? 1 : depuis).centre;
    int meilleure = depuis;
    double meilleurEcart = 0;
    const auto examine = [&](int numero) {
        if (numero == depuis)
            return;
        const QPointF ecart = QPointF(Cellule(numero).centre) - origine;
        const double avance = QPointF::dotProduct(ecart, direction);
        const double travers = std::abs(ecart.x() * direction.y() - ecart.y() * direction.x());
        // Within 45 degrees of the direction; straight on counts double against aside.
        if (avance <= 0 || travers > avance)
            return;
        // The lowest score wins: 15 ahead and 0 aside scores 15, beating 12 ahead and 3 aside at
        // 18.
        const double note = avance + 2 * travers;
        // meilleure still equal to depuis means no candidate yet, which works because depuis
        // itself is skipped. If none qualifies, the selection stays where it was.
        if (meilleure == depuis || note < meilleurEcart) {
            meilleure = numero;
            meilleurEcart = note;
        }
    };
    for (int i = 1; i <= Rayons().size(); ++i)
        examine(i);
    for (int i = 1; i <= Gris().size(); ++i)
        examine(-i);
    return meilleure;
}

void TColorComb::Dessine(QPainter& p, int selection) const {
    p.save();
    p.setPen(Qt::NoPen);
    for (const auto* cellules : {&Rayons(), &Gris()})
        for (const Alveole& a : *cellules) {
            p.setBrush(a.couleur);
            p.drawPolygon(Hexagone(a));
        }
    if (selection != 0) {
        // White in difference mode: the outline shows on any colour.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(Hexagone(Cellule(selection)));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    const QRect barre = RectangleBarre();
    // The loop paints n + 1 rows so that both ends are exact: 255 at t = 0 and 0 at t = n.
    const int n = barre.bottom() - barre.top();
    for (int t = 0; t <= n; ++t) {
        const int niveau = int(std::lround((n - t) * 255.0 / n));
        p.setPen(QColor(niveau, niveau, niveau));
        p.drawLine(barre.left(), barre.top() + t, barre.left() + 9, barre.top() + t);
    }
    const int x = barre.left() + 11;
    // Inverse of LuminositeEn, so the arrow's tip points at the row that gives the current
    // brightness: 0.75 with n = 200 is 50 rows down.
    const int y = barre.top() + int(std::lround((1 - luminosite_) * n));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint fleche[] = {{x, y}, {x + 5, y - 3}, {x + 5, y + 3}};
    p.drawPolygon(fleche, 3);
    p.restore();
}
