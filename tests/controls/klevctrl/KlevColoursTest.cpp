#include "klevctrl/ColorPickerButton.h"
#include "klevctrl/ColorPopup.h"
#include "klevctrl/ColorSelector.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Keys written as letters: l r u d arrows, e Enter, s Space, x Escape.
void Tape(QWidget* cible, const char* touches) {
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
        }
    }
}

// The palette's $00BBGGRR value of "Tan".
const QColor kTan(0xFF, 0xCC, 0x99);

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
        const QString sans;
        const QString d = QStringLiteral("Par défaut");
        const QString a = QStringLiteral("Autres couleurs");
        const QColor noir(Qt::black);
        QTest::newRow("droite depuis le noir") << sans << a << noir << "r" << 1;
        QTest::newRow("fin de rangee vers la suivante") << sans << a << QColor(0x33, 0x33, 0x33) << "r" << 8;
        QTest::newRow("gauche du premier vers autre") << sans << a << noir << "l" << TColorPopup::kAutre;
        QTest::newRow("gauche du premier vers defaut") << d << a << noir << "l" << TColorPopup::kDefaut;
        QTest::newRow("haut") << d << a << QColor(kTan) << "u" << 25;
        QTest::newRow("haut du premier rang vers defaut") << d << a << noir << "u" << TColorPopup::kDefaut;
        QTest::newRow("haut depuis defaut vers autre") << d << a << noir << "uu" << TColorPopup::kAutre;
        QTest::newRow("autre puis droite sans defaut") << sans << a << noir << "lr" << 0;
        QTest::newRow("autre puis droite avec defaut") << d << a << noir << "llr" << TColorPopup::kDefaut;
        QTest::newRow("bas sous la derniere rangee")
            << sans << a << QColor(kTan) << "d" << TColorPopup::kAutre;
        QTest::newRow("bas depuis autre sans defaut") << sans << a << QColor(kTan) << "dd" << 0;
        QTest::newRow("gauche depuis autre vers la derniere") << sans << a << QColor(kTan) << "dl" << 39;
        QTest::newRow("defaut vers la premiere") << d << a << noir << "ld" << 0;
        QTest::newRow("sans boutons bas boucle au debut") << sans << sans << QColor(kTan) << "d" << 0;
        QTest::newRow("jamais au dela de 39") << sans << sans << QColor(Qt::white) << "rrrr" << 3;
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
        QVERIFY(palette->Survol() < TColorPopup::kNbCouleurs);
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
        bouton.SetDefaultText(QStringLiteral("&Automatique"));
        QSignalSpy defaut(&bouton, &TColorPickerButton::DefaultSelect);
        bouton.show();
        bouton.SetDroppedDown(true);
        QTest::keyClick(bouton.Popup(), Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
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
        QCOMPARE(bouton.Popup()->Selection(), 33);
        Tape(bouton.Popup(), "x");
        QVERIFY(!bouton.DroppedDown());
        bouton.SetSelectionColor(QColor(0x56, 0x34, 0x12));
        bouton.SetDroppedDown(true);
        QCOMPARE(bouton.Popup()->Selection(), TColorPopup::kAucune);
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
        QTest::keyClick(&bouton, Qt::Key_Down);
        QCOMPARE(bouton.Popup()->Selection(), 1);
        Tape(bouton.Popup(), "rle");
        QCOMPARE(change.count(), 1);
        QVERIFY(!bouton.DroppedDown());

        QSignalSpy clic(&bouton, &TColorPickerButton::Click);
        QTest::keyClick(&bouton, Qt::Key_Space);
        QCOMPARE(clic.count(), 1);
        QVERIFY(!bouton.DroppedDown());
    }

    void GrilleClavier_data() {
        QTest::addColumn<QColor>("depart");
        QTest::addColumn<QString>("touches");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("rangee");
        const QColor blanc(Qt::white);
        const QColor marine(0, 0, 0x80);
        const QColor autre(0x56, 0x34, 0x12);
        QTest::newRow("marine marquee") << marine << "" << 2 << 4;
        QTest::newRow("autre couleur: cellule du bas") << autre << "" << 4 << 6;
        QTest::newRow("droite") << blanc << "r" << 2 << 1;
        QTest::newRow("fin de rangee") << blanc << "rrrr" << 1 << 2;
        QTest::newRow("gauche au debut de rangee") << marine << "ll" << 4 << 3;
        QTest::newRow("haut arrete au bord") << blanc << "uu" << 1 << 1;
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
        QCOMPARE(grille->size(), QSize(78, 120));
        Tape(grille, touches.toLatin1().constData());
        QCOMPARE(grille->Chaude(), (TColorForm::Cellule{colonne, rangee}));
    }

    void GrilleChoixEtEspace() {
        TColorSelector selecteur;
        QSignalSpy change(&selecteur, &TColorSelector::ChangeColor);
        selecteur.SetColor(QColor(0x56, 0x34, 0x12));
        QCOMPARE(change.count(), 0);
        selecteur.show();

        // Space draws the selector pressed until it is released, then opens the grid.
        QTest::keyPress(&selecteur, Qt::Key_Space);
        QVERIFY(selecteur.Enfonce());
        QVERIFY(!selecteur.ColorWindow());
        QTest::keyRelease(&selecteur, Qt::Key_Space);
        QVERIFY(!selecteur.Enfonce());
        QPointer<TColorForm> grille = selecteur.ColorWindow();
        QVERIFY(grille);
        QCOMPARE(grille->RectangleAutre().right(), 55);
        Tape(grille, "ue");
        QCOMPARE(selecteur.Color(), QColor(0xA0, 0xA0, 0xA4));
        QCOMPARE(change.count(), 1);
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
        QCOMPARE(bouton.RectangleCouleur(), QRect(QPoint(6, 4), QPoint(67, 19)));
        bouton.setDown(true);
        QCOMPARE(bouton.RectangleCouleur(), QRect(QPoint(7, 5), QPoint(68, 20)));
    }
};

QTEST_MAIN(KlevColoursTest)
#include "KlevColoursTest.moc"
