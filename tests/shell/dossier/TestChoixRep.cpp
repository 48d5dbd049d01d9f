/*
 * Drives the folder chooser, through ChoisitRepertoire or as a TfChoixRep built directly, over a
 * small folder tree made afresh for each test. Where a call blocks on a modal window,
 * surProchaineModale is given a handler beforehand; the handler acts on the window and copies what
 * it saw into locals, which are compared once the call has returned. Message boxes are read back
 * from Environnement. Directory() ends with "/", while the label and the returned path do not,
 * hence the two spellings in the expected values.
 */
#include "ChoixRep.h"
#include "Environnement.h"
#include "foldview/DirTree.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

class TestChoixRep : public QObject {
    Q_OBJECT

    QString racine_;
    // Owns the folder whose path racine_ holds; both are replaced together by init().
    std::unique_ptr<QTemporaryDir> arbre_;

    // Keeps a trailing "/" as given, so Chemin("Autre/") can be compared with Directory() and
    // Chemin("Autre") with the label.
    QString Chemin(const QString& relatif) const { return racine_ + QLatin1Char('/') + relatif; }

private slots:
    void initTestCase() { PrepareApplication(); }

    // Qt Test runs this before each data row too, so a folder made or removed by one row cannot
    // affect the next. "Autre/Sous" is an ordinary branch; the two others are dossier folders
    // whose extensions differ in case.
    void init() {
        arbre_ = std::make_unique<QTemporaryDir>();
        QVERIFY(arbre_->isValid());
        racine_ = arbre_->path();
        for (const char* rep : {"Autre/Sous", "Dupont.vqw/Interne", "Archives.VQW"})
            QVERIFY(QDir().mkpath(Chemin(QString::fromLatin1(rep))));
    }

    // What the chooser returns: the chosen folder without its trailing "/", in its own case, or
    // nothing when cancelled.
    void resultat_data() {
        QTest::addColumn<QString>("choisi");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("sous-dossier") << "Autre/Sous" << true << "Autre/Sous";
        QTest::newRow("annulé") << "Autre" << false << "";
        // The file system root keeps its "/", since removing it would leave an empty path that
        // reads as a cancel.
        QTest::newRow("racine") << "/" << true << "/";
    }
    void resultat() {
        QFETCH(QString, choisi);
        QFETCH(bool, valide);
        QFETCH(QString, attendu);
        // "/" is already absolute and used as it stands; "Autre/Sous" is placed under the test's
        // root.
        const QString cible = choisi.startsWith('/') ? choisi : Chemin(choisi);
        QString initiale;
        // Must be set before ChoisitRepertoire, which does not return until the window is closed.
        surProchaineModale<TfChoixRep>([&](TfChoixRep* fenetre) {
            initiale = fenetre->DirTree1->Directory();
            fenetre->DirTree1->SetDirectory(cible);
            // The label follows the selection even in the row that ends with a cancel. There
            // attendu is empty, so the comparison falls back on cible.
            QCOMPARE(fenetre->lRep->text(), attendu.isEmpty() || attendu == "/" ? cible : Chemin(attendu));
            (valide ? fenetre->bOK : fenetre->bAnnuler)->click();
        });
        const QString rep = ChoisitRepertoire(racine_, true);
        QCOMPARE(initiale, racine_ + '/');
        QCOMPARE(rep, attendu.isEmpty() || attendu == "/" ? attendu : Chemin(attendu));
    }

    // With no starting folder given, the chooser opens on the process's current directory.
    void ouvreSurLeRepertoireCourant() {
        const QString courant = QDir::currentPath();
        QDir::setCurrent(Chemin("Autre"));
        QString initiale;
        surProchaineModale<TfChoixRep>([&](TfChoixRep* fenetre) {
            initiale = fenetre->DirTree1->Directory();
            fenetre->bAnnuler->click();
        });
        ChoisitRepertoire(QString(), false);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the later tests running in a temporary folder.
        QDir::setCurrent(courant);
        QCOMPARE(initiale, Chemin("Autre/"));
    }

    // Dossier folders (".vqw" in any case) are left out of the tree unless asked for.
    void dossiersCaches() {
        for (const bool avecDossiers : {false, true}) {
            TfChoixRep fenetre;
            fenetre.DefinitAvecDossiers(avecDossiers);
            fenetre.DirTree1->SetDirectory(Chemin("Autre/Sous"));
            // "Autre" must be found in both passes. This shows that the level has been read, so a
            // null node for the dossier folders means they were filtered out and not merely
            // unloaded.
            QVERIFY(fenetre.DirTree1->GetNodeFromPath(Chemin("Autre")));
            QCOMPARE(fenetre.DirTree1->GetNodeFromPath(Chemin("Dupont.vqw")) != nullptr, avecDossiers);
            QCOMPARE(fenetre.DirTree1->GetNodeFromPath(Chemin("Archives.VQW")) != nullptr, avecDossiers);
        }
    }

    // The folder vanishes after it was selected, so OK has to look at the disk again. The window
    // reports the error and stays open, and its result is still Rejected, the value a dialog has
    // before it is accepted.
    void repertoireDisparu() {
        Environnement env;
        TfChoixRep fenetre;
        fenetre.DirTree1->SetDirectory(Chemin("Autre/Sous"));
        fenetre.show();
        QVERIFY(QDir(Chemin("Autre/Sous")).removeRecursively());
        fenetre.bOK->click();
        QCOMPARE(env.Textes(), QStringList{"Le répertoire '" + Chemin("Autre/Sous/") + "' n'existe pas"});
        QCOMPARE(env.boites.first().genre, GenreBoite::Erreur);
        QVERIFY(fenetre.isVisible());
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
    }

    // The folder typed in the input box is made with its missing parents and selected; a folder that
    // cannot be made, or a relative path, is reported and changes nothing.
    void creation_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("cree");
        // Both "Neuf" and "Plus" are missing, so two levels must be made in one go.
        QTest::newRow("deux niveaux") << "Autre/Neuf/Plus" << true;
        // "fichier" is a plain file created by the test, so no folder can be made beneath it.
        QTest::newRow("sous un fichier") << "fichier/x" << false;
        QTest::newRow("chemin relatif") << "relatif/x" << false;
    }
    void creation() {
        QFETCH(QString, saisie);
        QFETCH(bool, cree);
        Environnement env;
        QFile fichier(Chemin("fichier"));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        // The relative path is typed as it is; the others are made absolute under the test's root.
        const QString tape = saisie.startsWith("relatif") ? saisie : Chemin(saisie);

        TfChoixRep fenetre;
        fenetre.DirTree1->SetDirectory(Chemin("Autre"));
        fenetre.show();
        QString proposee, titre, invite;
        // Set before the click on bCreer, which blocks while the input box is open.
        surProchaineModale<QInputDialog>([&](QInputDialog* boite) {
            proposee = boite->textValue();
            titre = boite->windowTitle();
            invite = boite->labelText();
            boite->setTextValue(tape);
            boite->accept();
        });
        fenetre.bCreer->click();
        QCOMPARE(titre, QStringLiteral("Créer un répertoire"));
        QCOMPARE(invite, QStringLiteral("&Répertoire à créer:"));
        QCOMPARE(proposee, Chemin("Autre/"));
        if (cree) {
            QVERIFY(QFileInfo(tape).isDir());
            QCOMPARE(fenetre.DirTree1->Directory(), tape + '/');
            QCOMPARE(fenetre.lRep->text(), tape);
            QVERIFY(env.boites.isEmpty());
        } else {
            QCOMPARE(env.Textes(), QStringList{"Impossible de créer le répertoire '" + tape + "'"});
            QCOMPARE(fenetre.DirTree1->Directory(), Chemin("Autre/"));
            // A relative path must not be resolved against the chooser's folder tree root nor
            // against the current directory.
            QVERIFY(!QFileInfo::exists(Chemin("relatif")) &&
                    !QFileInfo::exists(QDir::current().filePath("relatif")));
        }
    }

    // The input box shows the whole folder it offers, and stays within the screen when the path is
    // wider than it.
    void largeurDeLaSaisie_data() {
        // Number of long folder names added under "Autre". One adds 34 characters with its "/",
        // while twelve add 410, as the last two have two-digit numbers.
        QTest::addColumn<int>("niveaux");
        QTest::newRow("chemin long") << 1;
        QTest::newRow("plus large que l'écran") << 12;
    }
    void largeurDeLaSaisie() {
        QFETCH(int, niveaux);
        Environnement env;
        QString relatif = "Autre";
        for (int i = 0; i < niveaux; ++i)
            relatif += QStringLiteral("/un-nom-de-répertoire-assez-long-%1").arg(i);
        QVERIFY(QDir().mkpath(Chemin(relatif)));
        TfChoixRep fenetre;
        fenetre.DirTree1->SetDirectory(Chemin(relatif));
        fenetre.show();
        int largeurChamp = 0, largeurTexte = 0;
        QRect place, ecran;
        surProchaineModale<QInputDialog>([&](QInputDialog* boite) {
            // Sizes are taken while the box exists and compared after it has closed. The text is
            // measured with the field's own font.
            const auto* champ = boite->findChild<QLineEdit*>();
            largeurChamp = champ->contentsRect().width();
            largeurTexte = champ->fontMetrics().horizontalAdvance(boite->textValue());
            place = boite->frameGeometry();
            ecran = boite->screen()->availableGeometry();
            boite->reject();
        });
        fenetre.bCreer->click();
        QVERIFY2(ecran.contains(place),
                 qPrintable(QStringLiteral("%1 > %2").arg(place.width()).arg(ecran.width())));
        // The field has to show the whole path only when the screen has room for it, with 100
        // pixels kept for what surrounds the text. On a screen 800 wide, a text of 650 is checked
        // and one of 750 is not.
        if (largeurTexte < ecran.width() - 100)
            QVERIFY2(largeurChamp >= largeurTexte,
                     qPrintable(QStringLiteral("%1 < %2").arg(largeurChamp).arg(largeurTexte)));
    }

    void creationAnnulee() {
        Environnement env;
        TfChoixRep fenetre;
        fenetre.DirTree1->SetDirectory(Chemin("Autre"));
        fenetre.show();
        surProchaineModale<QInputDialog>([&](QInputDialog* boite) {
            // A path is typed before the cancel, so the test proves that the text is dropped and
            // not just that an untouched box does nothing.
            boite->setTextValue(Chemin("Autre/Jamais"));
            boite->reject();
        });
        fenetre.bCreer->click();
        QVERIFY(!QFileInfo::exists(Chemin("Autre/Jamais")));
        QVERIFY(env.boites.isEmpty());
    }
};

// The class is declared in this source file, so the moc output for it has to be included here,
// after the declaration.
QTEST_MAIN(TestChoixRep)
#include "TestChoixRep.moc"
