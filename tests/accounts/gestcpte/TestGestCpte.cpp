/*
 * Exercises the account manager: its list and balances, its totals, its closing, and the menu
 * commands that delete, lock, set the default account and reconcile. Each test prepares the
 * dossier by table or SQL, creates a manager in the frame's zone, waits until its table is open or
 * its rows are there, then acts and compares the grid texts, the labels or the database. Changes
 * made by SQL behind an open manager show only after a refresh, so most preparation comes before
 * its creation. Message boxes are answered by a handler that the tests install, since a box
 * waiting for a user would block the run.
 */
#include "CadreMdi.h"
#include "ColonneGrille.h"

#include "GestCpte.h"
#include "LivreCpte.h"
#include "Refresh.h"
#include "data/DataModule.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "ini/IniFile.h"
#include "libs/LibCpte.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <memory>

namespace {

// Compared as a whole with the text handed to the box, so the line breaks must stay exactly as
// they are.
const QString kQuestionFermeture = QStringLiteral("La fermeture du gestionnaire de comptes va entrainer la "
                                                  "fermeture du dossier.\r\r\nConfirmez-vous la fermeture du "
                                                  "dossier ?");

void AjouteCompte(int code, const QString& lib, const QString& type, int verrouille, const QString& devise,
                  double soldeReel) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(QStringLiteral("Compte"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
    t.FieldByName(QStringLiteral("Lib")).SetAsString(lib);
    t.FieldByName(QStringLiteral("Abrev")).SetAsString(lib.left(3).toUpper());
    t.FieldByName(QStringLiteral("Type")).SetAsString(type);
    t.FieldByName(QStringLiteral("Verrouille")).SetAsInteger(verrouille);
    t.FieldByName(QStringLiteral("Devise")).SetAsString(devise);
    t.FieldByName(QStringLiteral("Soldereel")).SetAsFloat(soldeReel);
    t.FieldByName(QStringLiteral("Soldebqe")).SetAsFloat(soldeReel / 2);
    t.FieldByName(QStringLiteral("Soldediff")).SetAsFloat(0);
    t.Post();
}

// One unit of the first currency is worth the given rate in the second: at 0.5, 100 XTS show as
// 50,00 EUR.
void AjouteCours(const QString& de, const QString& a, double cours) {
    TableChangedv& t = dmDossier->tChangedv;
    t.Append();
    t.Devise1->SetAsString(de);
    t.Devise2->SetAsString(a);
    t.Dtmaj->SetAsDate(QDate(2000, 1, 1));
    t.Cours->SetAsFloat(cours);
    t.Post();
}

void Sql(const QString& requete) {
    db::Session::instance().DatabaseFor(dmDossier->CheminDossier).ExecSQL(requete);
}

// The first column of the first row, or an empty text when the query returns no row; Nombre then
// makes 0 of it.
QString Texte(const QString& requete) {
    db::Reader r(db::Session::instance().DatabaseFor(dmDossier->CheminDossier), requete);
    return r.Next() ? r.AsString(0) : QString();
}

int Nombre(const QString& requete) {
    return Texte(requete).toInt();
}

// A credit of the account 1, unreconciled unless said.
void Oper(int code, int nr, double mt, const QString& etat = QStringLiteral("E"), bool rapprochee = false) {
    Sql(QStringLiteral(
            "insert into Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Sens, Devise, Mt, Dtpoint) values"
            " (%1, 1, %2, '2024-01-05', 'O', 'N', '%3', 'C', 'EUR', %4, %5)")
            .arg(code)
            .arg(nr)
            .arg(etat)
            .arg(mt)
            .arg(rapprochee ? QStringLiteral("'2024-01-31'") : QStringLiteral("null")));
}

// Positions in the grid's model, hidden columns included, so they hold whether or not the currency
// column is shown.
enum Colonne { cImage = 0, cLib = 1, cDevise = 7, cReel = 8, cBqe = 10 };

// Shares its name with the enumeration above, which C++ allows; from here on a bare Colonne means
// this function.
QStringList Colonne(const TfGestCpte& gestionnaire, int colonne) {
    return TextesColonne(*gestionnaire.sdbgCpte, colonne);
}

} // namespace

class TestGestCpte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Label order (2, 3, 1) differs from code order, so a list sorted by code would be noticed.
    // Account 3 is locked, account 2 is in a currency that needs the rate, and account 4 has
    // another type and must stay out of the list.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        AjouteCours(QStringLiteral("XTS"), QStringLiteral("EUR"), 0.5);
        AjouteCompte(1, QStringLiteral("Zèbre"), QStringLiteral("B"), 0, QStringLiteral("EUR"), 1000.5);
        AjouteCompte(2, QStringLiteral("Avoirs"), QStringLiteral("B"), 0, QStringLiteral("XTS"), 100);
        AjouteCompte(3, QStringLiteral("Caisse"), QStringLiteral("B"), 1, QStringLiteral("EUR"), 10);
        AjouteCompte(4, QStringLiteral("Actions"), QStringLiteral("P"), 0, QStringLiteral("EUR"), 5);
    }

    // The questions are emptied last, so that one asked while the frame closes does not reach the
    // next test.
    void cleanup() {
        cadre_.reset();
        questions_.clear();
    }

    // The bank accounts by label, their balances in the dossier's currency and format; the locked
    // ones only while the preferences show them.
    void comptesBancairesParLibelle() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        // QTRY lets the event loop run until the rows are there, as they need not be when the
        // constructor returns.
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 3);
        QCOMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Caisse", "Zèbre"}));
        QCOMPARE(Colonne(*gestionnaire, cImage), (QStringList{"", "Compte verrouillé", ""}));
        // 100 XTS at 0.5 give 50,00, and their bank half gives 25,00. The thousands are separated
        // by a no-break space, not by an ordinary one.
        QCOMPARE(Colonne(*gestionnaire, cReel), (QStringList{"50,00", "10,00", "1\u00A0000,50"}));
        QCOMPARE(Colonne(*gestionnaire, cBqe), (QStringList{"25,00", "5,00", "500,25"}));
        QCOMPARE(gestionnaire->tCpte.RecordCount(), 3);
        QCOMPARE(gestionnaire->tCpteCode->AsInteger(), 2);

        // Choosing a row in the grid moves the table's cursor as well: the third row is "Zèbre",
        // code 1. The menu commands rely on that current record.
        gestionnaire->sdbgCpte->setCurrentIndex(gestionnaire->sdbgCpte->Model().index(2, 0));
        QCOMPARE(gestionnaire->tCpteCode->AsInteger(), 1);

        dmDossier->Prefs->GestCptesAffCptesVerr = false;
        gestionnaire->FiltreComptes();
        QTRY_COMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Zèbre"}));
        QCOMPARE(gestionnaire->tCpte.RecordCount(), 2);
    }

    void rafraichiParLeMessage() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 3);
        // Written through a separate table object, so the open list learns of it only by the
        // message sent next.
        AjouteCompte(5, QStringLiteral("Banque"), QStringLiteral("B"), 0, QStringLiteral("EUR"), 0);
        w_RafraichitGestCpte(nullptr);
        QTRY_COMPARE(Colonne(*gestionnaire, cLib), (QStringList{"Avoirs", "Banque", "Caisse", "Zèbre"}));
    }

    // An account whose currency has no rate shows no balance, with one warning however often the
    // list is read.
    void soldeSansTauxVide() {
        AjouteCompte(6, QStringLiteral("Lointain"), QStringLiteral("B"), 0, QStringLiteral("XTT"), 70);
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 4);
        gestionnaire->ActualiseFenetre();
        gestionnaire->sdbgCpte->Reload();
        // The labels sort as Avoirs, Caisse, Lointain, Zèbre, which puts the account without a
        // rate at index 2.
        QCOMPARE(Colonne(*gestionnaire, cLib).at(2), QStringLiteral("Lointain"));
        QCOMPARE(Colonne(*gestionnaire, cReel).at(2), QString());
        QCOMPARE(cadre_->env.boites.size(), 1);
    }

    // A dossier without bank accounts shows an empty list and warns of nothing.
    void listeVideSansAvertissement() {
        db::Session::instance()
            .DatabaseFor(dmDossier->CheminDossier)
            .ExecSQL(QStringLiteral("delete from Compte"));
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        // Waits for the open table, because a row count of 0 would also be true before anything
        // was read.
        QTRY_COMPARE(gestionnaire->tCpte.Active(), true);
        gestionnaire->sdbgCpte->Reload();
        QCOMPARE(gestionnaire->sdbgCpte->Model().rowCount(), 0);
        QCOMPARE(cadre_->env.boites.size(), 0);
    }

    // Every column shown is as wide as its title needs ("Numéro compte", "Solde banque").
    void titresEntiers() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_COMPARE(gestionnaire->tCpte.Active(), true);
        const TKlevDBGrid& grille = *gestionnaire->sdbgCpte;
        for (int colonne = 0; colonne < grille.Model().columnCount(); ++colonne) {
            // A hidden column has a width of 0 and would fail the comparison for nothing.
            if (!grille.isColumnHidden(colonne))
                QVERIFY2(grille.columnWidth(colonne) >= grille.horizontalHeader()->sectionSizeHint(colonne),
                         qPrintable(grille.Model().headerData(colonne, Qt::Horizontal).toString()));
        }
    }

    // Closing asks whether to close the dossier; it never closes the window itself, and the dossier
    // is closed only once the close handler has returned.
    void fermerDemandeLaFermetureDuDossier() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        int fermetures = 0;
        // Replaces the real closing with a counter, so the dossier stays open and the moment of
        // the call can be observed.
        gestionnaire->FermeDossier = [&fermetures] { ++fermetures; };
        int reponse = IDNO;
        QStringList questions;
        // The answer is captured by reference: changing reponse later changes what the next box
        // returns.
        DefinitAfficheurBoite([&](const DemandeBoite& demande) {
            questions << demande.texte;
            return reponse;
        });

        QVERIFY(!gestionnaire->SousFenetre()->close());
        // Gives a postponed closing the chance to run, so that 0 proves that No asked for none.
        QCoreApplication::processEvents();
        QCOMPARE(fermetures, 0);
        reponse = IDYES;
        QVERIFY(!gestionnaire->SousFenetre()->close());
        // Still 0 right after close() has returned: the call waits for the event loop, which the
        // QTRY below turns until the counter reaches 1.
        QCOMPARE(fermetures, 0);
        QTRY_COMPARE(fermetures, 1);
        QVERIFY(gestionnaire->isVisible());
        QCOMPARE(questions, (QStringList{kQuestionFermeture, kQuestionFermeture}));
    }

    void liberationEffaceLeGlobalEtEcritLeBureau() {
        fGestCpte = new TfGestCpte(cadre_->zone);
        cadre_->zone->setActiveSubWindow(fGestCpte->SousFenetre());
        fGestCpte->sdbgCpte->setColumnWidth(cLib, 123);
        // Deleting the window sends no close event, so the question about the dossier does not
        // come up. It takes the manager with it, which must clear the global and save the column
        // widths.
        delete fGestCpte->SousFenetre();
        QVERIFY(!fGestCpte);
        const ini::IniFile ini(dmDossier->CheminDossier + QStringLiteral("/Dossier.dsk"));
        // The default of -1 would show that the key was never written.
        QCOMPARE(
            ini.ReadInteger(QStringLiteral("TfGestCpte"), QStringLiteral("GridColWidth;sdbgCpte;Lib"), -1),
            123);
    }

    // The totals and the count cover exactly the listed accounts: the binder tab and the locked ones.
    void totauxSuiventLaListe_data() {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<bool>("verrouilles");
        QTest::addColumn<QStringList>("libs");
        QTest::addColumn<QString>("reel");
        QTest::addColumn<QString>("nb");
        // 50 + 10 + 1000.50 make 1060,50, and the operations 1 + 6 + 4 make 11. Without the locked
        // "Caisse" 10 and 6 fall away, leaving 1050,50 and 5.
        QTest::newRow("tous") << 0 << true << QStringList{"Avoirs", "Caisse", "Zèbre"} << "1\u00A0060,50"
                              << "11 opérations bancaires";
        QTest::newRow("sans verrouillés") << 0 << false << QStringList{"Avoirs", "Zèbre"} << "1\u00A0050,50"
                                          << "5 opérations bancaires";
        // The binder holds accounts 1 and 3 only: 1000.50 + 10 and 4 + 6 operations. "Avoirs"
        // belongs to no binder and counts on the first tab alone.
        QTest::newRow("classeur") << 1 << true << QStringList{"Caisse", "Zèbre"} << "1\u00A0010,50"
                                  << "10 opérations bancaires";
        QTest::newRow("classeur sans verrouillés") << 1 << false << QStringList{"Zèbre"} << "1\u00A0000,50"
                                                   << "4 opérations bancaires";
        QTest::newRow("classeur vide") << 2 << true << QStringList{} << "0,00"
                                       << "Aucune opération bancaire";
    }
    void totauxSuiventLaListe() {
        QFETCH(int, onglet);
        QFETCH(bool, verrouilles);
        QFETCH(QStringList, libs);
        QFETCH(QString, reel);
        QFETCH(QString, nb);
        // The high Nr values place these two binders after those the new dossier already has, so
        // they are the last two tabs whatever the number before them.
        Sql(QStringLiteral("insert into Classeur (Code, Lib, Abrev, Nr) values (97, 'Perso', 'PE', 98), (98, "
                           "'Pro', 'PR', 99)"));
        // Account 1 gets 4 operations and account 3 gets 6. The field is set without any row in
        // Ecri, so the label shows the stored counts.
        Sql(QStringLiteral("update Compte set Classeur = 97, Nboper = Code + 3 where Code in (1, 3)"));
        Sql(QStringLiteral("update Compte set Nboper = 1 where Code = 2"));
        dmDossier->Prefs->GestCptesAffCptesVerr = verrouilles;
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_VERIFY(gestionnaire->tCpte.Active());
        // The new dossier's own binders come first (their Nr from 1).
        const int perso = gestionnaire->tsClasseur->count() - 2;
        QCOMPARE(gestionnaire->tsClasseur->tabText(0), QStringLiteral(" Tous "));
        QCOMPARE(gestionnaire->tsClasseur->tabText(perso), QStringLiteral(" Perso "));
        // 0 is the tab of all accounts, 1 becomes the tab "Perso" and 2 the one after it, "Pro",
        // which has no account.
        gestionnaire->tsClasseur->setCurrentIndex(onglet ? perso + onglet - 1 : 0);
        gestionnaire->sdbgCpte->Reload();
        QCOMPARE(Colonne(*gestionnaire, cLib), libs);
        // Only the start is compared; what may follow the figure in the label is left open.
        QVERIFY2(gestionnaire->lTotReel->text().startsWith(reel), qPrintable(gestionnaire->lTotReel->text()));
        QCOMPARE(gestionnaire->lNbOper->text(), nb);
    }

    // Balances in the account's own currency with the currency column, else in the dossier's.
    void colonneDevise() {
        // The extra 0.004 checks the rounding on both sides: 100.004 shows as 100,00, and its
        // half, 50.002, as 50,00.
        Sql(QStringLiteral("update Compte set Soldereel = 100.004 where Code = 2"));
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_VERIFY(gestionnaire->tCpte.Active());
        dmDossier->Prefs->GestCptesColDvise = true;
        gestionnaire->AppliqueOptionsAff();
        gestionnaire->sdbgCpte->Reload();
        QVERIFY(!gestionnaire->sdbgCpte->isColumnHidden(cDevise));
        QCOMPARE(Colonne(*gestionnaire, cReel).at(0), QStringLiteral("100,00"));
        dmDossier->Prefs->GestCptesColDvise = false;
        gestionnaire->AppliqueOptionsAff();
        gestionnaire->sdbgCpte->Reload();
        QVERIFY(gestionnaire->sdbgCpte->isColumnHidden(cDevise));
        QCOMPARE(Colonne(*gestionnaire, cReel).at(0), QStringLiteral("50,00"));
    }

    // A used account is never deleted; an unused one goes on Yes.
    void supprimer() {
        // This one operation is what makes account 1 used; account 2 has none.
        Oper(1, 1, 10);
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_VERIFY(gestionnaire->tCpte.Active());
        RepondOui();
        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {1}));
        gestionnaire->MenuEditionSupprimer();
        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {2}));
        gestionnaire->MenuEditionSupprimer();
        // The first text is a refusal, and answering it Yes deletes nothing; the second is a real
        // question. One of the two accounts therefore remains.
        QCOMPARE(questions_, (QStringList{"Vous ne pouvez pas supprimer le compte 'Zèbre' car celui-ci est "
                                          "utilisé par des opérations bancaires, "
                                          "des modèles ou des opérations planifiées\r\nSupprimez "
                                          "préalablement toutes les opérations bancaires "
                                          "que ce compte contient",
                                          "Confirmez-vous la suppression du compte 'Avoirs' ?"}));
        QCOMPARE(Nombre(QStringLiteral("select count(*) from Compte where Code in (1, 2)")), 1);
    }

    // Locking reaches the registers of the account at once; the default account gets its picture.
    void verrouillerEtCompteParDefaut() {
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_VERIFY(gestionnaire->tCpte.Active());
        OuvreLivreCpte(1);
        QVERIFY(fLivreCpte && !fLivreCpte->Verrouille);
        RepondOui();
        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {1}));
        gestionnaire->MenuEditionVerrouiller();
        QVERIFY(fLivreCpte->Verrouille);
        QCOMPARE(Nombre(QStringLiteral("select Verrouille from Compte where Code = 1")), 1);
        // Located again, as the command may have refreshed the list and moved the cursor. The same
        // command then unlocks, since it reverses the current state.
        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {1}));
        gestionnaire->MenuEditionVerrouiller();
        QVERIFY(!fLivreCpte->Verrouille);

        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {2}));
        gestionnaire->MenuEditionCpteDefaut();
        QCOMPARE(dmDossier->Prefs->CodeCpteDef, 2);
        QCoreApplication::processEvents();
        gestionnaire->sdbgCpte->Reload();
        // Row 0 is "Avoirs", the new default account. "Zèbre" has no picture again, because it was
        // unlocked above.
        QCOMPARE(Colonne(*gestionnaire, cImage), (QStringList{"Compte par défaut", "Compte verrouillé", ""}));
    }

    // The bank balance reaches the real balance; a second run changes nothing.
    void pointageAutomatique() {
        // One operation for each case: unreconciled, already reconciled, and two in the states D
        // and A, which must be neither reconciled nor counted.
        Oper(1, 1, 10);
        Oper(2, 2, 20, QStringLiteral("E"), true);
        Oper(3, 3, 40, QStringLiteral("D"));
        Oper(4, 4, 80, QStringLiteral("A"));
        // Oper leaves the balances alone, so without this the account would still carry the 1000.5
        // from init.
        w_RecalcSoldeCpte(1);
        auto* gestionnaire = new TfGestCpte(cadre_->zone);
        QTRY_VERIFY(gestionnaire->tCpte.Active());
        RepondOui();
        // Puts the whole state into one text, each operation as code, state and 1 or 0 for a
        // reconciliation date: "1E1" is operation 1, state E, reconciled. After the bar come the
        // real and the bank balance, both 10 + 20 = 30.
        const QString etat =
            QStringLiteral("select group_concat(Code || Etat || (Dtpoint is not null), ',') || '|' || "
                           "(select Soldereel || '/' ||"
                           " Soldebqe from Compte where Code = 1) from (select * from Ecri order by Code)");
        QVERIFY(gestionnaire->tCpte.Locate(QStringLiteral("Code"), {1}));
        gestionnaire->MenuEditionPointageAuto();
        const QString apres = Texte(etat);
        QCOMPARE(apres, QStringLiteral("1E1,2E1,3D0,4A0|30.0/30.0"));
        QVERIFY2(questions_.at(0).startsWith(QStringLiteral(
                     "Vous allez rapprocher toutes les opérations bancaires du compte 'Zèbre' pour voir son "
                     "solde banque arriver à 30,00 ")),
                 qPrintable(questions_.at(0)));
        // Run again with nothing left to reconcile; the same text proves that neither dates nor
        // balances moved.
        gestionnaire->MenuEditionPointageAuto();
        QCOMPARE(Texte(etat), apres);
    }

private:
    // Every question answered Yes, its text kept.
    void RepondOui() {
        // The handler keeps a pointer to this object and adds to questions_ in the order the boxes
        // appear, so tests can address them by index. It must be installed before the command that
        // asks.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            questions_ << demande.texte;
            return IDYES;
        });
    }

    std::unique_ptr<CadreMdi> cadre_;
    QStringList questions_;
};

QTEST_MAIN(TestGestCpte)
#include "TestGestCpte.moc"
