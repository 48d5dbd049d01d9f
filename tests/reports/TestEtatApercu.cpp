/*
 * Drives the report preview window inside a test frame: opening and zooming reports, choosing
 * templates, saving favourites and exporting. Every test gets a new frame and a new dossier with
 * two accounts, builds a preview on the frame's zone and waits for its first page before acting on
 * it. Message boxes are collected in the frame's environment, so a test checks for errors by
 * counting them. Commands that open a modal dialog block their caller; their answers are therefore
 * queued on a timer before the command is called.
 */
#include "CadreMdi.h"

#include "EtatApercu.h"
#include "EtatEnregFavori.h"
#include "EtatProp.h"
#include "data/DataModule.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "ini/IniFile.h"
#include "services/Globals.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// No binder or operation count is set. The two balances added in init, 1500.25 and -40, give the
// total of 1460.25 that the report shows.
void AjouteCompte(int code, const QString& lib, double solde) {
    db::Table t;
    t.SetDatabaseName(dbnLedgora);
    t.SetTableName(QStringLiteral("Compte"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
    t.FieldByName(QStringLiteral("Lib")).SetAsString(lib);
    t.FieldByName(QStringLiteral("Type")).SetAsString(QStringLiteral("B"));
    t.FieldByName(QStringLiteral("Devise")).SetAsString(QStringLiteral("EUR"));
    t.FieldByName(QStringLiteral("Soldereel")).SetAsFloat(solde);
    t.Post();
}

// A failed QVERIFY leaves this helper, not the calling test. The file closes on return, so a
// report can be loaded from it straight away.
void Ecrit(const QString& chemin, const QByteArray& texte) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

// Flattens the text of all pages into one list, in page and item order. Items without text add an
// empty string.
QStringList Textes(const report::Document& doc) {
    QStringList textes;
    for (const report::Page& page : doc.pages)
        for (const report::Item& item : page.items)
            textes << item.text;
    return textes;
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one; a slot whose
// name ends in _data supplies the rows for the test of the same name.
class TestEtatApercu : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first frame is made.
    void initTestCase() { PrepareApplication(); }

    // Files that a test writes into the dossier, such as templates and favourites, stay out of the
    // next test because the dossier is made anew.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        AjouteCompte(1, QStringLiteral("Livret"), 1500.25);
        AjouteCompte(2, QStringLiteral("Courant"), -40);
    }

    void cleanup() { cadre_.reset(); }

    // The step is 0.05 and the result is held between 0.25 and 3.00: from 2.96 one step forward
    // gives 3.00, not 3.01, and from 0.25 a step back changes nothing.
    void zoomParPas_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("avant");
        QTest::addColumn<double>("arriere");
        QTest::newRow("100 %") << 1.0 << 1.05 << 0.95;
        QTest::newRow("30 %") << 0.30 << 0.35 << 0.25;
        QTest::newRow("25 %") << 0.25 << 0.30 << 0.25;
        QTest::newRow("296 %") << 2.96 << 3.00 << 2.91;
        QTest::newRow("300 %") << 3.0 << 3.0 << 2.95;
    }
    void zoomParPas() {
        QFETCH(double, zoom);
        QFETCH(double, avant);
        QFETCH(double, arriere);
        // QCOMPARE allows for rounding between doubles, so a sum such as 0.30 + 0.05 need not
        // equal 0.35 to the last bit.
        QCOMPARE(TfEtatApercu::ZoomPlus(zoom), avant);
        QCOMPARE(TfEtatApercu::ZoomMoins(zoom), arriere);
        // With no page there is no "0 / 0", just an empty text.
        QCOMPARE(TfEtatApercu::TexteNumeroPage(0, 0), QString());
        QCOMPARE(TfEtatApercu::TexteNumeroPage(2, 5), QStringLiteral("2 / 5"));
    }

    // The standard report opens on the first show, zoomed at 100 %, and exports to a PDF.
    void ouvreLaBalanceDesComptes() {
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Balance des comptes.rpt"));
        // The report loads while events are processed, so this waits for the page instead of
        // checking once.
        QTRY_COMPARE(apercu->NbPages(), 1);
        QCOMPARE(apercu->lTitre->text(), QStringLiteral("Balance des comptes"));
        QCOMPARE(apercu->AccesDonnees(), 20001);
        QCOMPARE(apercu->Zoom(), 1.0);
        QCOMPARE(apercu->PageCourante(), 1);
        // The thousands separator is a no-break space; an ordinary space here would not match.
        QVERIFY(Textes(apercu->frxpApercu->document()).contains(QStringLiteral("1\u00A0460,25")));
        apercu->ZoomArriere();
        QCOMPARE(apercu->Zoom(), 0.95);
        apercu->ZoomPageEntiere();
        QCOMPARE(apercu->frxpApercu->zoomMode(), report::Preview::ZoomMode::WholePage);
        QVERIFY(apercu->Zoom() < 1.0);
        QTemporaryDir dir;
        // Takes the path directly, so no file dialog opens.
        apercu->Exporte(TfEtatApercu::Format::PDF, dir.filePath(QStringLiteral("b.pdf")));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("b.pdf")), QStringLiteral("-")});
        p.waitForFinished();
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Livret")));
        QVERIFY(cadre_->env.boites.isEmpty());
    }

    // The dossier's template comes before the program's; a report whose template is missing, not a
    // bare name, unreadable or whose module is unknown shows an error and keeps the report shown.
    void gabaritDuDossierPuisErreurs() {
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Balance des comptes.rpt"));
        QTRY_COMPARE(apercu->NbPages(), 1);
        const QDir dossier(dmDossier->CheminDossier);
        // It has the same name as the program's template, which is what makes it replace that one
        // when the standard report is loaded again.
        Ecrit(dossier.filePath(QStringLiteral("Balance des comptes.gab")),
              "band kind=title height=5\ntext w=50 h=5 text=\"Version du dossier\"\n");
        const QString standard =
            QDir(RepApplication()).filePath(QStringLiteral("Etats/Balance des comptes.rpt"));
        apercu->ChargeEtat(standard);
        QCOMPARE(Textes(apercu->frxpApercu->document()), QStringList{"Version du dossier"});

        // Each definition has one fault, paired with the start of the message expected. The last
        // one names the valid template written above, so its module number is the sole cause of
        // the error.
        const struct {
            const char* definition;
            const char* debut;
        } cas[] = {
            {"[Specifications]\r\nNomFicFR=Absent.gab\r\nAccesDonnees=20001\r\n",
             "Fichier FR \"Absent.gab\""},
            {"[Specifications]\r\nNomFicFR=../Balance des comptes.gab\r\nAccesDonnees=20001\r\n",
             "Fichier FR \"../"},
            {"[Specifications]\r\nNomFicFR=Casse.gab\r\nAccesDonnees=20001\r\n", "Fichier FR \"Casse.gab\""},
            {"[Specifications]\r\nNomFicFR=Balance des comptes.gab\r\nAccesDonnees=99\r\n",
             "Index d'accès aux données invalide (99)"},
        };
        // This file exists, so its case fails on the unknown "script" line and not on a missing
        // template.
        Ecrit(dossier.filePath(QStringLiteral("Casse.gab")), "band kind=title height=5\nscript x=1\n");
        for (const auto& c : cas) {
            const QString definition = dossier.filePath(QStringLiteral("Autre.rpt"));
            Ecrit(definition, c.definition);
            // Emptied at each turn so that the count of 1 below concerns this load alone.
            cadre_->env.boites.clear();
            apercu->ChargeEtat(definition);
            QCOMPARE(cadre_->env.boites.size(), 1);
            QVERIFY2(cadre_->env.boites[0].texte.startsWith(QString::fromUtf8(c.debut)),
                     qPrintable(cadre_->env.boites[0].texte));
            // A failed load must leave both the current file name and the page shown as they were.
            QCOMPARE(apercu->FichierEtat(), standard);
            QCOMPARE(apercu->NbPages(), 1);
        }
        cadre_->env.boites.clear();
        // A missing definition file is passed over without a message, unlike a missing template.
        apercu->ChargeEtat(dossier.filePath(QStringLiteral("Inexistant.rpt")));
        QVERIFY(cadre_->env.boites.isEmpty());
        QCOMPARE(apercu->FichierEtat(), standard);
    }

    // A favourite of a standard report reloads from the dossier folder with the same template, module
    // and criteria.
    void favoriAllerRetour() {
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Balance des comptes.rpt"));
        QTRY_COMPARE(apercu->NbPages(), 1);
        // Set on the module without a refresh: the favourite must store the criterion, and loading
        // it must apply it. Account 2 alone remains, hence "Total (1 comptes)" below.
        apercu->Module()->Criteres.Comptes = {QStringLiteral("2")};
        const QString favori = QDir(dmDossier->CheminDossier).filePath(QStringLiteral("Mon état.rpf"));
        apercu->EcritFavori(favori, QStringLiteral("Mes comptes"), -1);
        apercu->ChargeEtat(favori);
        QVERIFY(cadre_->env.boites.isEmpty());
        QCOMPARE(apercu->FichierEtat(), favori);
        QCOMPARE(apercu->Categorie(), QStringLiteral("Mes comptes"));
        // The favourite keeps the bare name of the template, so the lookup must still find it
        // although the favourite itself lies in the dossier folder.
        QCOMPARE(apercu->NomFicFR(), QStringLiteral("Balance des comptes.gab"));
        QCOMPARE(apercu->AccesDonnees(), 20001);
        QCOMPARE(apercu->Module()->Criteres.Comptes, QStringList{"2"});
        QVERIFY(Textes(apercu->frxpApercu->document()).contains(QStringLiteral("Total (1 comptes)")));
        // The favourite's category joins those of the standard reports.
        const QStringList categories = CategoriesEtats();
        QVERIFY(categories.contains(QStringLiteral("Comptes")));
        QVERIFY(categories.contains(QStringLiteral("Mes comptes")));
    }

    // Saving a favourite into a new category asks its picture (0 when the chooser is cancelled);
    // into a category that exists, it writes -1.
    void iconeDuFavori_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<int>("choix"); // -1: the chooser is cancelled
        QTest::addColumn<int>("icone");
        QTest::newRow("nouvelle, choisie") << QStringLiteral("Neuve") << 4 << 4;
        QTest::newRow("nouvelle, annulée") << QStringLiteral("Neuve") << -1 << 0;
        // Lower-case "comptes" matches the existing category "Comptes", so the chooser does not
        // open and the choice of -1 is not used.
        QTest::newRow("existante") << QStringLiteral("comptes") << -1 << -1;
    }
    void iconeDuFavori() {
        QFETCH(QString, categorie);
        QFETCH(int, choix);
        QFETCH(int, icone);
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Balance des comptes.rpt"));
        QTRY_COMPARE(apercu->NbPages(), 1);
        bool chooserShown = false;
        // EnregistreFavori blocks in its dialog, so this is queued first and runs inside the
        // dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TfEtatEnregFavori*>(QApplication::activeModalWidget());
            QVERIFY(f);
            f->eLib->setText(QStringLiteral("Fav"));
            f->cbCategorie->setEditText(categorie);
            // Queued before f->accept(), so that it is waiting when the picture chooser opens. If
            // the active modal window is not the chooser, it does nothing.
            QTimer::singleShot(0, [&] {
                auto* c = qobject_cast<TfEtatIconeCateg*>(QApplication::activeModalWidget());
                if (!c)
                    return;
                chooserShown = true;
                if (choix < 0)
                    return c->reject();
                // The position in the list is the picture number that gets saved: item 4 is
                // written as 4.
                c->lvIcones->item(choix)->setSelected(true);
                c->accept();
            });
            f->accept();
        });
        apercu->EnregistreFavori();
        QCOMPARE(chooserShown, categorie == u"Neuve");
        const QString fichier = QDir(dmDossier->CheminDossier).filePath(QStringLiteral("Fav.rpf"));
        // The default of -9 differs from every expected value, so a missing file or key fails the
        // test.
        QCOMPARE(ini::IniFile(fichier).ReadInteger(QStringLiteral("Specifications"),
                                                   QStringLiteral("IconeCategorie"), -9),
                 icone);
    }

    // The label becomes the file name of the favourite, as "Fav" gives Fav.rpf. Path separators,
    // the names "." and "..", characters such as ":" and "?", and control characters are therefore
    // refused.
    void libellesDeFavori_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<bool>("valide");
        QTest::newRow("simple") << QStringLiteral("Mes dépenses 2024") << true;
        QTest::newRow("vide") << QString() << false;
        QTest::newRow("point") << QStringLiteral(".") << false;
        QTest::newRow("deux points") << QStringLiteral("..") << false;
        QTest::newRow("chemin collé") << QStringLiteral("../x") << false;
        QTest::newRow("deux-points") << QStringLiteral("a:b") << false;
        QTest::newRow("point d'interrogation") << QStringLiteral("a?") << false;
        QTest::newRow("contrôle") << QStringLiteral("a\tb") << false;
        QTest::newRow("antislash") << QStringLiteral("a\\b") << false;
    }
    void libellesDeFavori() {
        QFETCH(QString, libelle);
        QFETCH(bool, valide);
        QCOMPARE(LibelleFavoriValide(libelle), valide);
    }

    // A PDF export opens the file just written on the desktop; a text export and a failed export
    // open nothing.
    void exportOuvertSurLeBureau() {
        auto* apercu = new TfEtatApercu(cadre_->zone, QStringLiteral("Balance des comptes.rpt"));
        QTRY_COMPARE(apercu->NbPages(), 1);
        // Sends file addresses to the slot ouvre instead of the desktop, so the test can record
        // what would have been opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvre");
        QTemporaryDir dir;
        // In the last case the folder "absent" does not exist, so the write fails after the dialog
        // has been accepted.
        const struct {
            void (TfEtatApercu::*commande)();
            QString fichier;
            bool ouvert;
        } cas[] = {
            {&TfEtatApercu::ExportePDF, dir.filePath(QStringLiteral("b.pdf")), true},
            {&TfEtatApercu::ExporteTexte, dir.filePath(QStringLiteral("b.txt")), false},
            {&TfEtatApercu::ExportePDF, dir.filePath(QStringLiteral("absent/b.pdf")), false},
        };
        for (const auto& c : cas) {
            ouverts_.clear();
            cadre_->env.boites.clear();
            // Runs inside the file dialog's loop. It has to be a Qt dialog, found among the
            // visible top-level windows; a native one would not be in that list.
            QTimer::singleShot(0, [&c] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                        d->selectFile(c.fichier);
                        // accept() is protected in QFileDialog, so it is called by name through
                        // the meta-object.
                        QMetaObject::invokeMethod(d, "accept");
                        return;
                    }
                QFAIL("pas de dialogue de fichier");
            });
            (apercu->*c.commande)();
            QCOMPARE(ouverts_, c.ouvert ? QList<QUrl>{QUrl::fromLocalFile(c.fichier)} : QList<QUrl>());
            // Expects no box when the file was opened or exists, which covers the text export, and
            // one box when the export failed.
            QCOMPARE(cadre_->env.boites.size(), c.ouvert || QFileInfo::exists(c.fichier) ? 0 : 1);
        }
        // Removes the handler so that later file addresses no longer go to this object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

public slots:
    // Must stay a slot, since the handler calls it by name, and a public one, since Qt Test would
    // take a private slot for a test.
    void ouvre(const QUrl& url) { ouverts_ << url; }

private:
    std::unique_ptr<CadreMdi> cadre_;
    // Addresses received since the last clear; each export case empties the list before it starts.
    QList<QUrl> ouverts_;
};

// Supplies main with a QApplication. The moc file included after it is needed because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(TestEtatApercu)
#include "TestEtatApercu.moc"
