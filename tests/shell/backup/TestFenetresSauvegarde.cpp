/*
 * Drives the preference, backup and restore windows as a user would: fields are filled, buttons
 * clicked, then the result is read from the window, the dossier and the stored data. Each test
 * starts in a fresh environment with a new dossier already open, and global pointers such as
 * dmDossier refer to it. Message boxes are recorded by the environment instead of waiting for an
 * answer, which lets a test compare their exact texts. The clock is fixed, so dates in labels are
 * known in advance.
 */
#include "Environnement.h"
#include "NomsAccessibles.h"
#include "OptionsDossier.h"
#include "RestParam.h"
#include "SvgDossier.h"
#include "SvgParam.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "db/Query.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/RecentsDossier.h"
#include "dossier/Sauvegarde.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Appears in the expected texts as 01/03/2024 and 09:30:00; changing it means changing those too.
const QDateTime kMaintenant(QDate(2024, 3, 1), QTime(9, 30, 0));

// Every preference row of the open dossier's parameter store, as text.
QStringList Parametres() {
    // Reads the table itself, not the preferences object, so a comparison shows what was really
    // written. The order by Code makes two readings comparable line by line, each in the form
    // Code=Vn1|Alpha1.
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({QStringLiteral("select Code, Vn1, Alpha1 from Param order by Code")});
    q.Open();
    QStringList lignes;
    for (q.First(); !q.Eof(); q.Next())
        lignes << q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString();
    return lignes;
}

void Montre(QWidget& fenetre) {
    fenetre.show();
    // Waits until the window is on screen, since several windows do their work once shown. On
    // failure QVERIFY returns from this helper, not from the test that called it.
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
}

bool AFocus(const QWidget* w) {
    // The focus may sit on a child, such as the line edit of an editable combo box, so descendants
    // count. It is null while no window of the application is active.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

// Adds an account of that type to the open dossier.
void AjouteCompte(int code, const QString& lib, const QString& abrev, const QString& type) {
    // Must come first: dmCompte is used on the next line.
    CreeDmCompte();
    TableCompte& c = dmCompte->tCpte;
    // The fields are filled between Append and Post, and Post is what records the row.
    c.Append();
    c.Code->SetAsInteger(code);
    c.Lib->SetAsString(lib);
    c.Abrev->SetAsString(abrev);
    c.Type->SetAsString(type);
    c.Devise->SetAsString(QStringLiteral("EUR"));
    c.Post();
}

// Sets the dossier record's backup count.
void NbSvg(int nombre) {
    TableDossier& fiche = dmDossier->tDossier;
    // Places the table on its first record, the one that Edit then opens for change.
    fiche.First();
    fiche.Edit();
    fiche.NbSvg->SetAsInteger(nombre);
    fiche.Post();
}

} // namespace

// Qt Test calls init and cleanup around each test function, and around each data row too, so the
// five rows of formatCheque run on five separate dossiers.
class TestFenetresSauvegarde : public QObject {
    Q_OBJECT

    std::unique_ptr<Environnement> env_;

private slots:
    void initTestCase() {
        PrepareApplication();
        // The dossier code takes the time from this function, which makes backup labels and dates
        // repeatable.
        DefinitHorlogeDossier([] { return kMaintenant; });
    }
    // The clock outlives any one test, so it is replaced by an empty function once they have all
    // run.
    void cleanupTestCase() { DefinitHorlogeDossier({}); }
    void init() {
        env_ = std::make_unique<Environnement>();
        // Returns the folder of the new dossier, or an empty string on failure, which is checked
        // before the folder is opened.
        const QString rep =
            w_CreeDossier("Dupont", "Jean", "Mes comptes", "", {}, {}, "", "", "", "EUR", {}, {});
        QVERIFY(!rep.isEmpty());
        w_OuvreDossier(rep, true);
    }
    void cleanup() {
        // A test may stop while no dossier is open, as restauration closes its own midway. The
        // dossier is closed before the environment that holds its folder is released.
        if (dmDossier)
            w_FermeDossier();
        env_.reset();
    }

    // The cheque format shown and stored: the size picks the radio item, the sign the heading.
    void formatCheque_data() {
        // The size of the stored number is the minimum count of digits and its sign asks for the
        // heading: -7 gives "Chèque 0000123", 4 gives "0123". With 1 the number is not cut, so 123
        // stays 123.
        QTest::addColumn<int>("stocke");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("intitule");
        QTest::addColumn<QString>("apercu");
        QTest::newRow("-7") << -7 << 0 << true << "Chèque 0000123";
        QTest::newRow("4") << 4 << 1 << false << "0123";
        QTest::newRow("-3") << -3 << 2 << true << "Chèque 123";
        QTest::newRow("1") << 1 << 3 << false << "123";
        QTest::newRow("5: no item, stored as 1") << 5 << -1 << false << "123";
    }
    void formatCheque() {
        QFETCH(int, stocke);
        QFETCH(int, item);
        QFETCH(bool, intitule);
        QFETCH(QString, apercu);
        // Set before the window is built, as the window takes its initial choice from the
        // preferences.
        dmDossier->Prefs->ChqFormat = stocke;
        TfPrefDossier fenetre;
        Montre(fenetre);
        QCOMPARE(fenetre.rgChqFormat->checkedId(), item);
        QCOMPARE(fenetre.cbChqIntitule->isChecked(), intitule);
        QCOMPARE(fenetre.lChqApercu->text(), apercu);
        // The reverse conversion must return the stored value, -7 for item 0 with the heading.
        // With no item chosen, -1, it falls back to 1, so opening a dossier that holds 5 and
        // pressing OK stores 1.
        QCOMPARE(FormatChequeDeChoix(item, intitule), item < 0 ? 1 : stocke);

        // The last item without the heading stores 1 and previews 123.
        fenetre.rgChqFormat->button(3)->setChecked(true);
        fenetre.cbChqIntitule->setChecked(false);
        QCOMPARE(fenetre.lChqApercu->text(), QStringLiteral("123"));
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(dmDossier->Prefs->ChqFormat, 1);
    }

    // Cancel writes nothing and leaves the preferences object as it was; OK writes what is shown,
    // the thousands separator as typed.
    void annulerNEcritRien() {
        // Taken before any window opens, as the reference for what Cancel must leave unchanged.
        const QStringList avant = Parametres();
        const bool sons = dmDossier->Prefs->SonActiver;
        {
            // This window lives in its own block, so it is destroyed before the checks and before
            // the second window opens.
            TfPrefDossier fenetre;
            Montre(fenetre);
            fenetre.cbActiverSons->setChecked(!sons);
            fenetre.cbRepTelem->setEditText("/srv/qif");
            fenetre.bAnnuler->click();
        }
        QCOMPARE(Parametres(), avant);
        QCOMPARE(dmDossier->Prefs->SonActiver, sons);
        // The transfer folder is kept in the list of recent values, not among the parameters, so
        // it needs its own check.
        QVERIFY(w_LitRecentsDossier(dmDossier->CheminDossier, "TelemDir").isEmpty());

        TfPrefDossier fenetre;
        Montre(fenetre);
        fenetre.cbActiverSons->setChecked(!sons);
        // A single space is a valid separator and must not be trimmed, whereas the spaces around
        // the folder on the next line are removed before it is stored.
        fenetre.cbSeparMilliers->setEditText(" ");
        fenetre.cbRepTelem->setEditText(" /srv/qif ");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(dmDossier->Prefs->SonActiver, !sons);
        QCOMPARE(dmDossier->Prefs->Telematique.SeparMilliers, QStringLiteral(" "));
        QCOMPARE(w_LitRecentsDossier(dmDossier->CheminDossier, "TelemDir"), QStringList{"/srv/qif"});
        // Reloads the preferences from the store; without this the check would pass on the value
        // still in memory.
        dmDossier->Prefs->Charge();
        QCOMPARE(dmDossier->Prefs->SonActiver, !sons);
    }

    // A counter-value currency missing from the table shows an empty box, and OK then asks for one.
    void deviseAbsente() {
        // No currency has this code, so the lookup made on opening finds nothing; that must not
        // raise an internal error either.
        dmDossier->DeviseContrevaleur = "XXX";
        TfPrefDossier fenetre;
        Montre(fenetre);
        QVERIFY(env_->erreursInternes.isEmpty());
        QCOMPARE(fenetre.cbDvse->currentText(), QString());
        fenetre.bOK->click();
        QCOMPARE(env_->Textes(), QStringList{"Vous devez saisir une devise de contrevaleur"});
        // OK shows the message and leaves the window open for the user to correct the field.
        QVERIFY(fenetre.isVisible());
    }

    // Leaving the account box: a bank account's abbreviation gives its label, another account's label
    // clears the box. A sound name must name an existing file; a relative one is read from the
    // program folder.
    void sortieDesChamps() {
        // Type B is the bank account and E the other kind. Typing "cc" finds the abbreviation CC
        // whatever the case, while "Livret A" is an existing label that is cleared because of its
        // type.
        AjouteCompte(1, "Compte courant", "CC", "B");
        AjouteCompte(2, "Livret A", "LA", "E");
        TfPrefDossier fenetre;
        Montre(fenetre);
        // Qt reports no focused widget until the window is active, and each step below depends on
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        const struct {
            QString saisi;
            QString affiche;
        } comptes[] = {{"cc", "Compte courant"}, {"Livret A", ""}, {"", ""}};
        for (const auto& c : comptes) {
            // A widget on a hidden page cannot take the focus, so its page is brought forward
            // first.
            fenetre.Pages->setCurrentIndex(1);
            fenetre.cbCpte->setFocus();
            // The focus change may arrive through the event loop, hence a check that is retried.
            QTRY_VERIFY(AFocus(fenetre.cbCpte));
            fenetre.cbCpte->setEditText(c.saisi);
            // Checks whichever field has the focus. It accepts the exit even when the text is
            // cleared, so an unsuitable account never holds the user in the box.
            QVERIFY(fenetre.validateFocusedField());
            QCOMPARE(fenetre.cbCpte->currentText(), c.affiche);
        }

        fenetre.Pages->setCurrentIndex(5);
        fenetre.tvSons->setCurrentItem(fenetre.tvSons->topLevelItem(0)->child(0));
        // Both separators lead to the same file. The third name lacks the final "ue", matches no
        // file and is refused.
        const struct {
            QString nom;
            bool accepte;
        } sons[] = {{"Media/Afficher dialogue.wav", true},
                    {"Media\\Afficher dialogue.wav", true},
                    {"Media/Afficher dialog.wav", false}};
        for (const auto& son : sons) {
            // Boxes add up across cases; clearing them makes the last check concern this name
            // alone.
            env_->boites.clear();
            fenetre.cbNomficSon->setFocus();
            QTRY_VERIFY(AFocus(fenetre.cbNomficSon));
            fenetre.cbNomficSon->setEditText(son.nom);
            QCOMPARE(fenetre.validateFocusedField(), son.accepte);
            // A refusal must explain itself with a box, and an accepted name must show none.
            QCOMPARE(env_->boites.isEmpty(), son.accepte);
        }
    }

    // Every field is named for a screen reader, and the seven tabs fit without scroll arrows.
    void nomsEtOnglets() {
        TfPrefDossier fenetre;
        Montre(fenetre);
        QCOMPARE(ControlesSansNom(&fenetre), QStringList());
        // Tabs are laid side by side, so if the right edge of the last one is within the bar, the
        // others are too.
        const QRect derniere = fenetre.Pages->tabBar()->tabRect(fenetre.Pages->count() - 1);
        QVERIFY(derniere.right() <= fenetre.Pages->tabBar()->width());
    }

    void chequesSeuls() {
        TfPrefDossier fenetre;
        // Set after construction and before the window is shown, the order needed for the
        // restriction to take effect. Page 3 must then be the one visible tab and also the current
        // one.
        fenetre.ChequesSeuls = true;
        Montre(fenetre);
        for (int i = 0; i < fenetre.Pages->count(); ++i)
            QCOMPARE(fenetre.Pages->isTabVisible(i), i == 3);
        QCOMPARE(fenetre.Pages->currentIndex(), 3);
    }

    // The options of a backup: the proposed names, and the destinations refused.
    void optionsSauvegarde() {
        // Six backups done, so the window proposes number 7: padded to four digits in the file
        // name, plain in the label.
        NbSvg(6);
        TfSvgParam fenetre;
        Montre(fenetre);
        QCOMPARE(fenetre.eNomFic->text(), QStringLiteral("Jean_Dupont_0007.vqs"));
        QCOMPARE(fenetre.eLib->text(), QStringLiteral("Dossier Jean Dupont - Sauvegarde n°7 du 01/03/2024"));
        // With no earlier backup folder remembered for this dossier, the home folder is proposed.
        QCOMPARE(fenetre.cbRepDest->currentText(), QDir::homePath());

        // The third destination is a subfolder of the dossiers folder, or that folder itself when
        // its path has no lowercase letter; both are refused with the same message.
        const struct {
            QString dest;
            QString message;
        } refus[] = {
            {"", "Vous devez indiquer le répertoire de destination de la sauvegarde"},
            {"relatif", "Le répertoire de destination doit être un chemin complet, commençant par /"},
            {env_->Racine().toUpper() == env_->Racine() ? env_->Racine() : env_->Racine() + "/Sous",
             "Vous ne pouvez pas effectuer votre sauvegarde dans le répertoire des dossiers ou un de ses "
             "sous "
             "répertoires. Choisissez un autre emplacement."},
        };
        for (const auto& cas : refus) {
            // Keeps the comparison to the single box of this case.
            env_->boites.clear();
            fenetre.cbRepDest->setEditText(cas.dest);
            fenetre.bOK->click();
            QCOMPARE(env_->Textes(), QStringList{cas.message});
            QVERIFY(fenetre.isVisible());
        }

        QTemporaryDir destination;
        // Typed without an extension; the accepted name gets .vqs added.
        fenetre.eNomFic->setText("copie");
        fenetre.cbRepDest->setEditText(destination.path());
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(fenetre.NomFic, QStringLiteral("copie.vqs"));
        // An accepted destination is remembered for this dossier.
        QCOMPARE(w_LitRecentsDossier(dmDossier->CheminDossier, "BackupDir"), QStringList{destination.path()});
    }

    // The running window backs up once shown and closes with the outcome; a failure keeps its reason.
    void deroulement() {
        QTemporaryDir destination;
        TOptionsSauvegarde options;
        // The options are filled directly, without going through TfSvgParam, so none of that
        // window's checks on the destination apply here.
        options.RepDest = destination.path();
        options.NomFic = "Jean_Dupont_0001.vqs";
        options.DateSvg = kMaintenant;
        {
            TfSvgDossier fenetre(options);
            // Returns at once; the backup runs when the event loop turns, which the retried check
            // below allows until the window closes itself.
            fenetre.open();
            QTRY_VERIFY(!fenetre.isVisible());
            QCOMPARE(fenetre.result(), int(QDialog::Accepted));
            QCOMPARE(fenetre.lInfoSvg->text(), QStringLiteral("Sauvegarde n°0001 du 01/03/2024 à 09:30:00"));
        }
        QVERIFY(QFileInfo::exists(options.Archive()));
        // Success raises the dossier's backup count to 1.
        QCOMPARE(dmDossier->tDossier.NbSvg->AsInteger(), 1);

        // Backing up into the dossier's own folder fails during the run itself: the window closes
        // as rejected and Erreur keeps the reason.
        options.RepDest = dmDossier->CheminDossier;
        TfSvgDossier fenetre(options);
        fenetre.open();
        QTRY_VERIFY(!fenetre.isVisible());
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
        QVERIFY(!fenetre.Erreur.isEmpty());
        // Still 1: a failed backup does not use up a number.
        QCOMPARE(dmDossier->tDossier.NbSvg->AsInteger(), 1);
    }

    // The restore window reads the archive once shown, then checks the folder name typed and the
    // dossier already there before it installs the backup.
    void restauration() {
        QTemporaryDir destination;
        // Four backups done makes the one taken below number 5, in line with the file name.
        NbSvg(4);
        TOptionsSauvegarde options;
        options.RepDest = destination.path();
        options.NomFic = "Jean_Dupont_0005.vqs";
        options.Libelle = "Avant les vacances";
        options.DateSvg = kMaintenant;
        w_SauvegardeDossierOuvert(options);
        // Raised after the archive is made, so the dossier on disk, at 7, is newer than the
        // backup, at 5. The last case of the table depends on that gap.
        NbSvg(7);
        const QString rep = dmDossier->CheminDossier;
        w_FermeDossier();
        // A second dossier, left closed, whose folder the restore must refuse to overwrite.
        const QString autre = w_CreeDossier("Martin", "Jeanne", "", "", {}, {}, "", "", "", "EUR", {}, {});

        QStringList questions;
        // Answers no to every box and keeps its text, so each case stops at its first message with
        // the window still open.
        DefinitAfficheurBoite([&](const DemandeBoite& demande) {
            env_->boites << demande;
            questions << demande.texte;
            return IDNO;
        });
        TfRestParam fenetre(options.Archive());
        Montre(fenetre);
        // The archive is read after the window appears, so the first label is awaited; the other
        // labels are then checked directly.
        QTRY_COMPARE(fenetre.lNoSvg->text(), QStringLiteral("0005"));
        QCOMPARE(fenetre.lDossier->text(), QStringLiteral("Dupont Jean"));
        QCOMPARE(fenetre.lLibSvg->text(), QStringLiteral("Avant les vacances"));
        QCOMPARE(fenetre.lDtHeure->text(), QStringLiteral("01/03/2024 09:30:00"));
        QCOMPARE(fenetre.eNomDossier->text(), QStringLiteral("Jean Dupont.vqw"));

        const QString racine = env_->Racine();
        // The cases go from the typed name to the folder's content. Blanks are trimmed to nothing,
        // and forbidden characters and a missing extension are refused. "Copie.VQW/" loses its
        // slash, passes the extension test despite its capitals and reaches the confirmation. An
        // existing folder is refused if it belongs to another dossier, and asks for confirmation
        // if its last backup is newer.
        const struct {
            QString nom;
            QString affiche;
            QString message;
        } cas[] = {
            {"  ", "", "Vous devez indiquer le répertoire de destination de la sauvegarde"},
            {"a:b.vqw", "a:b.vqw",
             "Un nom de dossier de compte ne peut pas contenir l'un des caractères \\ / : * ? \" < >"},
            {"Copie", "Copie", "Le répertoire du dossier doit obligatoirement porter l'extension '.vqw'"},
            {"Copie.VQW/", "Copie.VQW",
             "Confirmez vous la restauration du dossier dans le répertoire '" + racine + "/Copie.VQW' ?"},
            {"Jeanne Martin.vqw", "Jeanne Martin.vqw",
             "Le répertoire '" + autre +
                 "' correspond à un autre dossier (Jeanne Martin).\r\nLa restauration "
                 "d'un dossier n'est pas possible dans un répertoire correspondant à un autre dossier."},
            {"Jean Dupont.vqw", "Jean Dupont.vqw",
             "La sauvegarde à restaurer (n°0005) est antérieure à la dernière sauvegarde du dossier contenu "
             "dans ce répertoire (n°0007). Voulez-vous continuer ?\r\r\nAttention, le dossier contenu dans "
             "ce "
             "répertoire sera écrasé par cette sauvegarde."},
        };
        for (const auto& c : cas) {
            questions.clear();
            fenetre.eNomDossier->setText(c.nom);
            fenetre.bOK->click();
            QCOMPARE(fenetre.eNomDossier->text(), c.affiche);
            // Exactly one message is expected, so a second box after a refusal would fail.
            QCOMPARE(questions, QStringList{c.message});
            QVERIFY(fenetre.isVisible());
        }

        // Confirmed, the backup replaces the dossier and carries its number.
        DefinitAfficheurBoite([](const DemandeBoite&) { return IDYES; });
        fenetre.eNomDossier->setText("Jean Dupont.vqw");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        // The backup goes back to the folder the dossier came from, replacing what was there.
        QCOMPARE(fenetre.RepRestaure, rep);
        w_OuvreDossier(rep, true);
        // Down from 7 to 5, which shows that the record now comes from the archive.
        QCOMPARE(dmDossier->tDossier.NbSvg->AsInteger(), 5);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestFenetresSauvegarde)
#include "TestFenetresSauvegarde.moc"
