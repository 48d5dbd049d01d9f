/*
 * Checks the two password windows. TfMotPasse compares what is typed with a stored form handed to
 * its constructor and needs no open dossier, while TfChgPasse reads and rewrites the password of
 * the open one. A single dossier is created at the start and shared, and its password stays on
 * disk from one test to the next, so a test that uses it opens it and first writes the stored form
 * it wants to start from. cleanup() closes it again, and messages are read from a new
 * Environnement for each test.
 */
#include "FenetresMotPasse.h"
#include "Environnement.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/MotPasse.h"
#include "dossier/OuvreDossier.h"
#include "services/Outils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The stored forms a test starts from: none, a hash, or the scrambled form of older versions.
QString FormeStockee(const QString& genre, const QString& motPasse) {
    // Any other value of genre gives the hashed form. The scrambled form is built with the dossier
    // key, as the windows must still be able to read it.
    if (genre == "ancienne")
        return CodeTexte(CleMotPasseDossier(), motPasse);
    return w_CodeMotPasseDossier(motPasse);
}

// Needs an open dossier, since dmDossier is used without a test. The password is in the first
// record of the table.
QString MotPasseStocke() {
    dmDossier->tDossier.First();
    return dmDossier->tDossier.Motpasse->AsString();
}

// Writes the stored form directly, bypassing the window, so that a test can start from a form the
// window itself would no longer write. The field is set between Edit and Post, on the same first
// record that MotPasseStocke reads.
void EcritMotPasseStocke(const QString& stocke) {
    TableDossier& fiche = dmDossier->tDossier;
    fiche.First();
    fiche.Edit();
    fiche.Motpasse->SetAsString(stocke);
    fiche.Post();
}

} // namespace

class TestMotPasse : public QObject {
    Q_OBJECT

    QTemporaryDir racine_;
    // Full path of the shared dossier, set once by initTestCase.
    QString dossier_;
    std::unique_ptr<Environnement> env_;

private slots:
    void initTestCase() {
        PrepareApplication();
        // Environnement brings its own dossiers root, so the root is changed after it is built.
        // The dossier then lies in racine_, which lives as long as the test object, and not in a
        // folder tied to this local.
        Environnement env;
        DefinitRepDossiers(racine_.path());
        dossier_ = w_CreeDossier("Martin", "Jeanne", {}, {}, {}, {}, {}, {}, {}, "EUR", {}, {});
        // A failure here makes Qt Test skip the test functions, none of which could open the
        // dossier.
        QVERIFY(!dossier_.isEmpty());
    }
    void init() { env_ = std::make_unique<Environnement>(); }
    // Runs after a failed check too, so tests may return early with the dossier open. It is closed
    // before the environment goes, and dmDossier is tested because some tests never open one.
    void cleanup() {
        if (dmDossier)
            w_FermeDossier();
        env_.reset();
    }

    // The prompt accepts the password typed with or without blanks around it, in either stored form;
    // anything else is refused, the field emptied, and the window stays for another try.
    void saisie_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("exact") << "hachée"
                               << "Secret1" << true;
        // Two blanks, seven letters and one blank make 10 characters, exactly the field's limit.
        // One more would be cut by setText and the row would no longer test what it says.
        QTest::newRow("blancs autour") << "hachée"
                                       << "  Secret1 " << true;
        // Upper and lower case are told apart.
        QTest::newRow("casse") << "hachée"
                               << "secret1" << false;
        QTest::newRow("vide") << "hachée"
                              << "" << false;
        QTest::newRow("ancienne forme") << "ancienne"
                                        << "Secret1" << true;
        QTest::newRow("ancienne forme, faux") << "ancienne"
                                              << "Secret2" << false;
    }
    void saisie() {
        QFETCH(QString, genre);
        QFETCH(QString, saisi);
        QFETCH(bool, accepte);
        TfMotPasse fenetre(FormeStockee(genre, "Secret1"));
        fenetre.show();
        QCOMPARE(fenetre.eMotPasse->maxLength(), 10);
        QCOMPARE(fenetre.eMotPasse->echoMode(), QLineEdit::Password);
        fenetre.eMotPasse->setText(saisi);
        fenetre.bOK->click();
        // A refusal leaves the result at Rejected without closing the window, which is why
        // visibility is checked separately below.
        QCOMPARE(fenetre.result(), int(accepte ? QDialog::Accepted : QDialog::Rejected));
        if (accepte) {
            QVERIFY(env_->boites.isEmpty());
            return;
        }
        QCOMPARE(env_->Textes(), QStringList{"Mot de passe incorrect pour ce dossier"});
        QCOMPARE(env_->boites.first().genre, GenreBoite::Avertissement);
        QVERIFY(fenetre.isVisible());
        QVERIFY(fenetre.eMotPasse->text().isEmpty());
        // After a refusal the user can still give up.
        fenetre.bAnnuler->click();
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
    }

    // Setting, changing and removing the open dossier's password.
    void changement_data() {
        QTest::addColumn<QString>("avant");  // the password stored first ("" for none)
        QTest::addColumn<QString>("genre");  // its stored form
        QTest::addColumn<QString>("ancien"); // what is typed in the three fields
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("verif");
        QTest::addColumn<QString>("message"); // the box shown, empty for none
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("apres");     // the password stored at the end
        QTest::addColumn<QStringList>("vides"); // the fields emptied
        QTest::newRow("premier") << ""
                                 << "hachée"
                                 << ""
                                 << "Neuf"
                                 << "Neuf"
                                 << "" << true << "Neuf" << QStringList{};
        // Leaving both new fields empty removes the password. This is an accepted change that also
        // shows a box, so a message does not always mean a refusal.
        QTest::newRow("suppression") << "Vieux"
                                     << "hachée"
                                     << "Vieux"
                                     << ""
                                     << ""
                                     << "Le mot de passe du dossier a été supprimé." << true << ""
                                     << QStringList{};
        // Blanks are dropped in the three fields before comparing: " Neuf  " and "Neuf" agree, and
        // "Neuf" is what ends up stored.
        QTest::newRow("changement avec blancs") << "Vieux"
                                                << "hachée"
                                                << " Vieux "
                                                << " Neuf  "
                                                << "Neuf"
                                                << "" << true << "Neuf" << QStringList{};
        // Only the case of the old password is wrong. The old field is emptied and the stored
        // password stays.
        QTest::newRow("ancien faux") << "Vieux"
                                     << "hachée"
                                     << "vieux"
                                     << "Neuf"
                                     << "Neuf"
                                     << "Ancien mot de passe incorrect" << false << "Vieux"
                                     << QStringList{"eAncienMotPasse"};
        // The old password was right, so only the two new fields are to be typed again.
        QTest::newRow("vérification différente")
            << "Vieux"
            << "hachée"
            << "Vieux"
            << "Neuf"
            << "Nouf"
            << "Le nouveau mot de passe et sa vérification ne correspondent pas. Veuillez les ressaisir."
            << false << "Vieux" << QStringList{"eNouvMotPasse", "eVerifMotPasse"};
        // The password does not change, but its stored form does: the scrambled one must be
        // replaced by a hash. Compare memeMotPasse, where the form is already hashed and nothing
        // is written.
        QTest::newRow("ancienne forme réécrite") << "Vieux"
                                                 << "ancienne"
                                                 << "Vieux"
                                                 << "Vieux"
                                                 << "Vieux"
                                                 << "" << true << "Vieux" << QStringList{};
    }
    void changement() {
        QFETCH(QString, avant);
        QFETCH(QString, genre);
        QFETCH(QString, ancien);
        QFETCH(QString, nouveau);
        QFETCH(QString, verif);
        QFETCH(QString, message);
        QFETCH(bool, accepte);
        QFETCH(QString, apres);
        QFETCH(QStringList, vides);
        w_OuvreDossier(dossier_, true);
        // Written before the window is shown, because the window enables the old password field
        // according to what is stored.
        EcritMotPasseStocke(FormeStockee(genre, avant));
        // Kept as stored, so that a refused change can be shown to leave exactly the same text.
        const QString stockeAvant = MotPasseStocke();

        TfChgPasse fenetre;
        fenetre.show();
        QCOMPARE(fenetre.eAncienMotPasse->isEnabled(), !avant.isEmpty());
        QCOMPARE(fenetre.lAncienMotPasse->isEnabled(), !avant.isEmpty());
        fenetre.eAncienMotPasse->setText(ancien);
        fenetre.eNouvMotPasse->setText(nouveau);
        fenetre.eVerifMotPasse->setText(verif);
        fenetre.bOK->click();

        QCOMPARE(env_->Textes(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(fenetre.result(), int(accepte ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(fenetre.isVisible(), !accepte);
        // The names in the row are the object names of the fields.
        for (const QString& vide : vides)
            QVERIFY(fenetre.findChild<QLineEdit*>(vide)->text().isEmpty());

        const QString stocke = MotPasseStocke();
        // The stored text is not the password itself, so it is checked through the verifying
        // function.
        QVERIFY(w_VerifieMotPasseDossier(stocke, apres));
        QCOMPARE(stocke.isEmpty(), apres.isEmpty());
        // Once a change is accepted, the older form may not remain; after a refusal it may.
        QVERIFY(!w_MotPasseAncienneForme(stocke) || !accepte);
        if (!accepte)
            QCOMPARE(stocke, stockeAvant);
    }

    // Typing the stored password as the new one writes nothing.
    void memeMotPasse() {
        w_OuvreDossier(dossier_, true);
        EcritMotPasseStocke(w_CodeMotPasseDossier("Vieux"));
        const QString stocke = MotPasseStocke();
        TfChgPasse fenetre;
        fenetre.show();
        for (QLineEdit* champ : {fenetre.eAncienMotPasse, fenetre.eNouvMotPasse, fenetre.eVerifMotPasse})
            champ->setText("Vieux");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QVERIFY(env_->boites.isEmpty());
        // The stored text itself is compared, not just the password it accepts, so a needless
        // rewrite giving another text would be noticed.
        QCOMPARE(MotPasseStocke(), stocke);
    }

    // No dossier is open here, as cleanup() closed any earlier one. Showing the window records an
    // internal error and then closes it; QTRY_VERIFY keeps the event loop running while it waits,
    // in case the closing is deferred.
    void sansDossier() {
        TfChgPasse fenetre;
        fenetre.show();
        QCOMPARE(env_->erreursInternes.size(), 1);
        QVERIFY(env_->erreursInternes.first().contains("Dossier non ouvert"));
        QTRY_VERIFY(!fenetre.isVisible());
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
    }

    // The new password is on disk once the window closes: another opening asks for it.
    void ecritSurLeDisque() {
        w_OuvreDossier(dossier_, true);
        // Clears what an earlier test left on disk, so that the old password need not be typed.
        EcritMotPasseStocke(QString());
        TfChgPasse fenetre;
        fenetre.show();
        fenetre.eNouvMotPasse->setText("Disque");
        fenetre.eVerifMotPasse->setText("Disque");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        // Closing and opening again makes the check read the password from the files and not from
        // the table already in memory.
        w_FermeDossier();
        w_OuvreDossier(dossier_, true);
        QVERIFY(w_VerifieMotPasseDossier(MotPasseStocke(), "Disque"));
        // Leaves the shared dossier without a password.
        EcritMotPasseStocke(QString());
    }
};

QTEST_MAIN(TestMotPasse)
#include "TestMotPasse.moc"
