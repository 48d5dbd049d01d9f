/*
 * Drives the schedule window, the dialog that enters due occurrences, the reminder and the opening
 * notices against a dossier rebuilt for each test on a fixed date. A test writes its plans with
 * Planifie, opens the window with Ouvre or starts the walk with SaisirEcheances, then reads the
 * tables back with SQL. A modal dialog blocks the call that opens it, so what is done inside it is
 * handed to surProchaineModale beforehand. Message boxes are recorded in cadre_->env and answered
 * by a callback set in init, which lets a test compare the exact texts shown.
 */
#include "CadreMdi.h"
#include "ColonneGrille.h"
#include "Lignes.h"

#include "AvisEch.h"
#include "EchSupprSai.h"
#include "Echeancier.h"
#include "EnregistreEcheancier.h"
#include "MainWindow.h"
#include "RechEch.h"
#include "SaisieEch.h"
#include "Voisins.h"
#include "data/DataModule.h"
#include "data/DmEcri.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/CreeDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "ecri/EcriPlan.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/Dates.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Today in these tests; with the reminder of 5 days, an occurrence due by 20 May is due.
const QDate kAujourdhui{2024, 5, 15};

// init creates a QAction of each name under the main window, and Action finds it again by object
// name. A test that asks for a name absent from both would dereference a null pointer.
const char* const kActions[] = {"aEcheancierOper",          "aEcheancierVirement",
                                "aEcheancierChargerModele", "aEcheancierProprietes",
                                "aEcheancierVentiler",      "aEcheancierCopier",
                                "aEcheancierSupprimer",     "aEcheancierSupprimerEchSaisies",
                                "aEcheancierAEcheance",     "aEcheancierReplanifier",
                                "aEcheancierSaisir",        "aEcheancierRechercher"};

// Goes straight to the dossier's database without passing through TEcriPlan, so a test can build a
// state that saving a plan might not give, such as a split code without its split line.
void Sql(const QString& requete, const QVariantList& parametres = {}) {
    dmDossier->dbLedgora().ExecSQL(requete, parametres);
}

// A planned debit of Mt on account 1 (a transfer to account 2 when Virement); its Echeanc code.
struct Plan {
    // The defaults describe a monthly plan due today with no limit on its count: period 4 is the
    // one shown as "Mensuelle", and period 1 is daily.
    QString lib = QStringLiteral("Loyer");
    QDate dt = kAujourdhui;
    int period = 4;
    // Occurrences still to come after this one. No value means no limit, 1 leaves one more date,
    // and 0 means there is no next date.
    std::optional<int> nbech;
    QString etat = QStringLiteral("E");
    bool autoSai = false;
    double mt = 50;
    bool virement = false;
    // Two lines separated by CR-LF, so that the comment column has something to cut: colonnes
    // expects "Appartement..." from it.
    QString nature = QStringLiteral("Appartement\r\nrue des Lilas");

    // Each setter assigns, then returns *this through the comma operator, so calls chain on a
    // temporary. The reference stays valid until the end of the full expression, which covers the
    // call to Planifie around it.
    Plan& Lib(const QString& v) { return lib = v, *this; }
    Plan& Dt(const QDate& v) { return dt = v, *this; }
    Plan& Period(int v) { return period = v, *this; }
    Plan& Nbech(std::optional<int> v) { return nbech = v, *this; }
    Plan& Etat(const QString& v) { return etat = v, *this; }
    Plan& AutoSai() { return autoSai = true, *this; }
    Plan& Virement() { return virement = true, *this; }
    Plan& Nature(const QString& v) { return nature = v, *this; }
};

// Fills a TEcriPlan from the description and saves it. The code returned is that of the Echeanc
// row, not of the Ecri row that holds the amount; tests needing the latter go through
// Echeanc.Ecri.
int Planifie(const Plan& plan) {
    TEcriPlan p;
    p.Genre = QStringLiteral("P");
    p.Type = plan.virement ? QStringLiteral("V") : QStringLiteral("N");
    p.Cpte = 1;
    // A transfer names both its accounts, 1 debited and 2 credited; virementPlanifie reads them
    // back as "1D" and "2C" once the occurrence is entered.
    if (plan.virement) {
        p.CpteD = 1;
        p.CpteC = 2;
        p.CoursD = 1;
        p.CoursC = 1;
    }
    p.Dt = plan.dt;
    // This state belongs to the planned operation and stays "E" in every test. The one a test
    // chooses with Plan::Etat goes to EtatEch below and is what the helper Etat reads from
    // Echeanc.
    p.Etat = QStringLiteral("E");
    p.Sens = QStringLiteral("D");
    p.Devise = QStringLiteral("EUR");
    p.MtDevise = plan.mt;
    p.Tiers = QStringLiteral("Agence");
    p.Paimnt = QStringLiteral("Prélèvement");
    p.Nature = plan.nature;
    p.Lib = plan.lib;
    // The first five letters in capitals: "Premiere" gives "PREMI", and "Loyer" is kept whole as
    // "LOYER".
    p.Abrev = plan.lib.left(5).toUpper();
    p.Period = plan.period;
    p.Nbech = plan.nbech;
    p.EtatEch = plan.etat;
    p.AutoSai = plan.autoSai;
    p.Enregistre();
    // Read after Enregistre, since the code is wanted for the row just saved.
    return p.Echeanc;
}

// value(0) on an empty list gives an invalid QVariant, so a code without a row reads as "" and
// fails the comparison instead of crashing the test.
QString Etat(int code) {
    return Colonne(QStringLiteral("select Etat from Echeanc where Code = %1").arg(code)).value(0).toString();
}

// Plans share the Ecri table under Genre 'P', hence the filter on 'O'. Ordering by Code after Dt
// keeps the list stable when two operations have the same date.
QVariantList Operations() {
    return Colonne(QStringLiteral("select Mt from Ecri where Genre = 'O' order by Dt, Code"));
}

// The main window without its start-up opening.
class FenetreEssai : public TfMain {
protected:
    // Left empty so that noticesDOuverture can call OuvreDossier itself, once the handlers of the
    // dialogs it expects are registered.
    void OuvreDossierDemarrage() override {}
};

} // namespace

// Qt Test calls init and cleanup around each test function and around each row of a data-driven
// one, so preferences and rows changed by one case don't reach the next.
class TestEcheancier : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        // Set before the frame and the dossier are built, so that whatever they date from the
        // clock already falls on 15 May 2024.
        DefinitHorloge([] { return kAujourdhui; });
        cadre_ = std::make_unique<CadreMdi>();
        // Only the due toggle is checkable: tests read isChecked on it, and a QAction that isn't
        // checkable reports false whatever is set.
        for (const char* nom : kActions) {
            auto* a = new QAction(cadre_->principale.get());
            a->setObjectName(QLatin1String(nom));
            a->setCheckable(QLatin1String(nom) == QLatin1String("aEcheancierAEcheance"));
        }
        // On failure QVERIFY returns from init, and Qt Test then doesn't run the test function.
        QVERIFY(cadre_->OuvreDossierEssai());
        CompteEssai(1, QStringLiteral("Courant"));
        CompteEssai(2, QStringLiteral("Livret"));
        // The category that the split lines written by colonnes refer to by its code 1; its label
        // is the text expected in the grid.
        AjouteLigne(QStringLiteral("Rubrique"), {{"Code", 1},
                                                 {"Lib", "Logement"},
                                                 {"Abrev", "LOG"},
                                                 {"Categ", "D"},
                                                 {"Affect", 1},
                                                 {"RubParent", 0}});
        // Starting preferences. A test that needs others changes them before it opens the window
        // or starts the walk; after a change made later, the window has to be told, as
        // filtreDesEchSaisies does.
        dmDossier->Prefs->EcheancRappel = true;
        dmDossier->Prefs->EcheancNbJours = 5;
        dmDossier->Prefs->EcheancAffEchSai = true;
        dmDossier->Prefs->SaiConfSuppr = true;
        // Questions are answered Yes.
        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            // Recorded before it is answered, whatever its kind. Tests compare the whole list of
            // texts, so one box too many fails as surely as a missing one.
            cadre_->env.boites << demande;
            return demande.genre == GenreBoite::Question ? IDYES : IDOK;
        });
    }

    // The frame goes first, while the clock is still fixed, so that closing the windows and the
    // dossier sees the same date as the test did.
    void cleanup() {
        cadre_.reset();
        DefinitHorloge({});
    }

    // An empty schedule shows today and disables every row action, "Saisir" included.
    void echeancierVide() {
        TfEcheancier* ech = Ouvre();
        QCOMPARE(ech->Calendar1->selectedDate(), kAujourdhui);
        QCOMPARE(ech->pDate->text(), QStringLiteral("Mai 2024"));
        for (const char* nom : {"aEcheancierProprietes", "aEcheancierVentiler", "aEcheancierCopier",
                                "aEcheancierSupprimer", "aEcheancierSupprimerEchSaisies",
                                "aEcheancierAEcheance", "aEcheancierReplanifier", "aEcheancierSaisir"})
            QVERIFY2(!Action(nom)->isEnabled(), nom);
        QVERIFY(!Action("aEcheancierAEcheance")->isChecked());
        // Waiting runs the event loop, so a warning posted for later has time to reach the list
        // before it is compared with an empty one.
        QTest::qWait(50); // no warning about a template operation 0 is waiting
        QCOMPARE(cadre_->env.Textes(), QStringList());
    }

    // The columns: state picture, signed amounts, period, first comment line and the category (its
    // label, "(Ventilation)", or blank with one warning for a split line that is missing).
    void colonnes() {
        // The dates of 1, 2 and 3 May fix the row order, and the expected lists below follow it:
        // due, future, entered.
        const int seule = Planifie(Plan().Lib("Seule").Dt(QDate(2024, 5, 1)));
        const int partielle = Planifie(Plan().Lib("Partielle").Dt(QDate(2024, 5, 2)).Etat("F"));
        const int perdue = Planifie(Plan().Lib("Perdue").Dt(QDate(2024, 5, 3)).Etat("S").Nature("Une ligne"));
        // Gives a plan a split code and, when mt is above 0, the split line that goes with it.
        // With 0 the plan keeps a reference to a line that doesn't exist.
        const auto ventile = [](int plan, int ventil, double mt) {
            Sql(QStringLiteral(
                    "update Ecri set Nrventil = 1, Ventil = %1 where Code = (select Ecri from Echeanc "
                    "where Code = %2)")
                    .arg(ventil)
                    .arg(plan));
            if (mt > 0)
                Sql(QStringLiteral(
                        "insert into Ventil (Code, Nr, Rubrique, Sens, Mt) values (%1, 1, 1, 'D', %2)")
                        .arg(ventil)
                        .arg(mt));
        };
        // Each plan is worth 50. Split 901 covers it whole and the category's label is expected,
        // 902 covers 20 of the 50 and gives "(Ventilation)", while 903 has no line and gives a
        // blank cell.
        ventile(seule, 901, 50);
        ventile(partielle, 902, 20);
        ventile(perdue, 903, 0);
        TfEcheancier* ech = Ouvre();
        const TKlevDBGrid& grille = *ech->sdbgEch;
        // The rows may arrive after Ouvre returns, so the count is polled with the event loop
        // running rather than compared once. The later comparisons rely on these three rows being
        // there.
        QTRY_COMPARE(grille.Model().rowCount(), 3);
        QCOMPARE(TextesColonne(grille, TfEcheancier::colEtat),
                 (QStringList{"Arrivée à échéance", "", "Saisie dans les comptes"}));
        QVERIFY(!grille.Model().CellPicture(0, TfEcheancier::colEtat).isNull());
        QCOMPARE(TextesColonne(grille, TfEcheancier::colRub), (QStringList{"Logement", "(Ventilation)", ""}));
        // The amounts are stored positive with the direction "D" beside them; the column is what
        // adds the minus sign.
        QCOMPARE(TextesColonne(grille, TfEcheancier::colMtdv), (QStringList{"-50,00", "-50,00", "-50,00"}));
        QCOMPARE(TextesColonne(grille, TfEcheancier::colPeriod).first(), QStringLiteral("Mensuelle"));
        QCOMPARE(TextesColonne(grille, TfEcheancier::colNature),
                 (QStringList{"Appartement...", "Appartement...", "Une ligne"}));
        // Painted again: still one warning, never the internal-error report.
        ech->sdbgEch->Reload();
        // Reading the column again repeats the lookup of the missing split line, which is the
        // moment when a second warning would be raised.
        TextesColonne(grille, TfEcheancier::colRub);
        QTRY_COMPARE(cadre_->env.Textes(), QStringList{"Ligne de ventilation non trouvée : 903, 1"});
        QVERIFY(cadre_->env.erreursInternes.isEmpty());
    }

    // Entered occurrences hide while the preference is off and come back when it is on again.
    void filtreDesEchSaisies() {
        Planifie(Plan().Lib("Saisie").Dt(QDate(2024, 4, 1)).Etat("S"));
        Planifie(Plan().Lib("Future").Dt(QDate(2024, 6, 1)).Etat("F"));
        dmDossier->Prefs->EcheancAffEchSai = false;
        TfEcheancier* ech = Ouvre();
        QTRY_COMPARE(TextesColonne(*ech->sdbgEch, TfEcheancier::colLib), QStringList{"Future"});
        dmDossier->Prefs->EcheancAffEchSai = true;
        // The window took its filter from the preference when it opened; this call makes the open
        // window take the changed value.
        ech->AppliqueOptionsAff();
        QTRY_COMPARE(TextesColonne(*ech->sdbgEch, TfEcheancier::colLib), (QStringList{"Saisie", "Future"}));
    }

    // Replanning moves the occurrence to its next date: the count goes down, the state follows the
    // reminder, and a plan without a next date is refused.
    void replanifier_data() {
        // The nbech column is a plain int, so -1 stands for "no limit" and is turned into an empty
        // optional by the test. An invalid QVariant in nbechApres stands for a Null column.
        QTest::addColumn<QDate>("dt");
        QTest::addColumn<int>("nbech");
        QTest::addColumn<QDate>("apres");
        QTest::addColumn<QVariant>("nbechApres");
        QTest::addColumn<QString>("etat");
        // A month after 31 January is cut to 29 February, 2024 being a leap year. The new date is
        // already past, so the state is due.
        QTest::newRow("fin de février")
            << QDate(2024, 1, 31) << -1 << QDate(2024, 2, 29) << QVariant() << "E";
        // The single occurrence left is used up, 1 becoming 0, and 1 July lies beyond the limit of
        // 20 May, so the state is future.
        QTest::newRow("dernière échéance")
            << QDate(2024, 6, 1) << 1 << QDate(2024, 7, 1) << QVariant(0) << "F";
        // This row and the next sit on either side of the limit, today plus five days: 18 May is
        // within 20 May and becomes "E", 21 May is past it and becomes "F".
        QTest::newRow("dans le rappel")
            << QDate(2024, 4, 18) << -1 << QDate(2024, 5, 18) << QVariant() << "E";
        QTest::newRow("après le rappel")
            << QDate(2024, 4, 21) << -1 << QDate(2024, 5, 21) << QVariant() << "F";
    }
    void replanifier() {
        QFETCH(QDate, dt);
        QFETCH(int, nbech);
        QFETCH(QDate, apres);
        QFETCH(QVariant, nbechApres);
        QFETCH(QString, etat);
        const int code = Planifie(Plan().Dt(dt).Nbech(nbech < 0 ? std::nullopt : std::optional<int>(nbech)));
        TfEcheancier* ech = Ouvre();
        if (nbech == 1)
            QCOMPARE(ech->lNbEch->text(), QStringLiteral("1"));
        ech->MenuEditionReplanifier();
        // Comparing the whole column also proves that the same occurrence was moved and no second
        // one added.
        QCOMPARE(Colonne(QStringLiteral("select Dtech from Echeanc")), QVariantList{apres});
        QCOMPARE(Colonne(QStringLiteral("select Nbech from Echeanc")).value(0), nbechApres);
        QCOMPARE(Etat(code), etat);
        // Replanning passes over the date without entering it, so the accounts must show no
        // operation.
        QVERIFY(Operations().isEmpty());
        // The question quotes the date the occurrence will move to, not the one it leaves.
        QCOMPARE(cadre_->env.Textes().value(0),
                 QStringLiteral("Confirmez-vous la replanification de cette opération planifiée au %1 ?")
                     .arg(apres.toString("dd/MM/yyyy")));
        // Only the row that used up its last occurrence goes on, to check that a second replanning
        // is refused.
        if (nbech != 1)
            return;
        QCOMPARE(ech->lProchEch->text(), QStringLiteral("Pas de prochaine échéance"));
        // Drops the earlier confirmation, so that the list compared next holds the refusal alone
        // and proves that no question came before it.
        cadre_->env.boites.clear();
        ech->MenuEditionReplanifier();
        QCOMPARE(cadre_->env.Textes(), QStringList{"Cette opération planifiée n'a plus d'échéance suivante"});
        QCOMPARE(Colonne(QStringLiteral("select Dtech from Echeanc")), QVariantList{apres});
    }

    // The due toggle flips future and due; an entered occurrence keeps its state.
    void arriveeAEcheance() {
        const int future = Planifie(Plan().Lib("Future").Dt(QDate(2024, 6, 1)).Etat("F"));
        const int saisie = Planifie(Plan().Lib("Saisie").Dt(QDate(2024, 7, 1)).Etat("S"));
        TfEcheancier* ech = Ouvre();
        QCOMPARE(ech->tEcheanc.Code->AsInteger(), future);
        ech->MenuEditionAEcheance();
        QCOMPARE(Etat(future), QStringLiteral("E"));
        QVERIFY(Action("aEcheancierAEcheance")->isChecked());
        ech->MenuEditionAEcheance();
        QCOMPARE(Etat(future), QStringLiteral("F"));
        // Moves to the entered occurrence of 1 July. The actions are read right after, so they
        // must follow the current row without waiting for the event loop.
        ech->tEcheanc.Last();
        QVERIFY(!Action("aEcheancierAEcheance")->isEnabled());
        QVERIFY(!Action("aEcheancierProprietes")->isEnabled());
        // Called directly although its action is disabled: the method itself has to leave an
        // entered occurrence alone.
        ech->MenuEditionAEcheance();
        QCOMPARE(Etat(saisie), QStringLiteral("S"));
    }

    // A day picked in the calendar moves to its plan, a day without one leaves the row.
    void calendrier() {
        Planifie(Plan().Lib("Premier").Dt(QDate(2024, 5, 10)));
        const int second = Planifie(Plan().Lib("Second").Dt(QDate(2024, 5, 20)));
        TfEcheancier* ech = Ouvre();
        ech->Calendar1->setSelectedDate(QDate(2024, 5, 20));
        QCOMPARE(ech->tEcheanc.Code->AsInteger(), second);
        // No plan falls on 11 May, so the row stays on the second plan while the tooltip still
        // follows the day picked.
        ech->Calendar1->setSelectedDate(QDate(2024, 5, 11));
        QCOMPARE(ech->tEcheanc.Code->AsInteger(), second);
        QCOMPARE(ech->pDate->toolTip(), QStringLiteral("Samedi 11 Mai 2024"));
        ech->bbMoisSuiv->click();
        QCOMPARE(ech->pDate->text(), QStringLiteral("Juin 2024"));
    }

    // The find dialog searches the schedule's rows, their labels included, and moves the row.
    void rechercher() {
        Planifie(Plan().Lib("Premier").Dt(QDate(2024, 5, 10)));
        const int second = Planifie(Plan().Lib("Second").Dt(QDate(2024, 5, 20)));
        TfEcheancier* ech = Ouvre();
        // Registered before MenuEditionRechercher, which returns only when the dialog has closed.
        // The text typed is "second" for a label "Second", so the search has to ignore case.
        surProchaineModale<TfRechEch>([](TfRechEch* d) {
            d->cbRechLib->setChecked(true);
            d->cbRech->setCurrentText(QStringLiteral("second"));
            d->bSuivant->click();
            d->bFermer->click();
        });
        ech->MenuEditionRechercher();
        QCOMPARE(ech->tEcheanc.Code->AsInteger(), second);
    }

    // The purge deletes the entered occurrences up to the date typed; their operations stay.
    void purgeDesEchSaisies() {
        const int code = Planifie(Plan().Lib("Loyer").Dt(QDate(2024, 4, 1)));
        {
            // Enters the April occurrence without any window: CopieEcri fills the operation from
            // the plan, and SaisitEcheance records it and leaves a May occurrence behind. The
            // block ends the life of both objects before the schedule opens.
            TEcriPlan plan(code);
            TEcriOper oper;
            oper.CopieEcri(plan);
            plan.SaisitEcheance(oper);
        }
        TfEcheancier* ech = Ouvre();
        ech->tEcheanc.First();
        surProchaineModale<TfEchSupprSai>([](TfEchSupprSai* d) {
            // The schedule was put on its first row, the entered occurrence of 1 April, and that
            // is the date the dialog is expected to propose.
            QCOMPARE(d->sdeDtSuppr->text(), QStringLiteral("01/04/2024"));
            d->bOK->click();
        });
        ech->MenuEditionSupprimerEchSaisies();
        QCOMPARE(Colonne(QStringLiteral("select Dtech from Echeanc")), QVariantList{QDate(2024, 5, 1)});
        QCOMPARE(Operations(), QVariantList{50.0});
        // One planned row must remain, to match the single occurrence of 1 May left in Echeanc.
        QCOMPARE(Colonne(QStringLiteral("select count(*) from Ecri where Genre = 'P'")), QVariantList{1});
    }

    // The walk: "Saisir" enters and moves on, "Ne pas saisir" leaves the occurrence due, and the end
    // is told before the dialog closes by itself.
    void saisirEtNePasSaisir() {
        const int premiere = Planifie(Plan().Lib("Premiere").Dt(QDate(2024, 5, 1)));
        // With 0 occurrences to come this plan has no next date, which gives the dialog its other
        // text in the second step.
        const int seconde = Planifie(Plan().Lib("Seconde").Dt(QDate(2024, 5, 2)).Nbech(0));
        QList<int> vues;
        QPointer<TfSaisieEch> dialogue;
        // One handler covers the whole walk, because the same dialog shows the next occurrence
        // after a click. The code is noted before and after the first one to prove the move.
        surProchaineModale<TfSaisieEch>([&](TfSaisieEch* d) {
            dialogue = d;
            vues << d->CodeEcheance();
            QCOMPARE(d->lLibEch->text(), QStringLiteral("Premiere"));
            QCOMPARE(d->lProchEch->text(), QStringLiteral("01/06/2024"));
            d->bOK->click();
            vues << d->CodeEcheance();
            QCOMPARE(d->lProchEch->text(), QStringLiteral("Pas de prochaine échéance"));
            d->bAnnuler->click();
        });
        SaisirEcheances();
        QCOMPARE(vues, (QList<int>{premiere, seconde}));
        QCOMPARE(Etat(premiere), QStringLiteral("S"));
        QCOMPARE(Etat(seconde), QStringLiteral("E"));
        QCOMPARE(Operations(), QVariantList{50.0});
        // Entering 1 May creates the occurrence of 1 June, which is future because it lies beyond
        // 20 May; it is not offered in this walk.
        QCOMPARE(Colonne(QStringLiteral("select Dtech from Echeanc where Etat = 'F'")),
                 QVariantList{QDate(2024, 6, 1)});
        QCOMPARE(cadre_->env.Textes(),
                 QStringList{"Il n'y a plus d'opérations bancaires planifiées à saisir"});
    }

    // With nothing due the end is told at once; Escape ends the walk and skips nothing.
    void rienAEcheanceEtEchap() {
        // No handler is registered here, as no dialog should open when nothing is due.
        SaisirEcheances();
        QCOMPARE(cadre_->env.Textes(),
                 QStringList{"Il n'y a plus d'opérations bancaires planifiées à saisir"});
        cadre_->env.boites.clear();
        const int code = Planifie(Plan());
        surProchaineModale<TfSaisieEch>([](TfSaisieEch* d) { QTest::keyClick(d, Qt::Key_Escape); });
        SaisirEcheances();
        // The end message would mean that Escape had counted as passing over the last occurrence;
        // an empty list shows that the walk was simply abandoned.
        QVERIFY(cadre_->env.boites.isEmpty());
        QCOMPARE(Etat(code), QStringLiteral("E"));
        QVERIFY(Operations().isEmpty());
    }

    // A daily plan three days late is entered day after day, each next occurrence met in its place.
    void quotidienEnRetard() {
        // Without the reminder the limit is today and not 20 May, so the walk has to stop after
        // the occurrence of 15 May.
        dmDossier->Prefs->EcheancRappel = false;
        Planifie(Plan().Dt(QDate(2024, 5, 12)).Period(1));
        int saisies = 0;
        surProchaineModale<TfSaisieEch>([&](TfSaisieEch* d) {
            // CodeEcheance returns 0 once nothing is left. Four entries are expected, 12 to 15
            // May, and the cap of 10 keeps a walk that doesn't end from hanging the test.
            while (d->CodeEcheance() != 0 && saisies < 10) {
                d->bOK->click();
                ++saisies;
            }
        });
        SaisirEcheances();
        QCOMPARE(
            Colonne(QStringLiteral("select Dt from Ecri where Genre = 'O' order by Dt")),
            (QVariantList{QDate(2024, 5, 12), QDate(2024, 5, 13), QDate(2024, 5, 14), QDate(2024, 5, 15)}));
        QCOMPARE(Colonne(QStringLiteral("select Dtech from Echeanc where Etat <> 'S'")),
                 QVariantList{QDate(2024, 5, 16)});
    }

    // A planned transfer opens on the transfer page and is entered as a transfer.
    void virementPlanifie() {
        Planifie(Plan().Virement());
        surProchaineModale<TfSaisieEch>([](TfSaisieEch* d) {
            QVERIFY(d->PageVirement());
            d->bOK->click();
        });
        SaisirEcheances();
        // A transfer is stored as one row per account; joining the account and the direction
        // checks both sides in a single list.
        QCOMPARE(Colonne(QStringLiteral(
                     "select Cpte || Sens from Ecri where Genre = 'O' and Type = 'V' order by Cpte")),
                 (QVariantList{"1D", "2C"}));
    }

    // An amount changed before "Saisir" is entered; the next occurrence keeps the plan's amount.
    void montantModifie() {
        Planifie(Plan());
        surProchaineModale<TfSaisieEch>([](TfSaisieEch* d) {
            d->sneDeb->setFocus();
            d->sneDeb->setText(QStringLiteral("75,00"));
            d->bOK->click();
            d->bFermer->click();
        });
        SaisirEcheances();
        QCOMPARE(Operations(), QVariantList{75.0});
        // Follows the occurrence not yet entered to its planned operation, to show that the 75
        // typed went into the entered operation and didn't change the plan.
        QCOMPARE(Colonne(QStringLiteral(
                     "select e.Mt from Ecri e join Echeanc h on h.Ecri = e.Code where h.Etat <> 'S'")),
                 QVariantList{50.0});
    }

    // A failure while marking the occurrence leaves no operation and the occurrence due, on screen.
    void panneAuMarquage() {
        const int code = Planifie(Plan());
        // Creates the data module before the walk so that a hook can be placed on its schedule
        // table.
        CreeDmEcri();
        // Throws only when an occurrence is about to be written as entered, so the other writes
        // pass and the failure falls exactly on the marking.
        dmEcri->tEcheanc.BeforePost = [](db::DataSet& t) {
            if (t.FieldByName(QStringLiteral("Etat")).AsString() == QLatin1String("S"))
                throw std::runtime_error("panne");
        };
        int vue = 0;
        surProchaineModale<TfSaisieEch>([&vue](TfSaisieEch* d) {
            d->bOK->click();
            // Read after the failed click: the dialog must still show the same occurrence instead
            // of moving on.
            vue = d->CodeEcheance();
            d->bFermer->click();
        });
        SaisirEcheances();
        // Removed as soon as the walk is over, so that later writes through this table aren't
        // refused too.
        dmEcri->tEcheanc.BeforePost = nullptr;
        QCOMPARE(vue, code);
        QVERIFY(Operations().isEmpty());
        QCOMPARE(Colonne(QStringLiteral("select Etat from Echeanc")), QVariantList{"E"});
        // Account 1 opened at 0 and must still be there, which shows that the balance was not left
        // with the amount of the operation taken back.
        QCOMPARE(Colonne(QStringLiteral(
                     "select Solde from (select Soldereel as Solde from Compte where Code = 1)")),
                 QVariantList{0.0});
    }

    // The reminder: its days, the choice of last time, the choice stored on OK only and the
    // "Ne plus afficher" box honoured however it closes.
    void rappel_data() {
        // Options 1 and 2 each select their own button, while 7 matches none and falls back to
        // rbSaisir. With 0 days the text leaves the number out.
        QTest::addColumn<int>("jours");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("coche");
        QTest::newRow("aucun jour") << 0 << 1 << true << "les prochains jours."
                                    << "rbEcheancier";
        QTest::newRow("cinq jours") << 5 << 2 << true << "les 5 prochains jours."
                                    << "rbAnnuler";
        QTest::newRow("annulé") << 3 << 7 << false << "les 3 prochains jours."
                                << "rbSaisir";
    }
    void rappel() {
        QFETCH(int, jours);
        QFETCH(int, option);
        QFETCH(bool, ok);
        QFETCH(QString, texte);
        QFETCH(QString, coche);
        TPrefDossier& prefs = *dmDossier->Prefs;
        prefs.EcheancNbJours = jours;
        prefs.EcheancRappelOpt = option;
        // A local set of callbacks filled by EnregistreEcheancier, so the global one returned by
        // FenetresVoisines is left as it was.
        TFenetresVoisines voisins;
        EnregistreEcheancier(voisins);
        surProchaineModale<TfRappelEch>([&](TfRappelEch* r) {
            QCOMPARE(r->lNbJours->text(), texte);
            QVERIFY(r->findChild<QRadioButton*>(coche)->isChecked());
            r->rbSaisir->setChecked(true);
            r->cbPlusRappel->setChecked(true);
            (ok ? r->bOK : r->bAnnuler)->click();
        });
        const std::optional<int> choix = voisins.RappelEch(cadre_->principale.get());
        // OK returns the index of the button chosen, 0 for rbSaisir; a cancelled reminder returns
        // no value at all.
        QCOMPARE(choix, ok ? std::optional<int>(0) : std::nullopt);
        // After a cancel the stored option is the one set above, so even the unknown 7 is kept as
        // it was.
        QCOMPARE(prefs.EcheancRappelOpt, ok ? 0 : option);
        QVERIFY(!prefs.EcheancRappel);
    }

    // At opening, a deferred operation becomes effective however its notice closes, and with the
    // reminder off the automatic entries still happen while no reminder shows.
    void noticesDOuverture_data() {
        QTest::addColumn<int>("fermeture");
        QTest::newRow("OK") << 0;
        QTest::newRow("Échap") << 1;
        QTest::newRow("fermeture de la fenêtre") << 2;
    }
    void noticesDOuverture() {
        QFETCH(int, fermeture);
        TEcriOper differee;
        differee.Genre = QStringLiteral("O");
        differee.Type = QStringLiteral("N");
        differee.Cpte = 1;
        differee.Dt = QDate(2024, 5, 1);
        differee.Etat = QStringLiteral("D");
        // The start date is the day before today, so the deferred operation has come into effect
        // by the time the dossier opens.
        differee.Dtdeb = QDate(2024, 5, 14);
        differee.Sens = QStringLiteral("D");
        differee.Devise = QStringLiteral("EUR");
        differee.MtDevise = 20;
        differee.Enregistre();
        const int autoSai = Planifie(Plan().Lib("Auto").Dt(QDate(2024, 5, 14)).Etat("F").AutoSai());
        // Same date and state as the automatic plan but without the automatic entry, so it must be
        // left alone; a third operation in the list read below would give it away.
        Planifie(Plan().Lib("Manuelle").Dt(QDate(2024, 5, 14)).Etat("F"));
        dmDossier->Prefs->EcheancRappel = false;
        // Kept before the dossier is closed, since it is needed to open it again through the main
        // window, where the notices appear.
        const QString chemin = dmDossier->CheminDossier;
        w_FermeDossier();

        EnregistreEcheancier(FenetresVoisines());
        FenetreEssai fenetre;
        // The global points to a window on the stack, so it is set back to null before this
        // function ends.
        fMain = &fenetre;
        fenetre.show();
        QStringList avis;
        const auto ferme = [fermeture](QDialog* d) {
            if (fermeture == 0)
                d->findChild<QPushButton*>(QStringLiteral("bOK"))->click();
            else if (fermeture == 1)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        };
        // The second notice comes once the first has closed, so its handler is registered inside
        // the first one, before ferme lets that dialog go.
        surProchaineModale<TfOperDiffEch>([&](TfOperDiffEch* d) {
            avis << d->windowTitle();
            surProchaineModale<TfEchAutoSai>([&](TfEchAutoSai* a) {
                avis << a->windowTitle();
                ferme(a);
            });
            ferme(d);
        });
        // A trap: no reminder should show, but if one did, its title would join the list and fail
        // the comparison, and reject would keep the test from blocking.
        surProchaineModale<TfRappelEch>([&](TfRappelEch* r) {
            avis << r->windowTitle();
            r->reject();
        });
        fenetre.OuvreDossier(chemin);
        QCOMPARE(avis, (QStringList{"Opérations différées", "Paiements planifiés à saisie automatique"}));
        // Both operations read "E": the deferred one has changed state, and the other comes from
        // the automatic plan.
        QCOMPARE(Colonne(QStringLiteral("select Etat from Ecri where Genre = 'O' order by Code")),
                 (QVariantList{"E", "E"}));
        QCOMPARE(Etat(autoSai), QStringLiteral("S"));
        fenetre.FermeDossier(false);
        fMain = nullptr;
        // The callbacks live in a global object, so they are emptied for the tests that follow.
        FenetresVoisines() = TFenetresVoisines{};
    }

private:
    // Opens the schedule in the frame's zone and returns once its table is active and the pending
    // events have run, so callers can read the current row at once. The caller doesn't delete the
    // window.
    TfEcheancier* Ouvre() {
        auto* ech = new TfEcheancier(cadre_->zone);
        QTest::qWait(0);
        // On failure QTRY_VERIFY executes a bare return, which a function returning a pointer
        // can't contain, hence the void lambda. A timeout therefore leaves the lambda only: the
        // failure is recorded and Ouvre still returns the window.
        [&] { QTRY_VERIFY(ech->tEcheanc.Active()); }();
        QCoreApplication::processEvents();
        return ech;
    }

    QAction* Action(const char* nom) const {
        return cadre_->principale->findChild<QAction*>(QLatin1String(nom));
    }

    std::unique_ptr<CadreMdi> cadre_;
};

// The test class is declared in a source file, so the code that moc generates for it has to be
// included at the end of that same file.
QTEST_MAIN(TestEcheancier)
#include "TestEcheancier.moc"
