/*
 * Drives the budget window through its own methods and controls, then reads the budget lines back
 * to check what was stored. Before each test, init opens a trial dossier, fills it by SQL, creates
 * the budget lines and only then builds the window and shows budget 1; cleanup takes it all down
 * again. Tests edit, paste, cut, delete or change the chart view, and one prints the follow-up
 * report. Amounts written by SQL go past the window, so those tests recalculate the totals before
 * they look at them.
 */
#include "CadreMdi.h"

#include "Budget.h"
#include "DmEtatBudget.h"
#include "EtatApercu.h"
#include "budget/CalcBudg.h"
#include "budget/LibBudg.h"
#include "budget/LignesBudget.h"
#include "db/Database.h"

#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

void Sql(const QString& sql, const QVariantList& params = {}) {
    BaseBudget().ExecSQL(sql, params);
}

// Builds a new TLignesBudget on each call, so it does not see lines loaded before the last change.
// No match gives a default-constructed line, not a test failure.
TLigneBudget Ligne(int rubrique, const QString& type = kLigRubrique) {
    // Lignes is a data member, so the loop's reference keeps the temporary TLignesBudget alive
    // until the loop ends. A method returning a reference to it would not give that guarantee.
    for (const TLigneBudget& l : TLignesBudget(1).Lignes)
        if (l.Rubrique == rubrique && l.Type == type)
            return l;
    return {};
}

// Total and balance lines belong to no category and are found under category -1, so the type alone
// tells them apart.
TLigneBudget LigneType(const QString& type) {
    return Ligne(-1, type);
}

} // namespace

// The budget window on budget 1: Maison > (Loyer, Courses), Salaire; and the follow-up preview.
class TestBudget : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. The report modules are registered here
    // because the preview in suiviEnPdf needs module 75001.
    void initTestCase() {
        PrepareApplication();
        EnregistreModulesBudget();
    }

    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        Sql(QStringLiteral("insert into Compte (Code, Lib, Type, Devise) values (1, 'Courant', 'B', 'EUR')"));
        // A parent of 0 means a top-level category. Maison is inserted before Loyer and Courses,
        // which refer to its code 1.
        for (const auto& [code, lib, categ, parent] : {std::tuple{1, "Maison", "D", 0},
                                                       {2, "Loyer", "D", 1},
                                                       {3, "Courses", "D", 1},
                                                       {4, "Salaire", "R", 0}})
            Sql(QStringLiteral("insert into Rubrique (Code, Lib, Categ, RubParent) values (?, ?, ?, ?)"),
                {code, QString::fromLatin1(lib), QString::fromLatin1(categ), parent});
        Sql(QStringLiteral(
            "insert into Budget (Code, Lib, Abrev, Devise, AnneeRef, DtDeb, DtFin, Nbmois, Arrondi, "
            "Auto, Derlig) values (1, 'Courant', 'CO', 'EUR', 2023, '2023-01-01', '2023-12-31', 12, 0, "
            "'N', 0)"));
        // Comes after the categories and the budget record, which it works from, and before the
        // window, which then finds the lines ready.
        w_CreeLignesBudget(1, false);
        fenetre_ = new TfBudget(cadre_->zone);
        fenetre_->ChangeBudget(1);
    }

    void cleanup() {
        // The clipboard belongs to the application, not to the frame, so a text left there would
        // still be present in the next test.
        QApplication::clipboard()->clear();
        cadre_.reset();
    }

    // One post carries the change of every month of the line, whichever column was being edited.
    void unePropageTousLesMois() {
        // The type is part of the key, so that the search lands on the category's own line and not
        // on a cumulative line such as the one Maison has.
        QVERIFY(fenetre_->tBudetail.Locate(QStringLiteral("Rubrique;Type"), {3, kLigRubrique}));
        fenetre_->tBudetail.Edit();
        // Val02 is February and Val05 is May; in the lines read back they are Val[1] and Val[4],
        // since that array starts at 0.
        fenetre_->tBudetail.Val02->SetAsFloat(40);
        fenetre_->tBudetail.Val05->SetAsFloat(60);
        fenetre_->tBudetail.Post();
        const TLigneBudget courses = Ligne(3);
        QCOMPARE(courses.ValTot, 100.0);
        QCOMPARE(courses.Modif, kModifManuel);
        const TLigneBudget maison = Ligne(1, kLigCumul);
        QCOMPARE(maison.Val[1], 40.0);
        QCOMPARE(maison.Val[4], 60.0);
        QCOMPARE(LigneType(kLigTotalDepenses).ValTot, 100.0);
        // No income was entered, so the cumulative balance is -40 from February and -100 from May,
        // and stays there until December.
        QCOMPARE(LigneType(kLigSoldeCumule).Val[11], -100.0);
    }

    // Pasting a text that is no number warns and leaves the cell; a number fills it.
    void collerUnTexte() {
        QVERIFY(fenetre_->tBudetail.Locate(QStringLiteral("Rubrique;Type"), {4, kLigRubrique}));
        QApplication::clipboard()->setText(QStringLiteral("douze"));
        fenetre_->ColleMontant();
        // Message boxes shown during the test are collected in env, so the warning can be read as
        // text.
        QCOMPARE(cadre_->env.Textes().value(0),
                 QStringLiteral("'douze' n'est pas une valeur numérique correcte"));
        QCOMPARE(Ligne(4).ValTot, 0.0);
        // A space between thousands and a decimal comma are accepted: the text becomes 1250.5. It
        // lands in January, and with no expense that month the balance equals it.
        QApplication::clipboard()->setText(QStringLiteral("1 250,5"));
        fenetre_->ColleMontant();
        QCOMPARE(Ligne(4).Val[0], 1250.5);
        QCOMPARE(LigneType(kLigSoldeMensuel).Val[0], 1250.5);
    }

    // Cut on a line that cannot be edited only copies: the line keeps its amount and its mark.
    void couperUneLigneDeTotal() {
        Sql(QStringLiteral("update Budetail set Val01 = 7, ValTot = 7 where Budget = 1 and Rubrique = 2"));
        w_RecalcBudget(1, kRecalcTotaux);
        // The window loaded its lines before the SQL update, so it must be refreshed before the 7
        // can be copied from it.
        fenetre_->ActualiseFenetre();
        QVERIFY(fenetre_->tBudetail.Locate(QStringLiteral("Type"), {kLigTotalDepenses}));
        fenetre_->CoupeMontant();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7"));
        QCOMPARE(LigneType(kLigTotalDepenses).Val[0], 7.0);
        QCOMPARE(LigneType(kLigTotalDepenses).Modif, kModifCalcule);
    }

    // Deletion acts on the budget shown, whatever the text typed in the list.
    void supprimerLeBudgetAffiche() {
        Sql(QStringLiteral(
            "insert into Budget (Code, Lib, Abrev, Devise, AnneeRef, DtDeb, DtFin, Nbmois, Arrondi, "
            "Auto, Derlig) values (2, 'Vacances', 'VAC', 'EUR', 2023, '2023-01-01', '2023-12-31', 12, "
            "0, 'N', 0)"));
        w_CreeLignesBudget(2, false);
        fenetre_->cbBudget->addItem(QStringLiteral("Vacances"), 2);
        fenetre_->ChangeBudget(2);
        // The typed text now names budget 1 while budget 2 is the one shown, so a deletion that
        // went by the text would remove the wrong budget.
        fenetre_->cbBudget->setEditText(QStringLiteral("Courant"));
        // Answers yes to the confirmation without showing a box that would wait for a user. The
        // previous handler is kept and put back straight after the deletion, so later tests get
        // their own behaviour back.
        const AfficheurBoite avant = DefinitAfficheurBoite([](const DemandeBoite&) { return IDYES; });
        fenetre_->SupprimeBudget();
        DefinitAfficheurBoite(avant);
        QVERIFY(!w_RechBudgetCode(2));
        QVERIFY(w_RechBudgetCode(1));
        QCOMPARE(TLignesBudget(2).Lignes.size(), size_t(0));
        QCOMPARE(fenetre_->cbBudget->findData(2), -1);
        QVERIFY(fenetre_->cbBudget->findData(1) >= 0);
        // With its budget deleted, the window shows none, which is code 0; it does not move on to
        // budget 1.
        QCOMPARE(fenetre_->BudgetCourant, 0);
    }

    // Each of the seven views of the chart page shows its series.
    void vuesDuGraphique() {
        Sql(QStringLiteral(
            "update Budetail set Val03 = 100, ValTot = 100 where Budget = 1 and Rubrique = 3"));
        Sql(QStringLiteral(
            "update Budetail set Val01 = 900, ValTot = 900 where Budget = 1 and Rubrique = 4"));
        w_RecalcBudget(1, kRecalcTotaux);
        fenetre_->tsBudget->setCurrentIndex(1);
        // Number of series expected in each view, in the order of the list; the view at index 4 is
        // the one that draws four.
        const int series[] = {1, 1, 1, 1, 4, 1, 1};
        for (int vue = 0; vue < 7; ++vue) {
            fenetre_->cbGraphique->setCurrentIndex(vue);
            QCOMPARE(fenetre_->cBudget->chart()->series().size(), series[vue]);
            QVERIFY(
                fenetre_->cBudget->chart()->title().startsWith(fenetre_->cbGraphique->currentText().left(5)));
        }
        // The loop leaves the chart on the last view, index 6. For a bar series, count() gives the
        // number of bar sets, not of bars.
        auto* barres = qobject_cast<QBarSeries*>(fenetre_->cBudget->chart()->series().value(0));
        QVERIFY(barres);
        QCOMPARE(barres->count(), 1); // Courses, the only expense line with a total
    }

    // The follow-up report of the budget against the operations, printed to a PDF.
    void suiviEnPdf() {
        Sql(QStringLiteral(
            "update Budetail set Val03 = 100, ValTot = 100 where Budget = 1 and Rubrique = 3"));
        w_RecalcBudget(1, kRecalcTotaux);
        // Dated in March, the month of the 100 in Val03, but in the current year, although the
        // budget record itself covers 2023.
        const QDate mars(QDate::currentDate().year(), 3, 10);
        Sql(QStringLiteral(
                "insert into Ecri (Code, Cpte, Dt, Genre, Type, Etat, Sens, Mt, Nrventil, Ventil) values "
                "(1, 1, ?, 'O', 'N', 'E', 'D', 80, 1, 1)"),
            {mars});
        // The split is tied to the operation by its code: Ecri.Ventil is 1 and so is Ventil.Code.
        // Mt has no sign, while Mtdvd is negative for a debit.
        Sql(QStringLiteral(
            "insert into Ventil (Code, Nr, Rubrique, Sens, Mt, Mtdvd) values (1, 1, 3, 'D', 80, -80)"));
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Suivi budgétaire.rpt"));
        // Keeps the event loop running until the pages are there, because the preview may not have
        // laid them out when its constructor returns.
        QTRY_VERIFY(apercu->NbPages() > 0);
        QCOMPARE(apercu->AccesDonnees(), 75001);
        // Setting LEDGORA_SUIVI_PDF writes the report to a chosen path, where it can be looked at;
        // by default it goes into the test's own folder.
        const QString pdf = qEnvironmentVariable(
            "LEDGORA_SUIVI_PDF", QDir(cadre_->env.Racine()).filePath(QStringLiteral("suivi.pdf")));
        apercu->Exporte(TfEtatApercu::Format::PDF, pdf);
        // QFileInfo gives size 0 for a file that does not exist, so this also catches an export
        // that wrote nothing.
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

private:
    std::unique_ptr<CadreMdi> cadre_;
    // Not deleted by this class. Each init gives it a new window, so it may only be used between
    // init and cleanup.
    TfBudget* fenetre_ = nullptr;
};

QTEST_MAIN(TestBudget)
#include "TestBudget.moc"
