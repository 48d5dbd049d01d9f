/*
 * Draws the program's button and category pictures in code instead of loading image files.
 * dessinsBoutons maps an image index to a drawing function built from small shape helpers; icone
 * runs such a function once per requested size and gathers the pixmaps into a QIcon. The
 * TdmLdgrRes constructor fills the button list by index, with a neutral square where no drawing
 * exists, then has categories reuse some drawings on coloured folders. It publishes itself through
 * instance last, and ImageBouton reads from there. The QPixmap objects need a running
 * QGuiApplication, so the object must be created after it.
 */
#include "LdgrRes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

namespace {

// Indices 0 to 97. A drawing added under a higher key is not rendered until this grows.
constexpr int kNombreBoutons = 98;
// Size of the table in categories: extra rows do not compile, and a missing row would become an
// invalid colour with drawing 0.
constexpr int kNombreCategories = 14;

TdmLdgrRes* instance = nullptr;

using Dessin = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 grid, then rendered at the sizes asked.
QIcon icone(const Dessin& dessin, std::initializer_list<int> tailles) {
    QIcon resultat;
    for (int taille : tailles) {
        QPixmap image(taille, taille);
        // A new pixmap holds undefined pixels, so the background has to be cleared before drawing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // At 32 pixels the factor is 2: a point at 1.5 lands on pixel 3 and a pen 1 wide covers 2
        // pixels.
        p.scale(taille / 16.0, taille / 16.0);
        dessin(p);
        // The painter must let go of the pixmap before it is copied into the icon.
        p.end();
        resultat.addPixmap(image);
    }
    return resultat;
}

const QColor kBleu(0x2b, 0x6c, 0xc4), kVert(0x2e, 0x9d, 0x3a), kRouge(0xcc, 0x33, 0x2b),
    kOr(0xe8, 0xb3, 0x1c), kGris(0x70, 0x70, 0x70), kOrange(0xe6, 0x7e, 0x22), kBrun(0x9c, 0x6b, 0x30);

// The width is in grid units and grows with the painter's scale.
QPen trait(const QColor& couleur, double epaisseur = 1.0) {
    return QPen(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Changes the painter's font and pen, so whatever is drawn next has to set its own.
void texte(QPainter& p, const QRectF& cadre, const QString& t, const QColor& couleur, double taille = 10) {
    QFont police = p.font();
    police.setPixelSize(1);
    // 0.75 is 72 / 96: a size of 10 becomes 7.5 points, which is 10 pixels at 96 dpi, before the
    // painter's scale applies.
    police.setPointSizeF(taille * 0.75);
    police.setBold(true);
    p.setFont(police);
    p.setPen(couleur);
    p.drawText(cadre, Qt::AlignCenter, t);
}

void disque(QPainter& p, const QColor& couleur, const QString& t = {}) {
    p.setPen(trait(couleur.darker(130)));
    p.setBrush(couleur);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (!t.isEmpty())
        texte(p, QRectF(1.5, 1.5, 13, 13), t, Qt::white);
}

// A sheet whose top right corner is cut by 3 units. Edges at .5 let a pen 1 wide cover whole grid
// cells: a side at 3.5 fills 3 to 4, which keeps it sharp under antialiasing.
void page(QPainter& p, const QRectF& cadre = QRectF(3.5, 1.5, 9, 13), bool lignes = true) {
    QPainterPath contour;
    contour.moveTo(cadre.topLeft());
    contour.lineTo(cadre.right() - 3, cadre.top());
    contour.lineTo(cadre.right(), cadre.top() + 3);
    contour.lineTo(cadre.bottomRight());
    contour.lineTo(cadre.bottomLeft());
    contour.closeSubpath();
    p.setPen(trait(kGris));
    p.setBrush(Qt::white);
    p.drawPath(contour);
    if (lignes) {
        p.setPen(trait(QColor(0xa0, 0xa0, 0xa0)));
        // For the default sheet, 1.5 to 14.5, lines fall at 5.5, 7.5, 9.5 and 11.5; 13.5 fails the
        // strict test, so the bottom edge stays clear.
        for (double y = cadre.top() + 4; y < cadre.bottom() - 1; y += 2)
            p.drawLine(QPointF(cadre.left() + 2, y), QPointF(cadre.right() - 2, y));
    }
}

void fleche(QPainter& p, const QPointF& depart, const QPointF& arrivee, const QColor& couleur) {
    p.setPen(trait(couleur, 2));
    p.drawLine(depart, arrivee);
    // The line is reversed, from tip to tail, so that both wings start at the tip. An arrow from
    // (7, 8) to (14.5, 8) gives an angle of 180, and wings at 220 and 140 that end near x = 11.4,
    // 2.6 units above and below.
    const QLineF ligne(arrivee, depart);
    QLineF aile1 = ligne, aile2 = ligne;
    aile1.setLength(4);
    aile2.setLength(4);
    aile1.setAngle(ligne.angle() + 40);
    aile2.setAngle(ligne.angle() - 40);
    p.drawLine(aile1);
    p.drawLine(aile2);
}

// Takes any number of corners and closes the outline itself: drawing 64 passes six points.
void triangle(QPainter& p, std::initializer_list<QPointF> sommets, const QColor& couleur) {
    p.setPen(trait(couleur.darker(120)));
    p.setBrush(couleur);
    p.drawPolygon(QPolygonF(QList<QPointF>(sommets)));
}

void coche(QPainter& p, const QColor& couleur) {
    p.setPen(trait(couleur, 2.5));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void croix(QPainter& p, const QColor& couleur) {
    p.setPen(trait(couleur, 2.5));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void boiteArbre(QPainter& p, bool plus) {
    p.setPen(trait(kGris));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.setPen(trait(Qt::black));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    if (plus)
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

void cadenas(QPainter& p) {
    p.setPen(trait(kGris, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, hence
    // 180 * 16 for the upper half.
    p.drawArc(QRectF(5, 2, 6, 8), 0, 180 * 16);
    p.drawLine(QPointF(5, 6), QPointF(5, 8));
    p.drawLine(QPointF(11, 6), QPointF(11, 8));
    // The body comes last and hides the lower ends of the shackle, which reach 8 while the body
    // starts at 7.5.
    p.setPen(trait(kOr.darker(140)));
    p.setBrush(kOr);
    p.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1, 1);
}

void calendrier(QPainter& p, const QColor& bandeau) {
    p.setPen(trait(kGris));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(bandeau);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(kGris);
    // Three rows of four cells: the last starts at (12, 12) and ends at (13.6, 13.4), inside the
    // frame that ends at 14.5.
    for (int ligne = 0; ligne < 3; ++ligne)
        for (int colonne = 0; colonne < 4; ++colonne)
            p.drawRect(QRectF(3 + colonne * 3, 7 + ligne * 2.5, 1.6, 1.4));
}

void etoile(QPainter& p, const QColor& couleur, const QPointF& centre = {8, 8.5}, double rayon = 7) {
    QPolygonF branches;
    // Ten points, 36 degrees apart, starting at the top and alternating between the full radius
    // and 0.45 of it: 7 and 3.15 by default.
    for (int i = 0; i < 10; ++i) {
        // Only the length of this line counts, since setAngle replaces its direction and keeps the
        // first point.
        QLineF rayonI(centre, centre + QPointF(0, -(i % 2 ? rayon * 0.45 : rayon)));
        rayonI.setAngle(90 + i * 36);
        branches << rayonI.p2();
    }
    p.setPen(trait(couleur.darker(140)));
    p.setBrush(couleur);
    p.drawPolygon(branches);
}

void personne(QPainter& p) {
    p.setPen(trait(kBleu.darker(130)));
    p.setBrush(kBleu);
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
}

void dossierJaune(QPainter& p) {
    p.setPen(trait(kOr.darker(150)));
    p.setBrush(kOr);
    QPainterPath chemise;
    chemise.moveTo(1.5, 3.5);
    chemise.lineTo(6, 3.5);
    chemise.lineTo(7.5, 5);
    chemise.lineTo(14.5, 5);
    chemise.lineTo(14.5, 13.5);
    chemise.lineTo(1.5, 13.5);
    chemise.closeSubpath();
    p.drawPath(chemise);
}

void livre(QPainter& p, const QColor& couleur) {
    p.setPen(trait(couleur.darker(150)));
    p.setBrush(couleur);
    p.drawRoundedRect(QRectF(3, 1.5, 10.5, 13), 1, 1);
    p.setPen(trait(Qt::white));
    p.drawLine(QPointF(5, 2), QPointF(5, 14));
    p.drawLine(QPointF(7, 5), QPointF(12, 5));
    p.drawLine(QPointF(7, 7.5), QPointF(12, 7.5));
}

void loupe(QPainter& p, const QString& signe = {}) {
    p.setPen(trait(kGris, 2));
    p.setBrush(QColor(0xdd, 0xee, 0xff));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(trait(kBrun, 3));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    if (!signe.isEmpty())
        texte(p, QRectF(2, 2, 8.5, 8.5), signe, Qt::black, 9);
}

void crayon(QPainter& p) {
    p.setPen(trait(kBrun.darker(130)));
    p.setBrush(kOr);
    p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(14, 5), QPointF(6, 13), QPointF(3, 10)}));
    p.setBrush(kBrun);
    p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(6, 13), QPointF(2, 14)}));
}

void hautParleur(QPainter& p) {
    p.setPen(trait(kGris.darker(130)));
    p.setBrush(kGris);
    p.drawPolygon(QPolygonF(
        {QPointF(2, 6), QPointF(5, 6), QPointF(9, 2.5), QPointF(9, 13.5), QPointF(5, 10), QPointF(2, 10)}));
    p.setBrush(Qt::NoBrush);
    // From -60 over 120 degrees: the arc is centred on three o'clock and so opens towards the
    // cone.
    p.drawArc(QRectF(7, 4.5, 6, 7), -60 * 16, 120 * 16);
}

void note(QPainter& p, bool epingle) {
    p.setPen(trait(kOr.darker(150)));
    p.setBrush(QColor(0xff, 0xee, 0x88));
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    p.setPen(trait(kBrun));
    p.drawLine(QPointF(4.5, 6.5), QPointF(11.5, 6.5));
    p.drawLine(QPointF(4.5, 9), QPointF(10, 9));
    if (epingle) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRouge);
        p.drawEllipse(QRectF(6.5, 1, 3, 3));
    }
}

// Windows are painted in list order, so a later one covers an earlier one where they overlap, as
// in drawing 42.
void fenetres(QPainter& p, std::initializer_list<QRectF> cadres) {
    for (const QRectF& cadre : cadres) {
        p.setPen(trait(kBleu.darker(130)));
        p.setBrush(Qt::white);
        p.drawRect(cadre);
        p.setBrush(kBleu);
        p.drawRect(QRectF(cadre.left(), cadre.top(), cadre.width(), 2));
    }
}

void barres(QPainter& p) {
    p.setPen(trait(kGris));
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
    p.setPen(Qt::NoPen);
    const std::pair<double, QColor> colonnes[] = {{6, kBleu}, {10, kVert}, {4, kOrange}, {12, kRouge}};
    double x = 2.5;
    for (const auto& [hauteur, couleur] : colonnes) {
        p.setBrush(couleur);
        // Rectangles grow downwards from their top, so a bar of height 12 starts at 2 and ends at
        // 14. Width 2.4 and step 3 leave gaps of 0.6, and the fourth bar ends at 13.9.
        p.drawRect(QRectF(x, 14 - hauteur, 2.4, hauteur));
        x += 3;
    }
}

void camembert(QPainter& p) {
    const QRectF cadre(1.5, 1.5, 13, 13);
    p.setPen(trait(Qt::white));
    p.setBrush(kBleu);
    // The slices start at 90, 290 and 30 and span 200, 100 and 60 degrees, 360 in all; a changed
    // span must move the next start.
    p.drawPie(cadre, 90 * 16, 200 * 16);
    p.setBrush(kOrange);
    p.drawPie(cadre, 290 * 16, 100 * 16);
    p.setBrush(kVert);
    p.drawPie(cadre, 30 * 16, 60 * 16);
}

void globe(QPainter& p) {
    p.setPen(trait(kBleu.darker(130)));
    p.setBrush(QColor(0x9c, 0xcb, 0xf0));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

// Stands in for each index below kNombreBoutons without a drawing, so the list has no holes.
void neutre(QPainter& p) {
    p.setPen(trait(QColor(0xb0, 0xb0, 0xb0)));
    p.setBrush(QColor(0xee, 0xee, 0xee));
    p.drawRoundedRect(QRectF(4.5, 4.5, 7, 7), 1.5, 1.5);
}

// Keys are the indices callers pass to ImageBouton, and categories picks some of them too, so a
// drawing must not change its key. 77 to 79, 83, 84, 87 to 91 and 94 to 96 have none and get the
// neutral square. Each drawing sets the pen and brush it needs, because in a category the painter
// arrives with those of the folder, and undoes the transforms it makes.
std::map<int, Dessin> dessinsBoutons() {
    std::map<int, Dessin> d;
    d[0] = [](QPainter& p) {
        page(p);
        etoile(p, kOr, {12, 4.5}, 4);
    };
    d[1] = [](QPainter& p) { dossierJaune(p); };
    d[2] = [](QPainter& p) {
        p.setPen(trait(kBleu.darker(150)));
        p.setBrush(kBleu);
        p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2, 7, 4.5));
        p.setBrush(kGris);
        p.drawRect(QRectF(4.5, 9, 7, 5));
    };
    d[3] = [](QPainter& p) { page(p); };
    d[4] = [](QPainter& p) {
        page(p);
        crayon(p);
    };
    d[5] = [](QPainter& p) {
        p.setPen(trait(kOr.darker(150), 1.2));
        p.setBrush(kOr);
        p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
        p.setPen(trait(kOr.darker(150), 2));
        p.drawLine(QPointF(7.5, 7.5), QPointF(14, 7.5));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 10.5));
    };
    d[6] = [](QPainter& p) { disque(p, kBleu, QStringLiteral("?")); };
    d[7] = [](QPainter& p) {
        p.setPen(trait(kBrun.darker(130)));
        p.setBrush(kBrun);
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        fleche(p, {7, 8}, {14.5, 8}, kRouge);
    };
    d[8] = [](QPainter& p) {
        p.setPen(trait(kGris));
        // The connectors go first, so the boxes cover their ends; they reach x = 9 at y = 8 and
        // 12, the middle of the left side of the two lower boxes.
        p.drawPolyline(QPolygonF({QPointF(4, 5), QPointF(4, 12), QPointF(9, 12)}));
        p.drawLine(QPointF(4, 8), QPointF(9, 8));
        p.setPen(Qt::NoPen);
        for (const auto& [point, couleur] :
             {std::pair{QPointF(2, 1.5), kBleu}, {QPointF(9, 6), kVert}, {QPointF(9, 10), kRouge}}) {
            p.setBrush(couleur);
            p.drawRect(QRectF(point, QSizeF(4.5, 4)));
        }
    };
    d[9] = [](QPainter& p) { personne(p); };
    d[10] = [](QPainter& p) {
        p.setPen(trait(kGris.darker(130)));
        p.setBrush(QColor(0xd8, 0xd8, 0xd8));
        p.drawRoundedRect(QRectF(3, 1.5, 10, 13), 1, 1);
        p.setBrush(QColor(0xc8, 0xe6, 0xc8));
        p.drawRect(QRectF(4.5, 3, 7, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(kGris);
        for (int ligne = 0; ligne < 3; ++ligne)
            for (int colonne = 0; colonne < 3; ++colonne)
                p.drawRect(QRectF(4.5 + colonne * 2.6, 7.5 + ligne * 2.2, 1.8, 1.5));
    };
    d[11] = [](QPainter& p) {
        p.setPen(trait(kVert.darker(140)));
        p.setBrush(kVert);
        p.drawPolygon(QPolygonF(
            {QPointF(1.5, 8), QPointF(6, 3.5), QPointF(14.5, 3.5), QPointF(14.5, 12.5), QPointF(6, 12.5)}));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(5, 7, 2, 2));
    };
    d[12] = [](QPainter& p) {
        triangle(p, {QPointF(1.5, 6), QPointF(8, 1.5), QPointF(14.5, 6)}, kGris);
        p.setBrush(kGris);
        for (double x : {3.0, 7.0, 11.0})
            p.drawRect(QRectF(x, 7, 2, 5.5));
        p.drawRect(QRectF(1.5, 13, 13, 1.5));
    };
    d[13] = [](QPainter& p) {
        p.setPen(trait(kGris.darker(130)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(kGris);
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        // Order matters: the lower sheet has to be painted over the body, which reaches from 6.5
        // to 12.5, to look as if it came out of it.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    };
    d[14] = [](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 9, 11), false);
        page(p, QRectF(5.5, 3.5, 9, 11));
    };
    d[15] = [](QPainter& p) {
        p.setPen(trait(kBrun.darker(130)));
        p.setBrush(QColor(0xf0, 0xd8, 0xa8));
        p.drawEllipse(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        for (const auto& [point, couleur] : {std::pair{QPointF(4, 5), kRouge},
                                             {QPointF(8, 4), kBleu},
                                             {QPointF(11, 7), kVert},
                                             {QPointF(5, 9), kOr}}) {
            p.setBrush(couleur);
            p.drawEllipse(QRectF(point, QSizeF(2.5, 2.5)));
        }
    };
    d[16] = [](QPainter& p) {
        p.setPen(trait(kGris, 2.5));
        // Eight spokes 45 degrees apart, 6.5 long. The disc of radius 4.5 painted over them leaves
        // just their outer ends as teeth.
        for (int i = 0; i < 8; ++i) {
            QLineF dent(QPointF(8, 8), QPointF(8, 1.5));
            dent.setAngle(i * 45);
            p.drawLine(dent);
        }
        p.setPen(trait(kGris.darker(130)));
        p.setBrush(kGris);
        p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    };
    d[17] = [](QPainter& p) {
        p.setPen(trait(kVert, 2));
        p.setBrush(Qt::NoBrush);
        // The arc runs from 45 to 315 degrees and leaves its gap on the right; the arrowhead
        // covers its start near (11.9, 4.1).
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 45 * 16, 270 * 16);
        triangle(p, {QPointF(10, 1), QPointF(14.5, 3.5), QPointF(10.5, 6.5)}, kVert);
    };
    d[18] = [](QPainter& p) { note(p, false); };
    d[19] = [](QPainter& p) {
        p.setPen(trait(kBleu, 1.8));
        p.drawLine(QPointF(1.5, 8), QPointF(6, 8));
        for (double y : {3.0, 8.0, 13.0})
            fleche(p, {6, 8}, {14, y}, kBleu);
    };
    d[20] = [](QPainter& p) { livre(p, kVert); };
    d[21] = [](QPainter& p) { livre(p, kBleu); };
    d[22] = [](QPainter& p) { calendrier(p, kOrange); };
    d[23] = [](QPainter& p) {
        fleche(p, {2, 5}, {14, 5}, kBleu);
        fleche(p, {14, 11}, {2, 11}, kVert);
    };
    d[24] = [](QPainter& p) { note(p, true); };
    d[25] = [](QPainter& p) {
        livre(p, kBleu);
        p.save();
        // At 0.6 the padlock, 3.5 to 12.5 wide on its own grid, lands between 9.1 and 14.5, in the
        // lower right corner. Without save and restore the shift would stay on the painter.
        p.translate(7, 6);
        p.scale(0.6, 0.6);
        cadenas(p);
        p.restore();
    };
    d[26] = [](QPainter& p) { cadenas(p); };
    d[27] = [](QPainter& p) { coche(p, kVert); };
    d[28] = [](QPainter& p) { croix(p, kRouge); };
    d[29] = [](QPainter& p) {
        disque(p, kOrange);
        p.setPen(trait(Qt::white, 1.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 10));
    };
    d[30] = [](QPainter& p) { coche(p, kBleu); };
    d[31] = [](QPainter& p) {
        p.setPen(trait(kVert.darker(150)));
        p.setBrush(QColor(0xdf, 0xf2, 0xdc));
        p.drawRect(QRectF(0.5, 4.5, 15, 8));
        p.setPen(trait(kVert.darker(150)));
        p.drawLine(QPointF(2.5, 7), QPointF(9, 7));
        p.drawLine(QPointF(2.5, 10), QPointF(13.5, 10));
    };
    d[32] = [](QPainter& p) { barres(p); };
    d[33] = [](QPainter& p) { camembert(p); };
    d[34] = [](QPainter& p) { boiteArbre(p, false); };
    d[35] = [](QPainter& p) { boiteArbre(p, true); };
    d[36] = [](QPainter& p) { fleche(p, {8, 14}, {8, 2}, kVert); };
    d[37] = [](QPainter& p) { fleche(p, {8, 2}, {8, 14}, kRouge); };
    d[38] = [](QPainter& p) {
        globe(p);
        fleche(p, {12, 6}, {12, 14.5}, kVert);
    };
    d[39] = [](QPainter& p) {
        p.setPen(trait(kBrun.darker(130)));
        p.setBrush(kOr);
        p.drawRect(QRectF(1.5, 9.5, 13, 5));
        fleche(p, {8, 11}, {8, 1.5}, kVert);
    };
    d[40] = [](QPainter& p) {
        page(p, QRectF(6.5, 1.5, 8, 13));
        fleche(p, {0.5, 8}, {9, 8}, kVert);
    };
    d[41] = [](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 8, 13));
        fleche(p, {6, 8}, {15, 8}, kBleu);
    };
    d[42] = [](QPainter& p) {
        fenetres(p, {QRectF(1.5, 1.5, 8, 7), QRectF(4, 4, 8, 7), QRectF(6.5, 6.5, 8, 7)});
    };
    d[43] = [](QPainter& p) { fenetres(p, {QRectF(1.5, 1.5, 13, 6), QRectF(1.5, 8.5, 13, 6)}); };
    d[44] = [](QPainter& p) { fenetres(p, {QRectF(1.5, 1.5, 6, 13), QRectF(8.5, 1.5, 6, 13)}); };
    d[45] = [](QPainter& p) {
        fenetres(p, {QRectF(1.5, 11.5, 4, 3), QRectF(6, 11.5, 4, 3), QRectF(10.5, 11.5, 4, 3)});
    };
    d[46] = [](QPainter& p) { fleche(p, {14, 8}, {2, 8}, kBleu); };
    d[47] = [](QPainter& p) { fleche(p, {2, 8}, {14, 8}, kBleu); };
    d[48] = [](QPainter& p) {
        page(p, QRectF(3.5, 1.5, 9, 13), false);
        // Two opposite arrows over the same stretch form one double-headed arrow.
        fleche(p, {5, 8}, {11.5, 8}, kBleu);
        fleche(p, {11, 8}, {4.5, 8}, kBleu);
    };
    d[49] = [](QPainter& p) { page(p, QRectF(3.5, 1.5, 9, 13)); };
    d[50] = [](QPainter& p) {
        page(p, QRectF(0.5, 2.5, 7, 11));
        page(p, QRectF(8.5, 2.5, 7, 11));
    };
    d[51] = [](QPainter& p) {
        // The tip at x = 5 touches the bar that fills 3 to 5; drawing 54 mirrors this, with its
        // bar from 11 to 13.
        triangle(p, {QPointF(13, 3), QPointF(13, 13), QPointF(5, 8)}, kBleu);
        p.fillRect(QRectF(3, 3, 2, 10), kBleu);
    };
    d[52] = [](QPainter& p) { triangle(p, {QPointF(11, 3), QPointF(11, 13), QPointF(4, 8)}, kBleu); };
    d[53] = [](QPainter& p) { triangle(p, {QPointF(5, 3), QPointF(5, 13), QPointF(12, 8)}, kBleu); };
    d[54] = [](QPainter& p) {
        triangle(p, {QPointF(3, 3), QPointF(3, 13), QPointF(11, 8)}, kBleu);
        p.fillRect(QRectF(11, 3, 2, 10), kBleu);
    };
    d[55] = [](QPainter& p) { calendrier(p, kRouge); };
    d[56] = [](QPainter& p) { loupe(p, QStringLiteral("+")); };
    d[57] = [](QPainter& p) { loupe(p, QStringLiteral("-")); };
    d[58] = [](QPainter& p) {
        p.setPen(trait(kBleu, 2));
        for (const auto& coin : {QPolygonF({QPointF(2, 6), QPointF(2, 2), QPointF(6, 2)}),
                                 QPolygonF({QPointF(10, 2), QPointF(14, 2), QPointF(14, 6)}),
                                 QPolygonF({QPointF(14, 10), QPointF(14, 14), QPointF(10, 14)}),
                                 QPolygonF({QPointF(6, 14), QPointF(2, 14), QPointF(2, 10)})})
            p.drawPolyline(coin);
    };
    d[59] = [](QPainter& p) {
        p.setPen(trait(kGris.darker(130)));
        p.setBrush(QColor(0xc8, 0xc8, 0xc8));
        p.drawRect(QRectF(4, 4.5, 8, 10));
        p.drawRect(QRectF(2.5, 2.5, 11, 2));
        p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
    };
    d[60] = [](QPainter& p) {
        p.setPen(trait(kVert, 3));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    };
    d[61] = [](QPainter& p) { crayon(p); };
    d[62] = [](QPainter& p) { etoile(p, kOr); };
    d[63] = [](QPainter& p) { loupe(p); };
    d[64] = [](QPainter& p) {
        triangle(p,
                 {QPointF(1.5, 2.5), QPointF(14.5, 2.5), QPointF(9.5, 8), QPointF(9.5, 14), QPointF(6.5, 12),
                  QPointF(6.5, 8)},
                 kBleu);
    };
    d[65] = [](QPainter& p) { disque(p, kOr, QStringLiteral("€")); };
    d[66] = [](QPainter& p) { disque(p, kVert, QStringLiteral("%")); };
    d[67] = [](QPainter& p) { globe(p); };
    d[68] = [](QPainter& p) {
        p.setPen(trait(kBleu.darker(130)));
        p.setBrush(QColor(0x00, 0x33, 0x99));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xcc, 0x00));
        for (int i = 0; i < 12; ++i) {
            // The twelve dots sit 30 degrees apart on a circle of radius 5.
            QLineF rayon(QPointF(8, 8), QPointF(8, 3));
            rayon.setAngle(i * 30);
            p.drawEllipse(rayon.p2(), 0.9, 0.9);
        }
    };
    d[69] = [](QPainter& p) {
        p.setPen(trait(kGris));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
    };
    d[70] = [](QPainter& p) {
        p.save();
        // Moving the origin to the middle makes the turn pivot there, which is why the rectangles
        // use coordinates from -6 to 6. Positive angles turn clockwise in Qt, so -40 raises the
        // right end.
        p.translate(8, 8);
        p.rotate(-40);
        p.setPen(trait(kGris));
        p.setBrush(QColor(0xf4, 0x9a, 0xb0));
        p.drawRect(QRectF(-6, -3, 7, 6));
        p.setBrush(kBleu);
        p.drawRect(QRectF(1, -3, 5, 6));
        p.restore();
    };
    d[71] = [](QPainter& p) { disque(p, kBleu, QStringLiteral("i")); };
    d[72] = [](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 8, 10));
        page(p, QRectF(6.5, 4.5, 8, 10));
    };
    d[73] = [](QPainter& p) {
        hautParleur(p);
        texte(p, QRectF(8, 0, 8, 8), QStringLiteral("♪"), kBleu, 9);
    };
    d[74] = [](QPainter& p) {
        p.setPen(trait(kGris, 1.5));
        p.drawLine(QPointF(4, 2), QPointF(10, 11));
        p.drawLine(QPointF(12, 2), QPointF(6, 11));
        p.setBrush(Qt::NoBrush);
        p.setPen(trait(kRouge, 1.5));
        p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
        p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
    };
    d[75] = [](QPainter& p) { hautParleur(p); };
    d[76] = [](QPainter& p) {
        p.setPen(trait(kBrun.darker(130)));
        p.setBrush(kBrun);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
        p.setBrush(kGris);
        p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
        page(p, QRectF(5.5, 6, 8, 8.5));
    };
    d[80] = [](QPainter& p) {
        // The point (8, 8) appears twice, so the outline pinches there and encloses two triangles
        // that meet at their tips.
        triangle(
            p, {QPointF(4, 2), QPointF(12, 2), QPointF(8, 8), QPointF(12, 14), QPointF(4, 14), QPointF(8, 8)},
            kOrange);
    };
    // The same picture as index 27; both keys need an entry, as the lookup is by number alone.
    d[81] = [](QPainter& p) { coche(p, kVert); };
    d[82] = [](QPainter& p) {
        crayon(p);
        p.setPen(trait(kBleu, 1.2));
        p.drawLine(QPointF(7, 15), QPointF(15, 15));
    };
    // Same corners as 52 and 53, in grey instead of blue.
    d[85] = [](QPainter& p) { triangle(p, {QPointF(11, 3), QPointF(11, 13), QPointF(4, 8)}, kGris); };
    d[86] = [](QPainter& p) { triangle(p, {QPointF(5, 3), QPointF(5, 13), QPointF(12, 8)}, kGris); };
    d[92] = [](QPainter& p) { triangle(p, {QPointF(3, 11), QPointF(13, 11), QPointF(8, 4)}, kBleu); };
    d[93] = [](QPainter& p) { triangle(p, {QPointF(3, 5), QPointF(13, 5), QPointF(8, 12)}, kBleu); };
    d[97] = [](QPainter& p) {
        p.setPen(trait(kBleu.darker(130)));
        p.setBrush(QColor(0xdd, 0xe8, 0xf8));
        p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 2, 2);
        texte(p, QRectF(0.5, 3.5, 15, 9), QStringLiteral("Ab"), kBleu, 8);
    };
    return d;
}

// Report categories: a folder of its own colour with the picture of its subject.
QList<QIcon> categories(const std::map<int, Dessin>& boutons) {
    // Colour of the folder and key of the drawing put on it; the position in this table is the
    // category's index in the list.
    const std::pair<QColor, int> modeles[kNombreCategories] = {
        {kBleu, 32}, {kVert, 33}, {kOrange, 21}, {kOr, 65},   {kRouge, 55}, {kGris, 12},   {kBleu, 23},
        {kOr, 62},   {kVert, 9},  {kBrun, 8},    {kVert, 36}, {kRouge, 37}, {kOrange, 29}, {kGris, 3}};
    QList<QIcon> resultat;
    for (const auto& [couleur, sujet] : modeles) {
        // at() throws std::out_of_range for a key without a drawing, so every key used above must
        // exist in dessinsBoutons.
        const Dessin& symbole = boutons.at(sujet);
        // The lambda holds references to the loop's variables, which works because icone calls it
        // before returning and keeps nothing of it.
        resultat << icone(
            [&](QPainter& p) {
                p.setPen(trait(couleur.darker(150), 0.6));
                p.setBrush(couleur.lighter(160));
                p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13.5), 1.5, 1.5);
                p.save();
                p.translate(3, 4);
                // 0.625 turns the 16-unit drawing into 10 units, so after the shift it spans 3 to
                // 13 across and 4 to 14 down, within the folder.
                p.scale(0.625, 0.625);
                symbole(p);
                p.restore();
            },
            {32, 64});
    }
    return resultat;
}

} // namespace

TdmLdgrRes::TdmLdgrRes(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dmLdgrRes"));
    const std::map<int, Dessin> dessins = dessinsBoutons();
    for (int i = 0; i < kNombreBoutons; ++i) {
        const auto trouve = dessins.find(i);
        // A missing key falls back to neutre, so that position i in the list stays image i.
        ilBoutons << icone(trouve != dessins.end() ? trouve->second : Dessin(neutre), {16, 32});
    }
    ilEtatsCategories = categories(dessins);
    // Set last: until both lists are filled, dmLdgrRes returns the previous value. A second object
    // would replace the first here.
    instance = this;
}

TdmLdgrRes::~TdmLdgrRes() {
    // If another object has taken over since, its pointer must stay.
    if (instance == this)
        instance = nullptr;
}

// Returns nullptr before the object is built and after it is destroyed, so callers have to test.
TdmLdgrRes* dmLdgrRes() {
    return instance;
}

QIcon ImageBouton(int index) {
    const TdmLdgrRes* ressources = dmLdgrRes();
    // value() returns a null QIcon for an index outside the list, so 98 or -1 gives an empty icon
    // while 77 gives the neutral square.
    return ressources ? ressources->ilBoutons.value(index) : QIcon();
}
