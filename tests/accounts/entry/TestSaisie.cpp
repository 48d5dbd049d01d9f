/*
 * Drives the operation entry dialog, its split editor and the model and planned-operation dialogs
 * on a test dossier, then checks messages, focus and the rows saved. Before each test row, init
 * builds a dossier with four accounts and three categories, fixes today's date and answers the
 * modal questions with a refusal. The tests open a dialog through Ouvre or Ventilateur or build it
 * themselves, fill its fields and mostly call the OK handler directly. Message boxes are read back
 * from cadre_->env and saved data through Scalaire. cleanup destroys the dialog before the frame
 * whose main window is its parent.
 */
#include "CadreMdi.h"
#include "Lignes.h"

#include "AjustVentil.h"
#include "Calendrier.h"
#include "EcriModel.h"
#include "EcriOper.h"
#include "EcriPlan.h"
#include "Ventil.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/DmEcri.h"
#include "data/DmModele.h"
#include "db/Query.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriModel.h"
#include "ecri/EcriOper.h"
#include "klevctrl/KlevDateEdit.h"
#include "klevctrl/KlevNumericEdit.h"
#include "services/Dates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace {

// The date the program's clock returns in these tests. Expected values depend on it: the year
// check compares with 2024, and the deferred date proposed in operationDifferee is counted from 15
// May.
const QDate kAujourdhui{2024, 5, 15};
const QString kVerrouille = QStringLiteral(
    "Le compte '%1' est verrouillé. Un compte ne peut pas être utilisé tant qu'il est verrouillé.");

// First column of the first row as a double, which is why counts are compared with 0.0, 1.0 or
// 2.0. Meant for queries that give a single value; where a test selects a plain column, it expects
// one matching row.
double Scalaire(const QString& sql) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({sql});
    q.Open();
    return q.Fields(0).AsFloat();
}

// The placeholder stands for a null focus widget, so a failed focus comparison prints a readable
// text instead of crashing.
QString Nom(const QWidget* w) {
    return w ? w->objectName() : QStringLiteral("(aucun)");
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, and init and cleanup run around each row. No row therefore sees operations
// saved by another.
class TestSaisie : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        // Set before the dossier is opened, so that whatever reads the clock from then on gets the
        // fixed date.
        DefinitHorloge([] { return kAujourdhui; });
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        CompteEssai(1, QStringLiteral("Courant"));
        CompteEssai(2, QStringLiteral("Livret"));
        // Account 3 is the one compteVerrouille expects to be locked. Account 4 is the
        // deferred-debit account, with day 10 as its debit day.
        CompteEssai(3, QStringLiteral("Fermé"), 1);
        CompteEssai(4, QStringLiteral("Carte"), 0, 1, 10);
        AjouteLigne(QStringLiteral("Rubrique"), {{"Code", 1},
                                                 {"Lib", "Alimentation"},
                                                 {"Abrev", "ALIM"},
                                                 {"Categ", "D"},
                                                 {"Affect", 1},
                                                 {"RubParent", 0}});
        AjouteLigne(QStringLiteral("Rubrique"), {{"Code", 2},
                                                 {"Lib", "Loisirs"},
                                                 {"Abrev", "LOIS"},
                                                 {"Categ", "D"},
                                                 {"Affect", 1},
                                                 {"RubParent", 0}});
        // Affect is 0 here, unlike the other two categories: controleDesLignes relies on "Maison"
        // being refused as not assignable.
        AjouteLigne(QStringLiteral("Rubrique"), {{"Code", 3},
                                                 {"Lib", "Maison"},
                                                 {"Abrev", "MAIS"},
                                                 {"Categ", "D"},
                                                 {"Affect", 0},
                                                 {"RubParent", 0}});
        dmDossier->Prefs->SaiRechOperTiers = false;
        // No modal window in these tests: the deferred date and the adjustment are refused unless a
        // test answers them.
        DefinitPresentateurOperDiff([](TEcri&, const QDate&) { return std::optional<QDate>(); });
        DefinitPresentateurAjust([](double, double, const QString&) { return TChoixAjust::Annule; });
    }

    // The dialog is created with the frame's main window as parent and is also owned by dialogue_.
    // Resetting the frame first would let Qt delete the dialog and leave dialogue_ to delete it a
    // second time. The presenters and the clock are global to the program, so they are put back as
    // well.
    void cleanup() {
        DefinitPresentateurAjust({});
        DefinitPresentateurOperDiff({});
        dialogue_.reset();
        cadre_.reset();
        DefinitHorloge({});
    }

    // Each refusal: its message, the field focused, and nothing typed lost.
    void ordreDesControles_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("compte vide") << "compte vide"
                                     << "Vous devez saisir un compte"
                                     << "cbCpteDeb";
        QTest::newRow("compte à créditer vide") << "credit vide"
                                                << "Vous devez saisir un compte"
                                                << "cbCpteCred";
        QTest::newRow("devise vide") << "devise vide"
                                     << "Vous devez saisir une devise"
                                     << "cbDvse";
        QTest::newRow("virement sur lui-même")
            << "meme compte"
            << "Le compte à créditer doit être différent du compte à débiter."
            << "cbCpteCred";
        QTest::newRow("année")
            << "annee"
            << "L'année de la date saisie est différente de l'année courante. Confirmez-vous la "
               "date saisie ?"
            << "sdeDt";
        // With neither amount the operation reads as a credit.
        QTest::newRow("montant nul")
            << "nul"
            << "Le montant de l'opération bancaire n'est pas saisi ou est nul. Confirmez-vous "
               "la saisie ?"
            << "sneCred";
        QTest::newRow("virement nul") << "virement nul"
                                      << "Le montant de l'opération bancaire n'est pas saisi ou est nul. "
                                         "Confirmez-vous la saisie ?"
                                      << "sneDeb";
        QTest::newRow("différée et rapprochée")
            << "differee"
            << "Une opération bancaire annulée ou différée ne peut pas être rapprochée"
            << "cbDifferee";
    }
    // Each row starts from the same valid entry, 12,50 on account 1 for "Boulangerie", and spoils
    // one thing, so the message expected can only come from that field.
    void ordreDesControles() {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        dmDossier->Prefs->SaiAnnee = true;
        dmDossier->Prefs->SaiEcriNul = true;
        TfEcriOper* d = Ouvre();
        d->sneDeb->setFocus(); // the account field left
        d->cbTiers->setEditText(QStringLiteral("Boulangerie"));
        d->sneDeb->setText(QStringLiteral("12,50"));
        if (cas == "compte vide")
            d->cbCpteDeb->setEditText(QString());
        // The two rows share the transfer page and differ only in the account to credit: empty, or
        // "Courant", which is already the account to debit.
        if (cas == "credit vide" || cas == "meme compte") {
            d->ActivePage(TfAncEcri::tsViremnt);
            d->cbCpteCred->setEditText(cas == "meme compte" ? QStringLiteral("Courant") : QString());
        }
        if (cas == "devise vide")
            d->cbDvse->setEditText(QString());
        if (cas == "annee")
            d->sdeDt->setText(QStringLiteral("10/05/2023"));
        if (cas == "virement nul") {
            d->ActivePage(TfAncEcri::tsViremnt);
            // A valid account to credit, different from "Courant", leaves the zero amount as the
            // only thing to object to.
            d->cbCpteCred->setEditText(QStringLiteral("Livret"));
        }
        // Clearing the debit leaves both amounts empty. The ordinary entry then sends the focus to
        // the credit field, the transfer to the debit field.
        if (cas == "nul" || cas == "virement nul")
            d->sneDeb->clear();
        if (cas == "differee") {
            d->cbDifferee->setChecked(true);
            d->cbPointDeb->setChecked(true);
        }
        d->bOKClick();
        QVERIFY(!cadre_->env.boites.isEmpty());
        // Only the last box is compared. For the year and the zero amount it is a question, and
        // the checks below hold only if it was not confirmed: the dialog is still open and nothing
        // is saved.
        QCOMPARE(cadre_->env.boites.last().texte, message);
        // The focus may move only once events are processed, so the comparison is retried for a
        // while instead of being made once.
        QTRY_COMPARE(Nom(QApplication::focusWidget()), focus);
        QVERIFY(d->isVisible());
        QCOMPARE(d->cbTiers->currentText(), QStringLiteral("Boulangerie"));
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ecri")), 0.0);
    }

    // A model on a locked account is refused, whatever the disabled combo suggests; an existing
    // operation on an account locked since is never saved again.
    void compteVerrouille() {
        // "Loyer" is a model on account 3, the locked one. Its code goes into CodeEcri, and
        // DepuisModele tells the dialog that the code is that of a model and not of an operation
        // to edit.
        const int modele = Modele(QStringLiteral("Loyer"), 3);

        TfEcriOper* d = Ouvre([&](TfEcriOper& e) {
            e.CodeEcri = modele;
            e.DepuisModele = true;
        });
        QVERIFY(!d->cbCpteDeb->isEnabled());
        d->bOKClick();
        QCOMPARE(cadre_->env.boites.last().texte, kVerrouille.arg(QStringLiteral("Fermé")));
        QVERIFY(d->isVisible());
        // The model was saved with Genre 'M', so counting Genre 'O' cannot mistake it for an
        // operation.
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ecri where Genre = 'O'")), 0.0);
    }

    // A new entry is saved, the dialog stays open on an empty entry with the proposed account; the
    // amount reads the same whatever the decimal mark and group space typed.
    void nouvelleOperationRestOuverte_data() {
        QTest::addColumn<QString>("texte");
        // Three spellings of 1234.50: an ordinary space with a comma, a no-break space with a
        // point, and a narrow no-break space with a single decimal.
        QTest::newRow("virgule, espace") << "1 234,50";
        QTest::newRow("point, espace insécable") << "1\u00A0234.50";
        QTest::newRow("espace fine insécable") << "1\u202F234,5";
    }
    void nouvelleOperationRestOuverte() {
        QFETCH(QString, texte);
        // The preset runs after Ouvre has put account 1 as the default, so account 2 replaces it.
        TfEcriOper* d = Ouvre([](TfEcriOper& e) { e.CpteDefaut = 2; });
        QCOMPARE(d->windowTitle(), QStringLiteral("Nouvelles opérations bancaires"));
        QCOMPARE(d->cbCpteDeb->currentText(), QStringLiteral("Livret"));
        d->sneCred->setText(texte);
        d->cbVentil->setEditText(QStringLiteral("ALIM"));
        // The focus stays in the category field when OK is called, so the abbreviation "ALIM" has
        // to be resolved by the save itself.
        d->cbVentil->setFocus();
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes(), QStringList());
        // The amount is checked in three places: the operation, its single split line and the
        // balance of account 2. As the dossier is new, the balance equals this one credit.
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ecri where Sens = 'C' and Cpte = 2")), 1234.5);
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ventil")), 1234.5);
        QCOMPARE(Scalaire(QStringLiteral("select Soldereel from Compte where Code = 2")), 1234.5);
        QVERIFY(d->isVisible());
        // From here on the checks concern the next, empty entry: the proposed account is back,
        // amount and category are blank, and VentilTmp at 0 means that no temporary split is
        // carried over from the saved operation.
        QCOMPARE(d->cbCpteDeb->currentText(), QStringLiteral("Livret"));
        QCOMPARE(d->sneCred->GetAsDouble(), 0.0);
        QCOMPARE(d->cbVentil->currentText(), QString());
        QCOMPARE(d->Ecri->VentilTmp, 0);
    }

    // A category set without the field ever being left (an assistive tool sets the text without
    // the focus) is the one saved, as after leaving the field.
    void rubriqueSaisieSansSortie_data() {
        QTest::addColumn<bool>("choisieAvant");
        QTest::newRow("aucune choisie") << false;
        QTest::newRow("une autre choisie avant") << true;
    }
    void rubriqueSaisieSansSortie() {
        QFETCH(bool, choisieAvant);
        TfEcriOper* d = Ouvre([](TfEcriOper& e) { e.CpteDefaut = 1; });
        if (choisieAvant) {
            // In this row "LOIS" is entered and the field left, which resolves it to "Loisirs".
            // The dialog then holds category 2, and the test shows that the text set later wins
            // over it.
            d->cbVentil->setEditText(QStringLiteral("LOIS"));
            d->cbVentil->setFocus();
            d->sneDeb->setFocus();
            QCOMPARE(d->cbVentil->currentText(), QStringLiteral("Loisirs"));
        }
        d->sneDeb->setText(QStringLiteral("42"));
        // Keeps the focus on the amount, so setting the category text below triggers no leave
        // event on that field.
        d->sneDeb->setFocus();
        d->cbVentil->setEditText(QStringLiteral("Alimentation"));
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes(), QStringList());
        // Category 1 is "Alimentation"; a 2 here would mean that the earlier choice had been kept.
        QCOMPARE(Scalaire(QStringLiteral("select Rubrique from Ventil")), 1.0);
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ventil")), 42.0);
    }

    // Editing an operation closes with OK; a transfer is saved as two rows.
    void modificationEtVirement() {
        TfEcriOper* d = Ouvre([](TfEcriOper& e) { e.TypeEcri = QStringLiteral("V"); });
        QVERIFY(d->PageVirement());
        d->cbCpteCred->setEditText(QStringLiteral("Livret"));
        d->sneDeb->setText(QStringLiteral("100"));
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes(), QStringList());
        // One row for the account debited and one for the account credited.
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ecri where Type = 'V'")), 2.0);
        QCOMPARE(Scalaire(QStringLiteral("select Soldereel from Compte where Code = 2")), 100.0);
        // Read before the reset below, which destroys the dialog d points to.
        const int code = d->CodeEcriEnreg;
        dialogue_.reset();

        TfEcriOper* e = Ouvre([code](TfEcriOper& o) { o.CodeEcri = code; });
        QCOMPARE(e->windowTitle(), QStringLiteral("Modifier le virement"));
        QVERIFY(!e->pcEcri->isTabVisible(TfAncEcri::tsOper));
        e->sneDeb->setText(QStringLiteral("80"));
        e->bOKClick();
        QCOMPARE(e->result(), int(QDialog::Accepted));
        // The balances show that the edit replaces the first amount: 80 and -80. Adding the new
        // transfer to the old one would give 180 and -180.
        QCOMPARE(Scalaire(QStringLiteral("select Soldereel from Compte where Code = 2")), 80.0);
        QCOMPARE(Scalaire(QStringLiteral("select Soldereel from Compte where Code = 1")), -80.0);
    }

    void dateDebitDiffere_data() {
        QTest::addColumn<QDate>("dt");
        QTest::addColumn<bool>("differe");
        QTest::addColumn<int>("jour");
        QTest::addColumn<QDate>("attendue");
        // The debit falls on the given day of the same month if the operation comes before it,
        // otherwise in the next month. With day 10, 5 May gives 10 May, while 10 May itself and 12
        // May give 10 June.
        QTest::newRow("après le jour") << QDate(2024, 5, 12) << true << 10 << QDate(2024, 6, 10);
        QTest::newRow("avant le jour") << QDate(2024, 5, 5) << true << 10 << QDate(2024, 5, 10);
        QTest::newRow("le jour même") << QDate(2024, 5, 10) << true << 10 << QDate(2024, 6, 10);
        QTest::newRow("décembre") << QDate(2024, 12, 31) << true << 31 << QDate(2025, 1, 31);
        // A day the month does not have is brought back to its last day: 31 gives 30 April, and 29
        // February in 2024; 30 gives 28 February in 2023.
        QTest::newRow("mois de 30 jours") << QDate(2024, 4, 2) << true << 31 << QDate(2024, 4, 30);
        QTest::newRow("février bissextile") << QDate(2024, 2, 3) << true << 31 << QDate(2024, 2, 29);
        QTest::newRow("février") << QDate(2023, 2, 3) << true << 30 << QDate(2023, 2, 28);
        // Without deferred debit the day is ignored and the result is the end of the month: 3
        // February 2024 gives 29 February, although the day passed is 10.
        QTest::newRow("sans débit différé") << QDate(2024, 2, 3) << false << 10 << QDate(2024, 2, 29);
    }
    void dateDebitDiffere() {
        QFETCH(QDate, dt);
        QFETCH(bool, differe);
        QFETCH(int, jour);
        QFETCH(QDate, attendue);
        QCOMPARE(DateDebitDiffere(dt, differe, jour), attendue);
    }

    // Leaving the account of a deferred-debit account ticks the deferred box; the proposed date is
    // asked and saved.
    void operationDifferee() {
        QDate propose;
        // The presenter stands in for the modal date question: it records the date proposed and
        // answers with a fixed one. It refers to the local variable propose, so it must not
        // outlive this test; cleanup removes it.
        DefinitPresentateurOperDiff([&propose](TEcri&, const QDate& date) {
            propose = date;
            return std::optional<QDate>(QDate(2024, 6, 10));
        });
        TfEcriOper* d = Ouvre();
        d->cbCpteDeb->setFocus();
        // Part of the name is enough: leaving the field completes "car" to "Carte", and that same
        // step ticks the deferred box.
        d->cbCpteDeb->setEditText(QStringLiteral("car"));
        d->sneDeb->setFocus();
        QCOMPARE(d->cbCpteDeb->currentText(), QStringLiteral("Carte"));
        QVERIFY(d->cbDifferee->isChecked());
        d->sneDeb->setText(QStringLiteral("30"));
        d->bOKClick();
        // Today, 15 May, is past day 10 of the account, so the date proposed is 10 June.
        QCOMPARE(propose, QDate(2024, 6, 10));
        QCOMPARE(
            Scalaire(QStringLiteral("select count(*) from Ecri where Etat = 'D' and Dtdeb = '2024-06-10'")),
            1.0);
    }

    // Tab and Backtab skip the amount field not in use.
    void sautDesMontants_data() {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<bool>("arriere");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("arrivee");
        // With 25 in the debit field, Tab goes from there straight to the category and skips the
        // credit. With both amounts empty, the last row expects the credit field to be reached as
        // usual.
        QTest::newRow("débit, vers l'avant") << "sneDeb" << false << "25"
                                             << ""
                                             << "cbVentil";
        QTest::newRow("débit, en arrière depuis la rubrique") << "cbVentil" << true << "25"
                                                              << ""
                                                              << "sneDeb";
        QTest::newRow("crédit, vers l'avant depuis la devise") << "cbDvse" << false << ""
                                                               << "25"
                                                               << "sneCred";
        QTest::newRow("crédit, en arrière") << "sneCred" << true << ""
                                            << "25"
                                            << "cbDvse";
        QTest::newRow("rien, vers l'avant") << "sneDeb" << false << ""
                                            << ""
                                            << "sneCred";
    }
    void sautDesMontants() {
        QFETCH(QString, depart);
        QFETCH(bool, arriere);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, arrivee);
        TfEcriOper* d = Ouvre();
        d->sneDeb->setText(debit);
        d->sneCred->setText(credit);
        // The data rows name the fields by their object names, so renaming one in the dialog
        // breaks these rows.
        auto* champ = d->findChild<QWidget*>(depart);
        champ->setFocus();
        QTRY_COMPARE(Nom(QApplication::focusWidget()), depart);
        // The key goes to the widget that really has the focus, hence the wait above. Backtab is
        // sent with Shift, as a keyboard does.
        QTest::keyClick(QApplication::focusWidget(), arriere ? Qt::Key_Backtab : Qt::Key_Tab,
                        arriere ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE(Nom(QApplication::focusWidget()), arrivee);
    }

    // Typing in one amount field blanks the other.
    void montantsExclusifs() {
        TfEcriOper* d = Ouvre();
        d->sneDeb->setText(QStringLiteral("25,00"));
        d->sneCred->setFocus();
        // A real key press, because the test is about typing. The 1 typed in the credit field
        // blanks the 25,00, and the operation is saved as a credit of 1.
        QTest::keyClick(d->sneCred, Qt::Key_1);
        QCOMPARE(d->sneDeb->GetAsDouble(), 0.0);
        d->cbVentil->setFocus();
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes(), QStringList());
        QCOMPARE(d->CodeEcriEnreg > 0, true);
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ecri where Sens = 'C'")), 1.0);
    }

    // The calendar fills the date and closes; a template tag goes in at the caret.
    void calendrierEtBalises() {
        TfEcriOper* d = Ouvre();
        d->bbCalendrier1Click();
        QVERIFY(d->mcCalendrier->isVisible());
        QCOMPARE(d->mcCalendrier->selectedDate(), kAujourdhui);
        d->mcCalendrier->setSelectedDate(QDate(2024, 5, 3));
        // The signal is emitted by hand, as the calendar would do when the user activates a day;
        // selecting the date in code does not emit it.
        emit d->mcCalendrier->activated(QDate(2024, 5, 3));
        QVERIFY(!d->mcCalendrier->isVisible());
        QCOMPARE(d->sdeDt->text(), QStringLiteral("03/05/2024"));

        d->mNature->setPlainText(QStringLiteral("Loyer  mai"));
        QTextCursor curseur = d->mNature->textCursor();
        // The text has two spaces and position 6 lies between them. The tag has five characters,
        // so the caret ends at 6 + 5 = 11, just after it.
        curseur.setPosition(6);
        d->mNature->setTextCursor(curseur);
        d->InsereBalise(QStringLiteral("<jo->"));
        QCOMPARE(d->mNature->toPlainText(), QStringLiteral("Loyer <jo-> mai"));
        QCOMPARE(d->mNature->textCursor().position(), 11);
    }

    // The split total against the operation's amount: adjusted to 120, kept, or corrected.
    void ajustementDeLaVentilation() {
        // Replaces the refusal set by init, so the difference between 120 and 100 is settled by
        // adjusting the operation to the split.
        DefinitPresentateurAjust([](double, double, const QString&) { return TChoixAjust::Ajuster; });
        TfEcriOper* d = Ouvre();
        d->sneDeb->setText(QStringLiteral("100"));
        d->cbVentil->setFocus();
        // The lines, 70 + 50 = 120, go straight into the temporary table without the split editor,
        // so the amount and the direction of the operation are set by hand below.
        Ligne(*d->Ecri, 1, 70);
        Ligne(*d->Ecri, 2, 50);
        d->Ecri->MtDevise = 100;
        d->Ecri->Sens = QStringLiteral("D");
        d->cbVentil->setEditText(QStringLiteral("(Ventilation)"));
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes(), QStringList());
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ecri")), 120.0);
        QCOMPARE(Scalaire(QStringLiteral("select sum(Mt) from Ventil")), 120.0);
    }

    // A new row's category entered, then its debit cell reached by a click or by Tab: the amount
    // proposed there is replaced by the one typed.
    void montantTapeSurLeRestePropose_data() {
        QTest::addColumn<bool>("souris");
        QTest::newRow("souris") << true;
        QTest::newRow("clavier") << false;
    }
    void montantTapeSurLeRestePropose() {
        QFETCH(bool, souris);
        TEcriOper ecri;
        // The first line takes 60 of the 100, so 40 is left to propose on the new row.
        auto ventil = Ventilateur(ecri, 60);
        TfVentil& v = *ventil;
        // Waits for an active window and not merely a visible one, since the keys below go to the
        // widget with the focus.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        TGrilleVentil& grille = *v.sdbgVentiltmp;
        // Down from the only row adds a second one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grille.currentRow(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Loisirs"));
        if (souris) {
            const QRect cellule = grille.visualRect(grille.model()->index(1, TfVentil::colDeb));
            QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, cellule.center());
        } else {
            // Two Tabs lead from the category to the debit cell, which the mouse row reaches with
            // one click.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(grille.currentColumn(), int(TfVentil::colDeb));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
        // Closes the cell editor so that the typed text reaches the cell and the total. The result
        // is 60 + 30 = 90; keeping the proposed 40 would give 100.
        grille.ValideEditeur();
        QCOMPARE(grille.item(1, TfVentil::colDeb)->text(), QStringLiteral("30,00"));
        QCOMPARE(v.TotAffecte, 90.0);
    }

    // 100 D split as 60 D + 10 C: 50 assigned, 50 left; Annuler leaves the table as it was.
    void totauxDuVentilateur() {
        TEcriOper ecri;
        auto ventil = Ventilateur(ecri, 60);
        TfVentil& v = *ventil;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.sdbgVentiltmp->rowCount(), 1);
        v.sdbgVentiltmp->insertRow(1);
        v.sdbgVentiltmp->setItem(1, TfVentil::colRub, new QTableWidgetItem(QStringLiteral("Loisirs")));
        v.sdbgVentiltmp->setItem(1, TfVentil::colCred, new QTableWidgetItem(QStringLiteral("10,00")));
        // A credit line counts against the operation's debit: 60 - 10 = 50 assigned, and 100 - 50
        // = 50 left.
        QCOMPARE(v.TotAffecte, 50.0);
        QVERIFY(v.lResteAffect->text().startsWith(QStringLiteral("50,00")));
        QVERIFY(v.lTotAffect->text().startsWith(QStringLiteral("50,00")));
        v.bAnnuler->click();
        // The one row is the line of 60 written by Ventilateur; the row added above existed only
        // in the grid.
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ventiltmp")), 1.0);
    }

    // A failing write rolls back and keeps the rows on screen; the next OK writes them renumbered.
    void ecritureEnEchec() {
        TEcriOper ecri;
        auto ventil = Ventilateur(ecri, 60);
        TfVentil& v = *ventil;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.sdbgVentiltmp->insertRow(1);
        v.sdbgVentiltmp->setItem(1, TfVentil::colRub, new QTableWidgetItem(QStringLiteral("LOIS")));
        v.sdbgVentiltmp->setItem(1, TfVentil::colDeb, new QTableWidgetItem(QStringLiteral("40")));
        TableVentiltmp& t = dmEcri->tVentiltmp;
        int ecritures = 0;
        // Lets the first row through and fails on the second, so the write stops halfway and there
        // is something to roll back.
        t.BeforePost = [&ecritures](db::DataSet&) {
            if (++ecritures == 2)
                throw std::runtime_error("panne injectée");
        };
        v.bOKClick();
        // Removed before the second OK, which has to succeed with the rows still on screen.
        t.BeforePost = {};
        QVERIFY(v.isVisible());
        QCOMPARE(v.sdbgVentiltmp->rowCount(), 2);
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ventiltmp")), 1.0);
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ventiltmp")), 60.0);
        v.bOKClick();
        QCOMPARE(v.result(), int(QDialog::Accepted));
        // The line of 60 was created with number 1. Finding both rows above 1 shows that they were
        // written again under new numbers.
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Ventiltmp where Nr > 1")), 2.0);
        // The category was typed as "LOIS" and is found here under its full label.
        QCOMPARE(Scalaire(QStringLiteral("select Mt from Ventiltmp where Librub = 'Loisirs'")), 40.0);
    }

    // A row's checks: an unknown or non-assignable category, a row without category; an empty row
    // is dropped without a message.
    void controleDesLignes_data() {
        QTest::addColumn<QString>("rub");
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("message");
        QTest::newRow("inconnue") << "Voyages"
                                  << ""
                                  << "Rubrique 'Voyages' non trouvée";
        QTest::newRow("non affectable")
            << "Maison"
            << ""
            << "La rubrique 'Maison' n'est pas affectable. Utiliser une sous rubrique ou une autre rubrique";
        QTest::newRow("sans rubrique") << ""
                                       << "pain"
                                       << "Une rubrique doit être précisée pour chaque ligne de ventilation";
        QTest::newRow("vide") << ""
                              << ""
                              << "";
    }
    void controleDesLignes() {
        QFETCH(QString, rub);
        QFETCH(QString, nature);
        QFETCH(QString, message);
        TEcriOper ecri;
        // The first line already covers the whole 100, so only the added row can make OK refuse.
        auto ventil = Ventilateur(ecri, 100);
        TfVentil& v = *ventil;
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.sdbgVentiltmp->insertRow(1);
        v.sdbgVentiltmp->setItem(1, TfVentil::colRub, new QTableWidgetItem(rub));
        v.sdbgVentiltmp->setItem(1, TfVentil::colNature, new QTableWidgetItem(nature));
        v.bOKClick();
        // An empty message in the data means the opposite outcome: no box at all and an accepted
        // dialog.
        QCOMPARE(cadre_->env.Textes(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(v.result() == QDialog::Accepted, message.isEmpty());
    }

    // Model and planned-operation labels are unique, the record edited excepted.
    void libellesUniques() {
        // The codes are not read back: in a new dossier the test expects "Loyer" to be model 1 and
        // "Gaz" model 2.
        Modele(QStringLiteral("Loyer"), 1);
        Modele(QStringLiteral("Gaz"), 1);
        const auto edite = [this](int code, const QString& lib) {
            auto d = std::make_unique<TfEcriModel>(cadre_->principale.get());
            d->CodeModele = code;
            d->show();
            // False also means that the window never became active, so the refusal below is
            // confirmed by checking its message too.
            if (!QTest::qWaitForWindowActive(d.get()))
                return false;
            d->eLibModel->setText(lib);
            d->bOKClick();
            return d->result() == QDialog::Accepted;
        };
        QVERIFY(!edite(2, QStringLiteral("Loyer")));
        QCOMPARE(cadre_->env.Textes().last(),
                 QStringLiteral(
                     "Le libellé 'Loyer' a déjà été utilisé pour un autre modèle d'opération bancaire"));
        // Model 1 may keep its own label, and may also change only its case.
        QVERIFY(edite(1, QStringLiteral("Loyer")));
        QVERIFY(edite(1, QStringLiteral("LOYER")));
    }

    // The periodicity is chosen by code; a new plan starts with none and is refused without one.
    void periodiciteParCode() {
        auto d = std::make_unique<TfEcriPlan>(cadre_->principale.get());
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QCOMPARE(d->cbPeriodEch->currentIndex(), -1);
        d->eLibEch->setText(QStringLiteral("Loyer"));
        d->eAbrevEch->setText(QStringLiteral("LOY"));
        // Refused for want of a periodicity. The dialog stays usable, and the same one is
        // completed and saved below.
        d->bOKClick();
        QCOMPARE(cadre_->env.Textes().last(),
                 QStringLiteral("Vous devez sélectionner la périodicité de l'opération bancaire planifiée"));
        // Looked up by the stored code and not by its place in the list. An unknown code gives
        // index -1, which is no selection.
        d->cbPeriodEch->setCurrentIndex(d->cbPeriodEch->findData(4));
        d->sneDeb->setText(QStringLiteral("500"));
        d->sdeDt->setText(QStringLiteral("01/06/2024"));
        d->bOKClick();
        QCOMPARE(Scalaire(QStringLiteral("select Period from Echeanc")), 4.0);
        QCOMPARE(Scalaire(QStringLiteral("select count(*) from Echeanc where Etat = 'F'")), 1.0);
    }

private:
    // A shown entry dialog, the presets set first.
    TfEcriOper* Ouvre(const std::function<void(TfEcriOper&)>& presets = {}) {
        // dialogue_ keeps ownership: the pointer returned is valid until the next call, a reset or
        // cleanup. The presets are applied before show, so the dialog opens with them, and after
        // the default account, so they can replace it.
        dialogue_ = std::make_unique<TfEcriOper>(cadre_->principale.get());
        dialogue_->CpteDefaut = 1;
        if (presets)
            presets(*dialogue_);
        dialogue_->show();
        // QVERIFY cannot be used in a function that returns a value, hence a plain warning; a test
        // that needs the focus then fails on its own checks.
        if (!QTest::qWaitForWindowActive(dialogue_.get()))
            qWarning("dialog not active");
        return dialogue_.get();
    }

    // The split editor shown over a debit of 100.00 whose first line is on "Alimentation".
    std::unique_ptr<TfVentil> Ventilateur(TEcriOper& ecri, double premiereLigne) {
        ecri.Sens = QStringLiteral("D");
        ecri.MtDevise = 100;
        ecri.Devise = QStringLiteral("EUR");
        Ligne(ecri, 1, premiereLigne);
        auto ventil = std::make_unique<TfVentil>(cadre_->principale.get());
        // The editor keeps the address of the operation, which must outlive it. The tests declare
        // ecri before the editor, so it is destroyed after.
        ventil->Ecri = &ecri;
        ventil->show();
        return ventil;
    }

    // A saved model of a debit of 10.00 on the account.
    static int Modele(const QString& lib, int cpte) {
        TEcriModel modele;
        modele.Genre = QStringLiteral("M");
        modele.Type = QStringLiteral("N");
        modele.Cpte = cpte;
        modele.Dt = kAujourdhui;
        modele.Etat = QStringLiteral("E");
        modele.Sens = QStringLiteral("D");
        modele.Devise = QStringLiteral("EUR");
        modele.MtDevise = 10;
        modele.Lib = lib;
        // The abbreviation comes from the label: "Loyer" gives "LOY".
        modele.Abrev = lib.left(3).toUpper();
        modele.Enregistre();
        return modele.Modele;
    }

    // Adds one debit line to the operation's temporary split. The first call obtains a code for
    // the split and later calls reuse it, so the lines stay together. Only categories 1 and 2 are
    // provided for: any other number would get the label "Loisirs".
    static void Ligne(TEcri& ecri, int rub, double mt) {
        CreeDmEcri();
        if (ecri.VentilTmp <= 0)
            ecri.VentilTmp = w_NouvCodeVentilTmp(-1);
        TableVentiltmp& t = dmEcri->tVentiltmp;
        t.Append();
        t.Code->SetAsInteger(ecri.VentilTmp);
        // Numbered from the count over the whole table, not per split: 1 for the first line, 2 for
        // the second.
        t.Nr->SetAsInteger(int(Scalaire(QStringLiteral("select count(*) from Ventiltmp"))) + 1);
        t.Rubrique->SetAsInteger(rub);
        t.Librub->SetAsString(rub == 1 ? QStringLiteral("Alimentation") : QStringLiteral("Loisirs"));
        t.Sens->SetAsString(QStringLiteral("D"));
        t.Mt->SetAsFloat(mt);
        t.Mtdeb->SetAsFloat(mt);
        t.Post();
    }

    // Declared before dialogue_, so if the object is destroyed without cleanup the dialog still
    // goes first.
    std::unique_ptr<CadreMdi> cadre_;
    std::unique_ptr<TfEcriOper> dialogue_;
};

// Creates the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestSaisie)
#include "TestSaisie.moc"
