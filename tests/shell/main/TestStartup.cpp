// The program's start: the distribution file, the splash and its pictures, the start-up title, and
// a second start of the program.
#include "Distribution.h"
#include "Globals.h"
#include "LdgrRes.h"
#include "MainWindow.h"
#include "Splash.h"
#include "Startup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A failed open marks the test as failed but returns only from this helper, so the caller runs on.
void ecritFichier(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
}

QByteArray imagePng(const QSize& taille) {
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test and around each row of a
// _data table. The names, fMain and fSplashScreen are globals, so what one test leaves in them can
// reach the next unless it is reset.
class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir reglages_;
    std::unique_ptr<QTemporaryDir> programme_;

private slots:
    void initTestCase() {
        QVERIFY(reglages_.isValid());
        // Settings paths apply only to QSettings objects created afterwards, so this has to come
        // before the tests. It keeps them off the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages_.path());
    }

    // Each test gets an empty program folder.
    void init() {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its
        // directory with the files a test put there.
        programme_ = std::make_unique<QTemporaryDir>();
        QVERIFY(programme_->isValid());
        qputenv("LEDGORA_DATA", programme_->path().toUtf8());
    }

    void cleanup() {
        delete fSplashScreen.data();
        // Override cursors form a stack, so one restore is not enough if several were set. A test
        // that stops at a failed check can leave some behind.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void distribution_data() {
        QTest::addColumn<QByteArray>("contenu"); // empty: no file
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("distribution");

        QTest::newRow("no file") << QByteArray() << "ZVQ Ledgora 6.5d"
                                 << "";
        // A key missing from the section leaves its default: the application name stays while the
        // distribution name changes. The lines end in CRLF here, in LF in the next row.
        QTest::newRow("distribution name only")
            << QByteArray("[Distribution]\r\nDistributionName=Banque Exemple\r\n") << "ZVQ Ledgora 6.5d"
            << "Banque Exemple";
        QTest::newRow("both names") << QByteArray("[distribution]\nApplicationName=Mes Comptes 6\n"
                                                  "DistributionName=Édition Crédit\n")
                                    << "Mes Comptes 6"
                                    << "Édition Crédit";
        QTest::newRow("other section")
            << QByteArray("[Internet]\nApplicationName=Autre\n") << "ZVQ Ledgora 6.5d"
            << "";
        // Byte E9 is é in windows-1252, but followed by a plain letter it is not valid UTF-8, so
        // the reader has to cope with both encodings. The literal is split after it because d is a
        // hexadecimal digit and would otherwise join the escape.
        QTest::newRow("windows-1252") << QByteArray("[Distribution]\nDistributionName=Cr\xe9"
                                                    "dit\n")
                                      << "ZVQ Ledgora 6.5d"
                                      << "Crédit";
    }

    // The names, and what the splash shows of them: the distribution name in place of the version.
    void distribution() {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, application);
        QFETCH(QString, distribution);
        if (!contenu.isEmpty())
            ecritFichier(FichierDistribution(), contenu);
        // Stale names are planted so that a read that merely left them alone would fail, even when
        // no file exists.
        DefinitNomApplication(QStringLiteral("reste d'avant"));
        DefinitNomDistribution(QStringLiteral("reste d'avant"));

        LitDistribution();
        QCOMPARE(NomApplication(), application);
        QCOMPARE(NomDistribution(), distribution);

        TfSplashScreen splash;
        splash.show();
        // isVisible is true only once the parent window is shown, hence show() first. Exactly one
        // of the two labels may be visible.
        QCOMPARE(splash.lDistrib->isVisible(), !distribution.isEmpty());
        QCOMPARE(splash.lVersion->isVisible(), distribution.isEmpty());
        if (!distribution.isEmpty())
            QCOMPARE(splash.lDistrib->text(), distribution);
    }

    void unreadableDistributionGivesDefaults() {
        // A directory of that name exists but cannot be read as a file, which forces the failure.
        QVERIFY(QDir(programme_->path()).mkdir(QStringLiteral("Ledgora.dst")));
        DefinitNomDistribution(QStringLiteral("reste d'avant"));
        // The pattern accepts any non-empty warning. The warning is also required: Qt Test fails a
        // test whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        LitDistribution();
        QCOMPARE(NomApplication(), QStringLiteral("ZVQ Ledgora 6.5d"));
        QCOMPARE(NomDistribution(), QString());
    }

    void splashWindow() {
        TfSplashScreen splash;
        QCOMPARE(splash.size(), QSize(490, 297));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!splash.Image1->pixmap().isNull());
        QVERIFY(!splash.iLogoSoc->pixmap().isNull());
    }

    void splashPictures_data() {
        QTest::addColumn<QByteArray>("contenu"); // empty: no file
        QTest::addColumn<bool>("remplacee");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("picture") << imagePng(QSize(12, 7)) << true;
        QTest::newRow("not a picture") << QByteArray("ceci n'est pas une image") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    // The files of the program folder replace the built-in pictures; a file that cannot be read as a
    // picture leaves the built-in one and the start goes on.
    void splashPictures() {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, remplacee);
        const QString dossier = programme_->path();
        // The rows "no file" and "empty file" both carry empty bytes, so the row's name has to
        // tell them apart.
        const bool present = qstrcmp(QTest::currentDataTag(), "no file") != 0;
        if (present) {
            ecritFichier(dossier + "/Ledgora.bin", contenu);
            ecritFichier(dossier + "/zvq.dat", contenu);
        }

        TfSplashScreen splash;
        // The built-in sizes have to be taken before show(), which is when the files are expected
        // to replace the pictures.
        const QSize imageIntegree = splash.Image1->pixmap().size();
        const QSize logoIntegre = splash.iLogoSoc->pixmap().size();
        if (present && !remplacee) {
            // Each unreadable file must give its own warning. Both are announced before show(),
            // because that call brings them out.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Image illisible.*Ledgora.bin")));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Image illisible.*zvq.dat")));
        }
        splash.show();
        const QSize attendue = remplacee ? QSize(12, 7) : QSize();
        QCOMPARE(splash.Image1->pixmap().size(), remplacee ? attendue : imageIntegree);
        QCOMPARE(splash.iLogoSoc->pixmap().size(), remplacee ? attendue : logoIntegre);
        QCOMPARE(splash.iLogoSoc->size(), splash.iLogoSoc->pixmap().size());
    }

    // The application carries the start-up title until the main window is shown; the splash is on
    // screen and the hour-glass is shown. The title is never Qt's display name, which the desktop
    // would add to the title of every window.
    void startUpTitle() {
        {
            // The inner block ends the life of programme, so that the checks after it can see the
            // globals cleared.
            Programme programme = PrepareProgramme();
            QCOMPARE(TitreApplication(), QStringLiteral("Ledgora32"));
            // When no display name is set, Qt returns the application name, so equality shows that
            // no other title was put there.
            QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
            QVERIFY(fMain == programme.fenetre.get());
            QVERIFY(dmLdgrRes() && dmLdgrRes() == programme.ressources.get());
            QVERIFY(!fMain->isVisible());
            QVERIFY(fSplashScreen && fSplashScreen->isVisible());
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

            fMain->show();
            QCOMPARE(TitreApplication(), QStringLiteral("ZVQ Ledgora 6.5d"));
            QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
            QCOMPARE(fMain->windowTitle(), QStringLiteral("ZVQ Ledgora 6.5d"));
            fMain->close();
        }
        QVERIFY(fMain == nullptr);
        QVERIFY(!fSplashScreen);
    }

    // The start-up gives Qt's own texts in French, such as the key names of the menus.
    void qtTextsInFrench() {
        {
            Programme programme = PrepareProgramme();
            // NativeText goes through Qt's translations, so the French key name appears only if
            // they were loaded.
            QCOMPARE(QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText),
                     QStringLiteral("Suppr"));
            QGuiApplication::restoreOverrideCursor();
        }
        QVERIFY(fMain == nullptr);
    }

    // A second start tells the running program to come forward and ends at once, creating nothing.
    void secondStartEnds() {
        // Both processes share the runtime folder, where the second can find the first, but each
        // has its own settings folder, so whatever the second writes there can be told apart.
        QTemporaryDir execution, reglagesPremier, reglagesSecond;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution.path());
        environnement.insert(QStringLiteral("LEDGORA_DATA"), programme_->path());

        QProcess premier;
        environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), reglagesPremier.path());
        premier.setProcessEnvironment(environnement);
        premier.start(QStringLiteral(LEDGORA_PROGRAM), {});
        QVERIFY(premier.waitForStarted());
        // The name ends in the user's id: for id 1000 it is ZVQLedgora_MainFrame-1000. The second
        // start waits for this entry, since launched too early it could become the first itself.
        const QString prise =
            execution.path() + QStringLiteral("/ZVQLedgora_MainFrame-") + QString::number(::getuid());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(prise), 10000);

        QProcess second;
        environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), reglagesSecond.path());
        second.setProcessEnvironment(environnement);
        second.start(QStringLiteral(LEDGORA_PROGRAM), {});
        // The result is kept and checked later, so that the first process is stopped before a
        // failed check can leave the test.
        const bool fini = second.waitForFinished(10000);
        premier.kill();
        premier.waitForFinished();
        QVERIFY(fini);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(QDir(reglagesSecond.path()).isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
