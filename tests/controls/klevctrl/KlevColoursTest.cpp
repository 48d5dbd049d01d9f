/*
 * Drives a family of colour widgets with synthetic keys and mouse events and checks what they
 * select, show and signal. The picker button opens a palette popup, which can grow a panel with a
 * honeycomb of colours, a grey row and a brightness bar; the choice travels back to the button,
 * which signals it and closes the popup. The comb's geometry and colours are also tested alone, as
 * are the button's own states, the simpler selector with its grid window, and a plain colour
 * button. Widgets are set up and shown before they are opened, since the starting colour decides
 * which cell is marked.
 */
#include "klevctrl/ColorComb.h"
#include "klevctrl/ColorPickerButton.h"
#include "klevctrl/ColorPopup.h"
#include "klevctrl/ColorSelector.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// Keys written as letters: l r u d arrows, e Enter, s Space, x Escape, t Tab, p Page Up, n Page Down.
void Tape(QWidget* cible, const char* touches) {
    // The keys go straight to the given widget, one press and release each, in the order of the
    // string. A letter not in the list is skipped without an error.
    for (const char* t = touches; *t; ++t) {
        switch (*t) {
        case 'l':
            QTest::keyClick(cible, Qt::Key_Left);
            break;
        case 'r':
            QTest::keyClick(cible, Qt::Key_Right);
            break;
        case 'u':
            QTest::keyClick(cible, Qt::Key_Up);
            break;
        case 'd':
            QTest::keyClick(cible, Qt::Key_Down);
            break;
        case 'e':
            QTest::keyClick(cible, Qt::Key_Return);
            break;
        case 's':
            QTest::keyClick(cible, Qt::Key_Space);
            break;
        case 'x':
            QTest::keyClick(cible, Qt::Key_Escape);
            break;
        case 't':
            QTest::keyClick(cible, Qt::Key_Tab);
            break;
        case 'p':
            QTest::keyClick(cible, Qt::Key_PageUp);
            break;
        case 'n':
            QTest::keyClick(cible, Qt::Key_PageDown);
            break;
        }
    }
}

// The palette's $00BBGGRR value of "Tan".
const QColor kTan(0xFF, 0xCC, 0x99);

// Builds long key strings: Repete('r', 6) is "rrrrrr".
QString Repete(char touche, int fois) {
    return QString(fois, QLatin1Char(touche));
}

// A picker as the settings windows have it, its palette open.
struct PaletteOuverte {
    // The members are public so that a test can work on the button and its popup alike. The popup
    // pointer is fetched once and serves later openings too.
    TColorPickerButton bouton;
    TColorPopup* palette;
    explicit PaletteOuverte(const QColor& depart = Qt::black) {
        // There is a custom button but no default one, so Left from the first cell leads to the
        // custom button. The colour is set before the opening, which marks its cell.
        bouton.SetCustomText(QStringLiteral("Autres couleurs"));
        bouton.SetSelectionColor(depart);
        bouton.show();
        bouton.SetDroppedDown(true);
        palette = bouton.Popup();
    }
};

} // namespace

class KlevColoursTest : public QObject {
    Q_OBJECT

private slots:
    void PaletteClavier_data() {
        QTest::addColumn<QString>("defaut");
        QTest::addColumn<QString>("autre");
        QTest::addColumn<QColor>("depart");
        QTest::addColumn<QString>("touches");
        QTest::addColumn<int>("survol");
        // Stands for a button that is not there; the keys then pass over its place.
        const QString sans;
        const QString d = QStringLiteral("Par défaut");
        const QString a = QStringLiteral("Autres couleurs");
        const QColor noir(Qt::black);
        // The cells are numbered 0 to 39 in rows of 8. Black is cell 0, so one step right gives 1.
        QTest::newRow("droite depuis le noir") << sans << a << noir << "r" << 1;
        // Dark grey is cell 7, the last of the first row, and Right goes on to cell 8.
        QTest::newRow("fin de rangee vers la suivante") << sans << a << QColor(0x33, 0x33, 0x33) << "r" << 8;
        QTest::newRow("gauche du premier vers autre") << sans << a << noir << "l" << TColorPopup::kAutre;
        QTest::newRow("gauche du premier vers defaut") << d << a << noir << "l" << TColorPopup::kDefaut;
        // Tan is cell 33, and one row up is 33 - 8 = 25.
        QTest::newRow("haut") << d << a << QColor(kTan) << "u" << 25;
        QTest::newRow("haut du premier rang vers defaut") << d << a << noir << "u" << TColorPopup::kDefaut;
        // With both buttons present, Up runs from cell 0 to the default button and then round to
        // the custom one.
        QTest::newRow("haut depuis defaut vers autre") << d << a << noir << "uu" << TColorPopup::kAutre;
        QTest::newRow("autre puis droite sans defaut") << sans << a << noir << "lr" << 0;
        // The keys move in a ring: cell 0, default, custom with two Lefts, then Right back to
        // default.
        QTest::newRow("autre puis droite avec defaut") << d << a << noir << "llr" << TColorPopup::kDefaut;
        // 33 + 8 = 41 is past the last cell, so Down leaves the cells for the custom button. A
        // second Down wraps to cell 0, and Left from there goes to 39.
        QTest::newRow("bas sous la derniere rangee")
            << sans << a << QColor(kTan) << "d" << TColorPopup::kAutre;
        QTest::newRow("bas depuis autre sans defaut") << sans << a << QColor(kTan) << "dd" << 0;
        QTest::newRow("gauche depuis autre vers la derniere") << sans << a << QColor(kTan) << "dl" << 39;
        QTest::newRow("defaut vers la premiere") << d << a << noir << "ld" << 0;
        QTest::newRow("sans boutons bas boucle au debut") << sans << sans << QColor(kTan) << "d" << 0;
        // White is cell 39. The first Right wraps to 0 and the other three reach 3.
        QTest::newRow("jamais au dela de 39") << sans << sans << QColor(Qt::white) << "rrrr" << 3;
        // No cell has this colour, so nothing is marked and the first Right enters at cell 0.
        QTest::newRow("sans couleur marquee") << sans << a << QColor(0x56, 0x34, 0x12) << "r" << 0;
    }
    void PaletteClavier() {
        QFETCH(QString, defaut);
        QFETCH(QString, autre);
        QFETCH(QColor, depart);
        QFETCH(QString, touches);
        QFETCH(int, survol);
        TColorPickerButton bouton;
        bouton.SetDefaultText(defaut);
        bouton.SetCustomText(autre);
        bouton.SetSelectionColor(depart);
        bouton.show();
        bouton.SetDroppedDown(true);
        TColorPopup* palette = bouton.Popup();
        QVERIFY(palette->isVisible());
        Tape(palette, touches.toLatin1().constData());
        QCOMPARE(palette->Survol(), survol);
        // The system colours are not shown here, so no key may reach an index of 40 or more.
        QVERIFY(palette->Survol() < TColorPopup::kNbCouleurs);
        // Moving about chooses nothing, so the palette is still open.
        QVERIFY(bouton.DroppedDown());
    }

    void PaletteAccelerateurDuBoutonParDefaut_data() {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addColumn<bool>("choisi");
        QTest::newRow("alt et la lettre") << int(Qt::Key_A) << int(Qt::AltModifier) << true;
        QTest::newRow("la lettre seule") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
        QTest::newRow("alt et une autre lettre") << int(Qt::Key_U) << int(Qt::AltModifier) << false;
    }
    void PaletteAccelerateurDuBoutonParDefaut() {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        QFETCH(bool, choisi);
        TColorPickerButton bouton;
        // The "&" makes A the accelerator of the default button. It works with Alt held; the
        // letter alone does nothing.
        bouton.SetDefaultText(QStringLiteral("&Automatique"));
        QSignalSpy defaut(&bouton, &TColorPickerButton::DefaultSelect);
        bouton.show();
        bouton.SetDroppedDown(true);
        QTest::keyClick(bouton.Popup(), Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        // The accelerator does two things at once, signalling the default choice and closing the
        // palette; the other rows expect neither.
        QCOMPARE(defaut.count() == 1, choisi);
        QCOMPARE(bouton.DroppedDown(), !choisi);
    }

    void PaletteChoix() {
        TColorPickerButton bouton;
        bouton.SetCustomText(QStringLiteral("Autres couleurs"));
        QSignalSpy change(&bouton, &TColorPickerButton::Change);
        QSignalSpy defaut(&bouton, &TColorPickerButton::DefaultSelect);
        bouton.show();

        // $99CCFF is "Tan"; an unnamed colour marks nothing.
        bouton.SetSelectionColor(kTan);
        bouton.SetDroppedDown(true);
        // Tan is the second cell of the fifth row: 4 * 8 + 1 = 33.
        QCOMPARE(bouton.Popup()->Selection(), 33);
        Tape(bouton.Popup(), "x");
        QVERIFY(!bouton.DroppedDown());
        bouton.SetSelectionColor(QColor(0x56, 0x34, 0x12));
        bouton.SetDroppedDown(true);
        QCOMPARE(bouton.Popup()->Selection(), TColorPopup::kAucune);
        // Setting the colour from code may have signalled, so the count starts again from here.
        change.clear();

        // Enter with nothing hot: the default choice, and the palette closes.
        Tape(bouton.Popup(), "e");
        QCOMPARE(defaut.count(), 1);
        QVERIFY(!bouton.DroppedDown() && !bouton.Popup()->isVisible());

        // A cell chosen from the keyboard; the same one again changes nothing.
        QTest::keyClick(&bouton, Qt::Key_F4);
        Tape(bouton.Popup(), "rre");
        QCOMPARE(bouton.SelectionColor(), QColor(TColorPopup::kCouleurs[1].rgb));
        QCOMPARE(change.count(), 1);
        // Down on the closed button opens the palette as F4 does, now with cell 1 marked.
        QTest::keyClick(&bouton, Qt::Key_Down);
        QCOMPARE(bouton.Popup()->Selection(), 1);
        // Right to 2, Left back to 1 and Enter: the choice equals the current colour, so Change
        // stays at one, but the palette still closes.
        Tape(bouton.Popup(), "rle");
        QCOMPARE(change.count(), 1);
        QVERIFY(!bouton.DroppedDown());

        QSignalSpy clic(&bouton, &TColorPickerButton::Click);
        // Space on the button is a click on its main part and does not open the palette.
        QTest::keyClick(&bouton, Qt::Key_Space);
        QCOMPARE(clic.count(), 1);
        QVERIFY(!bouton.DroppedDown());
    }

    void PaletteCouleursSysteme() {
        TColorPickerButton bouton;
        bouton.show();
        // Read from the running style, so the test does not depend on one fixed button colour.
        const QColor fondBouton = bouton.palette().color(QPalette::Button);
        bouton.SetSelectionColor(fondBouton);
        bouton.SetDroppedDown(true);
        // The system colours are off, so the button colour has no cell and nothing is marked.
        QCOMPARE(bouton.Popup()->Selection(), TColorPopup::kAucune);
        bouton.SetDroppedDown(false);

        // Shown, the desktop's colours take the indexes 40 to 64 and the keys reach them.
        bouton.SetShowSystemColors(true);
        bouton.SetDroppedDown(true);
        TColorPopup* palette = bouton.Popup();
        // Several desktop colours can have the same value, so the test asks for some system cell
        // and not for an exact index.
        QVERIFY(palette->Selection() >= TColorPopup::kNbCouleurs);
        QVERIFY(palette->NomDe(palette->Selection()).startsWith(QStringLiteral("Couleur système: ")));
        QCOMPARE(palette->NomDe(64), QStringLiteral("Couleur système: Fond bulle d'aide"));
        // The last cell has to lie inside the popup, which shows that the popup grew for the added
        // rows.
        QVERIFY(!palette->RectangleDe(64).isEmpty() && palette->rect().contains(palette->RectangleDe(64)));
        Tape(palette, "x");
        bouton.SetSelectionColor(Qt::black);
        bouton.SetDroppedDown(true);
        // Neither button is shown, so Left from cell 0 wraps to the last cell, now 64. Up then
        // gives 64 - 8 = 56, and Enter chooses it.
        Tape(palette, "l");
        QCOMPARE(palette->Survol(), 64);
        Tape(palette, "ue");
        QCOMPARE(bouton.SelectionColor(), palette->CouleurDe(56));
    }

    // Near the screen's bottom right the palette opens above the button, shifted left to end at the
    // screen's edge, and stays on the screen when the custom panel makes it grow.
    void PalettePlaceeSurLEcran() {
        const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget fenetre(nullptr, Qt::FramelessWindowHint);
        // The window is 60 by 30 pixels and ends exactly at the corner of the usable screen, as
        // right() and bottom() are the last pixels inside.
        fenetre.setGeometry(ecran.right() - 59, ecran.bottom() - 29, 60, 30);
        TColorPickerButton bouton(&fenetre);
        bouton.SetCustomText(QStringLiteral("Autres couleurs"));
        fenetre.show();
        bouton.SetDroppedDown(true);
        TColorPopup* palette = bouton.Popup();
        const QRect haut(bouton.mapToGlobal(QPoint(0, 0)), bouton.size());
        // The palette ends one pixel above the button, so the two touch without overlapping.
        QCOMPARE(palette->geometry().bottom(), haut.top() - 1);
        QCOMPARE(palette->geometry().right(), ecran.right());
        // Left goes from black to the custom button and Enter opens the panel, which enlarges the
        // popup in place.
        Tape(palette, "le");
        QVERIFY(palette->PanneauOuvert());
        QVERIFY(ecran.contains(palette->geometry()));
    }

    void PeigneCouleurs() {
        TColorComb peigne;
        peigne.Place(QPoint(0, 0), 63);
        QCOMPARE(peigne.TailleAlveole(), 11);
        QCOMPARE(peigne.Rayons().size(), TColorComb::kNbAlveoles);
        QCOMPARE(peigne.Gris().size(), TColorComb::kNbGris);
        // Comb cells are numbered from 1, with the centre first; the greys have negative numbers.
        QCOMPARE(peigne.Couleur(1), QColor(Qt::white));
        // Ring 6 starts at the corner of magenta; each side of the ring is 6 cells.
        const QColor coins[] = {{255, 0, 255}, {255, 0, 0},   {255, 255, 0},
                                {0, 255, 0},   {0, 255, 255}, {0, 0, 255}};
        // Ring k has 6k cells, so the centre and rings 1 to 5 make 1 + 3 * 6 * 5 = 91. The corners
        // are therefore cells 92, 98, 104 and so on up to 122.
        const int premierDuDernierAnneau = 1 + 3 * 6 * 5;
        for (int coin = 0; coin < 6; ++coin)
            QCOMPARE(peigne.Couleur(1 + premierDuDernierAnneau + 6 * coin), coins[coin]);
        // The grey row runs from -1, white, to -17, black. The first step is 30, from 255 to 225;
        // the fourteen steps from -2 to -16 go down to 15, which is 15 a step on average.
        QCOMPARE(peigne.Couleur(-1), QColor(255, 255, 255));
        QCOMPARE(peigne.Couleur(-2), QColor(225, 225, 225));
        QCOMPARE(peigne.Couleur(-16), QColor(15, 15, 15));
        QCOMPARE(peigne.Couleur(-17), QColor(0, 0, 0));
        for (const auto& a : peigne.Rayons())
            QVERIFY(peigne.RectangleRayons().contains(a.centre));

        // Dimmed to nothing, the centre is black and the corners keep their pure colours.
        peigne.SetLuminosite(-0.5);
        QCOMPARE(peigne.Luminosite(), 0.0);
        QCOMPARE(peigne.Couleur(1), QColor(Qt::black));
        QCOMPARE(peigne.Couleur(1 + premierDuDernierAnneau), coins[0]);
        // The top of the bar is full brightness, and a position below its bottom counts as 0,
        // which a drag out of the bar relies on.
        QCOMPARE(peigne.LuminositeEn(peigne.RectangleBarre().top()), 1.0);
        QCOMPARE(peigne.LuminositeEn(peigne.RectangleBarre().bottom() + 30), 0.0);
    }

    void PeigneClavier_data() {
        QTest::addColumn<QString>("touches");
        QTest::addColumn<QColor>("choisie");
        QTest::addColumn<double>("luminosite");
        // "le" reaches the custom button from black and opens the panel on its centre.
        QTest::newRow("le centre") << "lee" << QColor(Qt::white) << 1.0;
        // Each Right moves out by one ring, and the sixth reaches the pure magenta corner.
        QTest::newRow("vers le magenta") << "le" + Repete('r', 6) + "e" << QColor(255, 0, 255) << 1.0;
        // Green is the corner opposite magenta. Six Lefts reach it and the other three stay there.
        QTest::newRow("au dela du bord") << "le" + Repete('l', 9) + "e" << QColor(0, 255, 0) << 1.0;
        // One ring of six takes a sixth off the green of white: 255 * 5 / 6 = 212.5, rounded to
        // 213.
        QTest::newRow("un pas vers le magenta") << "lere" << QColor(255, 213, 255) << 1.0;
        // A Page Down takes 0.05 off the brightness, so 20 reach 0 and the other five check that
        // it stops there.
        QTest::newRow("centre eteint") << "le" + Repete('n', 25) + "e" << QColor(Qt::black) << 0.0;
        // Brightness acts on the centre and fades out towards the corners, so magenta stays pure
        // even at 0.
        QTest::newRow("coins purs eteints")
            << "le" + Repete('n', 25) + Repete('r', 6) + "e" << QColor(255, 0, 255) << 0.0;
        // Ten steps of 0.05 leave 0.5, and white becomes 127.5, rounded to 128.
        QTest::newRow("moitie") << "le" + Repete('n', 10) + "e" << QColor(128, 128, 128) << 0.5;
        // Going down far enough leaves the comb for the grey row. The invalid colour tells the
        // test to accept a grey and not an exact value.
        QTest::newRow("vers le gris") << "le" + Repete('d', 12) + "e" << QColor() << 1.0;
        // Tab hands the keys back to the cells while the custom button is hot, so two Rights give
        // cell 0 and then cell 1.
        QTest::newRow("tab revient aux cellules") << "letrre" << QColor(TColorPopup::kCouleurs[1].rgb) << 1.0;
        QTest::newRow("echap") << "lerx" << QColor(Qt::black) << 1.0;
    }
    void PeigneClavier() {
        QFETCH(QString, touches);
        QFETCH(QColor, choisie);
        QFETCH(double, luminosite);
        PaletteOuverte o;
        Tape(o.palette, touches.toLatin1().constData());
        // Each row ends with Enter or Escape, and both must close the palette.
        QVERIFY(!o.bouton.DroppedDown());
        QCOMPARE(o.palette->Panneau().Luminosite(), luminosite);
        const QColor c = o.bouton.SelectionColor();
        if (choisie.isValid()) {
            QCOMPARE(c, choisie);
        } else {
            // Equal parts mean a grey. Black is excluded because it is the starting colour, so it
            // would also show up if nothing had been chosen.
            QVERIFY(c.red() == c.green() && c.green() == c.blue() && c != QColor(Qt::black));
        }
    }

    void PeigneMarqueEtFocus() {
        // A comb colour that no cell names opens the palette with the panel and its hexagon.
        PaletteOuverte o(QColor(255, 213, 255));
        QVERIFY(o.palette->PanneauOuvert());
        // Comb cell 2 is the first step from the centre towards magenta, the colour (255, 213,
        // 255).
        QCOMPARE(o.palette->SelectionPerso(), 2);
        QVERIFY(o.palette->rect().contains(o.palette->Panneau().Rectangle()));
        // The panel is open, but the keys still work on the palette's cells until Tab moves them
        // over.
        QVERIFY(!o.palette->ClavierPanneau());
        Tape(o.palette, "t");
        QVERIFY(o.palette->ClavierPanneau());
        // Left from cell 2 returns to the centre, cell 1, so the arrows start from the marked
        // cell.
        Tape(o.palette, "l");
        QCOMPARE(o.palette->SelectionPerso(), 1);
        Tape(o.palette, "t");
        QVERIFY(!o.palette->ClavierPanneau());
        Tape(o.palette, "x");

        // A plain colour closes the panel again.
        o.bouton.SetSelectionColor(QColor(0x12, 0x34, 0x56));
        o.bouton.SetDroppedDown(true);
        QVERIFY(!o.palette->PanneauOuvert());
        QCOMPARE(o.palette->Selection(), TColorPopup::kAucune);
    }

    void PeigneSouris() {
        PaletteOuverte o;
        QSignalSpy change(&o.bouton, &TColorPickerButton::Change);
        // Taken before the panel opens, to compare with the height afterwards.
        const int hauteurNormale = o.palette->height();
        const QPoint autre = o.palette->RectangleDe(TColorPopup::kAutre).center();
        QTest::mouseClick(o.palette, Qt::LeftButton, {}, autre);
        QVERIFY(o.palette->PanneauOuvert() && o.palette->isVisible());
        QVERIFY(o.palette->height() > hauteurNormale);
        // The ordinary cells still answer with their names while the panel is open.
        QCOMPARE(o.palette->AideEn(o.palette->RectangleDe(33).center()), QStringLiteral("Tan"));

        // The brightness bar dragged below its bottom: 0 per cent, and the palette stays open.
        const QRect barre = o.palette->Panneau().RectangleBarre();
        // The press has to fall inside the bar; after that the drag keeps hold of it even when the
        // pointer is below the bar.
        QTest::mousePress(o.palette, Qt::LeftButton, {}, QPoint(barre.left() + 3, barre.top() + 2));
        QTest::mouseMove(o.palette, QPoint(barre.left() + 3, barre.bottom() + 20));
        QTest::mouseRelease(o.palette, Qt::LeftButton, {}, QPoint(barre.left() + 3, barre.bottom() + 20));
        QCOMPARE(o.palette->Panneau().Luminosite(), 0.0);
        QVERIFY(o.palette->isVisible());
        // The hint gives the brightness that is set, not the one under the pointer: the middle of
        // the bar still says 0%.
        QCOMPARE(o.palette->AideEn(barre.center()), QStringLiteral("Intensity: 0%"));

        // A comb cell clicked: its colour is applied and the palette closes.
        const TColorComb::Alveole coin = o.palette->Panneau().Cellule(2);
        QCOMPARE(o.palette->AideEn(coin.centre), QStringLiteral("red: 43, green: 0, blue: 43"));
        QTest::mouseClick(o.palette, Qt::LeftButton, {}, coin.centre);
        QVERIFY(!o.bouton.DroppedDown());
        QCOMPARE(o.bouton.SelectionColor(), QColor(43, 0, 43));
        // Dragging the bar did not signal; the one Change comes from the cell.
        QCOMPARE(change.count(), 1);

        // A press on nothing in the panel clears its choice; the grey row is chosen like the comb.
        o.bouton.SetDroppedDown(true);
        // (43, 0, 43) is the colour of cell 2 at brightness 0, and reopening finds that cell
        // again.
        QCOMPARE(o.palette->SelectionPerso(), 2);
        // The corner of the rectangle around the comb lies outside the hexagons, so the click hits
        // no cell.
        QTest::mouseClick(o.palette, Qt::LeftButton, {}, o.palette->Panneau().RectangleRayons().topLeft());
        QCOMPARE(o.palette->SelectionPerso(), 0);
        QTest::mouseClick(o.palette, Qt::LeftButton, {}, o.palette->Panneau().Cellule(-2).centre);
        QCOMPARE(o.bouton.SelectionColor(), QColor(225, 225, 225));
    }

    void BoutonFlecheEtReglages() {
        TColorPickerButton bouton;
        bouton.show();
        QCOMPARE(bouton.size(), QSize(45, 22));
        QCOMPARE(bouton.RectangleFleche().topLeft(), QPoint(34, 10));
        // A QRect made of two points includes both, so this one is 24 by 18 pixels.
        QCOMPARE(bouton.RectangleIndicateur(), QRect(QPoint(2, 2), QPoint(25, 19)));
        // The arrow part opens the palette on the press, without waiting for the release.
        QTest::mousePress(&bouton, Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(bouton.DroppedDown());
        // The arrow is drawn one pixel further right and down while the button is held down by its
        // open palette.
        QCOMPARE(bouton.RectangleFleche().topLeft(), QPoint(35, 11));
        bouton.SetDroppedDown(false);

        // Out-of-range settings are brought to the nearest allowed value: -1 for the margin and 4
        // for the number of glyphs.
        bouton.SetMargin(-2);
        QCOMPARE(bouton.Margin(), -1);
        bouton.SetNumGlyphs(6);
        QCOMPARE(bouton.NumGlyphs(), 4);
        // A new glyph sets the number of state pictures from its shape: 48 / 16 = 3, which
        // replaces the 4 set before.
        QPixmap images(48, 16);
        images.fill(Qt::red);
        bouton.SetGlyph(images);
        QCOMPARE(bouton.NumGlyphs(), 3);
        bouton.SetGlyph({});
        // With a caption the indicator becomes a thin bar near the bottom edge instead of filling
        // the face.
        bouton.SetCaption(QStringLiteral("&Fond"));
        const QRect barre = bouton.RectangleIndicateur();
        QVERIFY(barre.height() > 0 && barre.height() <= 6);
        QVERIFY(barre.bottom() <= bouton.height() - 3);

        // A refusal keeps the palette closed and the button as it was.
        bouton.OnDropChanging = [] { return false; };
        QSignalSpy change(&bouton, &TColorPickerButton::DropChanged);
        bouton.SetDroppedDown(true);
        QVERIFY(!bouton.DroppedDown() && !bouton.Popup()->isVisible());
        QCOMPARE(bouton.Etat(), TColorPickerButton::TButtonState::bsUp);
        QCOMPARE(change.count(), 0);
    }

    // The colour shows 4 pixels beside the glyph, one state picture wide.
    void BoutonGlypheEtIndicateur() {
        TColorPickerButton bouton;
        bouton.resize(80, 22);
        // 32 / 16 gives two state pictures of 16 pixels, so the room taken beside the indicator is
        // 16 and not 32.
        QPixmap images(32, 16);
        images.fill(Qt::blue);
        bouton.SetGlyph(images);
        bouton.SetMargin(3);
        QCOMPARE(bouton.NumGlyphs(), 2);
        QCOMPARE(bouton.RectangleIndicateur().left(), 3 + 16 + 4);
        bouton.SetLayout(TColorPickerButton::TButtonLayout::blGlyphRight);
        // On the right side the same distances count from the other edge, giving 41. The final 1
        // is there because right() is the last pixel inside.
        QCOMPARE(bouton.RectangleIndicateur().right(), 80 - 15 - 3 - 16 - 4 - 1);
    }

    void BoutonClicPrincipal() {
        TColorPickerButton bouton;
        bouton.show();
        QSignalSpy clic(&bouton, &TColorPickerButton::Click);
        // A press on the main part sinks the button without opening the palette; Click waits for
        // the release.
        QTest::mousePress(&bouton, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(bouton.Etat(), TColorPickerButton::TButtonState::bsDown);
        QVERIFY(!bouton.DroppedDown());
        QTest::mouseRelease(&bouton, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clic.count(), 1);
        QCOMPARE(bouton.Etat(), TColorPickerButton::TButtonState::bsUp);
        QTest::mousePress(&bouton, Qt::LeftButton, {}, QPoint(10, 10));
        // The button is 22 pixels high, so y = 40 is outside. It comes up while the mouse is still
        // held, and the release there is no click.
        QTest::mouseMove(&bouton, QPoint(10, 40));
        QCOMPARE(bouton.Etat(), TColorPickerButton::TButtonState::bsUp);
        QTest::mouseRelease(&bouton, Qt::LeftButton, {}, QPoint(10, 40));
        QCOMPARE(clic.count(), 1);
    }

    void BoutonGroupe() {
        // Declared before the buttons, so they are destroyed first and leave the parent before it
        // would delete its children.
        QWidget parent;
        TColorPickerButton a(&parent), b(&parent), seul(&parent);
        for (TColorPickerButton* bouton : {&a, &b})
            bouton->SetGroupIndex(1);
        parent.show();
        // Without a group index a button cannot stay down, so the call has no effect.
        seul.SetDown(true);
        QVERIFY(!seul.Down());

        // The buttons lie on top of each other in the parent, but the event goes directly to the
        // one given.
        const auto clique = [](TColorPickerButton& bouton) {
            QTest::mouseClick(&bouton, Qt::LeftButton, {}, QPoint(5, 5));
        };
        clique(a);
        QVERIFY(a.Down() && !b.Down());
        QCOMPARE(a.Etat(), TColorPickerButton::TButtonState::bsExclusive);
        clique(b);
        QVERIFY(!a.Down() && b.Down());
        QCOMPARE(a.Etat(), TColorPickerButton::TButtonState::bsUp);
        // Without AllowAllUp the one down stays down; the setting is shared by the group.
        clique(b);
        QVERIFY(b.Down());
        // Set on one button and read on the other; a click on the button that is down may now
        // raise it and leave the whole group up.
        a.SetAllowAllUp(true);
        QVERIFY(b.AllowAllUp());
        clique(b);
        QVERIFY(!a.Down() && !b.Down());
    }

    void BoutonPlat() {
        QWidget parent;
        TColorPickerButton bouton(&parent);
        bouton.SetFlat(true);
        bouton.SetTransparent(false);
        parent.show();
        const QColor fond = bouton.palette().color(QPalette::Button);
        // A pixel of the top edge: it has the plain face colour while the mouse is elsewhere, so
        // no frame is drawn.
        QCOMPARE(bouton.grab().toImage().pixelColor(10, 0), fond);
        // The enter and leave events are sent by hand, so the result does not depend on where the
        // real pointer is.
        QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), bouton.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&bouton, &entree);
        QCOMPARE(bouton.grab().toImage().pixelColor(10, 0), bouton.palette().color(QPalette::Light));
        QEvent sortie(QEvent::Leave);
        QCoreApplication::sendEvent(&bouton, &sortie);
        QCOMPARE(bouton.grab().toImage().pixelColor(10, 0), fond);
    }

    void GrilleClavier_data() {
        QTest::addColumn<QColor>("depart");
        QTest::addColumn<QString>("touches");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("rangee");
        const QColor blanc(Qt::white);
        const QColor marine(0, 0, 0x80);
        const QColor autre(0x56, 0x34, 0x12);
        // Columns and rows count from 1, in a grid of 4 by 5 named colours. White is at (1, 1) and
        // navy at (2, 4).
        QTest::newRow("marine marquee") << marine << "" << 2 << 4;
        // A colour outside the grid gets an extra cell in a sixth row, under the last column.
        QTest::newRow("autre couleur: cellule du bas") << autre << "" << 4 << 6;
        QTest::newRow("droite") << blanc << "r" << 2 << 1;
        // Three Rights reach column 4, and the fourth goes on to the start of row 2.
        QTest::newRow("fin de rangee") << blanc << "rrrr" << 1 << 2;
        // The first Left reaches (1, 4), and the second wraps to the end of the row above, (4, 3).
        QTest::newRow("gauche au debut de rangee") << marine << "ll" << 4 << 3;
        QTest::newRow("haut arrete au bord") << blanc << "uu" << 1 << 1;
        // Up and Down stop at the edge, unlike Left and Right, which change rows.
        QTest::newRow("bas arrete au bord") << marine << "ddd" << 2 << 5;
        QTest::newRow("bas vers la cellule autre") << autre << "ud" << 4 << 6;
        QTest::newRow("pas de cellule autre sans elle") << marine << "rrd" << 4 << 5;
        QTest::newRow("remonte de la cellule autre") << autre << "u" << 4 << 5;
    }
    void GrilleClavier() {
        QFETCH(QColor, depart);
        QFETCH(QString, touches);
        QFETCH(int, colonne);
        QFETCH(int, rangee);
        TColorSelector selecteur;
        selecteur.SetColor(depart);
        selecteur.show();
        QTest::keyClick(&selecteur, Qt::Key_Return);
        TColorForm* grille = selecteur.ColorWindow();
        QVERIFY(grille && grille->isVisible());
        // The size is the same whether the extra cell is shown or not.
        QCOMPARE(grille->size(), QSize(78, 120));
        Tape(grille, touches.toLatin1().constData());
        QCOMPARE(grille->Chaude(), (TColorForm::Cellule{colonne, rangee}));
    }

    void GrilleChoixEtEspace() {
        TColorSelector selecteur;
        QSignalSpy change(&selecteur, &TColorSelector::ChangeColor);
        selecteur.SetColor(QColor(0x56, 0x34, 0x12));
        // Setting the colour from code does not signal; ChangeColor reports a user's choice.
        QCOMPARE(change.count(), 0);
        selecteur.show();

        // Space draws the selector pressed until it is released, then opens the grid.
        QTest::keyPress(&selecteur, Qt::Key_Space);
        QVERIFY(selecteur.Enfonce());
        QVERIFY(!selecteur.ColorWindow());
        QTest::keyRelease(&selecteur, Qt::Key_Space);
        QVERIFY(!selecteur.Enfonce());
        // A QPointer turns null when its object is deleted, which lets the test see the grid
        // window go.
        QPointer<TColorForm> grille = selecteur.ColorWindow();
        QVERIFY(grille);
        // The extra cell takes room from the button for other colours: its right edge is at 55
        // here and at 64 below, when the chosen colour is a named one.
        QCOMPARE(grille->RectangleAutre().right(), 55);
        // Up from the extra cell at (4, 6) gives (4, 5), the medium grey that Enter then chooses.
        Tape(grille, "ue");
        QCOMPARE(selecteur.Color(), QColor(0xA0, 0xA0, 0xA4));
        QCOMPARE(change.count(), 1);
        // The window is not gone at once, so the check is repeated while events are processed.
        QTRY_VERIFY(!grille);

        // The colour already selected fires nothing; Escape chooses nothing.
        QTest::keyClick(&selecteur, Qt::Key_Return);
        QCOMPARE(selecteur.ColorWindow()->RectangleAutre().right(), 64);
        Tape(selecteur.ColorWindow(), "e");
        QTest::keyClick(&selecteur, Qt::Key_Return);
        Tape(selecteur.ColorWindow(), "lx");
        QCOMPARE(change.count(), 1);
        QCOMPARE(selecteur.Color(), QColor(0xA0, 0xA0, 0xA4));
    }

    void BoutonCouleur() {
        TKlevColorButton bouton;
        bouton.resize(75, 25);
        // The corners are inclusive, so the colour area is 62 by 16 pixels. When the button is
        // down it keeps that size and moves one pixel right and down.
        QCOMPARE(bouton.RectangleCouleur(), QRect(QPoint(6, 4), QPoint(67, 19)));
        bouton.setDown(true);
        QCOMPARE(bouton.RectangleCouleur(), QRect(QPoint(7, 5), QPoint(68, 20)));
    }
};

QTEST_MAIN(KlevColoursTest)
#include "KlevColoursTest.moc"
