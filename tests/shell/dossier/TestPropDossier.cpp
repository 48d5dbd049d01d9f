/*
 * Drives the dossier properties window through its two modes: creation, where it makes a new
 * folder, and properties, where it edits the record of the open dossier. One model dossier is made
 * at the start, and tests that need an existing dossier copy it into the root of their own
 * environment, which also records message boxes and internal errors. Tests set the mode, show the
 * window, act on its widgets, then compare what it displays with the record or the folders on
 * disk. The open dossier is global state reached through dmDossier, so it has to be opened before
 * the record is read or changed and closed before the environment goes. The clock is fixed too,
 * which keeps dates and durations comparable as exact text.
 */
#include "CreeDossOpt.h"
#include "Environnement.h"
#include "FenetreAttente.h"
#include "PropDossier.h"
#include "Sons.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// The time that the dossier code sees during the whole run. The expected creation text "01/03/2024
// à 09:30:00", the session lengths and the age of the last backup follow from it, so changing it
// means recalculating them.
const QDateTime kMaintenant(QDate(2024, 3, 1), QTime(9, 30, 0));

// Copies the files of a dossier folder into a new folder of the root.
QString CopieDossier(const QString& modele, const QString& racine, const QString& nom) {
    // Returns the new folder, or an empty string when a step fails. An existing folder is accepted
    // by mkpath, but QFile::copy refuses to overwrite, so copying twice under the same name gives
    // an empty result.
    const QString rep = racine + '/' + nom;
    if (!QDir().mkpath(rep))
        return QString();
    // Only files directly in the model folder are listed; subfolders are not followed.
    for (const QString& fichier : QDir(modele).entryList(QDir::Files)) {
        if (!QFile::copy(modele + '/' + fichier, rep + '/' + fichier))
            return QString();
    }
    return rep;
}

// Changes the open dossier's record.
void ModifieFiche(const QVariantMap& valeurs) {
    // Works on the table of the open dossier itself, not on a second one, so a dossier must be
    // open. The map's keys are field names, and the values are written together in a single Edit
    // and Post.
    TableDossier& fiche = dmDossier->tDossier;
    fiche.First();
    fiche.Edit();
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        fiche.FieldByName(it.key()).SetValue(it.value());
    fiche.Post();
}

QVariant ValeurFiche(const QString& champ) {
    // Goes back to the first record before reading, so the result does not depend on where the
    // window or an earlier step left the table.
    dmDossier->tDossier.First();
    return dmDossier->tDossier.FieldByName(champ).Value();
}

// Looks for the help window by object name and returns the file name of its page without the
// folder. The result is empty when no such window is visible, which makes a comparison with a page
// name fail.
QString PageAffichee() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("fAide") && w->isVisible())
            return w->findChild<QTextBrowser*>()->source().fileName();
    }
    return QString();
}

// Closing the help between two checks makes the second one prove something: a window left open by
// F1 would otherwise satisfy the check for the button.
void FermeAide() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("fAide"))
            w->close();
    }
}

// In a composite widget the focus can sit on an inner part, as with the line edit of an editable
// combo box, so a focused descendant counts too. A null widget, or no focus at all, gives false.
bool AFocus(const QWidget* w) {
    const QWidget* focus = QApplication::focusWidget();
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

// Waits for the window to be active because QApplication::focusWidget() is null while the
// application has no active window, and the focus checks and key presses rely on it. A failed
// check returns from this helper only, with the test already marked as failed.
void Montre(QWidget& fenetre) {
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
}

// Types into the currency box and leaves it through OK, as the user does by pressing Enter.
void SaisitDevise(TfPropDossier& fenetre, const QString& texte) {
    // The focus is still in the box on return, and the caller decides what happens next. A call to
    // click() on OK does not move the focus by itself, so the text reaches the OK handling as
    // typed; setting the focus on another field runs the leaving rule instead.
    fenetre.cbDvse->setFocus();
    QTRY_VERIFY(AFocus(fenetre.cbDvse));
    fenetre.cbDvse->setEditText(texte);
}

} // namespace

// The model is shared and only copied, while the environment is replaced around each test, so what
// one test writes in its root is not seen by the next.
class TestPropDossier : public QObject {
    Q_OBJECT

    QTemporaryDir modeles_;
    QString modele_; // a dossier made once, copied for each test that needs one
    // Built in init() and released in cleanup(); test bodies can rely on it being there.
    std::unique_ptr<Environnement> env_;

private slots:
    // The clock is set before the model is created because the creation date is stored in the
    // dossier and later compared as text by informations().
    void initTestCase() {
        PrepareApplication();
        DefinitHorlogeDossier([] { return kMaintenant; });
        // This environment lasts for this function only. The dossier root is pointed at modeles_
        // after it is built, so that the model lands in a folder that lives as long as the test
        // object.
        Environnement env;
        DefinitRepDossiers(modeles_.path());
        modele_ = w_CreeDossier("Martin", "Jeanne", "Mes comptes", "1 rue Haute", {}, {}, "75001", "PARIS",
                                "0102030405", "EUR", {}, {});
        // An empty path means that the creation failed. Stopping here avoids a series of
        // misleading failures in the tests that copy the model.
        QVERIFY(!modele_.isEmpty());
    }
    void cleanupTestCase() { DefinitHorlogeDossier({}); }
    void init() { env_ = std::make_unique<Environnement>(); }
    // The dossier is closed before its folder goes.
    void cleanup() {
        // Tests that only refuse or cancel a creation have no dossier open, hence the check.
        if (dmDossier)
            w_FermeDossier();
        env_.reset();
    }

    // The OK rules of a new dossier: the name is required, the currency is required and must be one
    // of the program folder's (typed as its abbreviation or label). The first dossier of the root is
    // made without the creation options, with what was typed, notes included.
    void nouveauDossier_data() {
        // An empty message marks a row where the creation must succeed; "focus" is then unused and
        // "code" is the currency expected in the record. In the refused rows, "focus" is the
        // object name of the field that must receive the focus.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("code");
        QTest::newRow("nom vide") << ""
                                  << "EUR"
                                  << "Le nom de l'utilisateur du dossier est obligatoire"
                                  << "eNom"
                                  << "";
        QTest::newRow("nom blanc") << "   "
                                   << "EUR"
                                   << "Le nom de l'utilisateur du dossier est obligatoire"
                                   << "eNom"
                                   << "";
        QTest::newRow("devise vide") << "Martin"
                                     << "  "
                                     << "Vous devez saisir une devise"
                                     << "cbDvse"
                                     << "";
        QTest::newRow("devise inconnue") << "Martin"
                                         << "XYZ"
                                         << "Vous devez saisir une devise"
                                         << "cbDvse"
                                         << "";
        // Surrounding spaces and letter case do not matter: "eur " is stored as EUR, and "  Martin
        // " becomes Martin in both the record and the folder name.
        QTest::newRow("abréviation") << "  Martin "
                                     << "eur "
                                     << ""
                                     << ""
                                     << "EUR";
        QTest::newRow("libellé") << "Martin"
                                 << "Franc français"
                                 << ""
                                 << ""
                                 << "FRF";
    }
    void nouveauDossier() {
        QFETCH(QString, nom);
        QFETCH(QString, devise);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, code);
        Environnement& env = *env_;
        TfPropDossier fenetre;
        // The mode is set before the window is shown, since the title and the hidden information
        // page are already expected right after showing.
        fenetre.ModeCreation = true;
        Montre(fenetre);
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Nouveau dossier"));
        QVERIFY(!fenetre.pcDossier->isTabVisible(fenetre.pcDossier->indexOf(fenetre.tsDetails)));
        QVERIFY(fenetre.eNom->text().isEmpty() && fenetre.cbDvse->currentText().isEmpty());
        QCOMPARE(fenetre.cbDvse->count(), 47);
        fenetre.eNom->setText(nom);
        // The spaces and lower case are deliberate. The first name and address are stored with
        // their spaces, while "75a01" becomes "75A01" and "paris" becomes "PARIS". The folder name
        // drops the leading space of the first name: "Jeanne Martin.vqw".
        fenetre.ePrenom->setText(" Jeanne");
        fenetre.eAdr1->setText("2 place Basse ");
        fenetre.eCp->setText("75a01");
        fenetre.eVille->setText("paris");
        fenetre.mRmq->setPlainText("Première ligne\nSeconde ligne");
        SaisitDevise(fenetre, devise);
        fenetre.bOK->click();

        // A refusal shows exactly one box, an error for the name and a warning for the currency.
        // The window stays open and the root stays without folders, which shows that the checks
        // come before anything is written.
        if (!message.isEmpty()) {
            QCOMPARE(env.Textes(), QStringList{message});
            QCOMPARE(env.boites.first().genre,
                     focus == "eNom" ? GenreBoite::Erreur : GenreBoite::Avertissement);
            // The focus may settle only after pending events have run, so the check is repeated
            // for a while instead of being made once.
            QTRY_VERIFY(AFocus(fenetre.findChild<QWidget*>(focus)));
            QVERIFY(fenetre.isVisible());
            QVERIFY(fenetre.CheminCree.isEmpty());
            QCOMPARE(QDir(env.Racine()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
            return;
        }
        QVERIFY(env.boites.isEmpty());
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(fenetre.CheminCree, env.Racine() + "/Jeanne Martin.vqw");
        // The new dossier is opened here because ValeurFiche reads from the open dossier; the
        // comparison is thus made on what was really saved.
        w_OuvreDossier(fenetre.CheminCree, true);
        const std::pair<const char*, QVariant> attendus[] = {{"Nom", "Martin"},
                                                             {"Prenom", " Jeanne"},
                                                             {"Adr1", "2 place Basse "},
                                                             {"Cp", "75A01"},
                                                             {"Ville", "PARIS"},
                                                             {"Devise", code},
                                                             {"Rmq", "Première ligne\nSeconde ligne"}};
        for (const auto& [champ, valeur] : attendus)
            QCOMPARE(ValeurFiche(champ).toString(), valeur.toString());
    }

    // In new-dossier mode the hidden page is out of reach of every key of the page control, and
    // turning to it anyway fills nothing: there is no dossier to read, and no internal error.
    void pageInformationsHorsDePortee_data() {
        // With the information page hidden, two pages remain. Moving either way with the control
        // keys goes from one to the other, including past the end: Ctrl+Tab from Notes comes back
        // to General.
        QTest::addColumn<QString>("depart");
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addColumn<QString>("arrivee");
        const int ctrl = int(Qt::ControlModifier), ctrlMaj = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab depuis Général") << "tsGeneral" << int(Qt::Key_Tab) << ctrl << "tsNotes";
        // Qt reports Shift+Tab as Key_Backtab with the shift modifier, so a simulated press has to
        // be sent in that form.
        QTest::newRow("Ctrl+Maj+Tab depuis Notes")
            << "tsNotes" << int(Qt::Key_Backtab) << ctrlMaj << "tsGeneral";
        QTest::newRow("Ctrl+Tab depuis Notes") << "tsNotes" << int(Qt::Key_Tab) << ctrl << "tsGeneral";
        QTest::newRow("Ctrl+Maj+Tab depuis Général")
            << "tsGeneral" << int(Qt::Key_Backtab) << ctrlMaj << "tsNotes";
        QTest::newRow("flèche droite sur les onglets") << "tsGeneral" << int(Qt::Key_Right) << 0 << "tsNotes";
        QTest::newRow("flèche gauche sur les onglets") << "tsNotes" << int(Qt::Key_Left) << 0 << "tsGeneral";
    }
    void pageInformationsHorsDePortee() {
        QFETCH(QString, depart);
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        QFETCH(QString, arrivee);
        Environnement& env = *env_;
        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        fenetre.eNom->setText("Durand");
        // The starting page is selected before the focus is set, because a widget on a page that
        // is not displayed cannot receive it.
        fenetre.pcDossier->setCurrentWidget(fenetre.findChild<QWidget*>(depart));
        // The arrows act on the tab bar itself, the control keys on any field of the page.
        QWidget* cible = touche == Qt::Key_Tab || touche == Qt::Key_Backtab
                             ? (depart == "tsNotes" ? static_cast<QWidget*>(fenetre.mRmq) : fenetre.eNom)
                             : fenetre.pcDossier->tabBar();
        cible->setFocus();
        QTRY_VERIFY(AFocus(cible));
        QTest::keyClick(cible, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        QCOMPARE(fenetre.pcDossier->currentWidget()->objectName(), arrivee);

        // Forces the page that the keys cannot reach. The name typed earlier must survive, and
        // neither an error, a box nor a waiting window may result, although no dossier is open.
        fenetre.pcDossier->setCurrentWidget(fenetre.tsDetails);
        QVERIFY(env.erreursInternes.isEmpty());
        QVERIFY(env.boites.isEmpty());
        QVERIFY(!fWaitDlg());
        QVERIFY(fenetre.isVisible());
        QCOMPARE(fenetre.eNom->text(), QStringLiteral("Durand"));
    }

    // Leaving the box turns an abbreviation into its label, so " USD " becomes "Dollar américain",
    // and keeps a known label. Unknown text is erased without a box; the complaint about a missing
    // currency comes only with OK.
    void sortieDeLaDevise_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("abréviation") << " USD "
                                     << "Dollar américain";
        QTest::newRow("libellé") << "Euro"
                                 << "Euro";
        QTest::newRow("inconnue") << "Peso martien"
                                  << "";
    }
    void sortieDeLaDevise() {
        QFETCH(QString, saisie);
        QFETCH(QString, affiche);
        Environnement& env = *env_;
        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        SaisitDevise(fenetre, saisie);
        // Moving the focus to another field is what triggers the leaving rule, so the displayed
        // text is read only once the focus has arrived there.
        fenetre.eAdr1->setFocus();
        QTRY_VERIFY(AFocus(fenetre.eAdr1));
        QCOMPARE(fenetre.cbDvse->currentText(), affiche);
        QVERIFY(env.boites.isEmpty());
    }

    // With other dossiers in the root, the creation options come first, placed off this window and
    // offering the uncompressed dossiers only. Cancelling them keeps this window as it was; their
    // choice is what the creation copies.
    void optionsDeCreation() {
        Environnement& env = *env_;
        const QString source = CopieDossier(modele_, env.Racine(), "Paul Roy.vqw");
        QVERIFY(!source.isEmpty());
        // A folder holding a Dossier.dcp, even an empty one, is enough to stand for a compressed
        // dossier. It must be missing from the list of sources offered below.
        QVERIFY(QDir().mkpath(env.Racine() + "/Compressé.vqw"));
        QFile archive(env.Racine() + "/Compressé.vqw/Dossier.dcp");
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.close();
        w_OuvreDossier(source, true);
        // Adds one recognisable third party to the source. Finding it later in the new dossier
        // proves that the row was copied from there.
        db::Table tiers;
        tiers.SetDatabaseName(source);
        tiers.SetTableName("Tiers");
        tiers.Open();
        tiers.Append();
        tiers.FieldByName("Code").SetAsInteger(4);
        tiers.FieldByName("Lib").SetAsString("Boulangerie");
        tiers.FieldByName("Abrev").SetAsString("BOUL");
        tiers.Post();
        tiers.Close();
        // The source is closed before the window is shown, so the creation starts with no dossier
        // open, and the later opening of the new dossier is the only one.
        w_FermeDossier();

        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        fenetre.eNom->setText("Durand");
        fenetre.mRmq->setPlainText("Note");
        SaisitDevise(fenetre, "EUR");

        QStringList proposes;
        QPoint place;
        // The handler is registered before the click, because the click does not return until the
        // modal options window has closed. For the same reason it can fill local variables by
        // reference.
        surProchaineModale<TfCreeDossOpt>([&](TfCreeDossOpt* options) {
            for (int i = 0; i < options->cbDoss->count(); ++i)
                proposes << options->cbDoss->itemText(i);
            place = options->pos();
            options->bAnnuler->click();
        });
        fenetre.bOK->click();
        QCOMPARE(proposes, QStringList{"Paul Roy.vqw"});
        // The options window is placed 100 pixels to the right of this one and 100 below it.
        QCOMPARE(place, fenetre.pos() + QPoint(100, 100));
        QVERIFY(fenetre.isVisible());
        QCOMPARE(fenetre.eNom->text(), QStringLiteral("Durand"));
        QCOMPARE(fenetre.cbDvse->currentText(), QStringLiteral("Euro"));
        QCOMPARE(fenetre.mRmq->toPlainText(), QStringLiteral("Note"));
        // Cancelling the options cancels the creation: no path is reported and no folder appears.
        QVERIFY(fenetre.CheminCree.isEmpty());
        QVERIFY(!QFileInfo::exists(env.Racine() + "/Durand.vqw"));

        // The same window is used again after the cancellation. Only the box for third parties is
        // left ticked among the four handled here, and the single row added above is expected in
        // the copy.
        surProchaineModale<TfCreeDossOpt>([&](TfCreeDossOpt* options) {
            for (QCheckBox* c : {options->cbRub, options->cbPaimnt, options->cbClasse})
                c->setChecked(false);
            options->cbTiers->setChecked(true);
            options->bOK->click();
        });
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        // With no first name, the folder is named after the name alone.
        QCOMPARE(fenetre.CheminCree, env.Racine() + "/Durand.vqw");
        w_OuvreDossier(fenetre.CheminCree, true);
        db::Table copie;
        copie.SetDatabaseName(fenetre.CheminCree);
        copie.SetTableName("Tiers");
        copie.Open();
        QCOMPARE(copie.RecordCount(), 1);
        QCOMPARE(copie.FieldByName("Lib").AsString(), QStringLiteral("Boulangerie"));
        copie.Close();
        // The notes come from what was typed in this window, not from the source dossier.
        QCOMPARE(ValeurFiche("Rmq").toString(), QStringLiteral("Note"));
    }

    // A creation that fails leaves the window in sight and usable, with what was typed, and says so
    // in an ordinary error box.
    void creationEchouee() {
        Environnement& env = *env_;
        // Points the root at a folder whose parent does not exist either, which makes the creation
        // fail. Nothing can be found there to copy from, so no options window is expected.
        DefinitRepDossiers(env.Racine() + "/absent/dossiers");
        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        fenetre.eNom->setText("Durand");
        fenetre.eVille->setText("Lyon");
        SaisitDevise(fenetre, "EUR");
        fenetre.bOK->click();
        QCOMPARE(env.Textes(),
                 QStringList{"Une erreur inattendue est survenue pendant la création du dossier."});
        QCOMPARE(env.boites.first().genre, GenreBoite::Erreur);
        QVERIFY(env.erreursInternes.isEmpty());
        QVERIFY(fenetre.isVisible() && fenetre.isEnabled());
        // A dialog that has not been closed has the result Rejected, so this confirms that the
        // failure did not accept it.
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
        QVERIFY(fenetre.CheminCree.isEmpty());
        QCOMPARE(fenetre.eNom->text(), QStringLiteral("Durand"));
        // Capitals are applied to the field itself, not only to the saved value, so "Lyon" reads
        // "LYON" after the failure.
        QCOMPARE(fenetre.eVille->text(), QStringLiteral("LYON"));
        QCOMPARE(fenetre.cbDvse->currentText(), QStringLiteral("Euro"));
    }

    // A reference dossier that the engine cannot read: the creation fails as any other, in the
    // program's words, with the engine's text on standard error only; nothing is left of the new one.
    void creationDepuisUnDossierEndommage() {
        Environnement& env = *env_;
        const QString source = CopieDossier(modele_, env.Racine(), "Paul Roy.vqw");
        // The table file is replaced by 4096 identical bytes. The folder keeps its files and is
        // still offered as a source, so the failure comes when the engine reads it.
        QFile abime(source + "/Tables.db");
        QVERIFY(abime.open(QIODevice::WriteOnly | QIODevice::Truncate));
        abime.write(QByteArray(4096, 'x'));
        abime.close();
        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        fenetre.eNom->setText("Durand");
        SaisitDevise(fenetre, "EUR");
        surProchaineModale<TfCreeDossOpt>([](TfCreeDossOpt* options) { options->bOK->click(); });
        // Announced before the click because the warning is issued during it. This also works as a
        // check: Qt Test fails the test if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Erreur du moteur de données")));
        fenetre.bOK->click();
        QCOMPARE(env.Textes(),
                 QStringList{"Une erreur inattendue est survenue pendant la création du dossier."});
        QVERIFY(env.erreursInternes.isEmpty());
        QVERIFY(fenetre.isVisible() && fenetre.isEnabled());
        QCOMPARE(fenetre.eNom->text(), QStringLiteral("Durand"));
        QVERIFY(!QFileInfo::exists(env.Racine() + "/Durand.vqw"));
    }

    // Properties mode: the record is shown, then written back trimmed, with the currency's code; the
    // folder keeps its name.
    void proprietes() {
        Environnement& env = *env_;
        const QString rep = CopieDossier(modele_, env.Racine(), "Jeanne Martin.vqw");
        w_OuvreDossier(rep, true);
        // Fields that the model leaves out are filled before the window is built, so that the test
        // sees them displayed and then replaced or emptied.
        ModifieFiche({{"Rmq", "Ancienne note"}, {"Adr2", "Bâtiment B"}});
        TfPropDossier fenetre;
        // ModeCreation is left at its initial value, which is the properties mode.
        Montre(fenetre);
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Propriétés du dossier"));
        QVERIFY(fenetre.pcDossier->isTabVisible(fenetre.pcDossier->indexOf(fenetre.tsDetails)));
        QCOMPARE(fenetre.pcDossier->currentWidget(), fenetre.tsGeneral);
        const std::pair<QLineEdit*, const char*> affiches[] = {
            {fenetre.eNom, "Martin"},       {fenetre.ePrenom, "Jeanne"},   {fenetre.eLib, "Mes comptes"},
            {fenetre.eAdr1, "1 rue Haute"}, {fenetre.eAdr2, "Bâtiment B"}, {fenetre.eCp, "75001"},
            {fenetre.eVille, "PARIS"},      {fenetre.eTel, "0102030405"}};
        for (const auto& [champ, texte] : affiches)
            QCOMPARE(champ->text(), QString::fromUtf8(texte));
        QCOMPARE(fenetre.cbDvse->currentText(), QStringLiteral("Euro"));
        QCOMPARE(fenetre.mRmq->toPlainText(), QStringLiteral("Ancienne note"));

        // Values are trimmed on saving here: "  Dupont " gives "Dupont", a lone space gives an
        // empty address line, and " lyon " gives "LYON". The first name is not touched and must
        // come back unchanged.
        fenetre.eNom->setText("  Dupont ");
        fenetre.eAdr2->setText(" ");
        fenetre.eVille->setText(" lyon ");
        fenetre.mRmq->setPlainText("Nouvelle note");
        SaisitDevise(fenetre, "FRF");
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QVERIFY(env.boites.isEmpty());
        const std::pair<const char*, const char*> ecrits[] = {{"Nom", "Dupont"}, {"Prenom", "Jeanne"},
                                                              {"Adr2", ""},      {"Ville", "LYON"},
                                                              {"Devise", "FRF"}, {"Rmq", "Nouvelle note"}};
        for (const auto& [champ, valeur] : ecrits)
            QCOMPARE(ValeurFiche(champ).toString(), QString::fromUtf8(valeur));
        // The name is now Dupont, but the dossier is still the open one at its old path, "Jeanne
        // Martin.vqw".
        QCOMPARE(dmDossier->CheminDossier, rep);
        QVERIFY(QFileInfo(rep).isDir());
    }

    // A currency code in the record that the program does not know is an internal error, not a
    // user mistake: it is reported with the place where it arose and the window gives up.
    void deviseDuDossierInconnue() {
        Environnement& env = *env_;
        w_OuvreDossier(CopieDossier(modele_, env.Racine(), "Jeanne Martin.vqw"), true);
        ModifieFiche({{"Devise", "ZZZ"}});
        TfPropDossier fenetre;
        // Shown directly rather than with Montre, whose wait for an active window does not suit
        // one that closes itself. The error is expected as soon as show() returns, while the
        // closing may come a little later.
        fenetre.show();
        QCOMPARE(env.erreursInternes.size(), 1);
        QVERIFY(env.erreursInternes.first().contains("Devise 'ZZZ' non trouvée"));
        QVERIFY(env.erreursInternes.first().contains("TfPropDossier.FormShow"));
        QTRY_VERIFY(!fenetre.isVisible());
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));
    }

    // Each change of page plays the dossier's page sound; showing the window plays none.
    void sonDuChangementDePage() {
        w_OuvreDossier(CopieDossier(modele_, env_->Racine(), "Jeanne Martin.vqw"), true);
        dmDossier->Prefs->SonActiver = true;
        // Entry 3 is the sound for a change of page. The stored path is relative and uses a
        // backslash; the player must receive it under the application folder with forward slashes.
        dmDossier->Prefs->Sons[3] = "Media\\page.wav";
        QStringList joues;
        // Replaces the player with one that only notes the file names, and keeps the previous one
        // to restore it. The new player refers to the local list, so it must not outlive this
        // test.
        const LecteurSon standard = DefinitLecteurSon([&joues](const QString& fichier) { joues << fichier; });
        TfPropDossier fenetre;
        Montre(fenetre);
        QCOMPARE(joues, QStringList{});
        fenetre.pcDossier->setCurrentWidget(fenetre.tsNotes);
        fenetre.pcDossier->setCurrentWidget(fenetre.tsGeneral);
        DefinitLecteurSon(standard);
        // Two changes of page, to Notes and back to General, give two identical entries.
        QCOMPARE(joues, QStringList(2, RepApplication() + "/Media/page.wav"));
    }

    // Tab walks the general page in reading order, then the buttons and the page tabs.
    void ordreDeTabulation() {
        TfPropDossier fenetre;
        fenetre.ModeCreation = true;
        Montre(fenetre);
        QTRY_VERIFY(AFocus(fenetre.eNom));
        QStringList ordre;
        // Fourteen stops and a fifteenth that must be the first field again, which proves that the
        // order closes into a loop.
        for (int i = 0; i < 15; ++i) {
            QWidget* w = QApplication::focusWidget();
            // The parts that Qt makes inside a widget stand for it.
            while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
                w = w->parentWidget();
            ordre << (w ? w->objectName() : QString());
            // The key goes to the widget that really has the focus, not to the named parent found
            // above, as with real typing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(ordre, (QStringList{"eNom", "ePrenom", "eLib", "cbDvse", "eAdr1", "eAdr2", "eAdr3", "eCp",
                                     "eVille", "eTel", "bOK", "bAnnuler", "bAide", "pcDossier", "eNom"}));
    }

    // F1 and the help button open the page of the window's mode.
    void aide_data() {
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("page");
        QTest::newRow("nouveau dossier") << true << "Doss_creation.htm";
        QTest::newRow("propriétés") << false << "Doss_prop.htm";
    }
    void aide() {
        QFETCH(bool, creation);
        QFETCH(QString, page);
        // The properties mode reads the open dossier, so one is needed there; the creation mode
        // works without any.
        if (!creation)
            w_OuvreDossier(CopieDossier(modele_, env_->Racine(), "Jeanne Martin.vqw"), true);
        TfPropDossier fenetre;
        fenetre.ModeCreation = creation;
        Montre(fenetre);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(PageAffichee(), page);
        FermeAide();
        fenetre.bAide->click();
        QCOMPARE(PageAffichee(), page);
        FermeAide();
        QVERIFY(env_->boites.isEmpty());
    }

    // The information page: usage times from the stored total and the current session, the last
    // backup, and the dossier's place; computed once per window.
    void informations_data() {
        // The stored total and the number of openings are variants so that a row can leave them
        // without a value, as in a dossier that has never been closed. The session length is in
        // minutes.
        QTest::addColumn<QVariant>("tmpOuv");
        QTest::addColumn<QVariant>("nbOuv");
        QTest::addColumn<int>("seance");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("moyenne");
        QTest::newRow("jamais fermé") << QVariant() << QVariant() << 45 << ""
                                      << "";
        // The total is 30 stored minutes plus 90 of the session, 120 in all, or 2 hours; divided
        // by 2 openings, the average is 60 minutes. When no minutes remain, the text ends with a
        // space after "heures".
        QTest::newRow("heures pleines") << QVariant(30) << QVariant(2) << 90 << "2 heures "
                                        << "1 heures ";
        QTest::newRow("heures et minutes") << QVariant(125) << QVariant(1) << 0 << "2 heures 5 minutes"
                                           << "2 heures 5 minutes";
        // 0 stored minutes plus 2 of the session give 2; shared among 3 openings, that is below
        // one minute, so the average is given as words instead of a zero.
        QTest::newRow("moins d'une minute") << QVariant(0) << QVariant(3) << 2 << "2 minutes"
                                            << "Inférieur à 1 minute";
    }
    void informations() {
        QFETCH(QVariant, tmpOuv);
        QFETCH(QVariant, nbOuv);
        QFETCH(int, seance);
        QFETCH(QString, total);
        QFETCH(QString, moyenne);
        Environnement& env = *env_;
        const QString rep = CopieDossier(modele_, env.Racine(), "Jeanne Martin.vqw");
        w_OuvreDossier(rep, true);
        // One flag drives the related fields: a row with a number of openings also gets a last
        // change, a backup date and backup number 7, and the other row has neither date.
        const bool sauvegarde = nbOuv.isValid();
        ModifieFiche(
            {{"TmpOuv", tmpOuv},
             {"NbOuv", nbOuv},
             {"DtModif", sauvegarde ? QVariant(QDateTime(QDate(2024, 2, 28), QTime(18, 2, 3))) : QVariant()},
             {"DtSvg", sauvegarde ? QVariant(QDateTime(QDate(2024, 2, 20), QTime(10, 5, 0))) : QVariant()},
             {"NbSvg", sauvegarde ? 7 : 0}});
        // The extra 59 seconds check that minutes are cut, not rounded: a session of 90 starts
        // 5459 seconds before the fixed time and still counts as 90, and a session of 0 stays at
        // 0.
        dmDossier->HeureOuverture = kMaintenant.addSecs(-60 * seance - 59);

        TfPropDossier fenetre;
        Montre(fenetre);
        fenetre.pcDossier->setCurrentWidget(fenetre.tsDetails);
        QVERIFY(!fWaitDlg());
        QCOMPARE(fenetre.lTpsTotOuv->text(), total);
        QCOMPARE(fenetre.lTpsMoyOuv->text(), moyenne);
        QCOMPARE(fenetre.lNbOuv->text(), QString::number(nbOuv.toInt()));
        QCOMPARE(fenetre.lRep->text(), rep);
        QCOMPARE(fenetre.lCreation->text(), QStringLiteral("Dossier créé le 01/03/2024 à 09:30:00 (V06.02)"));
        QCOMPARE(fenetre.lId->text(), ValeurFiche("ID").toString());
        for (QLabel* compte :
             {fenetre.lNbCptes, fenetre.lNbOper, fenetre.lNbVentil, fenetre.lNbViremnts, fenetre.lNbRub})
            QCOMPARE(compte->text(), QStringLiteral("0"));
        if (sauvegarde) {
            QCOMPARE(fenetre.lDtDernOuv->text(), QStringLiteral("28/02/2024 18:02:03"));
            // Days are counted by date. From 20 February 10:05 to 1 March 09:30 there are 9 days
            // and 23 hours, but 10 calendar days in a leap year.
            QCOMPARE(fenetre.lDernSvg->text(),
                     QStringLiteral(
                         "Dernière sauvegarde effectuée le 20/02/2024 à 10:05:00 soit depuis 10 jours."));
            QCOMPARE(fenetre.lNoDernSvg->text(), QStringLiteral("Numéro de la dernière sauvegarde : 0007"));
        } else {
            QCOMPARE(fenetre.lDtDernOuv->text(), QString());
            QCOMPARE(fenetre.lDernSvg->text(),
                     QStringLiteral("Aucune sauvegarde de ce dossier n'a été effectuée."));
            QCOMPARE(fenetre.lNoDernSvg->text(), QString());
        }
        // The size depends on the files and the disk, so only the form of the text is checked.
        QVERIFY(fenetre.lPlaceDisque->text().endsWith(" Mo)"));
        QVERIFY(fenetre.lPlaceDisque->text().contains(" octets ("));

        // Changes the record behind the window's back. Coming back to the page must still show the
        // earlier number, since the figures are not computed again.
        ModifieFiche({{"NbOuv", 99}});
        fenetre.pcDossier->setCurrentWidget(fenetre.tsGeneral);
        fenetre.pcDossier->setCurrentWidget(fenetre.tsDetails);
        QCOMPARE(fenetre.lNbOuv->text(), QString::number(nbOuv.toInt()));
    }
};

// The generated file is included after the class because a class with Q_OBJECT declared in a
// source file needs its meta-object code compiled in the same unit.
QTEST_MAIN(TestPropDossier)
#include "TestPropDossier.moc"
