// The main window's frame: its bounds kept in the settings, the status bar, the activation asked by
// a second start and the delayed start-up.
#include "Globals.h"
#include "MainWindow.h"
#include "NomsAccessibles.h"
#include "Outils.h"
#include "Splash.h"
#include "StatusTexts.h"
#include "UtilisateurFenetres.h"
#include "ui/Settings.h"
#include "ui/UserMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// Records the start-up's dossier step and what the start-up had done before it.
class FenetreEssai : public TfMain {
public:
    // A counter and not a flag, so that a step run twice can be told from one run once.
    int etapesDossier = 0;
    bool splashFermeAvant = false;
    bool sablierFiniAvant = false;

protected:
    // Takes the place of the real step, so no dossier is opened. It only notes the state at the
    // moment of the call, which a test could not observe afterwards.
    void OuvreDossierDemarrage() override {
        ++etapesDossier;
        // The pointer becomes null when the splash object is destroyed, so this asks for more than
        // a hidden splash.
        splashFermeAvant = !fSplashScreen;
        // Both are checked because they can differ: a cursor set directly through Qt does not
        // raise the Sablier counter, and would stay on screen with the counter at 0.
        sablierFiniAvant = CompteurSablier() == 0 && !QGuiApplication::overrideCursor();
    }
};

struct Bornes {
    int gauche, haut, largeur, hauteur;
};

// Leaves "Maximized" alone; the tests write it themselves, since the same bounds serve for a
// normal and a maximised start.
void ecritBornes(const Bornes& b) {
    const QString cle = ui::ProgramKey();
    ui::RegWriteInteger(cle, QStringLiteral("Left"), b.gauche);
    ui::RegWriteInteger(cle, QStringLiteral("Top"), b.haut);
    ui::RegWriteInteger(cle, QStringLiteral("Width"), b.largeur);
    ui::RegWriteInteger(cle, QStringLiteral("Height"), b.hauteur);
}

// -1 stands for a missing value, which none of the expected bounds equals. A failing QCOMPARE
// leaves only this helper: the calling test goes on, but is still reported as failed.
void verifieBornesEnregistrees(const Bornes& b) {
    const QString cle = ui::ProgramKey();
    QCOMPARE(ui::RegReadInteger(cle, QStringLiteral("Left"), -1), b.gauche);
    QCOMPARE(ui::RegReadInteger(cle, QStringLiteral("Top"), -1), b.haut);
    QCOMPARE(ui::RegReadInteger(cle, QStringLiteral("Width"), -1), b.largeur);
    QCOMPARE(ui::RegReadInteger(cle, QStringLiteral("Height"), -1), b.hauteur);
}

bool enregistreMaximisee() {
    return ui::RegReadBool(ui::ProgramKey(), QStringLiteral("Maximized"), false);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the settings and the dossiers folder inside it last for
    // all the tests and are removed at the end.
    QTemporaryDir reglages_;

private slots:
    void initTestCase() {
        InstalleUtilisateurFenetres();
        QVERIFY(reglages_.isValid());
        // Redirects the user's native settings to the temporary folder. It has to come before the
        // first test, because QSettings objects that already exist keep their old path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
    }

    // The dossiers root folder in the temporary settings' folder, never the user's documents.
    void init() {
        // Every test starts as on a first run, whatever the one before saved when its window
        // closed. The order matters: deleting the key after writing FolderPath would remove that
        // value too.
        ui::RegDeleteKey(ui::ProgramKey());
        ui::RegWriteString(ui::ProgramKey(), QStringLiteral("FolderPath"),
                           reglages_.path() + QStringLiteral("/Dossiers"));
    }

    // The splash and the hour-glass counter belong to the process and not to a window, so a test
    // that stops at a failed check could leave them to the next one. Deleting a null pointer is
    // harmless.
    void cleanup() {
        delete fSplashScreen.data();
        while (CompteurSablier() > 0)
            Sablier(false);
    }

    void registeredForTheErrorReport() {
        {
            // The inner block ends the window's life, so that the second check shows the
            // destructor withdrawing it and no dangling pointer being left.
            TfMain fenetre;
            QCOMPARE(FenetrePrincipale(), &fenetre);
        }
        QCOMPARE(FenetrePrincipale(), nullptr);
    }

    void firstShowIsMaximised() {
        TfMain fenetre;
        fenetre.show();
        QVERIFY(fenetre.isMaximized());
        fenetre.close();
        QVERIFY(enregistreMaximisee());
        // Closing a maximised window writes no bounds at all. On a first run none were saved
        // before, so the four values must still be absent.
        for (const char* nom : {"Left", "Top", "Width", "Height"})
            QVERIFY2(!ui::RegValueExists(ui::ProgramKey(), QLatin1String(nom)), nom);
    }

    void normalBoundsRestoredAndSaved() {
        ecritBornes({40, 30, 640, 480});
        ui::RegWriteBool(ui::ProgramKey(), QStringLiteral("Maximized"), false);
        TfMain fenetre;
        fenetre.show();
        QVERIFY(!fenetre.isMaximized());
        QCOMPARE(fenetre.pos(), QPoint(40, 30));
        QCOMPARE(fenetre.size(), QSize(640, 480));

        fenetre.setGeometry(70, 60, 700, 520);
        fenetre.close();
        // setGeometry places the client area while x() and y() include the window frame, so the
        // saved position is compared with what the window reports and not with 70 and 60. The size
        // has no such difference.
        verifieBornesEnregistrees({fenetre.x(), fenetre.y(), 700, 520});
        QVERIFY(!enregistreMaximisee());
    }

    // The bounds of a maximised window are the screen's: closing keeps the normal ones saved before.
    void closingMaximisedKeepsTheSavedBounds() {
        ecritBornes({40, 30, 640, 480});
        ui::RegWriteBool(ui::ProgramKey(), QStringLiteral("Maximized"), true);
        TfMain fenetre;
        fenetre.show();
        QVERIFY(fenetre.isMaximized());
        // The maximised state is set at once but the resize may follow later. Without this wait
        // the window could close while still 640 by 480, and wrongly saving its current size would
        // go unnoticed.
        QTRY_VERIFY(fenetre.size() != QSize(640, 480));
        fenetre.close();
        verifieBornesEnregistrees({40, 30, 640, 480});
        QVERIFY(enregistreMaximisee());
    }

    void statusBar() {
        TfMain fenetre;
        fenetre.show();
        QVERIFY(fenetre.sbMain->isVisible());
        // 150, or wider when the day's date needs more in the font in use.
        QVERIFY(fenetre.PanneauEtat(0)->width() >= 150);
        QVERIFY(fenetre.PanneauEtat(0)->width() >=
                fenetre.PanneauEtat(0)->fontMetrics().horizontalAdvance(fenetre.PanneauEtat(0)->text()));
        QCOMPARE(fenetre.PanneauEtat(0)->alignment(), Qt::AlignCenter);
        QCOMPARE(fenetre.PanneauEtat(1)->width(), 25);
        QVERIFY(fenetre.PanneauEtat(2)->width() >= 50);
        QCOMPARE(fenetre.PanneauEtat(0)->text(), TexteDateLongue(QDate::currentDate()));
        QCOMPARE(fenetre.PanneauEtat(1)->text(), QString());

        // The hint goes to the third panel with its line break turned into a space. The status
        // bar's own message must stay empty, since QStatusBar hides its ordinary panels while it
        // shows one.
        QStatusTipEvent conseil(QStringLiteral("Ouvre un dossier\r\nde comptes"));
        QCoreApplication::sendEvent(&fenetre, &conseil);
        QCOMPARE(fenetre.PanneauEtat(2)->text(), QStringLiteral("Ouvre un dossier de comptes"));
        QCOMPARE(fenetre.sbMain->currentMessage(), QString());
    }

    // Every button of every toolbar, the overflow button included, has a name for a screen reader.
    void toolbarButtonsNamed() {
        TfMain fenetre;
        fenetre.show();
        const QList<QToolBar*> barres = fenetre.findChildren<QToolBar*>();
        // Without a toolbar the loop would check nothing and the test would pass.
        QVERIFY(!barres.isEmpty());
        for (QToolBar* barre : barres) {
            const QStringList sansNom = ControlesSansNom(barre);
            QVERIFY2(sansNom.isEmpty(), qPrintable(barre->objectName() + ": " + sansNom.join(", ")));
        }
    }

    // The flat look chosen is saved when the window closes and comes back at the next start.
    void themeKeptAcrossARestart() {
        {
            TfMain fenetre;
            fenetre.show();
            QCOMPARE(fenetre.Theme(), QStringLiteral("Default"));
            QVERIFY(fenetre.styleSheet().isEmpty());
            fenetre.DefinitTheme(QStringLiteral("OfficeXP"));
            QVERIFY(!fenetre.styleSheet().isEmpty());
            fenetre.close();
        }
        QCOMPARE(ui::RegReadString(ui::ProgramKey(), QStringLiteral("Theme"), QString()),
                 QStringLiteral("OfficeXP"));
        TfMain suivante;
        // The second window is never shown, so the theme must already be read when it is built.
        QCOMPARE(suivante.Theme(), QStringLiteral("OfficeXP"));
        QVERIFY(!suivante.styleSheet().isEmpty());
        // An unknown name falls back to "Default" and also clears the style sheet of the theme
        // before it.
        suivante.DefinitTheme(QStringLiteral("inconnu"));
        QCOMPARE(suivante.Theme(), QStringLiteral("Default"));
        QVERIFY(suivante.styleSheet().isEmpty());
    }

    void statusBarHiddenBySetting() {
        // Written before the window is built. With no such value the bar is shown, as the
        // statusBar test relies on.
        ui::RegWriteBool(ui::ProgramKey(), QStringLiteral("StatusBarVisible"), false);
        TfMain fenetre;
        fenetre.show();
        QVERIFY(!fenetre.sbMain->isVisible());
    }

    void longDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("texte");
        // The day name takes a capital and the month does not, and the day number has no leading
        // zero. The first of the month is a plain "1", not "1er".
        QTest::newRow("wednesday") << QDate(2025, 3, 5) << "Mercredi 5 mars 2025";
        QTest::newRow("first of the month") << QDate(2024, 12, 1) << "Dimanche 1 décembre 2024";
        QTest::newRow("accented month") << QDate(2026, 2, 28) << "Samedi 28 février 2026";
        QTest::newRow("august") << QDate(2025, 8, 15) << "Vendredi 15 août 2025";
    }

    void longDate() {
        QFETCH(QDate, date);
        QFETCH(QString, texte);
        QCOMPARE(TexteDateLongue(date), texte);
    }

    void hint_data() {
        QTest::addColumn<QString>("conseil");
        QTest::addColumn<QString>("texte");
        QTest::newRow("one line") << "Quitter le programme"
                                  << "Quitter le programme";
        QTest::newRow("line break") << "Gestionnaire\r\nde comptes"
                                    << "Gestionnaire de comptes";
        QTest::newRow("space before the break") << "Aide \r\nmémoire"
                                                << "Aide mémoire";
        QTest::newRow("two breaks") << "a\r\n\r\nb"
                                    << "a b";
        QTest::newRow("unix break") << "Etats et \ngraphiques"
                                    << "Etats et graphiques";
        // Shows the limit of the clean-up: a pair of spaces becomes one, but the result is not
        // examined again, so three spaces give two. A break next to a space, or two breaks in a
        // row, form such a pair and leave one space.
        QTest::newRow("three spaces") << "a   b"
                                      << "a  b";
        QTest::newRow("empty") << ""
                               << "";
    }

    void hint() {
        QFETCH(QString, conseil);
        QFETCH(QString, texte);
        QCOMPARE(TexteConseil(conseil), texte);
    }

    void activation_data() {
        QTest::addColumn<Qt::WindowStates>("avant");
        QTest::addColumn<Qt::WindowStates>("apres");
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized)
                                   << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("minimised from maximised")
            << (Qt::WindowMinimized | Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized)
                                   << Qt::WindowStates(Qt::WindowMaximized);
    }

    // A second start's message restores a minimised window and keeps its maximised state.
    void activation() {
        QFETCH(Qt::WindowStates, avant);
        QFETCH(Qt::WindowStates, apres);
        TfMain fenetre;
        fenetre.show();
        fenetre.setWindowState(avant);
        // The message is only queued here; the window handles it in processEvents(). WindowActive
        // is masked out below because it depends on the window system's focus.
        ui::PostUserMessage(&fenetre, ui::WM_ACTIVERINSTANCE);
        QCoreApplication::processEvents();
        QCOMPARE(fenetre.windowState() & ~Qt::WindowActive, apres);
        QVERIFY(fenetre.isVisible());
    }

    // Shown, the window keeps the splash and the hour-glass for two seconds, then closes the splash,
    // ends the hour-glass (the start's one too) and goes on with the dossier step once.
    void delayedStartUp() {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor); // as the program's start does
        fSplashScreen = new TfSplashScreen();
        fSplashScreen->show();
        FenetreEssai fenetre;
        fenetre.show();
        QCoreApplication::processEvents();
        QVERIFY(fSplashScreen);
        // The single count is the window's own. The cursor set at the top of the test is not
        // counted, yet it must be gone as well when the dossier step runs.
        QCOMPARE(CompteurSablier(), 1);

        // The extra three seconds leave room for a slow machine; the wait ends as soon as the step
        // has run. The pause after it gives a second call time to show up.
        QTRY_VERIFY_WITH_TIMEOUT(fenetre.etapesDossier > 0, TfMain::kAttenteDemarrageMs + 3000);
        QVERIFY(fenetre.splashFermeAvant);
        QVERIFY(fenetre.sablierFiniAvant);
        QTest::qWait(100);
        QCOMPARE(fenetre.etapesDossier, 1);
    }

    // Closing during the wait closes the splash and ends the hour-glass; the dossier step never runs.
    void closingDuringTheWait() {
        fSplashScreen = new TfSplashScreen();
        fSplashScreen->show();
        FenetreEssai fenetre;
        fenetre.show();
        QCoreApplication::processEvents();
        fenetre.close();
        QVERIFY(!fSplashScreen);
        QCOMPARE(CompteurSablier(), 0);
        // Waits past the full delay while the window object still exists, so a timer left running
        // would have fired and been counted.
        QTest::qWait(TfMain::kAttenteDemarrageMs + 300);
        QCOMPARE(fenetre.etapesDossier, 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
