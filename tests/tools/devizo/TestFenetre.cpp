/*
 * Plays keys and clicks on the euro calculator's window and checks its displays, its settings and
 * its single running copy. Qt Test calls initTestCase once and init before each test, so a test
 * starts with its settings key deleted and builds its own windows on currencies loaded once.
 * Settings go to a temporary folder, away from the user's own. Message boxes are replaced by a
 * handler that records their text and answers IDOK, so no test waits for a click. The last test
 * runs the real program in two processes.
 */
#include "Main.h"
#include "services/MsgDlg.h"
#include "ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

class TestFenetre : public QObject {
    Q_OBJECT

    QTemporaryDir reglages_;
    // In file order; the tests name currencies by their index here, such as 2 for DEM and 5 for
    // FRF.
    QVector<TDevise> devises_;
    QStringList boites_;

    // A new window picks up the saved settings, so a test must write them before this call.
    std::unique_ptr<TfMain> Fenetre() { return std::make_unique<TfMain>(devises_); }

    static QString Affiche(const QLabel* l) { return l->text(); }

private slots:
    void initTestCase() {
        QVERIFY(reglages_.isValid());
        // Affects just the QSettings objects created afterwards, so it has to precede any use of
        // the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
        QFile fichier(QStringLiteral(LEDGORA_DATA_DIR "/Devizo.cfg"));
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        devises_ = LitDevises(fichier, QStringLiteral("Devizo.cfg"));
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            boites_ << demande.texte;
            return IDOK;
        });
    }
    void init() {
        ui::RegDeleteKey(CleDevizo());
        boites_.clear();
    }

    // The shipped file: the twelve currencies in code order, FRF the default at 6.55957; typing 10
    // euros shows its value in francs in the currency's format.
    void convertitLesEurosEnFrancs() {
        QCOMPARE(devises_.size(), 12);
        auto f = Fenetre();
        QCOMPARE(f->DeviseCour(), 5);
        QCOMPARE(f->bDevise->text(), QStringLiteral("FRF"));
        QCOMPARE(f->bVirgule->text(), QStringLiteral(","));
        QVERIFY(!f->SaisieDevise());
        QTest::keyClicks(f.get(), QStringLiteral("10"));
        QCOMPARE(Affiche(f->lAffEuro), QStringLiteral("10"));
        // 10 x 6.55957 = 65.5957, shown with two decimals, while the side being typed shows the
        // entry as it stands.
        QCOMPARE(Affiche(f->lAffDevise), QStringLiteral("65,60"));

        // Moves the typing to the currency side, so the conversion now divides: 65.5957 / 6.55957
        // = 10. The "." typed appears as a comma.
        f->bDevise->click();
        QTest::keyClicks(f.get(), QStringLiteral("65.5957"));
        QCOMPARE(Affiche(f->lAffDevise), QStringLiteral("65,5957"));
        QCOMPARE(Affiche(f->lAffEuro), QStringLiteral("10,00"));
    }

    // Each key plays its button: operators, Enter, Backspace, Escape.
    void lesTouchesJouentLeursBoutons() {
        auto f = Fenetre();
        // Shown so that the visibility check after Escape has a meaning.
        f->show();
        QTest::keyClicks(f.get(), QStringLiteral("2+3*4"));
        QTest::keyClick(f.get(), Qt::Key_Return);
        QCOMPARE(f->Calcul().Accu(), 20.0);
        QCOMPARE(Affiche(f->lAffEuro), QStringLiteral("20,00"));
        // The operators apply from left to right: (2 + 3) x 4 = 20, and 20 x 6.55957 = 131.1914.
        QCOMPARE(Affiche(f->lAffDevise), QStringLiteral("131,19"));
        QTest::keyClick(f.get(), Qt::Key_Backspace);
        QCOMPARE(f->Calcul().Saisie(), QString()); // refused after "="
        QTest::keyClicks(f.get(), QStringLiteral("9/3="));
        QCOMPARE(f->Calcul().Accu(), 3.0);
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isVisible()); // Escape clears, it does not close the window
        QCOMPARE(f->Calcul().Saisie(), QStringLiteral("0"));
        QCOMPARE(f->Calcul().Accu(), 0.0);
        QCOMPARE(f->BoutonDeTouche(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a")), nullptr);
    }

    void laDivisionParZeroGardeLeResultat() {
        auto f = Fenetre();
        QTest::keyClicks(f.get(), QStringLiteral("8/0="));
        // Comparing the whole list also proves that the box came up once and no other did.
        QCOMPARE(boites_, QStringList{QStringLiteral("Division par zéro!")});
        QCOMPARE(f->Calcul().Accu(), 8.0);
        QCOMPARE(Affiche(f->lAffEuro), QStringLiteral("8,00"));
    }

    // The memory shows in the status bar; choosing a currency clears the calculation, not the memory.
    void laMemoireEtLeChoixDeDevise() {
        auto f = Fenetre();
        // The "+" leaves no entry pending, so M+ adds the running result, 7.
        QTest::keyClicks(f.get(), QStringLiteral("7+"));
        f->bMemPlus->click();
        QCOMPARE(f->sbMain->currentMessage(), QStringLiteral("Mémoire: 7"));
        f->mConversion->actions().at(2)->trigger(); // DEM
        QCOMPARE(f->DeviseCour(), 2);
        QCOMPARE(f->lDevise->text(), QStringLiteral("DEM"));
        QCOMPARE(f->Calcul().Accu(), 0.0);
        QCOMPARE(f->Calcul().Memoire(), 7.0);
        f->bMemClear->click();
        QCOMPARE(f->sbMain->currentMessage(), QString());
    }

    // The saved currency index is clamped to the loaded currencies; the settings are written at close.
    void lesReglages() {
        const struct {
            // With twelve currencies the valid indexes are 0 to 11, so 99 falls back to 11 and -3
            // to 0.
            int enregistre;
            int attendu;
        } cas[] = {{99, 11}, {-3, 0}, {2, 2}};
        for (const auto& c : cas) {
            ui::RegWriteInteger(CleDevizo(), QStringLiteral("Currency"), c.enregistre);
            QCOMPARE(Fenetre()->DeviseCour(), c.attendu);
        }
        ui::RegWriteInteger(CleDevizo(), QStringLiteral("FontColor"), 0x0000FF); // red, as 0x00BBGGRR
        auto f = Fenetre();
        QCOMPARE(f->lAffEuro->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        f->mConversion->actions().at(7)->trigger();
        f->show();
        f->mToujoursVisible->trigger();
        QVERIFY(f->ToujoursVisible());
        // Sends the signal that opening the menu would send, without opening it, before the check
        // mark is read.
        f->mEdition->aboutToShow();
        QVERIFY(f->mToujoursVisible->isChecked());
        f->close();
        // The default of -1 differs from the expected value, so a setting that was never written
        // fails the test.
        QCOMPARE(ui::RegReadInteger(CleDevizo(), QStringLiteral("Currency"), -1), 7);
        QCOMPARE(ui::RegReadInteger(CleDevizo(), QStringLiteral("FontColor"), -1), 0x0000FF);
        QVERIFY(ui::RegValueExists(CleDevizo(), QStringLiteral("Left")));
        QCOMPARE(ui::RegReadBool(CleDevizo(), QStringLiteral("AlwaysOnTop"), false), true);
        QVERIFY(Fenetre()->ToujoursVisible());
    }

    // A second start finds the first one, asks it to come forward and ends; one calculator stays.
    void unSecondLancementLaisseUneCalculatrice() {
        // A private runtime folder keeps the two processes apart from a calculator the user may
        // have open. Declared before them, it is removed after they are gone.
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), reglages_.path());
        env.insert(QStringLiteral("LEDGORA_DATA"), QStringLiteral(LEDGORA_DATA_DIR));
        QProcess premier;
        premier.setProcessEnvironment(env);
        premier.start(QStringLiteral(DEVIZO_EXE), {});
        QVERIFY(premier.waitForStarted());
        // Waits for a special file, such as a socket, to appear in the runtime folder. If the
        // second process started earlier, it might not find the first and would stay open itself.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(runtime.path()).entryList(QDir::System).isEmpty(), 10000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(DEVIZO_EXE), {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The second has ended normally with code 0 while the first still runs, so the one left is
        // the original.
        QCOMPARE(premier.state(), QProcess::Running);
        premier.terminate();
        QVERIFY(premier.waitForFinished(5000));
    }
};

QTEST_MAIN(TestFenetre)
#include "TestFenetre.moc"
