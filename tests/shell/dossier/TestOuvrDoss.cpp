/*
 * Checks the window that lists the dossier folders under the current root and returns the path of
 * the one chosen. The helpers build dossier folders on disk, read the list and select an entry by
 * name. Selecting enables OK and the start-up box, and a click on that box writes the default
 * dossier. The root can be changed from within the window through the folder chooser, a modal
 * window whose handler is set with surProchaineModale before the click that opens it.
 */
#include "ChoixRep.h"
#include "Environnement.h"
#include "OuvrDoss.h"
#include "dossier/DmDossier.h"
#include "foldview/DirTree.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Dossier folders under the root: a name ending in "*" is a compressed dossier (its archive inside).
void CreeDossiers(const QString& racine, const QStringList& noms) {
    // The name is taken by copy so that the mark can be removed: "Émile Roy.vqw*" makes the folder
    // "Émile Roy.vqw" with an empty Dossier.dcp in it. The archive is closed when it goes out of
    // scope.
    for (QString nom : noms) {
        const bool compresse = nom.endsWith('*');
        nom.remove('*');
        QVERIFY(QDir().mkpath(racine + '/' + nom));
        if (compresse) {
            QFile archive(racine + '/' + nom + "/Dossier.dcp");
            QVERIFY(archive.open(QIODevice::WriteOnly));
        }
    }
}

// Keeps the order shown, so comparing the result checks the sorting as well as the contents.
QStringList Elements(const QListWidget* liste) {
    QStringList elements;
    for (int i = 0; i < liste->count(); ++i)
        elements << liste->item(i)->text();
    return elements;
}

// Exactly one entry must match; a missing or doubled dossier fails here. Making the entry current
// also selects it, which is what the window reacts to.
void Selectionne(TfOuvrDoss& fenetre, const QString& nom) {
    const QList<QListWidgetItem*> trouves = fenetre.lvDossiers->findItems(nom, Qt::MatchExactly);
    QCOMPARE(trouves.size(), 1);
    fenetre.lvDossiers->setCurrentItem(trouves.first());
}

} // namespace

class TestOuvrDoss : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Every dossier folder is listed, compressed ones too, sorted the French way; other folders are
    // not. With no dossier, OK and the start-up box stay disabled.
    void liste_data() {
        QTest::addColumn<QStringList>("dossiers");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("aucun") << QStringList{"Autre"} << QStringList{};
        // "Autre" has no ".vqw" extension and must not appear in the list.
        QTest::newRow("sans compressé") << QStringList{"Zoé Martin.vqw", "Anne Roy.vqw", "Autre"}
                                        << QStringList{"Anne Roy.vqw", "Zoé Martin.vqw"};
        // "Émile" belongs between "Anne" and "Zoé"; by character code it would come last.
        QTest::newRow("avec compressé") << QStringList{"Zoé Martin.vqw", "Émile Roy.vqw*", "Anne Roy.vqw"}
                                        << QStringList{"Anne Roy.vqw", "Émile Roy.vqw", "Zoé Martin.vqw"};
    }
    void liste() {
        QFETCH(QStringList, dossiers);
        QFETCH(QStringList, attendus);
        Environnement env;
        // The folders must be on disk before the window fills its list.
        CreeDossiers(env.Racine(), dossiers);
        TfOuvrDoss fenetre;
        fenetre.show();
        QCOMPARE(fenetre.lRepDossier->text(), env.Racine());
        QCOMPARE(Elements(fenetre.lvDossiers), attendus);
        // Checked before anything is selected: even with dossiers listed, there is no choice to
        // confirm yet.
        QVERIFY(!fenetre.bOK->isEnabled());
        QVERIFY(!fenetre.cbOuvrirAuto->isEnabled());
        if (!attendus.isEmpty()) {
            Selectionne(fenetre, attendus.last());
            QVERIFY(fenetre.bOK->isEnabled());
            QVERIFY(fenetre.cbOuvrirAuto->isEnabled());
        }
    }

    // The box shows whether the selected dossier is the start-up one; only a click changes that.
    void dossierParDefaut() {
        Environnement env;
        CreeDossiers(env.Racine(), {"A.vqw", "B.vqw"});
        // The default is stored as a folder name, without the root's path.
        w_EcritDossierDefaut("B.vqw");
        TfOuvrDoss fenetre;
        fenetre.show();
        Selectionne(fenetre, "B.vqw");
        QVERIFY(fenetre.cbOuvrirAuto->isChecked());
        // Selecting another dossier unticks the box from code. The stored default must still be
        // "B.vqw" afterwards, so this change may not be taken for a click.
        Selectionne(fenetre, "A.vqw");
        QVERIFY(!fenetre.cbOuvrirAuto->isChecked());
        QCOMPARE(w_DossierDefaut(), QStringLiteral("B.vqw"));

        // With "A.vqw" selected, ticking moves the default from B to A, as there is a single
        // default. Going back to B must show the box unticked.
        fenetre.cbOuvrirAuto->click();
        QCOMPARE(w_DossierDefaut(), QStringLiteral("A.vqw"));
        Selectionne(fenetre, "B.vqw");
        QVERIFY(!fenetre.cbOuvrirAuto->isChecked());
        Selectionne(fenetre, "A.vqw");
        QVERIFY(fenetre.cbOuvrirAuto->isChecked());
        // The box is ticked at this point, so the click removes the default altogether.
        fenetre.cbOuvrirAuto->click();
        QCOMPARE(w_DossierDefaut(), QString());
        fenetre.lvDossiers->clearSelection();
        QVERIFY(!fenetre.cbOuvrirAuto->isChecked() && !fenetre.cbOuvrirAuto->isEnabled());
    }

    void choix_data() {
        QTest::addColumn<bool>("doubleClic");
        QTest::newRow("OK") << false;
        QTest::newRow("double clic") << true;
    }
    void choix() {
        QFETCH(bool, doubleClic);
        Environnement env;
        // The dossier chosen below is the compressed one, which must be accepted like an ordinary
        // one.
        CreeDossiers(env.Racine(), {"A.vqw", "B.vqw*"});
        TfOuvrDoss fenetre;
        fenetre.show();
        Selectionne(fenetre, "B.vqw");
        // The signal is emitted directly, which spares the test from locating the entry on screen.
        // The current item set by Selectionne is the one passed on.
        if (doubleClic)
            emit fenetre.lvDossiers->itemDoubleClicked(fenetre.lvDossiers->currentItem());
        else
            fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(fenetre.CheminChoisi, env.Racine() + "/B.vqw");
    }

    // A new root folder chosen in the chooser (dossier folders hidden there) takes effect at once and
    // stays when the dialog is then cancelled; a cancelled chooser changes nothing.
    void changementDeRacine() {
        Environnement env;
        QTemporaryDir autre;
        CreeDossiers(env.Racine(), {"A.vqw"});
        CreeDossiers(autre.path(), {"C.vqw", "D.vqw*"});
        TfOuvrDoss fenetre;
        fenetre.show();

        surProchaineModale<TfChoixRep>([&](TfChoixRep* choix) {
            QCOMPARE(choix->DirTree1->Directory(), env.Racine() + '/');
            // Having no node for a dossier that does exist on disk shows that the chooser was
            // opened with dossier folders hidden.
            QVERIFY(!choix->DirTree1->GetNodeFromPath(env.Racine() + "/A.vqw"));
            choix->bAnnuler->click();
        });
        fenetre.bParcourir->click();
        QCOMPARE(RepDossiers(), env.Racine());
        QCOMPARE(Elements(fenetre.lvDossiers), QStringList{"A.vqw"});

        // A handler serves the next modal window only, so a second one is set for the second
        // click.
        surProchaineModale<TfChoixRep>([&](TfChoixRep* choix) {
            choix->DirTree1->SetDirectory(autre.path());
            choix->bOK->click();
        });
        fenetre.bParcourir->click();
        QCOMPARE(fenetre.lRepDossier->text(), autre.path());
        QCOMPARE(Elements(fenetre.lvDossiers), (QStringList{"C.vqw", "D.vqw"}));
        // The root was already changed when the chooser closed; cancelling this window gives up
        // the choice of a dossier, not the new root.
        fenetre.bAnnuler->click();
        QCOMPARE(RepDossiers(), autre.path());
        QCOMPARE(w_RepDossiers(), autre.path());

        // A second window must start from the new root and build the chosen path from it.
        TfOuvrDoss suivante;
        suivante.show();
        QCOMPARE(suivante.lRepDossier->text(), autre.path());
        Selectionne(suivante, "C.vqw");
        suivante.bOK->click();
        QCOMPARE(suivante.CheminChoisi, autre.path() + "/C.vqw");
    }
};

QTEST_MAIN(TestOuvrDoss)
#include "TestOuvrDoss.moc"
