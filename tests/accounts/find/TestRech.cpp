/*
 * Drives the search dialogs for operations and for the schedule, and checks on which row they
 * leave the table and which messages they show. A test places the cursor, hands the table to the
 * dialog, ticks boxes through the bit mask of Coche, types a text and clicks bSuivant. The dialog
 * moves the cursor of the very table the test holds, so the result is read from the table itself.
 * The options and the latest texts are kept with the dossier, which is why the boxes are set after
 * each show.
 */
#include "CadreMdi.h"

#include "AncMDI.h"
#include "RechEch.h"
#include "RechEcri.h"
#include "data/TablesDossier.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// Writes straight to the database of the open dossier, past the table objects. Fixture therefore
// runs before ecri_ is opened.
void Sql(const QString& requete) {
    db::Session::instance().DatabaseFor(dmDossier->CheminDossier).ExecSQL(requete);
}

// Account 1 in euros; its operations by number: date, direction, amount, payee, payment, comment.
void Fixture() {
    Sql(QStringLiteral(
        "insert into Compte (Code, Lib, Abrev, Type, Devise) values (1, 'Courant', 'CO', 'B', 'EUR')"));
    // Dates and numbers rise together, so the walk goes from 1 to 4. The rows are near misses of
    // each other: a debit of 33.33333 beside a credit of 33.33, "CŒUR SA" beside "cœur", and a
    // comment whose "janvier" stands on its second line.
    Sql(QStringLiteral(
        "insert into Ecri (Code, Cpte, Nr, Dt, Genre, Type, Etat, Sens, Devise, Mt, Paimnt, Tiers, Nature) "
        "values"
        " (1, 1, 1, '2024-01-05', 'O', 'N', 'E', 'D', 'EUR', 5, 'CB', 'Boulangerie', ''),"
        " (2, 1, 2, '2024-01-08', 'O', 'N', 'E', 'D', 'EUR', 33.33333, 'CB', 'CŒUR SA', ''),"
        " (3, 1, 3, '2024-01-10', 'O', 'N', 'E', 'C', 'EUR', 33.33, 'Virement', 'Martin', ''),"
        " (4, 1, 4, '2024-01-12', 'O', 'N', 'E', 'D', 'EUR', 12.5, 'Chèque', 'cœur', 'Loyer\r\njanvier')"));
}

// One bit for each box, so that a data row can add them up: Tiers + MinMaj is 68. A sum is already
// an int, but a single value needs int(...) to match the type of the data column.
enum Boite {
    Date = 1,
    Paiement = 2,
    Tiers = 4,
    Debit = 8,
    Credit = 16,
    Nature = 32,
    MinMaj = 64,
    Arriere = 128
};

// Sets every box of the mask, ticked or not, so nothing remembered from an earlier search stays
// on. cbRechLib has no bit here; echeancier sets it itself.
void Coche(TfAncRech& d, int boites) {
    d.cbRechDate->setChecked(boites & Date);
    d.cbRechPaiemnt->setChecked(boites & Paiement);
    d.cbRechTiers->setChecked(boites & Tiers);
    d.cbRechDeb->setChecked(boites & Debit);
    d.cbRechCred->setChecked(boites & Credit);
    d.cbRechNature->setChecked(boites & Nature);
    d.cbMinMaj->setChecked(boites & MinMaj);
    (boites & Arriere ? d.rbArriere : d.rbAvant)->setChecked(true);
}

const QString kTerminee = QStringLiteral("Recherche terminée");

} // namespace

class TestRech : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        Fixture();
        ecri_ = std::make_unique<TableEcri>();
        ecri_->SetIndexName(QStringLiteral("I_Cptedtnrgenre"));
        ecri_->SetFilter(QStringLiteral("Cpte = 1"));
        ecri_->SetFiltered(true);
        ecri_->Open();
    }

    // The table goes before the frame whose dossier it reads.
    void cleanup() {
        ecri_.reset();
        cadre_.reset();
    }

    // One step from a row: the row found, or the last (first) row and the end message.
    void etape_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("boites");
        QTest::addColumn<int>("depart");
        QTest::addColumn<int>("attendu");
        QTest::addColumn<bool>("terminee");
        QTest::newRow("minuscules sans distinction") << "martin" << int(Tiers) << 1 << 3 << false;
        // Without a match the cursor ends on the last row, 4, and the end message appears. The
        // next row but one also ends on 4, as a real hit, so only the message tells the two apart.
        QTest::newRow("minuscules avec distinction") << "martin" << Tiers + MinMaj << 1 << 4 << true;
        QTest::newRow("accent, majuscules") << "cœur" << int(Tiers) << 1 << 2 << false;
        QTest::newRow("accent, distinction") << "cœur" << Tiers + MinMaj << 1 << 4 << false;
        // Row 4 matches as well, but the search starts beyond the current row and so reaches 2.
        QTest::newRow("en arrière") << "cœur" << Tiers + Arriere << 4 << 2 << false;
        // The stored 33.33333 is compared as rounded to cents, hence equal to 33,33.
        QTest::newRow("débit arrondi") << "33,33" << int(Debit) << 1 << 2 << false;
        QTest::newRow("débit saute le crédit") << "33.33" << int(Debit) << 2 << 4 << true;
        QTest::newRow("crédit") << "33,33" << int(Credit) << 1 << 3 << false;
        // Spaces, leading zeros and a trailing zero do not count: this reads as 33.33.
        QTest::newRow("milliers") << "0 033,330" << int(Credit) << 1 << 3 << false;
        QTest::newRow("date exacte") << "10/01/2024" << int(Date) << 1 << 3 << false;
        // A day and month alone match nothing, although row 3 is of 10 January.
        QTest::newRow("date partielle") << "10/01" << int(Date) << 1 << 4 << true;
        QTest::newRow("paiement") << "vir" << int(Paiement) << 1 << 3 << false;
        QTest::newRow("commentaire") << "janv" << int(Nature) << 1 << 4 << false;
        QTest::newRow("rien de coché") << "cb" << 0 << 1 << 4 << true;
        QTest::newRow("arrière du premier") << "cb" << Paiement + Arriere << 1 << 1 << true;
    }
    void etape() {
        QFETCH(QString, texte);
        QFETCH(int, boites);
        QFETCH(int, depart);
        QFETCH(int, attendu);
        QFETCH(bool, terminee);
        QVERIFY(ecri_->Locate(QStringLiteral("Nr"), {depart}));
        TfRechEcri d;
        d.DataSet = ecri_.get();
        d.show();
        Coche(d, boites);
        d.cbRech->setCurrentText(texte);
        d.bSuivant->click();
        QCOMPARE(ecri_->Nr->AsInteger(), attendu);
        QCOMPARE(cadre_->env.Textes(), terminee ? QStringList{kTerminee} : QStringList{});
    }

    // The two input errors leave the row where it was.
    void erreurs_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("boites");
        QTest::addColumn<QString>("message");
        QTest::newRow("vide") << "" << int(Nature)
                              << "Vous devez préciser le texte ou le montant à rechercher";
        // The text is read as an amount because an amount box is ticked; for a payee, "abc" would
        // be a plain text.
        QTest::newRow("montant") << "abc" << int(Credit) << "Le montant saisi abc est incorrect";
    }
    void erreurs() {
        QFETCH(QString, texte);
        QFETCH(int, boites);
        QFETCH(QString, message);
        ecri_->First();
        TfRechEcri d;
        d.DataSet = ecri_.get();
        d.show();
        Coche(d, boites);
        d.cbRech->setCurrentText(texte);
        d.bSuivant->click();
        QCOMPARE(cadre_->env.Textes(), QStringList{message});
        QCOMPARE(ecri_->Nr->AsInteger(), 1);
    }

    // Each "Suivant" goes on from the row found.
    void etapesSuccessives() {
        ecri_->First();
        TfRechEcri d;
        d.DataSet = ecri_.get();
        d.show();
        Coche(d, Paiement);
        d.cbRech->setCurrentText(QStringLiteral("c"));
        QList<int> nrs;
        for (int i = 0; i < 3; ++i) {
            d.bSuivant->click();
            nrs << ecri_->Nr->AsInteger();
        }
        // "c" is found in "CB" of row 2, skips "Virement" and is found in "Chèque" of row 4; the
        // third click finds nothing more, so the cursor stays on 4 with the one message.
        QCOMPARE(nrs, (QList<int>{2, 4, 4}));
        QCOMPARE(cadre_->env.Textes(), QStringList{kTerminee});
    }

    // Texts and options stay with the dossier: the latest first, none in another dossier.
    void textesRecents() {
        ecri_->First();
        {
            TfRechEcri d;
            d.DataSet = ecri_.get();
            d.show();
            Coche(d, Tiers + Arriere);
            // Going backwards from the first row, none of these searches finds anything, yet each
            // text is remembered. The repeated "martin" moves to the top instead of being listed
            // twice, which leaves two entries.
            for (const char* texte : {"martin", "cœur", "martin"}) {
                d.cbRech->setCurrentText(QString::fromUtf8(texte));
                d.bSuivant->click();
            }
        }
        const ini::IniFile bureau(TfAncMDI::FichierBureau());
        QCOMPARE(bureau.ReadString(QStringLiteral("Search"), QStringLiteral("MRU1"), {}),
                 QStringLiteral("martin"));
        QCOMPARE(bureau.ReadString(QStringLiteral("Search"), QStringLiteral("MRU2"), {}),
                 QStringLiteral("cœur"));
        QVERIFY(dmDossier->Prefs->RechTiers && !dmDossier->Prefs->RechNature);
        QCOMPARE(dmDossier->Prefs->RechDirection, quint8(1));
        {
            TfRechEcri d;
            d.show();
            QCOMPARE(d.cbRech->currentText(), QStringLiteral("martin"));
            QCOMPARE(d.cbRech->count(), 2);
            QVERIFY(d.cbRechTiers->isChecked() && d.rbArriere->isChecked() && !d.cbRechNature->isChecked());
        }
        // The table must be released before its dossier is closed.
        ecri_.reset();
        w_FermeDossier();
        QVERIFY(cadre_->OuvreDossierEssai());
        TfRechEcri autre;
        autre.show();
        QCOMPARE(autre.cbRech->count(), 0);
    }

    // The schedule's dialog also looks in the labels, by its own date field.
    void echeancier() {
        Sql(QStringLiteral(
            "insert into Echeanc (Code, Lib, Abrev, Ecri, Etat, Period, Dtech) values"
            " (1, 'Loyer', 'LOY', 1, 'E', 1, '2024-02-01'), (2, 'Assurance auto', 'ASS', 2, 'E', 1,"
            " '2024-03-01'), (3, 'Impôts', 'IMP', 3, 'E', 1, '2024-04-01')"));
        TableEcheanc ech;
        ech.SetIndexName({});
        ech.Open();
        ech.First();
        TfRechEch d;
        d.DataSet = &ech;
        d.show();
        Coche(d, 0);
        d.cbRechLib->setChecked(true);
        d.cbRech->setCurrentText(QStringLiteral("impôts"));
        d.bSuivant->click();
        QCOMPARE(ech.Code->AsInteger(), 3);
        // Backwards from 3, the date leads to 2 by its own Dtech of 1 March; the operation it
        // refers to is of 8 January.
        d.cbRechLib->setChecked(false);
        d.cbRechDate->setChecked(true);
        d.rbArriere->setChecked(true);
        d.cbRech->setCurrentText(QStringLiteral("01/03/2024"));
        d.bSuivant->click();
        QCOMPARE(ech.Code->AsInteger(), 2);
        QVERIFY(!dmDossier->Prefs->RechEchLib);
        QCOMPARE(cadre_->env.Textes(), QStringList{});
    }

private:
    std::unique_ptr<CadreMdi> cadre_;
    // Declared after the frame, so it is also destroyed before it if cleanup has not run.
    std::unique_ptr<TableEcri> ecri_;
};

QTEST_MAIN(TestRech)
#include "TestRech.moc"
