/*
 * Opens MDI child windows on a CadreMdi and checks how they refresh, answer keys, show their band
 * and keep their settings. Two small subclasses of TfAncMDI stand for real windows, one with a
 * grid and one without. The storage tests open a trial dossier first, because a closing window
 * writes its section to Dossier.dsk in that dossier's folder. They then read the file back, or
 * open a second window with the same account number and compare. Deleting the sub-window is what
 * closes a child, so the file is read after that.
 */
#include "CadreMdi.h"

#include "AncMDI.h"
#include "Refresh.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "grid/KlevDBGrid.h"
#include "ini/IniFile.h"
#include "services/Registre.h"
#include "ui/Settings.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <limits>
#include <memory>
#include <optional>

// A register stand-in: one grid, one section per account, and its refreshes counted.
class TfLivreCpte : public TfAncMDI {
    Q_OBJECT
public:
    // The base constructor must already have made the layout and the sub-window, as both are used
    // here. Showing comes last, when the grid is in place.
    TfLivreCpte(QMdiArea* zone, int cpte) : TfAncMDI(zone), cpte_(cpte) {
        Tag = GenreFenetre::LivreCpte;
        setWindowTitle(QStringLiteral("Livre de comptes"));
        grille = new TKlevDBGrid(this);
        // The object name is the middle part of the keys that hold the column widths, as in
        // "GridColWidth;sdbgLivre;Mt".
        grille->setObjectName(QStringLiteral("sdbgLivre"));
        // The order of the two columns counts: the tests reach Lib as column 0 and Mt as column 1,
        // while the file names them by key.
        grille->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 100);
        grille->AddColumn(QStringLiteral("Mt"), QStringLiteral("Montant"), 80);
        layout()->addWidget(grille);
        SousFenetre()->show();
    }

    // The account number keeps the sections apart: 12 gives "TfLivreCpte,12" and 15 gives
    // "TfLivreCpte,15", so two registers don't share a placement.
    QString NomSection() const override { return QStringLiteral("TfLivreCpte,%1").arg(cpte_); }
    // With a single grid the index doesn't matter.
    TKlevDBGrid* GetGrille(int) const override { return grille; }
    // The base class does its own work first, then the call is counted, so the counter tells how
    // many refreshes reached this window.
    void ActualiseFenetre() override {
        TfAncMDI::ActualiseFenetre();
        ++actualisations;
    }

    TKlevDBGrid* grille;
    int actualisations = 0;

private:
    int cpte_;
};

// A window without grids.
class TfEcheancier : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfEcheancier(QMdiArea* zone) : TfAncMDI(zone) {
        Tag = GenreFenetre::Echeancier;
        SousFenetre()->show();
    }
    // With zero grids, ModifieApparence has nothing to edit, which apparenceParLEditeur checks.
    int NbGrilles() const override { return 0; }
    void ActualiseFenetre() override {
        TfAncMDI::ActualiseFenetre();
        ++actualisations;
    }

    int actualisations = 0;
};

// QtTest runs the private slots as tests, with init before and cleanup after each one. The helpers
// in the plain private section aren't slots and so aren't run as tests.
class TestMdi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // A new frame for each test keeps windows and counters of one test out of the next.
    void init() { cadre_ = std::make_unique<CadreMdi>(); }

    void cleanup() {
        // The editor set by apparenceParLEditeur refers to that test's local variables, so it has
        // to be dropped once the test is over.
        TfAncMDI::DefinitEditeurApparence({});
        cadre_.reset();
    }

    // The refresh is posted: it reaches each open window of the class but the sender, once the
    // sender's handler has returned.
    void rafraichissementParClasse() {
        auto* livre1 = new TfLivreCpte(cadre_->zone, 12);
        auto* livre2 = new TfLivreCpte(cadre_->zone, 15);
        auto* echeancier = new TfEcheancier(cadre_->zone);

        // The sender is left out of its own refresh. Right after the call livre2 still counts 0,
        // since nothing is delivered before processEvents.
        w_RafraichitLivreCpte(livre1);
        QCOMPARE(livre2->actualisations, 0);
        QCoreApplication::processEvents();
        QCOMPARE(livre1->actualisations, 0);
        QCOMPARE(livre2->actualisations, 1);
        QCOMPARE(echeancier->actualisations, 0);

        // The sender may also be named by its sub-window: livre1 goes from 0 to 1 while livre2
        // stays at 1. With a null sender nobody is left out, so the echeancier is refreshed. The
        // last call concerns a class with no window open here and changes no counter.
        w_RafraichitLivreCpte(livre2->SousFenetre());
        w_RafraichitEcheancier(nullptr);
        w_RafraichitGestCpte(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(livre1->actualisations, 1);
        QCOMPARE(livre2->actualisations, 1);
        QCOMPARE(echeancier->actualisations, 1);
    }

    void echapNeFermePasLaFenetre() {
        auto* livre = new TfLivreCpte(cadre_->zone, 12);
        cadre_->zone->setActiveSubWindow(livre->SousFenetre());
        // Escape is tried from the grid and from the window itself, since the key can arrive by
        // either way.
        QTest::keyClick(livre->grille, Qt::Key_Escape);
        QTest::keyClick(livre, Qt::Key_Escape);
        QVERIFY(livre->isVisible());
        QVERIFY(livre->SousFenetre()->isVisible());
    }

    void iconeDeLaFenetreSurSonCadre() {
        auto* livre = new TfLivreCpte(cadre_->zone, 12);
        QPixmap image(16, 16);
        image.fill(Qt::red);
        // The icon is set on the child but read from the sub-window that frames it; the pixels are
        // compared because two QIcon objects can't be.
        livre->setWindowIcon(QIcon(image));
        QCOMPARE(livre->SousFenetre()->windowIcon().pixmap(16, 16).toImage(), image.toImage());
    }

    void bandeauDesReglages() {
        auto* livre = new TfLivreCpte(cadre_->zone, 12);
        QVERIFY(livre->pBandeau->isVisible());
        QCOMPARE(livre->pBandeau->height(), 46);
        QCOMPARE(livre->pBandeauMain->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));

        // The band settings live in the register under the program's key, and AppliqueBandeau
        // reads them again for a window already open. Colours have red in the low byte: 0x0000FF
        // is red and 0x00FF00 is green.
        const QString cle = ui::ProgramKey() + QStringLiteral("\\TitleBars");
        w_RegEcritBool(cle, QStringLiteral("Visible"), false);
        w_RegEcritEntier(cle, QStringLiteral("Backcolor"), 0x0000FF);
        w_RegEcritEntier(cle, QStringLiteral("Fontcolor"), 0x00FF00);
        livre->AppliqueBandeau();
        QVERIFY(!livre->pBandeau->isVisible());
        QCOMPARE(livre->pBandeauMain->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
        QCOMPARE(livre->lTitre->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
    }

    void apparenceParLEditeur() {
        QStringList titres;
        std::optional<bool> reponse;
        TfAncMDI::DefinitEditeurApparence([&](TProfilCouleur& profil, const QString& titre) {
            titres << titre;
            // The profile is changed whatever the answer, so a refusal shows that the window
            // doesn't keep what the editor wrote.
            profil.CoulFond1 = 0x0000FF;
            return *reponse;
        });
        auto* echeancier = new TfEcheancier(cadre_->zone);
        reponse = true;
        echeancier->ModifieApparence();
        QVERIFY(titres.isEmpty()); // no grid: no editor

        auto* livre = new TfLivreCpte(cadre_->zone, 12);
        // After a refusal the window still has 0xFFFFFF, though the editor put 0x0000FF in the
        // profile it was given.
        reponse = false;
        livre->ModifieApparence();
        QCOMPARE(livre->ProfilGrilles.CoulFond1, 0xFFFFFF);
        reponse = true;
        livre->ModifieApparence();
        QCOMPARE(titres, (QStringList{"Livre de comptes", "Livre de comptes"}));
        QCOMPARE(livre->ProfilGrilles.CoulFond1, 0x0000FF);
        // An accepted profile reaches the grid at once; 0x0000FF becomes pure red there.
        QCOMPARE(livre->grille->RowColor1(), QColor(0xFF, 0, 0));
    }

    // Placement, appearance and column widths go to the window's own section at close and come back
    // when a window of that identity opens again.
    void bureauEnregistreEtRelu() {
        // The dossier has to be open before the windows close, as its folder is where they write.
        OuvreDossier();
        // Two accounts with different values show that neither section overwrites the other.
        Ferme(OuvreLivre(12, QRect(10, 20, 300, 200), {55, 66}, 0x123456));
        Ferme(OuvreLivre(15, QRect(40, 50, 320, 220), {77, 88}, 0x654321));

        const ini::IniFile ini(Bureau());
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Left"), -1), 10);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Height"), -1), 200);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"),
                                 QStringLiteral("GridColWidth;sdbgLivre;Mt"), -1),
                 66);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,15"), QStringLiteral("Left"), -1), 40);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,15"), QStringLiteral("CoulFond1"), -1),
                 0x654321);

        // The same account number leads to the same section, so this new window takes up what the
        // first one left.
        auto* livre = Active(new TfLivreCpte(cadre_->zone, 12));
        QCOMPARE(livre->SousFenetre()->geometry(), QRect(10, 20, 300, 200));
        QCOMPARE(livre->grille->columnWidth(0), 55);
        QCOMPARE(livre->grille->columnWidth(1), 66);
        QCOMPARE(livre->ProfilGrilles.CoulFond1, 0x123456);
        // The low byte is red, so 0x123456 reads as red 0x56, green 0x34 and blue 0x12.
        QCOMPARE(livre->grille->RowColor1(), QColor(0x56, 0x34, 0x12));
        QVERIFY(!livre->PremiereActivation);
    }

    // A placement that a damaged or foreign file holds still leaves the window wholly on the area.
    void placementHorsZoneRamene() {
        OuvreDossier();
        const QRect zone(QPoint(0, 0), cadre_->zone->viewport()->size());
        // The cases are a left edge at the lowest int, where sums and differences can overflow, a
        // corner far past the lower right, a huge width with a negative height, and a negative
        // corner with an empty size.
        const QRect cas[] = {{std::numeric_limits<int>::min(), 20, 300, 200},
                             {5000, 6000, 300, 200},
                             {10, 20, 100000, -5},
                             {-40, -50, 0, 0}};
        for (const QRect& lue : cas) {
            {
                // The inner block ends the writer's life before the window reads the same file.
                ini::IniFile ini(Bureau());
                ini.WriteInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Left"), lue.x());
                ini.WriteInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Top"), lue.y());
                ini.WriteInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Width"), lue.width());
                ini.WriteInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Height"), lue.height());
                ini.UpdateFile();
            }
            auto* livre = Active(new TfLivreCpte(cadre_->zone, 12));
            const QRect placee = livre->SousFenetre()->geometry();
            // Being on the area isn't enough, as an empty or tiny window could pass that too; the
            // size must also exceed 50 by 20.
            QVERIFY2(zone.contains(placee) && placee.width() > 50 && placee.height() > 20,
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(placee.x())
                                    .arg(placee.y())
                                    .arg(placee.width())
                                    .arg(placee.height())));
            // Closing writes the corrected placement to the section, and the next turn replaces
            // its four values.
            Ferme(livre);
        }
    }

    // A window closed maximised keeps its last placement and makes the next windows open maximised.
    void fermeeMaximisee() {
        OuvreDossier();
        // This first close puts a normal width of 300 in the file, which the maximised close must
        // leave alone.
        Ferme(OuvreLivre(12, QRect(10, 20, 300, 200), {55, 66}, 0xFFFFFF));
        auto* livre = Active(new TfLivreCpte(cadre_->zone, 12));
        livre->SousFenetre()->showMaximized();
        Ferme(livre);

        const ini::IniFile ini(Bureau());
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Width"), -1), 300);
        QVERIFY(dmDossier->Prefs->AffMdiMaximisees);
        // Account 15 has no section yet, so its maximised state comes from the preference set by
        // the close before.
        auto* autre = Active(new TfLivreCpte(cadre_->zone, 15));
        QVERIFY(autre->SousFenetre()->isMaximized());
    }

    // A window closed minimised keeps the placement it had before, not the size of its title bar.
    void fermeeReduite() {
        OuvreDossier();
        Ferme(OuvreLivre(12, QRect(10, 20, 300, 200), {55, 66}, 0xFFFFFF));
        auto* livre = Active(new TfLivreCpte(cadre_->zone, 12));
        livre->SousFenetre()->showMinimized();
        Ferme(livre);

        const ini::IniFile ini(Bureau());
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Width"), -1), 300);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"), QStringLiteral("Height"), -1), 200);
        QVERIFY(!dmDossier->Prefs->AffMdiMaximisees);
    }

    void colonneMasqueeGardeSaLargeur() {
        OuvreDossier();
        Ferme(OuvreLivre(12, QRect(10, 20, 300, 200), {55, 66}, 0xFFFFFF));
        auto* livre = Active(new TfLivreCpte(cadre_->zone, 12));
        livre->grille->setColumnWidth(0, 90);
        // Qt gives 0 as the width of a hidden column. The file must still say 66 for Mt, while the
        // visible Lib takes its new 90.
        livre->grille->setColumnHidden(1, true);
        Ferme(livre);

        const ini::IniFile ini(Bureau());
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"),
                                 QStringLiteral("GridColWidth;sdbgLivre;Lib"), -1),
                 90);
        QCOMPARE(ini.ReadInteger(QStringLiteral("TfLivreCpte,12"),
                                 QStringLiteral("GridColWidth;sdbgLivre;Mt"), -1),
                 66);
    }

private:
    void OuvreDossier() {
        QVERIFY(cadre_->OuvreDossierEssai());
        QVERIFY(dmDossier);
    }

    // Needs an open dossier, since it goes through dmDossier.
    static QString Bureau() { return dmDossier->CheminDossier + QStringLiteral("/Dossier.dsk"); }

    // Stored settings come back at the first activation, so a test that looks at them must
    // activate the window first.
    TfLivreCpte* Active(TfLivreCpte* livre) {
        cadre_->zone->setActiveSubWindow(livre->SousFenetre());
        return livre;
    }

    // A register placed and set as given after its first activation.
    TfLivreCpte* OuvreLivre(int cpte, const QRect& position, const QList<int>& largeurs, qint32 fond) {
        // Activation comes before the values are set; otherwise what it restores could replace
        // them.
        auto* livre = Active(new TfLivreCpte(cadre_->zone, cpte));
        livre->SousFenetre()->setGeometry(position);
        for (int colonne = 0; colonne < largeurs.size(); ++colonne)
            livre->grille->setColumnWidth(colonne, largeurs[colonne]);
        livre->ProfilGrilles.CoulFond1 = fond;
        return livre;
    }

    // The child goes with its sub-window, so the pointer passed in must not be used afterwards.
    static void Ferme(TfAncMDI* fenetre) { delete fenetre->SousFenetre(); }

    std::unique_ptr<CadreMdi> cadre_;
};

// The moc output is included below because the Q_OBJECT classes are declared in this source file
// and not in a header.
QTEST_MAIN(TestMdi)
#include "TestMdi.moc"
