/*
 * Tests the common behaviour of windows and dialogs: jumps between placeholders, help, checks on
 * leaving a field, the wait window, message boxes and the internal error report. Message boxes are
 * really shown, so a test first arms surProchaineModale, which acts on the box from a timer while
 * the call that opened it is blocked. A recorder set in initTestCase keeps the request for each
 * box in boites_, where the tests read its kind and text. That list is emptied before each test,
 * and help windows are closed after it.
 */
#include "Aide.h"
#include "Anc.h"
#include "ErrAppli.h"
#include "FenetreAttente.h"
#include "Globals.h"
#include "LdgrRes.h"
#include "MsgDlg.h"
#include "Outils.h"
#include "UtilisateurFenetres.h"
#include "base/Errors.h"
#include "ui/ExitCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Runs the action on the next modal window, once it is up.
void surProchaineModale(std::function<void(QWidget*)> action) {
    // Must be armed before the call that opens the window, because that call doesn't return until
    // the window closes. Polling goes on until a modal window is seen.
    auto* minuterie = new QTimer;
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action] {
        if (QWidget* modale = QApplication::activeModalWidget()) {
            // Stopped before the action, which may itself run events and would otherwise be
            // started again. The timer is deleted later because its own signal is still being
            // handled.
            minuterie->stop();
            minuterie->deleteLater();
            action(modale);
        }
    });
    minuterie->start();
}

// An input widget with its own exit check: it refuses to be left empty.
class ChampObligatoire : public QLineEdit, public ui::ExitCheck {
public:
    using QLineEdit::QLineEdit;
    // A refusal is an exception, and its text is what the message box shows.
    void checkOnExit() override {
        if (text().isEmpty())
            throw base::Exception(QStringLiteral("Saisie obligatoire"));
    }
};

// A dialog with two checked fields, a plain one, OK and Annuler.
struct Dialogue : TfAncModale {
    Dialogue() {
        champ = new QLineEdit(this);
        obligatoire = new ChampObligatoire(this);
        libre = new QLineEdit(this);
        bOK = new QPushButton(QStringLiteral("OK"), this);
        bAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
        bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
        auto* disposition = new QVBoxLayout(this);
        for (QWidget* w :
             {static_cast<QWidget*>(champ), static_cast<QWidget*>(obligatoire), static_cast<QWidget*>(libre),
              static_cast<QWidget*>(bOK), static_cast<QWidget*>(bAnnuler)})
            disposition->addWidget(w);
        connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
        connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
        // This check is attached to an ordinary line edit, while obligatoire carries its own
        // through ExitCheck, so the dialog shows both ways. The call is counted before the value
        // is looked at, so refusals count too.
        addExitCheck(champ, [this] {
            ++verifications;
            if (champ->text() != QStringLiteral("ok"))
                throw base::Exception(QStringLiteral("Valeur refusée"));
        });
        // Both checked fields start out valid, so a test spoils just the one it is about.
        champ->setText(QStringLiteral("ok"));
        obligatoire->setText(QStringLiteral("x"));
    }
    QLineEdit* champ;
    ChampObligatoire* obligatoire;
    QLineEdit* libre;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    int verifications = 0;
};

// Makes setHelpPage public so that a test can call it from outside.
struct FenetreAideTest : TfAnc {
    using TfAnc::setHelpPage;
};

// The help window is found by its object name among the top-level windows. The result is the bare
// file name of its page, or an empty string when no help is visible.
QString pageAffichee() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("fAide") && w->isVisible())
            return w->findChild<QTextBrowser*>()->source().fileName();
    }
    return QString();
}

void fermeAide() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("fAide"))
            w->close();
    }
    // Sent after the loop so that no window in the list is destroyed while it is being walked.
    // Pending deletions are done here, and the next test doesn't find an old help window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The slots share the application and the recorder, so a test that installs a sound player or a
// main window removes it before it ends.
class FenetresTest : public QObject {
    Q_OBJECT

private:
    // The boxes asked for since the test began, in order.
    std::vector<DemandeBoite> boites_;
    // The display that was in place before the recorder, which calls it to show the box.
    AfficheurBoite standard_;

    void montreEtActive(QWidget* fenetre, QWidget* focus) {
        fenetre->show();
        // Keys and focus work as for a user only in an active window, and activation comes from
        // the window system after some delay.
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
    }

private slots:
    void initTestCase() {
        qputenv("LEDGORA_DATA", LEDGORA_TEST_DIR "/aide");
        InstalleUtilisateurFenetres();
        // Every box is counted, then shown for real.
        standard_ = DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            // Recorded before it is shown, so the request is already in the list while the box is
            // still open.
            boites_.push_back(demande);
            return standard_(demande);
        });
    }
    void init() { boites_.clear(); }
    void cleanup() { fermeAide(); }

    void placeholders_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("toutSelectionne");
        QTest::addColumn<QString>("touches");    // R and L for Ctrl+Right and Ctrl+Left
        QTest::addColumn<QList<int>>("attendu"); // selection start and length after each key
        // In "abc__efg____" the first Ctrl+Right selects 2 characters at 3, the second 4
        // characters at 8, and Ctrl+Left goes back to the 2 at 3.
        QTest::newRow("runs forth and back")
            << "abc__efg____" << false << "RRL" << QList<int>{3, 2, 8, 4, 3, 2};
        QTest::newRow("run before a letter") << "__a" << false << "R" << QList<int>{0, 2};
        // After the runs at 1 and 3 none is left to the right, so the third key moves as usual and
        // leaves no selection, which Qt reports as start -1.
        QTest::newRow("last run, then a word jump")
            << "a_b_" << false << "RRR" << QList<int>{1, 1, 3, 1, -1, 0};
        QTest::newRow("all selected, right") << "x_y" << true << "R" << QList<int>{1, 1};
        QTest::newRow("all selected, left") << "x_y__" << true << "L" << QList<int>{3, 2};
        QTest::newRow("left at the start") << "_ab" << false << "L" << QList<int>{-1, 0};
    }
    void placeholders() {
        QFETCH(QString, texte);
        QFETCH(bool, toutSelectionne);
        QFETCH(QString, touches);
        QFETCH(QList<int>, attendu);
        TfAnc fenetre;
        auto* zone = new QLineEdit(texte, &fenetre);
        auto* combo = new QComboBox(&fenetre);
        combo->setEditable(true);
        combo->setEditText(texte);
        combo->move(0, 40);
        // The same keys must work in a line edit and in an editable combo box, whose text sits in
        // an inner line edit.
        for (QWidget* controle : {static_cast<QWidget*>(zone), static_cast<QWidget*>(combo)}) {
            QLineEdit* edition = zone == controle ? zone : combo->lineEdit();
            montreEtActive(&fenetre, controle);
            if (toutSelectionne)
                edition->selectAll();
            else
                edition->setCursorPosition(0);
            for (int i = 0; i < touches.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), touches[i] == 'R' ? Qt::Key_Right : Qt::Key_Left,
                                Qt::ControlModifier);
                // Each key has two numbers in the list: key 0 uses places 0 and 1, key 1 places 2
                // and 3.
                QCOMPARE(edition->selectionStart(), attendu[2 * i]);
                QCOMPARE(edition->selectionLength(), attendu[2 * i + 1]);
            }
        }
    }

    // Without underscores the keys keep Qt's own word jumps: from 0 to 4, where "def" starts, and
    // back. An empty field has nowhere to go.
    void wordJumpsWithoutPlaceholders() {
        TfAnc fenetre;
        auto* zone = new QLineEdit(QStringLiteral("abc def"), &fenetre);
        auto* vide = new QLineEdit(&fenetre);
        vide->move(0, 40);
        montreEtActive(&fenetre, zone);
        zone->setCursorPosition(0);
        QTest::keyClick(zone, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(!zone->hasSelectedText());
        QCOMPARE(zone->cursorPosition(), 4);
        QTest::keyClick(zone, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(zone->cursorPosition(), 0);
        vide->setFocus();
        QTest::keyClick(vide, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(vide->cursorPosition(), 0);
    }

    void f1OpensTheButtonsPageOrTheContents_data() {
        QTest::addColumn<QString>("bouton"); // the kind of "bAide"
        QTest::addColumn<QString>("page");
        QTest::newRow("connected push button") << "page"
                                               << "Rub_liste.htm";
        QTest::newRow("no button") << ""
                                   << "index.htm";
        QTest::newRow("tool button") << "outil"
                                     << "index.htm";
        // A push button with the right name but no page set is passed over, and the contents open
        // instead.
        QTest::newRow("push button without a page") << "nu"
                                                    << "index.htm";
    }
    void f1OpensTheButtonsPageOrTheContents() {
        QFETCH(QString, bouton);
        QFETCH(QString, page);
        FenetreAideTest fenetre;
        auto* zone = new QLineEdit(&fenetre);
        int clics = 0;
        QAbstractButton* bAide = nullptr;
        if (bouton == QStringLiteral("outil"))
            bAide = new QToolButton(&fenetre);
        else if (!bouton.isEmpty())
            bAide = new QPushButton(QStringLiteral("Aide"), &fenetre);
        if (bAide) {
            bAide->setObjectName(QStringLiteral("bAide"));
            bAide->move(0, 40);
            // Tells whether F1 went through the button: one click when it has a page, none when
            // the contents are opened directly.
            connect(bAide, &QAbstractButton::clicked, [&clics] { ++clics; });
        }
        // The page is given without its extension, yet the one shown is Rub_liste.htm.
        if (bouton == QStringLiteral("page"))
            fenetre.setHelpPage(static_cast<QPushButton*>(bAide), QStringLiteral("Rub_liste"));
        montreEtActive(&fenetre, zone);
        QTest::keyClick(zone, Qt::Key_F1);
        QCOMPARE(pageAffichee(), page);
        QCOMPARE(clics, bouton == QStringLiteral("page") ? 1 : 0);
        QVERIFY(boites_.empty());
    }

    void helpTopics() {
        // The topic is found despite the backslash, the capitals and the anchor, and the page name
        // is given as the file spells it.
        QWidget* aide = AfficheAideSujet(QStringLiteral("html\\RUB_LISTE.htm#fin"));
        QVERIFY(aide);
        QCOMPARE(pageAffichee(), QStringLiteral("Rub_liste.htm"));
        // A second topic is shown in the window already open.
        QCOMPARE(AfficheAideSujet(QStringLiteral("Html/index.htm")), aide);
        QVERIFY(FichierAide().endsWith(QStringLiteral("/aide/Html/index.htm")));
        for (const QString& absent :
             {QStringLiteral("Html/Absente.htm"), QStringLiteral("Html/../../FenetresTest.cpp"),
              QStringLiteral("Html/../FenetresTest.cpp")}) {
            // Emptied at each turn so that the count of 1 holds for this path alone. Paths that
            // climb out with ".." are answered like a missing page: a null result and one box
            // quoting the path as asked.
            boites_.clear();
            surProchaineModale([](QWidget* m) { m->close(); });
            QCOMPARE(AfficheAideSujet(absent), nullptr);
            QCOMPARE(boites_.size(), size_t(1));
            QCOMPARE(boites_[0].texte, QStringLiteral("La page d'aide « %1 » est introuvable.").arg(absent));
        }
    }

    void refusedFieldKeepsTheFocus() {
        Dialogue d;
        montreEtActive(&d, d.champ);
        d.champ->setText(QStringLiteral("mauvais"));
        // Return closes the error box; without it the test would stay blocked there.
        surProchaineModale([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
        QTest::keyClick(d.champ, Qt::Key_Tab);
        // The box may come up after keyClick has returned, so the test waits for it.
        QTRY_COMPARE(boites_.size(), size_t(1));
        QCOMPARE(boites_[0].genre, GenreBoite::Erreur);
        QCOMPARE(boites_[0].texte, QStringLiteral("Valeur refusée"));
        QTRY_COMPARE(QApplication::focusWidget(), d.champ);
        // Giving the focus back is itself a change of focus. The wait leaves time for a second
        // check or box to appear, and none must.
        QTest::qWait(50);
        QCOMPARE(boites_.size(), size_t(1));
        QCOMPARE(d.verifications, 1);

        d.champ->setText(QStringLiteral("ok"));
        QTest::keyClick(d.champ, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), d.obligatoire);
        QCOMPARE(boites_.size(), size_t(1));
    }

    void exitCheckWidgetRefusesToBeLeftEmpty() {
        Dialogue d;
        montreEtActive(&d, d.obligatoire);
        d.obligatoire->clear();
        surProchaineModale([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
        // Moving the focus from code runs the check just as the Tab key does.
        d.libre->setFocus();
        QTRY_COMPARE(boites_.size(), size_t(1));
        QCOMPARE(boites_[0].texte, QStringLiteral("Saisie obligatoire"));
        QTRY_COMPARE(QApplication::focusWidget(), d.obligatoire);
    }

    void okChecksTheFocusedField() {
        Dialogue d;
        montreEtActive(&d, d.champ);
        d.champ->setText(QStringLiteral("mauvais"));
        surProchaineModale([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
        // The field still has the focus, so leaving it hasn't checked it yet and accept has to do
        // so. The box opens and closes inside this call, and the dialog then stays open.
        d.accept();
        QCOMPARE(boites_.size(), size_t(1));
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QTRY_COMPARE(QApplication::focusWidget(), d.champ);

        d.champ->setText(QStringLiteral("ok"));
        d.accept();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void cancelEscapeAndCloseRunNoCheck() {
        Dialogue d;
        montreEtActive(&d, d.champ);
        d.champ->setText(QStringLiteral("mauvais"));
        // Going to the Annuler button must not check the field being left, or a wrong value would
        // keep the user from giving up.
        d.bAnnuler->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d.bAnnuler);
        // Leaves time for a check that might have been put off to run, so that its absence means
        // something.
        QTest::qWait(20);
        d.champ->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d.champ);
        QTest::keyClick(d.champ, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        // The dialog is shown again with the wrong value still in place, this time to be closed by
        // its window.
        montreEtActive(&d, d.champ);
        d.close();
        QVERIFY(!d.isVisible());
        QTest::qWait(20);
        QVERIFY(boites_.empty());
        QCOMPARE(d.verifications, 0);
    }

    void modalDialogPlaysTheDialogSound() {
        QList<int> sons;
        DefinitJoueurSon([&sons](int son) { sons << son; });
        Dialogue d;
        d.show();
        // The player writes to a local list, so it is removed before that list goes away.
        DefinitJoueurSon({});
        QCOMPARE(sons, QList<int>{2});
    }

    void waitWindowIsSharedByNestedCallers() {
        QCOMPARE(fWaitDlg(), nullptr);
        // With no wait window open these three calls do nothing, and the hourglass counter stays
        // at 0.
        PositionWaitDlg(3);
        MessageWaitDlg(QStringLiteral("rien"));
        FermeWaitDlg();
        QCOMPARE(CompteurSablier(), 0);

        OuvreWaitDlg(QStringLiteral("Ouverture"), QStringLiteral("Etape 1"), 16);
        TfWaitDlg* fenetre = fWaitDlg();
        QVERIFY(fenetre && fenetre->isVisible());
        QCOMPARE(CompteurSablier(), 1);
        // The window is already open, so this call changes nothing: the title, message, maximum of
        // 16 and counter of 1 come from the first one.
        OuvreWaitDlg(QStringLiteral("Autre"), QStringLiteral("Autre message"), 3);
        QCOMPARE(fWaitDlg(), fenetre);
        QCOMPARE(fenetre->windowTitle(), QStringLiteral("Ouverture"));
        QCOMPARE(fenetre->lMessage->text(), QStringLiteral("Etape 1"));
        QCOMPARE(fenetre->pbProgress->maximum(), 16);
        QCOMPARE(CompteurSablier(), 1);
        PositionWaitDlg(5);
        QCOMPARE(fenetre->pbProgress->value(), 5);
        // A position past the end is held at the maximum, so 40 shows as 16.
        PositionWaitDlg(40);
        QCOMPARE(fenetre->pbProgress->value(), 16);
        MessageWaitDlg(QStringLiteral("Etape 2"));
        QCOMPARE(fenetre->lMessage->text(), QStringLiteral("Etape 2"));
        // The user can't dismiss the window; neither Escape nor close hides it.
        QTest::keyClick(fenetre, Qt::Key_Escape);
        fenetre->close();
        QVERIFY(fenetre->isVisible());
        PremierPlanWaitDlg();

        // One call closes the window although it was opened twice, as openings aren't counted.
        FermeWaitDlg();
        QCOMPARE(fWaitDlg(), nullptr);
        QCOMPARE(CompteurSablier(), 0);
        // Closing once more must not bring the hourglass counter below 0.
        FermeWaitDlg();
        QCOMPARE(CompteurSablier(), 0);
    }

    void boxesSpeakFrench_data() {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QStringList>("boutons");
        // What Escape returns: Annuler where there is one, else Non, and OK when it is the sole
        // button.
        QTest::addColumn<int>("resultatEchap");
        QTest::newRow("confirmation")
            << int(GenreBoite::Confirmation) << QStringList{"Oui", "Non", "Annuler"} << IDCANCEL;
        QTest::newRow("question") << int(GenreBoite::Question) << QStringList{"Oui", "Non"} << IDNO;
        QTest::newRow("ok annuler") << int(GenreBoite::OkAnnuler) << QStringList{"OK", "Annuler"} << IDCANCEL;
        QTest::newRow("erreur") << int(GenreBoite::Erreur) << QStringList{"OK"} << IDOK;
    }
    void boxesSpeakFrench() {
        QFETCH(int, genre);
        QFETCH(QStringList, boutons);
        QFETCH(int, resultatEchap);
        QStringList vus;
        QString titre;
        surProchaineModale([&](QWidget* m) {
            titre = m->windowTitle();
            for (QAbstractButton* b : static_cast<QMessageBox*>(m)->buttons())
                vus << b->text();
            QTest::keyClick(m, Qt::Key_Escape);
        });
        // The routines are picked by the numeric value of the kind, so this list has to follow the
        // order of GenreBoite.
        const auto routine = std::array{MsgAvertissement, MsgErreur,   MsgInformation,
                                        MsgConfirmation,  MsgQuestion, MsgOkAnnuler}[genre];
        QCOMPARE(routine(nullptr, QStringLiteral("Ligne 1\r\nLigne 2")), resultatEchap);
        // The order of buttons in a message box depends on the platform, so both lists are sorted
        // before comparing.
        vus.sort();
        boutons.sort();
        QCOMPARE(vus, boutons);
        QCOMPARE(titre, boites_[0].titre);
    }

    void internalErrorReportThenQueuedClose() {
        QWidget principale;
        principale.show();
        // Names the window that the error report closes once the user has dismissed it.
        DefinitFenetrePrincipale(&principale);
        QString titre, rapport;
        surProchaineModale([&](QWidget* m) {
            titre = m->windowTitle();
            // The report is copied while its window is open, to be compared later with the
            // clipboard.
            rapport = static_cast<TfErrExec*>(m)->mMsg->toPlainText();
            QTest::keyClick(m, Qt::Key_Escape);
        });
        ErreurInterne(QStringLiteral("DmCpte"), QStringLiteral("w_MajSoldeCpte"), 30,
                      QStringLiteral("Sans argument"));
        QCOMPARE(titre, QStringLiteral("Erreur de l'application"));
        const QString pressePapier = QGuiApplication::clipboard()->text();
        QCOMPARE(pressePapier, rapport);
        const QStringList lignes = pressePapier.split('\n');
        QCOMPARE(lignes.size(), 10);
        QCOMPARE(lignes[0], QString());
        QCOMPARE(lignes[2], QStringLiteral("DmCpte/w_MajSoldeCpte/30"));
        QCOMPARE(lignes[5], QStringLiteral("Sans argument"));
        // The caller's abort unwinds before the main window closes.
        QVERIFY(principale.isVisible());
        // The close is queued, so it takes the event loop to carry it out.
        QTRY_VERIFY(!principale.isVisible());
        // The window is local to this test, so the pointer to it must not outlive it.
        DefinitFenetrePrincipale(nullptr);
    }

    void errorWindowLayout() {
        TfErrAppli fenetre;
        QCOMPARE(fenetre.size(), QSize(478, 304));
        QCOMPARE(fenetre.bQuitter->text(), QStringLiteral("Fermer l'application"));
        QVERIFY(fenetre.bQuitter->isDefault());
        QCOMPARE(fenetre.Timer1->interval(), 500);
        // The timer is already running when the constructor returns, before the window is shown.
        QVERIFY(fenetre.Timer1->isActive());
        QCOMPARE(fenetre.Memo1->toPlainText().split('\n').size(), 4);
    }

    void sharedPictures() {
        TdmLdgrRes ressources;
        // Building the object is enough to make it the one that dmLdgrRes returns.
        QCOMPARE(dmLdgrRes(), &ressources);
        // Pictures are fetched by position, so a missing one would shift those after it; the
        // counts catch that.
        QCOMPARE(ressources.ilBoutons.size(), 98);
        QCOMPARE(ressources.ilEtatsCategories.size(), 14);
        for (const QIcon& icone : ressources.ilBoutons)
            QVERIFY(icone.availableSizes().contains(QSize(16, 16)));
        for (const QIcon& icone : ressources.ilEtatsCategories)
            QVERIFY(icone.availableSizes().contains(QSize(32, 32)));
        // Two neighbours must differ, which fails if the same picture was loaded at both
        // positions.
        QVERIFY(ressources.ilBoutons[26].pixmap(16).toImage() !=
                ressources.ilBoutons[27].pixmap(16).toImage());
    }
};

QTEST_MAIN(FenetresTest)
#include "FenetresTest.moc"
