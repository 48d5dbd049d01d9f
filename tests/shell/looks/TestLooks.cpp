/*
 * Drives the display options window, the toolbar customising window, the colour model store and
 * the grid appearance editor through their widgets, then checks the preferences, settings keys and
 * model files they leave behind. Between tests the frame in cadre_ is rebuilt with a trial
 * dossier, so dmDossier->Prefs is the shared state that the options tests set before building a
 * window and compare after OK or Cancel. The editor tests put a TProfilCouleur in Profil before
 * show(), act on the widgets, and read the preview grid or a new store. Colours in profiles and
 * settings are integers whose low byte is red, so 0x00FFFF is yellow.
 */
#include "CadreMdi.h"
#include "GridApparence.h"
#include "ModelesCouleurs.h"
#include "OptionsAffichage.h"
#include "Personnaliser.h"
#include "base/Errors.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "klevctrl/ColorPickerButton.h"
#include "ui/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

QString cleBandeaux() {
    return ui::ProgramKey() + QStringLiteral("\\TitleBars");
}

// The preferences as stored in the dossier.
TPrefDossier PrefsStockees() {
    // A new object is loaded on purpose: comparing dmDossier->Prefs would only show what is in
    // memory, and would pass even if OK had stored nothing.
    TPrefDossier lues;
    lues.Charge();
    return lues;
}

// A program folder of models (one model "Classique", the folder made read-only) and an empty user
// folder.
struct DossiersModeles {
    // The model has to be written before the permissions change, since a folder without write
    // permission takes no new file. The user folder is only named, not created, so the first save
    // into it has to create it.
    DossiersModeles() {
        QDir(racine.path()).mkpath(QStringLiteral("programme"));
        TProfilCouleur classique;
        classique.CoulFond2 = 0x00FFFF;
        EcritProfilCouleur(Programme() + QStringLiteral("/Classique.mcb"), QStringLiteral("Description"),
                           classique);
        QFile(Programme())
            .setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    }
    // Write permission comes back before racine is destroyed, because the destructor body runs
    // ahead of the members' own destructors. Without it the temporary directory could not delete
    // Classique.mcb and would stay on disk.
    ~DossiersModeles() {
        QFile(Programme()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Programme() const { return racine.path() + QStringLiteral("/programme"); }
    QString Utilisateur() const { return racine.path() + QStringLiteral("/utilisateur/Colors"); }
    // Builds a new store over the same two folders at every call, so a test that calls it again
    // sees what is on disk and not what an earlier store remembers.
    TModelesCouleurs Modeles() const { return TModelesCouleurs(Programme(), Utilisateur()); }

    QTemporaryDir racine;
};

// A font the machine has, for the profiles the editor must accept.
QString PoliceInstallee() {
    // Takes the first entry of the font list, so a QApplication must already exist. Tests put it
    // in TextePolice so that a font replaced on this machine cannot disturb what they compare.
    return QFontComboBox().itemText(0);
}

} // namespace

// QtTest runs the slots in declaration order, with init() and cleanup() around every data row as
// well as every plain test. A slot ending in _data only supplies rows to the test of the same
// name.
class TestLooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // A failed check here makes QtTest skip the test function, so the tests can dereference
    // dmDossier->Prefs without testing it again.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        QVERIFY(dmDossier && dmDossier->Prefs);
    }

    // The frame goes away before the next init(). Otherwise make_unique would build the second
    // frame while the first one, and the dossier it opened, were still alive.
    void cleanup() { cadre_.reset(); }

    void premierePageSelonLaFenetreActive_data() {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("page");
        // Global and AideMemoire have no page of their own here and fall back on the accounts
        // manager page; the other kinds open the page that matches them.
        QTest::newRow("aucune") << int(GenreFenetre::Global) << "tsGestcpte";
        QTest::newRow("gestionnaire") << int(GenreFenetre::GestCpte) << "tsGestcpte";
        QTest::newRow("livre") << int(GenreFenetre::LivreCpte) << "tsLivreCpte";
        QTest::newRow("echeancier") << int(GenreFenetre::Echeancier) << "tsEcheancier";
        QTest::newRow("notes") << int(GenreFenetre::AideMemoire) << "tsGestcpte";
    }
    void premierePageSelonLaFenetreActive() {
        QFETCH(int, genre);
        QFETCH(QString, page);
        TfOptionsAffichage fenetre(cadre_->principale.get(), GenreFenetre(genre));
        fenetre.show();
        QCOMPARE(fenetre.pcOptions->currentWidget()->objectName(), page);
    }

    // Each way of browsing the accounts has its own picture beside it, and every page its image.
    void exemplesEtImagesDesPages() {
        TfOptionsAffichage fenetre(cadre_->principale.get());
        fenetre.show();
        const auto* unique = fenetre.findChild<QLabel*>(QStringLiteral("imFenetreUnique"));
        const auto* multiples = fenetre.findChild<QLabel*>(QStringLiteral("imFenetresMultiples"));
        QVERIFY(unique && multiples);
        const QImage imageUnique = unique->pixmap().toImage();
        QVERIFY(!imageUnique.isNull());
        QVERIFY(imageUnique != multiples->pixmap().toImage());
        // The picture takes its accessible name from the radio button beside it, without the '&'
        // that marks the keyboard shortcut and would otherwise be part of the name.
        QCOMPARE(unique->accessibleName(), fenetre.rbMonoInstance->text().remove(QLatin1Char('&')));
        // isVisible() is true only when all the parents are shown too, so this also requires the
        // page holding the pictures to be the one opened by default.
        QVERIFY(unique->isVisible() && multiples->isVisible());
        for (int page = 0; page < fenetre.pcOptions->count(); ++page)
            QVERIFY(!fenetre.pcOptions->tabIcon(page).isNull());
    }

    void fenetreUniqueGriseLaCaseSansPerdreSaValeur() {
        // Both preferences are set before the window is built, because it reads them to fill its
        // buttons. LCptesMultiCptes starts true so that a value lost when the box is greyed would
        // show up as false.
        dmDossier->Prefs->LCptesMono = false;
        dmDossier->Prefs->LCptesMultiCptes = true;
        TfOptionsAffichage fenetre(cadre_->principale.get());
        fenetre.show();
        QVERIFY(fenetre.rbMultiInstance->isChecked());
        QVERIFY(fenetre.cbMultiCptes->isEnabled());
        fenetre.rbMonoInstance->click();
        QVERIFY(!fenetre.cbMultiCptes->isEnabled());
        QVERIFY(fenetre.cbMultiCptes->isChecked());
        fenetre.bOK->click();
        const TPrefDossier lues = PrefsStockees();
        QVERIFY(lues.LCptesMono);
        // The greyed box is still stored as checked, so the user finds the choice again on going
        // back to several windows.
        QVERIFY(lues.LCptesMultiCptes);
    }

    // Every box shows its preference and OK stores what the boxes show, in the dossier and the settings.
    void okEnregistreChaqueCaseEtLeBandeau() {
        // Pairs a check box's object name with the preference it must edit. The loops below walk
        // the table in the same order and rebuild the alternating value from the position, so a
        // new row needs no other change.
        const std::pair<const char*, bool TPrefDossier::*> kCases[] = {
            {"cbGescptesCodeBqe", &TPrefDossier::GestCptesColCodeBqe},
            {"cbGescptesGuichetBqe", &TPrefDossier::GestCptesColGuichetBqe},
            {"cbGescptesNumcpte", &TPrefDossier::GestCptesColNumCpte},
            {"cbGescptesCleRib", &TPrefDossier::GestCptesColCleRib},
            {"cbGescptesNombqe", &TPrefDossier::GestCptesColNomBqe},
            {"cbGescptesNboper", &TPrefDossier::GestCptesColNbOper},
            {"cbGescptesEuros", &TPrefDossier::GestCptesColEuros},
            {"cbGestcptesSoldeDiff", &TPrefDossier::GestCptesColSoldeDiff},
            {"cbGescptesDvise", &TPrefDossier::GestCptesColDvise},
            {"cbGestcptesAffCptesVerr", &TPrefDossier::GestCptesAffCptesVerr},
            {"cbLCptesPaimnt", &TPrefDossier::LCptesColPaimnt},
            {"cbLCptesTiers", &TPrefDossier::LCptesColTiers},
            {"cbLCptesRub", &TPrefDossier::LCptesColRub},
            {"cbLCptesNr", &TPrefDossier::LCptesColNr},
            {"cbLCptesDtVal", &TPrefDossier::LCptesColDtVal},
            {"cbLCptesEuros", &TPrefDossier::LCptesColEuros},
            {"cbEchPaimnt", &TPrefDossier::EcheancColPaimnt},
            {"cbEchTiers", &TPrefDossier::EcheancColTiers},
            {"cbEchRub", &TPrefDossier::EcheancColRub},
            {"cbEchPeriod", &TPrefDossier::EcheancColPeriod},
            {"cbEchLib", &TPrefDossier::EcheancColLib},
            {"cbEchEuros", &TPrefDossier::EcheancColEuros},
            {"cbEchAffEchSai", &TPrefDossier::EcheancAffEchSai},
        };
        TPrefDossier& prefs = *dmDossier->Prefs;
        // Alternate values, so that a box wired to its neighbour's preference shows.
        bool valeur = false;
        for (const auto& [nom, membre] : kCases) {
            prefs.*membre = valeur;
            valeur = !valeur;
        }
        TfOptionsAffichage fenetre(cadre_->principale.get());
        fenetre.show();
        for (const auto& [nom, membre] : kCases) {
            QCheckBox* caseACocher = fenetre.CaseDe(nom);
            QVERIFY2(caseACocher, nom);
            QVERIFY2(caseACocher->isChecked() == prefs.*membre, nom);
            // Flips the box only. The preference keeps its old value until OK, which is why the
            // comparison just above can still use prefs.
            caseACocher->setChecked(!caseACocher->isChecked());
        }
        fenetre.cbBarreTitre->setChecked(false);
        fenetre.cpbBarreTitreFond->SetSelectionColor(QColor(0x10, 0x20, 0x30));
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        const TPrefDossier lues = PrefsStockees();
        // Starts at true where the first loop started at false, since every box was flipped: the
        // first row went from false to true, the second from true to false.
        valeur = true;
        for (const auto& [nom, membre] : kCases) {
            QVERIFY2(lues.*membre == valeur, nom);
            valeur = !valeur;
        }
        // The default passed is the opposite of the expected value, so a setting that was never
        // written fails the check instead of passing by luck. The two colours below use 0 for the
        // same reason.
        QVERIFY(!ui::RegReadBool(cleBandeaux(), QStringLiteral("Visible"), true));
        // Red is the low byte: QColor(0x10, 0x20, 0x30) is stored as 0x30 << 16 | 0x20 << 8 |
        // 0x10, which is 0x302010.
        QCOMPARE(ui::RegReadInteger(cleBandeaux(), QStringLiteral("Backcolor"), 0), 0x302010);
        // The text colour was not touched in this test, yet OK writes it as well, with the white
        // the window was showing.
        QCOMPARE(ui::RegReadInteger(cleBandeaux(), QStringLiteral("Fontcolor"), 0), 0xFFFFFF);
    }

    // Changes one dossier preference and one setting, as they are stored in different places and
    // Cancel must leave both alone. The last check needs settings that start empty: the OK test
    // before this one writes Fontcolor.
    void annulerNEcritRien() {
        const bool avant = dmDossier->Prefs->LCptesColTiers;
        TfOptionsAffichage fenetre(cadre_->principale.get());
        fenetre.show();
        QCOMPARE(fenetre.cpbBarreTitreFond->SelectionColor(), QColor(0x80, 0x80, 0x80));
        fenetre.CaseDe("cbLCptesTiers")->setChecked(!avant);
        fenetre.cpbBarreTitreTexte->SetSelectionColor(Qt::red);
        fenetre.bAnnuler->click();
        QCOMPARE(PrefsStockees().LCptesColTiers, avant);
        QCOMPARE(dmDossier->Prefs->LCptesColTiers, avant);
        QVERIFY(!ui::RegValueExists(cleBandeaux(), QStringLiteral("Fontcolor")));
    }

    void barresOutilsPendantQueLaFenetreSEcarte() {
        TfOptionsAffichage fenetre(cadre_->principale.get());
        fenetre.show();
        const QPoint position = fenetre.pos();
        QPoint pendant;
        // The callback stands in for the toolbar customising step and notes where the window is at
        // that moment. A position beyond the screen's width means it was moved out of sight, and
        // the last check that it came back.
        fenetre.BarresOutils = [&] { pendant = fenetre.pos(); };
        fenetre.bBarresOutils->click();
        QVERIFY(pendant.x() > fenetre.screen()->geometry().width());
        QCOMPARE(fenetre.pos(), position);
    }

    void personnaliserMontreEtCacheLesBarres() {
        QMainWindow principale;
        principale.setMenuBar(new QMenuBar);
        const QStringList titres = {QStringLiteral("Dossier"), QStringLiteral("Edition")};
        for (const QString& titre : titres)
            principale.addToolBar(titre);
        // The main window must be shown, or the toolbars' isVisible() would be false whatever the
        // list's check boxes say.
        principale.show();
        QString theme;
        TfPersonnaliser fenetre(&principale, QStringLiteral("OfficeXP"),
                                [&](const QString& t) { theme = t; });
        fenetre.show();
        // Two toolbars plus the menu bar, which comes last. Its entry is disabled, so the user
        // cannot hide the menu.
        QCOMPARE(fenetre.clbBarres->count(), 3);
        QCOMPARE(fenetre.clbBarres->item(0)->text(), titres.at(0));
        QCOMPARE(fenetre.clbBarres->item(2)->text(), QStringLiteral("Menu"));
        QVERIFY(fenetre.clbBarres->item(0)->flags().testFlag(Qt::ItemIsEnabled));
        QVERIFY(!fenetre.clbBarres->item(2)->flags().testFlag(Qt::ItemIsEnabled));
        QCOMPARE(fenetre.clbBarres->item(1)->checkState(), Qt::Checked);

        // Child objects are found in creation order, so the first toolbar is "Dossier", the one
        // behind item 0.
        auto* dossier = principale.findChildren<QToolBar*>().at(0);
        fenetre.clbBarres->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!dossier->isVisible());
        fenetre.clbBarres->item(0)->setCheckState(Qt::Checked);
        QVERIFY(dossier->isVisible());

        QCOMPARE(fenetre.cbTheme->currentText(), QStringLiteral("Look Office XP"));
        // The first index differs from the current one on purpose: choosing the entry already
        // selected emits no change signal, and the callback would not run.
        fenetre.cbTheme->setCurrentIndex(0);
        QCOMPARE(theme, QStringLiteral("Default"));
        fenetre.cbTheme->setCurrentIndex(1);
        QCOMPARE(theme, QStringLiteral("OfficeXP"));
    }

    void nomDeModele_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("valide");
        QTest::newRow("simple") << "Bleu nuit" << true;
        // A dot inside a name is accepted; what is refused is a name made only of dots, a path
        // separator of either kind, or a control character. Both separators are refused on all
        // platforms.
        QTest::newRow("accents et point") << "Été v1.2" << true;
        QTest::newRow("vide") << "" << false;
        QTest::newRow("point") << "." << false;
        QTest::newRow("deux points") << ".." << false;
        QTest::newRow("remonte") << "../x" << false;
        QTest::newRow("barre") << "a/b" << false;
        QTest::newRow("barre inverse") << "a\\b" << false;
        QTest::newRow("tabulation") << "a\tb" << false;
        QTest::newRow("saut de ligne") << "a\nb" << false;
    }
    void nomDeModele() {
        QFETCH(QString, nom);
        QFETCH(bool, valide);
        QCOMPARE(NomModeleValide(nom), valide);
    }

    // Saved in the user's folder while the program folder is read-only, listed again by a new store (a
    // restart), read back, then deleted; a name that leaves the folder is refused.
    void modeleEnregistreRelisteSupprime() {
        const DossiersModeles dossiers;
        TProfilCouleur bleu;
        // This name must not reach the file: the model is known by its file name, so Lit returns a
        // profile with an empty Modele. That is why bleu.Modele is cleared before the comparison
        // below.
        bleu.Modele = QStringLiteral("ignoré");
        bleu.CoulFond1 = 0xFF0000;
        bleu.TexteAttrGras = true;
        dossiers.Modeles().Enregistre(QStringLiteral("Bleu"), bleu);
        QCOMPARE(QDir(dossiers.Programme()).entryList(QDir::Files), QStringList{"Classique.mcb"});
        QVERIFY(QFile::exists(dossiers.Utilisateur() + QStringLiteral("/Bleu.mcb")));

        const TModelesCouleurs apres = dossiers.Modeles();
        // The names of both folders come back as one sorted list, without the .mcb extension.
        QCOMPARE(apres.Noms(), (QStringList{"Bleu", "Classique"}));
        TProfilCouleur lu;
        QVERIFY(apres.Lit(QStringLiteral("Bleu"), lu));
        bleu.Modele.clear();
        QCOMPARE(lu, bleu);
        QVERIFY(apres.Lit(QStringLiteral("Classique"), lu));
        QCOMPARE(lu.CoulFond2, 0x00FFFF);

        QVERIFY_THROWS_EXCEPTION(base::Exception, apres.Enregistre(QStringLiteral("../x"), bleu));
        // This path leads to a file that does exist, since the user folder is itself called
        // Colors. The refusal therefore comes from the name and not from a missing file.
        QVERIFY(!apres.Lit(QStringLiteral("../Colors/Bleu"), lu));
        apres.Supprime(QStringLiteral("Bleu"));
        QCOMPARE(dossiers.Modeles().Noms(), QStringList{"Classique"});
    }

    void editeurChoisitLeModeleConforme_data() {
        QTest::addColumn<bool>("modifie");
        QTest::newRow("conforme") << false;
        QTest::newRow("modèle changé depuis") << true;
    }
    void editeurChoisitLeModeleConforme() {
        QFETCH(bool, modifie);
        const DossiersModeles dossiers;
        TProfilCouleur profil;
        profil.TextePolice = PoliceInstallee();
        dossiers.Modeles().Enregistre(QStringLiteral("Perso"), profil);
        // Set after saving, as it is what tells the editor which model the profile claims to
        // follow. The editor then compares the contents: with CoulLignes changed to 0x123456 the
        // claim no longer holds and no model is selected.
        profil.Modele = QStringLiteral("Perso");
        if (modifie)
            profil.CoulLignes = 0x123456;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil = profil;
        fenetre.Titre = QStringLiteral("Gestionnaire de comptes");
        fenetre.show();
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Apparence de Gestionnaire de comptes"));
        QCOMPARE(fenetre.cbModele->count(), 2);
        QCOMPARE(fenetre.cbModele->currentText(), modifie ? QString() : QStringLiteral("Perso"));
        QCOMPARE(fenetre.bSupprimer->isEnabled(), !modifie);
        // The preview follows the profile and not the model, so in the changed row it must show
        // 0x123456.
        QCOMPARE(fenetre.sdbgApercu->LineColor(), CouleurQt(profil.CoulLignes));
    }

    // A profile naming a font missing here shows the font its grids are drawn with instead.
    void policeAbsenteMontreCelleQuiLaRemplace() {
        const DossiersModeles dossiers;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil.TextePolice = QStringLiteral("Police absente de cette machine");
        // QFont only holds the family asked for; QFontInfo gives the one the system really uses
        // after matching. MatchFixedString ignores case, hence the lower-casing in the final
        // comparison.
        const QString remplacante = QFontInfo(QFont(fenetre.Profil.TextePolice)).family();
        if (fenetre.cbPolice->findText(remplacante, Qt::MatchFixedString) < 0)
            QSKIP("the fallback font is not in the font list here");
        fenetre.show();
        QCOMPARE(fenetre.cbPolice->currentText().toLower(), remplacante.toLower());
    }

    void choisirUnModeleLeMontreEtUnChangementLeQuitte() {
        const DossiersModeles dossiers;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil.TextePolice = PoliceInstallee();
        fenetre.show();
        QCOMPARE(fenetre.cbModele->currentIndex(), -1);
        fenetre.cbModele->setCurrentIndex(fenetre.cbModele->findText(QStringLiteral("Classique")));
        QCOMPARE(fenetre.cpbFond2->SelectionColor(), QColor(0xFF, 0xFF, 0));
        QCOMPARE(fenetre.sdbgApercu->RowColor2(), QColor(0xFF, 0xFF, 0));
        QVERIFY(fenetre.bSupprimer->isEnabled());
        // toggle() emits toggled but not clicked, so the editor has to listen to the former. Any
        // edit after choosing a model drops the selection, and Delete goes grey with it because it
        // acts on the selected model.
        fenetre.cbGras->toggle(); // as the accessibility bus does: no click
        QVERIFY(fenetre.sdbgApercu->font().bold());
        QCOMPARE(fenetre.cbModele->currentIndex(), -1);
        QVERIFY(!fenetre.bSupprimer->isEnabled());
    }

    void modeleIntrouvableGardeLeReglagePrecedent() {
        const DossiersModeles dossiers;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil.TextePolice = PoliceInstallee();
        fenetre.Profil.CoulFond2 = 0x0000FF;
        fenetre.show();
        // Removing a file needs write permission on its folder. The deletion comes after show(),
        // so the list still offers a model that can no longer be read.
        QFile(dossiers.Programme()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::remove(dossiers.Programme() + QStringLiteral("/Classique.mcb")));
        cadre_->env.boites.clear();
        fenetre.cbModele->setCurrentIndex(0);
        QCOMPARE(cadre_->env.Textes(),
                 QStringList{"Le modèle de couleurs 'Classique' est incorrect ou invrouvable"});
        QCOMPARE(fenetre.cbModele->currentIndex(), -1);
        // The earlier 0x0000FF, pure red, is still there: a failed read must not leave a
        // half-filled or default profile in the editor.
        QCOMPARE(fenetre.cpbFond2->SelectionColor(), QColor(0xFF, 0, 0));
    }

    void tailleHorsLimitesRefuseeAOk() {
        const DossiersModeles dossiers;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil.TextePolice = PoliceInstallee();
        fenetre.Profil.TexteTaille = 10;
        fenetre.show();
        // 15 is above the upper limit of 14. While it is being typed the preview just keeps the
        // last valid size, 10; the message comes only at OK, so an unfinished entry does not
        // interrupt the user.
        fenetre.cbTaille->setEditText(QStringLiteral("15"));
        QCOMPARE(fenetre.sdbgApercu->font().pointSize(), 10);
        cadre_->env.boites.clear();
        fenetre.bOK->click();
        QCOMPARE(cadre_->env.Textes(),
                 QStringList{"La taille de la police doit être comprise entre 6 et 14 points"});
        // 0 is also QDialog::Rejected, so this shows that OK was not accepted. Profil keeps 10
        // until an OK goes through.
        QCOMPARE(fenetre.result(), 0);
        QCOMPARE(fenetre.Profil.TexteTaille, 10);
        fenetre.cbTaille->setEditText(QStringLiteral("12"));
        QCOMPARE(fenetre.sdbgApercu->font().pointSize(), 12);
        fenetre.bOK->click();
        QCOMPARE(fenetre.result(), int(QDialog::Accepted));
        QCOMPARE(fenetre.Profil.TexteTaille, 12);
    }

    void nomDuModeleFiltreLaFrappeEtVerifieLeCollage() {
        TfGridApparenceLib dialogue(cadre_->principale.get(), {QStringLiteral("Classique")});
        dialogue.show();
        QVERIFY(!dialogue.bOK->isEnabled());
        // Typed keys are filtered one by one: the leading spaces, the slash and the dot are
        // dropped, leaving "Maron". This is stricter than NomModeleValide, which accepts the dot
        // of "Été v1.2".
        QTest::keyClicks(dialogue.cbNom->lineEdit(), QStringLiteral("  Ma/ro.n"));
        QCOMPARE(dialogue.cbNom->currentText(), QStringLiteral("Maron"));
        QVERIFY(dialogue.bOK->isEnabled());

        cadre_->env.boites.clear();
        // setEditText bypasses the key filter, as pasted text would, so OK has to check the whole
        // name again. A trailing space is not an error: "Maron " is accepted and Nom is trimmed.
        dialogue.cbNom->setEditText(QStringLiteral("../x"));
        dialogue.bOK->click();
        QCOMPARE(cadre_->env.boites.size(), 1);
        QCOMPARE(dialogue.result(), 0);
        dialogue.cbNom->setEditText(QStringLiteral("Maron "));
        dialogue.bOK->click();
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        QCOMPARE(dialogue.Nom, QStringLiteral("Maron"));
    }

    // The model is saved and chosen; cancelling the editor afterwards leaves the caller's profile as it was.
    void enregistrerPuisAnnuler() {
        const DossiersModeles dossiers;
        TfGridApparence fenetre(cadre_->principale.get(), dossiers.Modeles());
        fenetre.Profil.TextePolice = PoliceInstallee();
        // Replaces the modal name dialog, which would wait for a user and block the test, with a
        // fixed answer.
        fenetre.DemandeNom = [](TfGridApparenceLib&) { return QStringLiteral("Vert"); };
        fenetre.show();
        fenetre.cpbFond1->SetSelectionColor(QColor(0, 0xFF, 0));
        fenetre.bEnregistrer->click();
        QCOMPARE(fenetre.cbModele->currentText(), QStringLiteral("Vert"));
        QVERIFY(fenetre.bSupprimer->isEnabled());
        TProfilCouleur lu;
        QVERIFY(dossiers.Modeles().Lit(QStringLiteral("Vert"), lu));
        QCOMPARE(lu.CoulFond1, 0x00FF00);
        fenetre.bAnnuler->click();
        QCOMPARE(fenetre.result(), int(QDialog::Rejected));

        // The window is hidden after Cancel but still exists, and click() works on a hidden button
        // that is enabled. Cancel dropped the profile's changes, not the saved model, so "Vert" is
        // still there to delete.
        fenetre.bSupprimer->click();
        QCOMPARE(dossiers.Modeles().Noms(), QStringList{"Classique"});
        QVERIFY(!fenetre.bSupprimer->isEnabled());
    }

private:
    // Owns the main window that the tests give as parent to their dialogs. Those dialogs live on
    // the stack and are gone before cleanup() runs; one that outlived the test would be deleted by
    // its parent as if it were on the heap.
    std::unique_ptr<CadreMdi> cadre_;
};

// Supplies a main() with a QApplication, which widgets require. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLooks)
#include "TestLooks.moc"
