/*
 * Draws two small pictures of a main window holding register windows, with painter calls instead
 * of image files. Each public function makes its own pixmap, hands it with a painter to
 * FenetrePrincipale, which begins the painting, then draws the inner windows and ends it. The
 * painter is thus begun in one function and ended in another, and the inner windows are placed by
 * hand to fit in the grey workspace.
 */
#include "ExemplesAffichage.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr QSize kTaille(96, 64);
constexpr int kHauteurTitre = 5;
const QColor kTitreActif(0, 0, 128);
const QColor kTitreInactif(128, 128, 128);
const QColor kCadre(64, 64, 64);
const QColor kFond(212, 208, 200);
const QColor kEspaceTravail(128, 128, 128);
const QColor kLigneGrille(255, 255, 225);

// Starts painting the main window with its title and its empty workspace.
void FenetrePrincipale(QPainter& p, QPixmap& image) {
    // The fill comes before begin, since Qt refuses to fill a pixmap that a painter is active on.
    image.fill(kFond);
    p.begin(&image);
    const QRect cadre(0, 0, kTaille.width() - 1, kTaille.height() - 1);
    p.fillRect(QRect(1, 1, kTaille.width() - 2, kHauteurTitre + 1), kTitreActif);
    p.fillRect(QRect(3, kHauteurTitre + 5, kTaille.width() - 6, kTaille.height() - kHauteurTitre - 8),
               kEspaceTravail);
    p.setPen(kCadre);
    p.drawRect(cadre);
}

// A register window: a title, and a grid of operations under the account chooser when it has one.
void FenetreLivre(QPainter& p, const QRect& r, bool active, bool choixCompte) {
    p.fillRect(r, kFond);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, kHauteurTitre),
               active ? kTitreActif : kTitreInactif);
    int haut = r.top() + kHauteurTitre + 2;
    if (choixCompte) {
        const QRect choix(r.left() + 3, haut + 1, r.width() / 2, 6);
        p.fillRect(choix, Qt::white);
        p.setPen(kCadre);
        p.drawRect(choix);
        const int x = choix.right() - 4;
        const QPolygon fleche(
            {QPoint(x, choix.top() + 2), QPoint(x + 3, choix.top() + 2), QPoint(x + 1, choix.top() + 4)});
        p.setBrush(Qt::black);
        p.drawPolygon(fleche);
        haut = choix.bottom() + 3;
    }
    const QRect grille(r.left() + 2, haut, r.width() - 4, r.bottom() - 1 - haut);
    p.fillRect(grille, Qt::white);
    // A band is three pixels high, and y + 2 < bottom stops before one that would reach the last
    // row of the grid; the odd ranks are tinted.
    for (int y = grille.top() + 1, rang = 0; y + 2 < grille.bottom(); y += 3, ++rang)
        if (rang % 2 == 1)
            p.fillRect(QRect(grille.left(), y, grille.width(), 3), kLigneGrille);
    p.setPen(QColor(192, 192, 192));
    const int colonne = grille.left() + grille.width() / 3;
    p.drawLine(colonne, grille.top(), colonne, grille.bottom());
    p.setPen(kCadre);
    // The arrow of the chooser leaves a black brush, which would fill the whole window here.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

QPixmap ExempleFenetreUnique() {
    QPixmap image(kTaille);
    QPainter p;
    FenetrePrincipale(p, image);
    FenetreLivre(p, QRect(6, kHauteurTitre + 7, kTaille.width() - 12, kTaille.height() - kHauteurTitre - 12),
                 true, true);
    p.end();
    return image;
}

QPixmap ExempleFenetresMultiples() {
    QPixmap image(kTaille);
    QPainter p;
    FenetrePrincipale(p, image);
    const QSize taille(58, 30);
    // Drawn from back to front, each 12 to the right and 7 lower: the third, at (30, 26), ends at
    // (87, 55), inside the workspace, and has the active title.
    for (int i = 0; i < 3; ++i)
        FenetreLivre(p, QRect(QPoint(6 + 12 * i, kHauteurTitre + 7 + 7 * i), taille), i == 2, false);
    p.end();
    return image;
}
