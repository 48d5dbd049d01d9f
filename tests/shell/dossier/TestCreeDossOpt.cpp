/*
 * Checks the options window used when creating a dossier: which existing dossier to copy from and
 * which lists to take over. A test fills ListeDossiers before show(), acts on the boxes as a user
 * would, clicks OK, then reads the answer from DossierSource and the Copie flags. Listes gives the
 * boxes and Copies turns the flags into names, so both sides can be compared with the same short
 * words in the data rows.
 */
#include "CreeDossOpt.h"
#include "Environnement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

class TestCreeDossOpt : public QObject {
    Q_OBJECT

    static QList<QCheckBox*> Listes(const TfCreeDossOpt& f) {
        // Relies on each box's object name being "cb" followed by the word used in the data rows.
        return {f.cbRub, f.cbTiers, f.cbBqe, f.cbDvse, f.cbPaimnt, f.cbClasse, f.cbClasseur};
    }

    // The names of the flags set, in their order.
    static QStringList Copies(const TfCreeDossOpt& f) {
        // The order here is the order the "copies" column must follow, since the lists are
        // compared element by element.
        const std::pair<bool, const char*> drapeaux[] = {
            {f.CopieRub, "Rub"},          {f.CopieTiers, "Tiers"},   {f.CopieBqe, "Bqe"},
            {f.CopieDvse, "Dvse"},        {f.CopiePaimnt, "Paimnt"}, {f.CopieClasse, "Classe"},
            {f.CopieClasseur, "Classeur"}};
        QStringList noms;
        for (const auto& [copie, nom] : drapeaux) {
            if (copie)
                noms << QString::fromLatin1(nom);
        }
        return noms;
    }

private slots:
    void initTestCase() { PrepareApplication(); }

    // What OK accepts and gives back: the reference dossier (the sorted list's first by default) and
    // the lists to copy; without a copy, no source and no list; a copy of none of the categories,
    // payees, banks and currencies is refused.
    void ok_data() {
        QTest::addColumn<bool>("recopier");
        QTest::addColumn<QStringList>("coches"); // "défauts" keeps the boxes as shown
        QTest::addColumn<int>("choix");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("défauts") << true << QStringList{"défauts"} << 0 << true << "Anne Roy.vqw"
                                 << QStringList{"Rub", "Paimnt", "Classe"};
        // The boxes keep their default ticks, yet no flag may be set once copying is turned off.
        QTest::newRow("vierge") << false << QStringList{"défauts"} << 0 << true << "" << QStringList{};
        // Three lists are ticked, but none of the four that count, so OK must refuse.
        QTest::newRow("sans rubriques tiers banques devises")
            << true << QStringList{"Paimnt", "Classe", "Classeur"} << 0 << false << "" << QStringList{};
        QTest::newRow("devises seules")
            << true << QStringList{"Dvse"} << 0 << true << "Anne Roy.vqw" << QStringList{"Dvse"};
        // Index 1 of the sorted names Anne, Émile, Zoé is Émile.
        QTest::newRow("autre dossier") << true << QStringList{"Tiers", "Bqe", "Classeur"} << 1 << true
                                       << "Émile Zoé.vqw" << QStringList{"Tiers", "Bqe", "Classeur"};
    }
    void ok() {
        QFETCH(bool, recopier);
        QFETCH(QStringList, coches);
        QFETCH(int, choix);
        QFETCH(bool, accepte);
        QFETCH(QString, source);
        QFETCH(QStringList, copies);
        Environnement env;
        TfCreeDossOpt fenetre;
        // Given out of order on purpose. Sorting by character code would put "Émile" after "Zoé";
        // finding "Zoé" at index 2 shows that the accent is ignored for the order.
        fenetre.ListeDossiers = {"Zoé Martin.vqw", "Émile Zoé.vqw", "Anne Roy.vqw"};
        fenetre.show();
        QCOMPARE(fenetre.cbDoss->count(), 3);
        QCOMPARE(fenetre.cbDoss->itemText(2), QStringLiteral("Zoé Martin.vqw"));
        QVERIFY(fenetre.cbRecopier->isChecked());
        fenetre.cbDoss->setCurrentIndex(choix);
        if (coches != QStringList{"défauts"}) {
            // mid(2) drops the "cb" prefix, so "cbRub" is looked up as "Rub".
            for (QCheckBox* c : Listes(fenetre))
                c->setChecked(coches.contains(c->objectName().mid(2)));
        }
        // click() acts like the user and also emits clicked, which setChecked would not.
        if (!recopier)
            fenetre.cbRecopier->click();
        // The label, the dossier list and the seven boxes are enabled or greyed together with
        // cbRecopier.
        QList<QWidget*> grises{fenetre.Label2, fenetre.cbDoss};
        for (QCheckBox* c : Listes(fenetre))
            grises << c;
        for (QWidget* w : grises)
            QCOMPARE(w->isEnabled(), recopier);

        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(accepte ? QDialog::Accepted : QDialog::Rejected));
        if (!accepte) {
            QCOMPARE(env.Textes(), QStringList{"Vous devez sélectionner au moins une option de recopie : "
                                               "rubriques, tiers ou banques"});
            QCOMPARE(env.boites.first().genre, GenreBoite::Erreur);
            QVERIFY(fenetre.isVisible());
            // After a refusal the source and the flags are not an answer, so they are left
            // unchecked.
            return;
        }
        QVERIFY(env.boites.isEmpty());
        // The list shows bare folder names, but the result is the full path under the dossiers
        // root.
        QCOMPARE(fenetre.DossierSource, source.isEmpty() ? QString() : env.Racine() + '/' + source);
        QCOMPARE(Copies(fenetre), copies);
    }

    // A position given before show() must survive it, without the window being centred or moved
    // again.
    void placeeParSonAppelant() {
        TfCreeDossOpt fenetre;
        fenetre.ListeDossiers = {"A.vqw"};
        fenetre.PlaceA(QPoint(130, 140));
        fenetre.show();
        QCOMPARE(fenetre.pos(), QPoint(130, 140));
    }
};

QTEST_MAIN(TestCreeDossOpt)
#include "TestCreeDossOpt.moc"
