/*
 * Tests the account properties dialog: the entries it refuses, those it saves, and what it works
 * out for balances and bank coordinates. Each test starts from a new dossier with three accounts
 * inserted by SQL. It sets Code to edit an account, or leaves it alone for a new one, then fills
 * the fields and calls accept() directly, without a modal loop. The results are judged by the
 * message texts kept by the frame and by columns read back from the database with Texte().
 */
#include "CadreMdi.h"

#include "PropCpte.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "klevctrl/KlevNumericEdit.h"
#include "libs/LibCpte.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

// Looked up at each call and not kept, because init() opens a dossier again for each test.
db::Database& Base() {
    return db::Session::instance().DatabaseFor(dmDossier->CheminDossier);
}

void Sql(const QString& requete) {
    Base().ExecSQL(requete);
}

// Returns the first column of the first row, or an empty string when there is no row, so a missing
// record shows up as a failed comparison.
QString Texte(const QString& requete) {
    db::Reader r(Base(), requete);
    return r.Next() ? r.AsString(0) : QString();
}

// Bank accounts 1 "Courant" (CO, with one operation) and 2 "Epargne" (EP), and the cash account 3
// "Caisse" (CA) of another type.
void Fixture() {
    // The three balances of account 1 differ (80, 100, 70), so soldeDeDepart() would notice one
    // written in place of another. Its single operation also locks its currency, while account 2
    // has none and stays free.
    Sql(QStringLiteral("insert into Compte (Code, Lib, Abrev, Type, Devise, Soldeinit, Soldereel, Soldebqe, "
                       "Soldediff, Nboper,"
                       " Verrouille, Debitdiff, Jourdebit, Classeur) values"
                       " (1, 'Courant', 'CO', 'B', 'EUR', 100, 80, 100, 70, 1, 0, 0, 31, 0),"
                       " (2, 'Epargne', 'EP', 'B', 'EUR', 0, 0, 0, 0, 0, 0, 0, 31, 0),"
                       " (3, 'Caisse', 'CA', 'E', 'EUR', 0, 0, 0, 0, 0, 0, 0, 31, 0)"));
    Sql(QStringLiteral("insert into Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Sens, Devise, Mt) values"
                       " (1, 1, 1, '2024-01-05', 'O', 'N', 'E', 'D', 'EUR', 20)"));
    // The rows above were inserted with codes of their own, so the code counter is moved past 1, 2
    // and 3. Without this a new account could not receive the 4 that soldeDeDepart() expects.
    for (int code = 1; code <= 3; ++code)
        w_NouvCodeCpte();
}

} // namespace

using Saisie = std::function<void(TfPropCpte&)>;
// Lets a QTest column hold a function, so each data row brings its own way of filling the dialog.
Q_DECLARE_METATYPE(Saisie)

class TestPropCpte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        Fixture();
    }

    void cleanup() { cadre_.reset(); }

    // Each refusal in the chain's order: its message, the page shown and the field focused.
    void refus_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Saisie>("saisie");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        // Captures the texts by value, because the function runs later in refus(), once this one
        // has returned.
        auto nouveau = [](const QString& lib, const QString& abrev) {
            return Saisie([lib, abrev](TfPropCpte& d) {
                d.dbeLib->setText(lib);
                d.dbeAbrev->setText(abrev);
            });
        };
        QTest::newRow("libellé vide")
            << 0 << nouveau(QStringLiteral("  "), QStringLiteral("X"))
            << "Le libellé du compte est obligatoire" << int(TfPropCpte::tsGeneral) << "dbeLib";
        QTest::newRow("abréviation vide")
            << 0 << nouveau(QStringLiteral("Livret"), QString()) << "L'abréviation du compte est obligatoire"
            << int(TfPropCpte::tsGeneral) << "dbeAbrev";
        QTest::newRow("libellé d'un autre compte")
            << 0 << nouveau(QStringLiteral("Epargne"), QStringLiteral("LI"))
            << "Le libellé 'Epargne' a déjà été utilisé pour un autre compte" << int(TfPropCpte::tsGeneral)
            << "dbeLib";
        // Typed in lower case and reported as "EP": the abbreviation is put in capitals, and the
        // duplicate is found in that form.
        QTest::newRow("abréviation d'un autre compte")
            << 1 << Saisie([](TfPropCpte& d) { d.dbeAbrev->setText(QStringLiteral("ep")); })
            << "L'abréviation 'EP' a déjà été utilisée pour le compte 'Epargne'" << int(TfPropCpte::tsGeneral)
            << "dbeAbrev";
        // Leaves the dialog on another page, so the expected tsGeneral proves that the refusal
        // brings back the page of the faulty field.
        QTest::newRow("jour du débit") << 2 << Saisie([](TfPropCpte& d) {
            d.rbDebitDiffere->setChecked(true);
            d.dbeJourDebit->setText(QStringLiteral("0"));
            d.pcComptes->setCurrentIndex(TfPropCpte::tsNotes);
        })
                                       << "Il est nécessaire de renseigner le jour du débit dans le mois "
                                          "pour les comptes à débit différés"
                                       << int(TfPropCpte::tsGeneral) << "dbeJourDebit";
        // Here the page stays where it was: the currency box takes the focus with tsNotes still
        // shown, and with tsGeneral in the next row, where the entry changes no page.
        QTest::newRow("devise vide") << 2 << Saisie([](TfPropCpte& d) {
            d.cbDvse->setCurrentText(QString());
            d.pcComptes->setCurrentIndex(TfPropCpte::tsNotes);
        }) << "Vous devez saisir une devise"
                                     << int(TfPropCpte::tsNotes) << "cbDvse";
        QTest::newRow("devise d'un compte utilisé")
            << 1
            << Saisie([](TfPropCpte& d) { d.cbDvse->setCurrentText(QStringLiteral("Dollar américain")); })
            << "Vous ne pouvez pas changer la devise du compte car celui-ci a été utilisé"
            << int(TfPropCpte::tsGeneral) << "cbDvse";
    }
    void refus() {
        QFETCH(int, code);
        QFETCH(Saisie, saisie);
        QFETCH(QString, message);
        QFETCH(int, page);
        QFETCH(QString, focus);
        TfPropCpte d;
        d.Code = code;
        d.show();
        // Without an active window QApplication::focusWidget() may be null, and the focus check
        // below would dereference it.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        saisie(d);
        d.accept();
        QCOMPARE(cadre_->env.Textes(), QStringList{message});
        QCOMPARE(d.pcComptes->currentIndex(), page);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refusal keeps the dialog open and adds no account, so the count remains at the
        // fixture's three.
        QVERIFY(d.isVisible());
        QCOMPARE(Texte(QStringLiteral("select count(*) from Compte")), QStringLiteral("3"));
        // After the refused change of currency the box must show the account's own one again.
        if (code == 1)
            QCOMPARE(d.cbDvse->currentText(), QStringLiteral("Euro"));
    }

    // Saved as they stand: an account keeps its own label and abbreviation, a label used only by
    // another kind of account is free, an unused account may change currency.
    void acceptes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Saisie>("saisie");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("inchangé") << 1 << Saisie([](TfPropCpte&) {}) << "Courant|CO|EUR";
        // "Caisse" belongs to account 3, whose type is E; account 2 is of type B, so the label is
        // not a duplicate for it.
        QTest::newRow("libellé d'une caisse")
            << 2 << Saisie([](TfPropCpte& d) { d.dbeLib->setText(QStringLiteral("Caisse")); })
            << "Caisse|EP|EUR";
        QTest::newRow("devise d'un compte vierge") << 2 << Saisie([](TfPropCpte& d) {
            d.cbDvse->setCurrentText(QStringLiteral("Dollar américain"));
        }) << "Epargne|EP|USD";
    }
    void acceptes() {
        QFETCH(int, code);
        QFETCH(Saisie, saisie);
        QFETCH(QString, attendu);
        TfPropCpte d;
        d.Code = code;
        d.show();
        saisie(d);
        d.accept();
        QCOMPARE(cadre_->env.Textes(), QStringList{});
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(
            Texte(QStringLiteral("select Lib || '|' || Abrev || '|' || Devise from Compte where Code = %1")
                      .arg(code)),
            attendu);
    }

    // A new account starts at its opening balance; a later change moves the three balances.
    void soldeDeDepart() {
        TfPropCpte nouveau;
        nouveau.show();
        QCOMPARE(nouveau.windowTitle(), QStringLiteral("Nouveau compte"));
        QCOMPARE(nouveau.dbeIntitule->text(), QStringLiteral("Jeanne Martin"));
        QCOMPARE(nouveau.dbeJourDebit->text(), QStringLiteral("31"));
        QCOMPARE(nouveau.cbDvse->currentText(), QStringLiteral("Euro"));
        nouveau.dbeLib->setText(QStringLiteral("Livret A"));
        nouveau.dbeAbrev->setText(QStringLiteral("LA"));
        nouveau.dbeSoldeInit->SetAsDouble(100);
        nouveau.accept();
        // Code is 0 for a new account until accept() gives it the number taken from the counter.
        QCOMPARE(nouveau.Code, 4);
        const QString soldes =
            QStringLiteral("select Soldereel || '|' || Soldebqe || '|' || Soldediff || '|' || Type"
                           " from Compte where Code = %1");
        QCOMPARE(Texte(soldes.arg(4)), QStringLiteral("100.0|100.0|100.0|B"));

        TfPropCpte edition;
        edition.Code = 1;
        edition.show();
        QCOMPARE(edition.windowTitle(), QStringLiteral("Propriétés du compte"));
        edition.dbeSoldeInit->SetAsDouble(150);
        edition.accept();
        // The opening balance goes from 100 to 150, and the difference of 50 is added to each
        // stored balance: 80 to 130, 100 to 150, 70 to 120.
        QCOMPARE(Texte(soldes.arg(1)), QStringLiteral("130.0|150.0|120.0|B"));
        QCOMPARE(cadre_->env.Textes(), QStringList{});
    }

    // French coordinates padded and keyed only with the preference; an unknown bank joins the list.
    void coordonnees_data() {
        QTest::addColumn<bool>("formatFr");
        QTest::addColumn<QString>("attendu");
        // The codes are padded to 5, 5 and 11 digits. The key agrees with the usual RIB rule: 89 ×
        // 3000 + 15 × 12 + 3 × 12345678 = 37304214, which leaves 51 modulo 97, and 97 - 51 = 46.
        QTest::newRow("format français") << true << "03000|00012|00012345678|46";
        QTest::newRow("tel que saisi") << false << "3000|12|12345678|";
    }
    void coordonnees() {
        QFETCH(bool, formatFr);
        QFETCH(QString, attendu);
        dmDossier->Prefs->CpteFormatFr = formatFr;
        TfPropCpte d;
        d.Code = 2;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.pcComptes->setCurrentIndex(TfPropCpte::tsDomiciliation);
        d.dbcbNombqe->setCurrentText(QStringLiteral("BANQUE DU COIN"));
        // Each field takes the focus before its text is set, so that it is left in turn as it
        // would be by a user. The move to dbeIBAN after the loop makes dbeNum lose the focus
        // before accept().
        for (auto [champ, texte] : {std::pair{d.dbeCodebqe, "3000"}, std::pair{d.dbeGuichetbqe, "12"},
                                    std::pair{d.dbeNum, "12345678"}}) {
            champ->setFocus();
            champ->setText(QLatin1String(texte));
        }
        d.dbeIBAN->setFocus();
        d.accept();
        QCOMPARE(cadre_->env.Textes(), QStringList{});
        QCOMPARE(Texte(QStringLiteral(
                     "select Codebqe || '|' || Guichetbqe || '|' || Num || '|' || Clerib from Compte"
                     " where Code = 2")),
                 attendu);
        const QString banque =
            Texte(QStringLiteral("select Code || '|' || Abrev || '|' || Nom || '|' || Num from"
                                 " Banque where Nom = 'BANQUE DU COIN'"));
        // The new bank's code is not known beforehand, so it is read from the row; the comparison
        // then checks that the abbreviation equals it and that Num holds the bank code as saved,
        // padded or not.
        const QString code = banque.section(u'|', 0, 0);
        QCOMPARE(banque,
                 code + u'|' + code + QStringLiteral("|BANQUE DU COIN|") + attendu.section(u'|', 0, 0));

        // A known bank by its abbreviation fills the coordinates.
        TfPropCpte autre;
        autre.Code = 1;
        autre.show();
        QVERIFY(QTest::qWaitForWindowActive(&autre));
        autre.dbcbNombqe->setFocus();
        autre.dbcbNombqe->setCurrentText(code);
        // Leaving the box triggers the search: the typed abbreviation gives way to the bank's
        // name, and its number fills dbeCodebqe. This dialog is not accepted, so account 1 is not
        // saved.
        autre.dbeIBAN->setFocus();
        QCOMPARE(autre.dbcbNombqe->currentText(), QStringLiteral("BANQUE DU COIN"));
        QCOMPARE(autre.dbeCodebqe->text(), attendu.section(u'|', 0, 0));
    }

private:
    std::unique_ptr<CadreMdi> cadre_;
};

QTEST_MAIN(TestPropCpte)
#include "TestPropCpte.moc"
