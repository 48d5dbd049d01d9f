/*
 * Tests the account register window and the functions under it: computed columns, filter
 * expressions, running balances, opening modes and edit commands. Each test, and each row of a
 * data-driven one, starts with a new frame and a dossier holding six operations on account 1. A
 * test that opens the fixture's register calls AjouteCompte() first, because init() inserts the
 * operations but not the account. OuvreLivreCpte() then leaves the window in fLivreCpte, and the
 * checks read its grid, labels and tables, or the message boxes kept by the frame.
 */
#include "CadreMdi.h"
#include "ColonneGrille.h"
#include "DossierGenerator.h"

#include "LivreCpte.h"
#include "Ventil.h"
#include "data/DataModule.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

// filtres_data() stores this type in a QTest column, which needs a declared metatype. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TFiltreLivre)

namespace {

// Positions of the grid's columns. The values serve as column indexes in Col() and in the model,
// so their order has to follow the grid's: a column inserted there shifts the constants after it.
enum Colonne { cNr, cDt, cPaimnt, cTiers, cRub, cDeb, cCred, cEuros, cEtat, cDtdeb, cNature };

// Needs an open dossier, since the path is read at the call. Rows written here bypass the tables
// held by an open window, which is why actualisationRelitRubriquesEtTaux() refreshes the window
// after its updates.
void Sql(const QString& requete) {
    db::Session::instance().DatabaseFor(dmDossier->CheminDossier).ExecSQL(requete);
}

// The rate is dated 2000, well before the fixture's operations, so that it is already in force on
// their dates.
void AjouteCours(const QString& de, const QString& a, double cours) {
    TableChangedv& t = dmDossier->tChangedv;
    t.Append();
    t.Devise1->SetAsString(de);
    t.Devise2->SetAsString(a);
    t.Dtmaj->SetAsDate(QDate(2000, 1, 1));
    t.Cours->SetAsFloat(cours);
    t.Post();
}

// One register operation: number, date, state, direction, amount, payee, reconciled, splits.
void Oper(int nr, const QString& dt, const QString& etat, const QString& sens, double mt,
          const QString& tiers, bool rapprochee = false, int ventil = 0, int nrventil = 0,
          const QString& nature = {}) {
    // The payee goes into the last arg() call, which replaces its values in one pass, so the
    // percent sign of "100%" cannot be taken for a place marker. Quotes are doubled for SQL:
    // O'Neil is written O''Neil. Code and Nr receive the same number, and a reconciled operation
    // is one whose Dtpoint holds a date.
    Sql(QStringLiteral(
            "insert into Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Sens, Devise, Mt, Ventil, Nrventil,"
            " Paimnt, Tiers, Nature, Dtpoint) values (%1, 1, %1, '%2', 'O', 'N', '%3', '%4', 'EUR', %5,"
            " %6, %7, 'CB', '%8', '%9', %10)")
            .arg(nr)
            .arg(dt, etat, sens)
            .arg(mt)
            .arg(ventil)
            .arg(nrventil)
            .arg(QString(tiers).replace(u'\'', QLatin1String("''")), nature,
                 rapprochee ? QStringLiteral("'2024-01-31'") : QStringLiteral("null")));
}

// The account's balances from the fixture's operations (opening balance 1000).
void AjouteCompte(const QString& devise) {
    // These sums have to agree with the operations of init(). Soldereel, 1110, counts the
    // effective ones; Soldebqe, 1200, only the reconciled 200; Soldediff, 1070, also takes off the
    // deferred 40. The cancelled 70 enters no balance but is one of the six in Nboper. Changing an
    // operation in init() means changing these figures too.
    Sql(QStringLiteral(
            "insert into Compte (Code, Lib, Abrev, Type, Verrouille, Devise, Soldeinit, Soldereel, Soldebqe,"
            " Soldediff, Nboper, Dernecr, Debitdiff) values (1, 'Courant', 'CO', 'B', 0, '%1', 1000,"
            " 1000 - 50 + 200 - 10 - 30, 1000 + 200, 1000 - 50 + 200 - 10 - 30 - 40, 6, 7, 1)")
            .arg(devise));
}

// Reloads first, so that the texts come from the table as it is now and not from rows the grid
// read earlier.
QStringList Col(TfLivreCpte& livre, int colonne) {
    livre.sdbgEcri->Reload();
    return TextesColonne(*livre.sdbgEcri, colonne);
}

} // namespace

class TestLivreCpte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Runs before each test and each data row. The dossier has to be open before the first insert,
    // because AjouteCours() and Sql() both reach it through dmDossier. Number 6 is left out, so
    // the last number is 7 for six operations.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        AjouteCours(QStringLiteral("EUR"), dmDossier->DeviseContrevaleur, 2);
        Sql(QStringLiteral("insert into Rubrique (Code, Lib, Abrev) values (5, 'Courses', 'CRS')"));
        // Split 1: one line with the operation's amount; 2: two lines; 3: one line of another amount.
        Sql(QStringLiteral("insert into Ventil (Code, Nr, Rubrique, Sens, Mt) values (1, 1, 5, 'D', 50),"
                           " (2, 1, 5, 'C', 150), (2, 2, 5, 'C', 50), (3, 1, 5, 'D', 5)"));
        Oper(1, QStringLiteral("2024-01-05"), QStringLiteral("E"), QStringLiteral("D"), 50,
             QStringLiteral("Cœur"), false, 1, 1, QStringLiteral("Marché\r\nsamedi"));
        Oper(2, QStringLiteral("2024-01-10"), QStringLiteral("E"), QStringLiteral("C"), 200,
             QStringLiteral("O'Neil"), true, 2, 2);
        // Shares its date with operation 2, so the number has to settle their order. Being
        // cancelled, it must not weigh on a balance.
        Oper(3, QStringLiteral("2024-01-10"), QStringLiteral("A"), QStringLiteral("D"), 70,
             QStringLiteral("100%"));
        Oper(4, QStringLiteral("2024-02-01"), QStringLiteral("E"), QStringLiteral("D"), 10,
             QStringLiteral("Cab"), false, 3, 1);
        Oper(5, QStringLiteral("2024-02-02"), QStringLiteral("D"), QStringLiteral("D"), 40,
             QStringLiteral("10 rue"));
        Oper(7, QStringLiteral("2024-02-03"), QStringLiteral("E"), QStringLiteral("D"), 30,
             QStringLiteral("Zoé"));
    }

    // Also runs after a failed test, so the next init() starts without the previous frame.
    void cleanup() { cadre_.reset(); }

    // Debit, credit, counter-value, category, first comment line, in date order.
    void colonnesCalculees() {
        AjouteCompte(QStringLiteral("EUR"));
        OuvreLivreCpte(1);
        QVERIFY(fLivreCpte);
        TfLivreCpte& livre = *fLivreCpte;
        QCOMPARE(livre.windowTitle(), QStringLiteral("Livre de comptes - Courant"));
        QCOMPARE(Col(livre, cNr), (QStringList{"1", "2", "3", "4", "5", "7"}));
        QCOMPARE(Col(livre, cDeb), (QStringList{"50,00", "", "70,00", "10,00", "40,00", "30,00"}));
        QCOMPARE(Col(livre, cCred), (QStringList{"", "200,00", "", "", "", ""}));
        // Debits count as negative: 50 at the rate of 2 gives -100, while the credit of 200 gives
        // 400.
        QCOMPARE(Col(livre, cEuros).at(0), QStringLiteral("-100,00"));
        QCOMPARE(Col(livre, cEuros).at(1), QStringLiteral("400,00"));
        // Splits 1 and 3 both have a single line, but only the first covers its operation: 50
        // against 50 shows the category's name, 5 against 10 shows "(Ventilation)" like the
        // two-line split 2. An operation without a split has an empty cell.
        QCOMPARE(Col(livre, cRub), (QStringList{"Courses", "(Ventilation)", "", "(Ventilation)", "", ""}));
        QCOMPARE(Col(livre, cNature).at(0), QStringLiteral("Marché..."));
        QCOMPARE(Col(livre, cEtat), (QStringList{"", "Rapprochée", "Annulée", "", "Différée", ""}));
        QCOMPARE(livre.tEcri.Nr->AsInteger(), 7); // the most recent operation is current
        QCOMPARE(livre.lNbOper->text(), QStringLiteral("6 opérations bancaires"));
        QCOMPARE(cadre_->env.boites.size(), 0);
    }

    // Categories and rates are kept between refreshes: a refresh reads them again.
    void actualisationRelitRubriquesEtTaux() {
        AjouteCompte(QStringLiteral("EUR"));
        OuvreLivreCpte(1);
        TfLivreCpte& livre = *fLivreCpte;
        QCOMPARE(Col(livre, cRub).at(0), QStringLiteral("Courses"));
        QCOMPARE(Col(livre, cEuros).at(0), QStringLiteral("-100,00"));
        // Both updates are made past the window, so the cells change only if ActualiseFenetre()
        // drops what it had kept: 50 at the new rate of 3 gives -150.
        Sql(QStringLiteral("update Rubrique set Lib = 'Alimentation' where Code = 5"));
        Sql(QStringLiteral("update Changedv set Cours = 3 where Devise1 = 'EUR'"));
        livre.ActualiseFenetre();
        QCOMPARE(Col(livre, cRub).at(0), QStringLiteral("Alimentation"));
        QCOMPARE(Col(livre, cEuros).at(0), QStringLiteral("-150,00"));
    }

    // Each selection against the fixture's numbers; typed text is literal.
    void filtres_data() {
        QTest::addColumn<TFiltreLivre>("filtre");
        QTest::addColumn<QStringList>("nrs");
        // Starts from a default TFiltreLivre, so a row sets just the criteria it tests. The row
        // "aucun" checks that the default selects all six operations.
        auto f = [](auto regle) {
            TFiltreLivre filtre;
            regle(filtre);
            return filtre;
        };
        QTest::newRow("aucun") << TFiltreLivre{} << QStringList{"1", "2", "3", "4", "5", "7"};
        QTest::newRow("crédits") << f([](TFiltreLivre& x) { x.Credits = true; }) << QStringList{"2"};
        // Two states together widen the selection instead of narrowing it: operation 2 is
        // reconciled, operation 3 is cancelled.
        QTest::newRow("rapprochées+annulées")
            << f([](TFiltreLivre& x) { x.Rapprochees = x.Annulees = true; }) << QStringList{"2", "3"};
        // Operations 3 and 5 have no reconciliation date either, yet they stay out, because one is
        // cancelled and the other deferred.
        QTest::newRow("non rapprochées")
            << f([](TFiltreLivre& x) { x.NonRapprochees = true; }) << QStringList{"1", "4", "7"};
        QTest::newRow("différées") << f([](TFiltreLivre& x) { x.Differees = true; }) << QStringList{"5"};
        QTest::newRow("dates incluses") << f([](TFiltreLivre& x) {
            x.DtDeb = QDate(2024, 1, 10);
            x.DtFin = QDate(2024, 2, 1);
        }) << QStringList{"2", "3", "4"};
        // Debits are matched by their positive amount, and both ends belong to the range: 30 and
        // 70 are in, 10 and 200 are out.
        QTest::newRow("montants inclus") << f([](TFiltreLivre& x) {
            x.MtDeb = 30;
            x.MtFin = 70;
        }) << QStringList{"1", "3", "5", "7"};
        QTest::newRow("préfixe C") << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("C"); })
                                   << QStringList{"1", "4"};
        QTest::newRow("préfixe quote")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("O'"); }) << QStringList{"2"};
        QTest::newRow("préfixe pourcent")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("100%"); }) << QStringList{"3"};
        // As a wildcard, the percent sign would find "100%" and "10 rue"; taken literally, "1%"
        // starts no payee. The star in the next row is the same case: it must not find Cœur and
        // Cab.
        QTest::newRow("pourcent littéral")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("1%"); }) << QStringList{};
        QTest::newRow("préfixe étoile")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("C*"); }) << QStringList{};
        QTest::newRow("préfixe minuscule")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("c"); }) << QStringList{"1", "4"};
        // Case is ignored beyond plain ASCII too: "CŒ" finds Cœur and "zoÉ" finds Zoé, which
        // folding only A to Z would miss.
        QTest::newRow("préfixe ligature")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("CŒ"); }) << QStringList{"1"};
        QTest::newRow("préfixe accent")
            << f([](TFiltreLivre& x) { x.Tiers = QStringLiteral("zoÉ"); }) << QStringList{"7"};
        QTest::newRow("paiement minuscule") << f([](TFiltreLivre& x) { x.Paimnt = QStringLiteral("cb"); })
                                            << QStringList{"1", "2", "3", "4", "5", "7"};
        QTest::newRow("paiement") << f([](TFiltreLivre& x) { x.Paimnt = QStringLiteral("C"); })
                                  << QStringList{"1", "2", "3", "4", "5", "7"};
    }
    // Applies the expression to the table itself, without a window, so no account row is needed.
    // The index fixes the reading order, on which the comparison of the two lists depends.
    void filtres() {
        QFETCH(TFiltreLivre, filtre);
        QFETCH(QStringList, nrs);
        TableEcri t;
        t.SetIndexName(QStringLiteral("I_Cptedtnrgenre"));
        t.SetFilter(ExpressionFiltreLivre(1, &filtre));
        t.SetFiltered(true);
        t.Open();
        QStringList lus;
        for (t.First(); !t.Eof(); t.Next())
            lus << t.Nr->AsString();
        QCOMPARE(lus, nrs);
    }

    // The balances as of a row take off every later effective or deferred row; cancelled rows are
    // inert, and the last row gives the account's balances.
    void soldesProgressifs() {
        AjouteCompte(QStringLiteral("EUR"));
        // A null selection keeps the restriction to account 1 and adds no criterion. The amounts
        // passed below are the account's final balances, from which the function works back to the
        // row given by its number and date.
        const QString tout = ExpressionFiltreLivre(1, nullptr);
        // Nothing follows operation 7, so the final figures have to come back unchanged.
        const TSoldesLivre fin = SoldesProgressifs(tout, 1110, 1200, 1070, 6, 7, QDate(2024, 2, 3));
        QCOMPARE(fin.Reel, 1110.0);
        QCOMPARE(fin.NbOper, 6);
        const TSoldesLivre premier = SoldesProgressifs(tout, 1110, 1200, 1070, 6, 1, QDate(2024, 1, 5));
        QCOMPARE(premier.Reel, 950.0); // 1110 - 200 + 10 + 30
        QCOMPARE(premier.Bqe, 1000.0); // the reconciled 200 only
        QCOMPARE(premier.Diff, 950.0); // 1070 - 200 + 10 + 40 + 30
        QCOMPARE(premier.NbOper, 2);   // 6 - four counted rows after it (the cancelled one is not)
        // Same date, a later number is after; the cancelled row 3 changes nothing.
        const TSoldesLivre deux = SoldesProgressifs(tout, 1110, 1200, 1070, 6, 2, QDate(2024, 1, 10));
        const TSoldesLivre trois = SoldesProgressifs(tout, 1110, 1200, 1070, 6, 3, QDate(2024, 1, 10));
        QCOMPARE(deux.Reel, trois.Reel);
        // 1110 + 10 + 30: operations 4 and 7 are undone, while the deferred 5 was not part of this
        // balance.
        QCOMPARE(deux.Reel, 1150.0);
    }

    // Red exactly at a bound, never with an empty one.
    void rougeAuxBornes_data() {
        QTest::addColumn<QString>("bornes");
        QTest::addColumn<bool>("rouge");
        QTest::newRow("sans borne") << QStringLiteral("Soldemin = null, Soldemax = null") << false;
        QTest::newRow("égal au minimum") << QStringLiteral("Soldemin = 1110") << true;
        QTest::newRow("au-dessus du minimum") << QStringLiteral("Soldemin = 1109.99") << false;
        QTest::newRow("égal au maximum") << QStringLiteral("Soldemax = 1110") << true;
    }
    // The balance is 1110, so a minimum of 1109.99 is not reached and equality is enough for red.
    // The counter-value label is expected to follow the same result, although at the rate of 2 its
    // own amount is 2220: the bounds are in the account's currency.
    void rougeAuxBornes() {
        QFETCH(QString, bornes);
        QFETCH(bool, rouge);
        AjouteCompte(QStringLiteral("EUR"));
        Sql(QStringLiteral("update Compte set ") + bornes);
        OuvreLivreCpte(1);
        QCOMPARE(fLivreCpte->lTotReel->styleSheet().contains(QLatin1String("red")), rouge);
        QCOMPARE(fLivreCpte->lTotReelEuros->styleSheet().contains(QLatin1String("red")), rouge);
    }

    // A currency without a rate to the counter-value gives blank cells and one warning.
    void tauxManquant() {
        // The operations stay in EUR, which does have a rate, so blank cells show that the
        // counter-value is worked out from the account's currency.
        AjouteCompte(QStringLiteral("XTS"));
        OuvreLivreCpte(1);
        QVERIFY(fLivreCpte);
        QCOMPARE(Col(*fLivreCpte, cEuros), (QStringList{"", "", "", "", "", ""}));
        QCOMPARE(fLivreCpte->lTotReelEuros->text(), QString());
        // Six cells and the total lack the same rate, and still a single box appears.
        QCOMPARE(cadre_->env.boites.size(), 1);
    }

    // A generated dossier holds the currencies and rates of a new one: its registers show the
    // counter-value without a warning.
    void dossierGenereSansAvertissement() {
        // init() has already opened a dossier, which is closed before the generated one takes its
        // place.
        w_FermeDossier();
        QTemporaryDir rep;
        QVERIFY(rep.isValid());
        generator::Generate(rep.path(), {.operations = 40, .accounts = 2, .categories = 4, .payees = 5});
        w_OuvreDossier(rep.path(), true);
        OuvreLivreCpte(1);
        QVERIFY(fLivreCpte);
        QVERIFY(!fLivreCpte->lTotReelEuros->text().isEmpty());
        QCOMPARE(cadre_->env.Textes(), QStringList());
        QCOMPARE(w_TauxChange(QStringLiteral("EUR"), QStringLiteral("FRF"), QDate(2024, 1, 1)), 6.55957);
        // The window and the dossier have to go before rep leaves scope, because QTemporaryDir
        // then deletes the folder that holds the database.
        delete fLivreCpte->SousFenetre();
        w_FermeDossier();
    }

    // At its first size the selection panel keeps its ranges beside the boxes; narrow, the panels
    // put some fields on more rows so that none is squeezed and the balances show whole.
    void panneauxEtroits() {
        AjouteCompte(QStringLiteral("EUR"));
        // A seven-digit balance makes the label wide enough to show a squeeze in the narrow
        // window.
        Sql(QStringLiteral("update Compte set Soldereel = 1234567.89"));
        OuvreLivreCpte(1);
        TfLivreCpte& livre = *fLivreCpte;
        livre.MenuEditionFiltrer();
        // Compares vertical centres with a few pixels of tolerance, since widgets of different
        // heights on one row do not align exactly. Geometry is relative to the parent, so both
        // widgets must share one.
        const auto memeLigne = [](QWidget* a, QWidget* b) {
            return std::abs(a->geometry().center().y() - b->geometry().center().y()) < 4;
        };
        QTRY_VERIFY(livre.pFiltreOper->isVisible());
        QVERIFY(memeLigne(livre.cbFiltreRappr, livre.sdeFiltreDeb));
        QVERIFY(memeLigne(livre.lTotReel, livre.lNbOper));

        // Layouts are redone as events are processed, hence QTRY_VERIFY after each resize: an
        // immediate check could still read the old geometry.
        livre.SousFenetre()->resize(430, livre.SousFenetre()->height());
        // A label is held to its full size hint, because a narrower one would cut its text; other
        // controls may shrink to their minimum hint. Hidden children are skipped, and the right
        // edge has to stay within the panel.
        const auto entier = [](QWidget* panneau) {
            for (QWidget* w : panneau->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisible())
                    continue;
                const int besoin =
                    qobject_cast<QLabel*>(w) ? w->sizeHint().width() : w->minimumSizeHint().width();
                if (w->width() < besoin || w->geometry().right() > panneau->width())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(entier(livre.pFiltreOper));
        QTRY_VERIFY(entier(livre.pBasBanque));
        QVERIFY(!memeLigne(livre.cbFiltreRappr, livre.sdeFiltreDeb));
        QCOMPARE(livre.lTotReel->text(), QStringLiteral("1\u00A0234\u00A0567,89 €"));

        livre.SousFenetre()->resize(900, livre.SousFenetre()->height());
        QTRY_VERIFY(memeLigne(livre.cbFiltreRappr, livre.sdeFiltreDeb));
    }

    // Without the single-register or the several-registers preference, an account already shown
    // comes to the front; with several registers, two windows.
    void modesOuverture() {
        AjouteCompte(QStringLiteral("EUR"));
        OuvreLivreCpte(1);
        OuvreLivreCpte(1);
        QCOMPARE(cadre_->zone->subWindowList().size(), 1);
        dmDossier->Prefs->LCptesMultiCptes = true;
        OuvreLivreCpte(1);
        QCOMPARE(cadre_->zone->subWindowList().size(), 2);
        // Turned off first, so that the single-register preference is tested on its own. The count
        // then stays at two because an existing window is used again.
        dmDossier->Prefs->LCptesMultiCptes = false;
        dmDossier->Prefs->LCptesMono = true;
        OuvreLivreCpte(1);
        QCOMPARE(cadre_->zone->subWindowList().size(), 2);
    }

    // F6 reconciles and walks down while the selection panel is hidden, and stays with it shown;
    // cancelling twice gives the effective state back.
    void rapprocheEtAnnule() {
        AjouteCompte(QStringLiteral("EUR"));
        OuvreLivreCpte(1);
        TfLivreCpte& livre = *fLivreCpte;
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {4}));
        livre.MenuEditionRapprocher();
        QCOMPARE(livre.tEcri.Nr->AsInteger(), 5);
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {4}));
        QVERIFY(!livre.tEcri.Dtpoint->IsNull());
        // The balance is read again after the command. Reconciling the debit of 10 brings it into
        // the bank balance: 1200 - 10 = 1190.
        livre.tCpte.Refresh();
        QCOMPARE(livre.tCpte.Soldebqe->AsFloat(), 1190.0);
        // This command toggles the panel: shown here, hidden again by the second call below.
        livre.MenuEditionFiltrer();
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {4}));
        // Operation 4 is already reconciled, so the same command undoes it and Dtpoint becomes
        // null again.
        livre.MenuEditionRapprocher();
        QCOMPARE(livre.tEcri.Nr->AsInteger(), 4);
        QVERIFY(livre.tEcri.Dtpoint->IsNull());
        livre.MenuEditionFiltrer();

        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {7}));
        livre.MenuEditionAnnuler();
        // Locating the row again keeps the check independent of where the command leaves the
        // cursor.
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {7}));
        QCOMPARE(livre.tEcri.Etat->AsString(), QStringLiteral("A"));
        livre.MenuEditionAnnuler();
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {7}));
        QCOMPARE(livre.tEcri.Etat->AsString(), QStringLiteral("E"));
    }

    // A transfer is not split; a reconciled operation opens the split editor read-only when the
    // preferences protect reconciled operations.
    void ventiler() {
        AjouteCompte(QStringLiteral("EUR"));
        Sql(QStringLiteral("update Ecri set Type = 'V' where Nr = 4"));
        OuvreLivreCpte(1);
        TfLivreCpte& livre = *fLivreCpte;
        QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {4}));
        livre.MenuEditionVentiler();
        QCOMPARE(cadre_->env.Textes(),
                 QStringList{"Cette opération bancaire est un virement. Elle ne peut pas être ventilée."});

        dmDossier->Prefs->SaiVerrRappr = true;
        QList<bool> lecturesSeules;
        for (int nr : {2, 1}) {
            // The hook has to be in place before the command, which does not return until the
            // modal dialog closes; reject() closes it. Operation 2 is reconciled and operation 1
            // is not, hence true then false.
            surProchaineModale<TfVentil>([&lecturesSeules](TfVentil* ventil) {
                lecturesSeules << ventil->LectureSeule;
                ventil->reject();
            });
            QVERIFY(livre.tEcri.Locate(QStringLiteral("Nr"), {nr}));
            livre.MenuEditionVentiler();
        }
        QCOMPARE(lecturesSeules, (QList<bool>{true, false}));
    }

    // A long register opens, and reloads, with its current (last) row in view.
    void ligneCouranteVisible() {
        AjouteCompte(QStringLiteral("EUR"));
        // Two hundred operations on one date: the number alone orders them, so 209 is the last.
        // The account's stored balances are not adjusted, as only the position is checked.
        for (int nr = 10; nr < 210; ++nr)
            Oper(nr, QStringLiteral("2024-03-01"), QStringLiteral("E"), QStringLiteral("D"), 1,
                 QStringLiteral("Lot"));
        OuvreLivreCpte(1);
        QVERIFY(fLivreCpte);
        TfLivreCpte& livre = *fLivreCpte;
        TKlevDBGrid& grille = *livre.sdbgEcri;
        auto visible = [&grille] {
            const QRect courante = grille.visualRect(grille.Model().index(grille.Model().CurrentRow(), cDt));
            return !courante.isEmpty() && grille.viewport()->rect().contains(courante);
        };
        QTRY_VERIFY(visible());
        QCOMPARE(livre.tEcri.Nr->AsInteger(), 209);
        // Takes the current row out of view, so that the reload has to bring it back.
        grille.scrollToTop();
        livre.ActualiseFenetre();
        QTRY_VERIFY(visible());
    }

private:
    std::unique_ptr<CadreMdi> cadre_;
};

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TestLivreCpte)
#include "TestLivreCpte.moc"
