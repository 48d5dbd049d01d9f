// Renders the built-in splash pictures at build time: the background of the splash panel and the
// maker's logo. Shapes only (no text), so that no font is needed while building.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

constexpr int kWidth = 488; // the splash client area less the raised panel's border
constexpr int kHeight = 295;

void drawBackground(QPainter& p) {
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0.0, QColor(0x0e, 0x2a, 0x4f));
    sky.setColorAt(0.6, QColor(0x17, 0x4a, 0x82));
    sky.setColorAt(1.0, QColor(0x1f, 0x6a, 0x9a));
    p.fillRect(0, 0, kWidth, kHeight, sky);

    // The glow is white at alpha 46 in its centre and reaches alpha 0 at 170 pixels. A gradient
    // keeps its last colour beyond its radius, so filling the whole picture leaves the sky outside
    // the circle unchanged.
    QRadialGradient glow(110, 120, 170);
    glow.setColorAt(0.0, QColor(255, 255, 255, 46));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, kWidth, kHeight, glow);

    // Two soft waves along the bottom.
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        // The first wave starts at y 232 and the second at 248. Both are closed along the bottom
        // edge, so where they overlap the two faint whites add up.
        const double base = 232 + i * 16;
        wave.moveTo(0, base);
        wave.cubicTo(kWidth * 0.3, base - 34, kWidth * 0.6, base + 30, kWidth, base - 18);
        wave.lineTo(kWidth, kHeight);
        wave.lineTo(0, kHeight);
        wave.closeSubpath();
        p.fillPath(wave, QColor(255, 255, 255, i == 0 ? 18 : 26));
    }
}

// An account book seen from the front: a card with ruled lines, a rising bar chart and a coin.
void drawEmblem(QPainter& p) {
    // The card spans x 34 to 146 and y 58 to 194, and the other shapes are placed from its edges.
    // Painting order matters: shadow, page, spine, lines, bars, trend, then coin, each over the
    // ones before.
    const QRectF card(34, 58, 112, 136);
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(5, 6), 12, 12);
    p.fillPath(shadow, QColor(0, 0, 0, 60));

    QLinearGradient paper(card.topLeft(), card.bottomRight());
    paper.setColorAt(0.0, QColor(0xfb, 0xfc, 0xfe));
    paper.setColorAt(1.0, QColor(0xdc, 0xe6, 0xf2));
    QPainterPath page;
    page.addRoundedRect(card, 12, 12);
    p.fillPath(page, paper);

    // The book's spine.
    p.fillRect(QRectF(card.left() + 10, card.top(), 8, card.height()), QColor(0x1f, 0x6a, 0x9a, 90));

    p.setPen(QPen(QColor(0x9d, 0xb4, 0xcf), 1.4));
    for (int row = 0; row < 6; ++row) {
        // Six lines run from y 80 to y 170, 18 pixels apart.
        const double y = card.top() + 22 + row * 18;
        p.drawLine(QPointF(card.left() + 26, y), QPointF(card.right() - 12, y));
    }

    const QColor bars[] = {QColor(0x2f, 0x8f, 0xd8), QColor(0x27, 0xa0, 0x8a), QColor(0x3c, 0xb3, 0x5a)};
    for (int i = 0; i < 3; ++i) {
        // Heights are 26, 46 and 66, and subtracting h from the top keeps all three feet at y 178.
        const double h = 26 + i * 20;
        const QRectF bar(card.left() + 34 + i * 22, card.bottom() - 16 - h, 15, h);
        QPainterPath b;
        b.addRoundedRect(bar, 3, 3);
        p.fillPath(b, bars[i]);
    }

    QPen trend(QColor(0xf2, 0xa9, 0x1f), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trend);
    p.drawPolyline(QPolygonF(
        {QPointF(card.left() + 34, card.bottom() - 50), QPointF(card.left() + 58, card.bottom() - 66),
         QPointF(card.left() + 78, card.bottom() - 60), QPointF(card.left() + 102, card.bottom() - 94)}));

    // The centre (142, 64) with radius 22 lets the coin overhang the card's top right corner. The
    // gradient's centre sits 6 pixels up and left of it, which places the highlight there.
    const QPointF coinCentre(card.right() - 4, card.top() + 6);
    QRadialGradient gold(coinCentre - QPointF(6, 6), 30);
    gold.setColorAt(0.0, QColor(0xff, 0xe2, 0x8a));
    gold.setColorAt(1.0, QColor(0xe0, 0x9b, 0x12));
    p.setPen(QPen(QColor(0xb8, 0x7a, 0x0a), 2));
    p.setBrush(gold);
    p.drawEllipse(coinCentre, 22, 22);
    p.setPen(QPen(QColor(0xff, 0xf4, 0xc8), 2));
    // Without this the inner ring would be filled with the gold brush again instead of being an
    // outline.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(coinCentre, 15, 15);
}

QImage splashPicture() {
    // A new QImage has undefined pixels, so drawBackground must come first: its sky covers the
    // whole picture.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p);
    drawEmblem(p);
    return image;
}

// The maker's logo: three slanted bars in a rounded frame, on a transparent ground.
QImage makerLogo() {
    QImage image(58, 34, QImage::Format_ARGB32_Premultiplied);
    // The frame and bars leave gaps, so the undefined pixels must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(QRectF(1, 1, 56, 32), 7, 7);
    const QColor colours[] = {QColor(0xff, 0xff, 0xff), QColor(0xa8, 0xd4, 0xff), QColor(0xf2, 0xa9, 0x1f)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath bar;
        // The bars start at x 12, 25 and 38 and lean 6 pixels to the right at the top. The last
        // one ends at x 50, inside the frame.
        const double x = 12 + i * 13;
        bar.moveTo(x + 6, 7);
        bar.lineTo(x + 12, 7);
        bar.lineTo(x + 6, 27);
        bar.lineTo(x, 27);
        bar.closeSubpath();
        p.fillPath(bar, colours[i]);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SPLASH.png LOGO.png\n", argv[0]);
        return 2;
    }
    // The logo is drawn only once the splash picture is saved. If the logo then fails, the first
    // file stays on disk and the exit code is 1; wrong arguments give 2.
    if (!splashPicture().save(QString::fromLocal8Bit(argv[1]), "PNG") ||
        !makerLogo().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write the pictures\n", argv[0]);
        return 1;
    }
    return 0;
}
