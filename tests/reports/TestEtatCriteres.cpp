/*
 * Checks the report criteria dialog TfEtatCriteres and the drag lists of TListeTri against a test
 * dossier that init() opens afresh for each test. The dialog takes a TEtatCriteres, a list of sort
 * fields and a set of page flags; the tests act on its widgets, call accept() or reject(), then
 * look at what the structure holds. Messages raised by the dialog are read back through the env of
 * the frame in cadre_, which is created before the dialogs and lives until cleanup().
 */
#include "CadreMdi.h"

#include "FenEtatCriteres.h"
#include "ListeTri.h"
#include "data/DataModule.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// Appends one row to a table of the test dossier, pairing champs[i] with valeurs[i]. The loop is
// bounded by champs alone, so valeurs must be at least as long.
void Ajoute(const QString& table, const QStringList& champs, const QVariantList& valeurs) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (int i = 0; i < champs.size(); ++i)
        t.FieldByName(champs[i]).SetValue(valeurs[i]);
    t.Post();
}

// The value-initialised set starts with each flag false, and the enumerator's value is the index
// to switch on, so a page left out of the list stays hidden.
TPagesCriteres Pages(std::initializer_list<PageCriteres> pages) {
    TPagesCriteres drapeaux{};
    for (PageCriteres page : pages)
        drapeaux[static_cast<size_t>(page)] = true;
    return drapeaux;
}

QStringList Textes(const QListWidget* liste) {
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->item(i)->text();
    return textes;
}

// Keeps to the visible tabs, in tab order: a hidden page remains in the QTabWidget and is still
// counted by count().
QStringList Onglets(const QTabWidget* onglets) {
    QStringList titres;
    for (int i = 0; i < onglets->count(); ++i)
        if (onglets->isTabVisible(i))
            titres << onglets->tabText(i);
    return titres;
}

// The texts are trimmed so that the comparison rests on the account label alone, not on spaces
// around it.
QStringList Coches(const QListWidget* liste) {
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked)
            textes << liste->item(i)->text().trimmed();
    return textes;
}

// Each entry is label=field: the label is what the user picks, the field name is what ends up in
// CleTri.
const QStringList kChamps{"Compte=cpte_lib", "Date=ecri_dt", "Montant=ecri_mt"};

} // namespace

// The dialog writes into the criteria object it was given, so each test declares that object
// before the dialog and it outlives it.
class TestEtatCriteres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // QtTest calls this before each test function and again for each data row of deposeTri(). The
    // two accounts differ in Verrouille, which comptesEtBudget() relies on.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        const QStringList compte{"Code", "Lib", "Type", "Verrouille", "Devise"};
        Ajoute(QStringLiteral("Compte"), compte, {1, "Courant", "B", 0, "EUR"});
        Ajoute(QStringLiteral("Compte"), compte, {2, "Ancien", "B", 1, "EUR"});
    }

    void cleanup() { cadre_.reset(); }

    // With the base module's flags only "Devise" shows; OK writes back empty selections and sort key.
    void pagesDuModuleDeBase() {
        TEtatCriteres c;
        // Tiers and CleTri belong to pages that are not shown. They start non-empty so that the
        // isEmpty() checks after accept() prove they were cleared.
        c.Tiers = {QStringLiteral("4")};
        c.CleTri = QStringLiteral("cpte_lib");
        TfEtatCriteres fenetre(nullptr, c, kChamps, Pages({PageCriteres::Devise}));
        QCOMPARE(Onglets(fenetre.pcCriteres), QStringList{"Devise"});
        QCOMPARE(fenetre.pcCriteres->tabText(fenetre.pcCriteres->currentIndex()), QStringLiteral("Devise"));
        QCOMPARE(fenetre.cbDvse->currentText(), QStringLiteral("Euro"));
        fenetre.accept();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QVERIFY(c.Tiers.isEmpty());
        QVERIFY(c.CleTri.isEmpty());
        // The combo shows "Euro" but the criteria receive the currency code.
        QCOMPARE(c.Devise, QStringLiteral("EUR"));
    }

    // A dragged field lands before the item under the drop point, at the end below the last item,
    // sorted in the list of available fields.
    void deposeTri_data() {
        QTest::addColumn<bool>("depuisOrdre");
        QTest::addColumn<int>("depart");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QStringList>("attenduOrdre");
        QTest::addColumn<QStringList>("attenduDisponibles");
        const QStringList disponibles{"Date", "Montant"};
        // Dropping A on row 2 puts it before C. Once A has left row 0 the others move up, so it
        // ends at index 1, not 2.
        QTest::newRow("vers le bas") << true << 0 << 2 << QStringList{"B", "A", "C"} << disponibles;
        QTest::newRow("vers le haut") << true << 2 << 0 << QStringList{"C", "A", "B"} << disponibles;
        // Row 3 is one past the last of the three items, so A goes to the end.
        QTest::newRow("sous la fin") << true << 0 << 3 << QStringList{"B", "C", "A"} << disponibles;
        QTest::newRow("disponible au milieu")
            << false << 1 << 1 << QStringList{"A", "Montant", "B", "C"} << QStringList{"Date"};
        // Row -1 stands for a drop that hits no item; the field is appended.
        QTest::newRow("disponible hors liste")
            << false << 0 << -1 << QStringList{"A", "B", "C", "Date"} << QStringList{"Montant"};
    }
    void deposeTri() {
        QFETCH(bool, depuisOrdre);
        QFETCH(int, depart);
        QFETCH(int, ligne);
        QFETCH(QStringList, attenduOrdre);
        QFETCH(QStringList, attenduDisponibles);
        TListeTri ordre(true), disponibles(false);
        ordre.addItems({"A", "B", "C"});
        disponibles.addItems({"Date", "Montant"});
        QListWidget& source = depuisOrdre ? static_cast<QListWidget&>(ordre) : disponibles;
        source.setCurrentRow(depart);
        // Read before the move, because the item then leaves the source list.
        const QString deplace = source.currentItem()->text();
        TListeTri::Depose(&source, &ordre, ligne, false);
        QCOMPARE(Textes(&ordre), attenduOrdre);
        QCOMPARE(Textes(&disponibles), attenduDisponibles);
        QCOMPARE(ordre.currentItem()->text(), deplace);
        // Back into the available fields: sorted.
        TListeTri::Depose(&ordre, &disponibles, 0, true);
        // The moved field was still current in ordre, so it is the one that went back. Row 0 was
        // requested, yet sorting wins: Montant returns after Date, not before it.
        const QStringList apres = Textes(&disponibles);
        QVERIFY(std::is_sorted(apres.begin(), apres.end()));
    }

    // Typing a date selects the explicit period; choosing "Mois en cours" gives the month's bounds;
    // an end before the start is refused and changes nothing; Cancel keeps the criteria.
    void periodeEtControles() {
        TEtatCriteres c;
        TfEtatCriteres fenetre(nullptr, c, kChamps, Pages({PageCriteres::Operations, PageCriteres::Tri}));
        QCOMPARE(Onglets(fenetre.pcCriteres), (QStringList{"Opérations", "Tri"}));
        // With thirteen entries the explicit period, index 12, is the last one.
        QCOMPARE(fenetre.cbPeriode->count(), 13);
        // With the whole text selected, the key replaces it, as a user's typing would.
        fenetre.sdeDateDeb->selectAll();
        QTest::keyClick(fenetre.sdeDateDeb, Qt::Key_5);
        QCOMPARE(fenetre.cbPeriode->currentIndex(), 12);
        fenetre.cbPeriode->setCurrentIndex(2);
        const QDate jour = QDate::currentDate();
        QCOMPARE(fenetre.sdeDateDeb->text(), QDate(jour.year(), jour.month(), 1).toString("dd/MM/yyyy"));
        // The explicit period is chosen before the dates are set, since choosing another period
        // fills the date fields itself, as index 2 has just done.
        fenetre.cbPeriode->setCurrentIndex(12);
        fenetre.sdeDateDeb->setText(QStringLiteral("01/01/2005"));
        fenetre.sdeDateFin->setText(QStringLiteral("31/12/2004"));
        fenetre.eOperTexte->setText(QStringLiteral("loyer"));
        fenetre.accept();
        QCOMPARE(
            cadre_->env.Textes(),
            QStringList{"La date de fin de période doit être postérieure à la date de début de période"});
        // A QDialog's result stays 0 until it is closed with another code, so 0 shows that
        // accept() gave up before closing.
        QCOMPARE(fenetre.result(), 0);
        QVERIFY(c.OperTexte.isEmpty());
        // Equal bounds make a valid one-day period; only an end strictly before the start is
        // refused.
        fenetre.sdeDateFin->setText(QStringLiteral("01/01/2005"));
        // Date is added before Compte, the reverse of their order in kChamps, so the key
        // "ecri_dt,cpte_lib" shows that the order of adding decides.
        fenetre.lbTriSrce->setCurrentRow(1); // "Date"
        fenetre.findChild<QPushButton*>("bTriAjouter")->click();
        fenetre.lbTriSrce->setCurrentRow(0); // "Compte"
        fenetre.findChild<QPushButton*>("bTriAjouter")->click();
        fenetre.accept();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(c.OperPeriode, 12);
        QCOMPARE(c.OperDtDeb, std::optional(QDate(2005, 1, 1)));
        QCOMPARE(c.OperDtFin, std::optional(QDate(2005, 1, 1)));
        QCOMPARE(c.OperTexte, QStringLiteral("loyer"));
        QCOMPARE(c.CleTri, QStringLiteral("ecri_dt,cpte_lib"));

        TEtatCriteres autre;
        TfEtatCriteres annule(nullptr, autre, kChamps, Pages({PageCriteres::Operations}));
        annule.eOperTexte->setText(QStringLiteral("x"));
        annule.reject();
        QVERIFY(autre.OperTexte.isEmpty());
    }

    // Locked accounts show only with the box; re-ticking it restores the stored ticks; a stored
    // budget that no longer exists selects none and OK then asks for one.
    void comptesEtBudget() {
        TEtatCriteres c;
        // Account 2 is the locked one from init(), so the stored tick refers to an account the
        // list does not show at first.
        c.Comptes = {QStringLiteral("2")};
        c.Budget = 77;
        TfEtatCriteres fenetre(nullptr, c, kChamps, Pages({PageCriteres::Comptes, PageCriteres::Budget}));
        QCOMPARE(fenetre.clbCptes->count(), 1);
        fenetre.cbAffCpteSolde->setChecked(true);
        QCOMPARE(Coches(fenetre.clbCptes), QStringList{"Ancien"});
        // A tick made by hand does not reach c.Comptes before OK, so rebuilding the list through
        // the box brings back account 2 alone.
        fenetre.clbCptes->item(1)->setCheckState(Qt::Checked);
        fenetre.cbAffCpteSolde->setChecked(false);
        fenetre.cbAffCpteSolde->setChecked(true);
        QCOMPARE(Coches(fenetre.clbCptes), QStringList{"Ancien"});
        QCOMPARE(fenetre.cbBudget->currentIndex(), -1);
        fenetre.accept();
        QCOMPARE(cadre_->env.Textes(), QStringList{"Vous devez sélectionner le budget de référence"});
        QCOMPARE(fenetre.result(), 0);
        // The refused OK leaves the stored budget as it was, even though the combo has no
        // selection.
        QCOMPARE(c.Budget, 77);
    }

private:
    // Owns the frame of the running test; cleanup() releases it so that no test sees the messages
    // of the one before.
    std::unique_ptr<CadreMdi> cadre_;
};

// The Q_OBJECT class is defined in a .cpp, so the generated moc file has to be included after it.
QTEST_MAIN(TestEtatCriteres)
#include "TestEtatCriteres.moc"
