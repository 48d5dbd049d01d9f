/*
 * Drives the report manager window TfGestEtat over a dossier folder filled with small report
 * files, and checks its lists, quick preview, properties, deletion and category picture. Each
 * report is an ini text whose Specifications section gives its category, picture number and
 * template; init() writes a few before building the window, and the tests compare both the widgets
 * and the files left on disk. Modal dialogs block the code that opens them, so their actions are
 * queued with SurDialogue beforehand, just as answers to questions are queued in env.reponses.
 */
#include "CadreMdi.h"

#include "EtatProp.h"
#include "GestEtat.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "services/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// Creates or overwrites the file; QFile closes it on leaving the function, so the content can be
// read as soon as this returns. A failing QVERIFY returns from this helper alone: the test is
// marked as failed but the caller carries on.
void Ecrit(const QString& chemin, const QByteArray& texte) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

// The category goes in verbatim, so a test can pass spaces or another case, as with " Perso ". An
// empty gabarit gives a report without a template.
QByteArray Definition(const char* categorie, const char* gabarit, int icone = 0) {
    return QByteArrayLiteral("[Specifications]\r\nCategorie=") + categorie +
           QByteArrayLiteral("\r\nIconeCategorie=") + QByteArray::number(icone) +
           QByteArrayLiteral("\r\nNomFicFR=") + gabarit + QByteArrayLiteral("\r\nAccesDonnees=20001\r\n");
}

QStringList Textes(const QListWidget* liste) {
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->item(i)->text();
    return textes;
}

// Selects the first item with exactly this text. The match respects case, so "comptes" does not
// find "Comptes". When nothing matches, the failure message names the text.
void Choisit(QListWidget* liste, const QString& texte) {
    const QList<QListWidgetItem*> trouves = liste->findItems(texte, Qt::MatchExactly);
    QVERIFY2(!trouves.isEmpty(), qPrintable(texte));
    trouves.first()->setSelected(true);
}

// Runs `action` on the next modal dialog of the class once it shows.
template <class F> void SurDialogue(std::function<void(F*)> action) {
    // The zero timer fires once an event loop runs, normally the nested loop of the modal dialog,
    // so this must be called before the code that opens it. The lambda copies `action` because it
    // outlives this call. The action has to close the dialog, otherwise the blocked caller never
    // returns.
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<F*>(w); f && f->isVisible())
                return action(f);
        QFAIL("pas de dialogue");
    });
}

// Opens the file anew at each call, so it sees what the window has written to disk. The default is
// empty, so a missing key cannot match an expected category.
QString Categorie(const QString& fichier) {
    return ini::IniFile(fichier).ReadString(QStringLiteral("Specifications"), QStringLiteral("Categorie"),
                                            {});
}

} // namespace

// init() leaves the window hidden: a test that wants a starting category or report sets Categorie
// or FichierEtat before show().
class TestGestEtat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Beside the standard "Balance des comptes" (category "Comptes"): a favourite whose category
    // differs only by case, a dossier report with its template, one without.
    void init() {
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        // The folder is that of the dossier just opened, so this has to follow
        // OuvreDossierEssai().
        dossier_ = QDir(dmDossier->CheminDossier);
        Ecrit(dossier_.filePath(QStringLiteral("Fav.rpf")), Definition("comptes", "Balance des comptes.gab"));
        // The spaces around the category must not matter: this report is expected under "Perso",
        // together with Sans.rpt.
        Ecrit(dossier_.filePath(QStringLiteral("Mien.rpt")), Definition(" Perso ", "Mien.gab", 3));
        Ecrit(dossier_.filePath(QStringLiteral("Mien.gab")),
              "band kind=title height=5\ntext w=50 h=5 text=\"Mon état\"\n");
        Ecrit(dossier_.filePath(QStringLiteral("Sans.rpt")), Definition("Perso", ""));
        fenetre_ = std::make_unique<TfGestEtat>(nullptr);
        // With the box unticked, selecting a report does not ask for a preview, which would write
        // a picture beside the template. apercuRapide() ticks it itself.
        fenetre_->cbApercu->setChecked(false);
    }

    // The window goes first, since it was built on the dossier the frame holds open.
    void cleanup() {
        fenetre_.reset();
        cadre_.reset();
    }

    void listeParCategorieEtParFiltre() {
        // The category is matched without regard to case: "COMPTES" opens the entry shown as
        // "Comptes", which gathers the standard report and the favourite filed under "comptes".
        fenetre_->Categorie = QStringLiteral("COMPTES");
        fenetre_->FichierEtat = dossier_.filePath(QStringLiteral("Fav.rpf"));
        fenetre_->show();
        // The dossier's category beside those of the standard reports.
        const QStringList categories = Textes(fenetre_->lvCategories);
        QVERIFY(categories.contains(QStringLiteral("Comptes")));
        QVERIFY(categories.contains(QStringLiteral("Perso")));
        QCOMPARE(Textes(fenetre_->lvDetails), (QStringList{"Balance des comptes", "Fav"}));
        QCOMPARE(fenetre_->EtatSelectionne()->text(), QStringLiteral("Fav"));
        // A favourite can be edited and deleted, while a standard report can only be chosen.
        QVERIFY(fenetre_->bProprietes->isEnabled() && fenetre_->bSupprimer->isEnabled());
        Choisit(fenetre_->lvDetails, QStringLiteral("Balance des comptes"));
        QCOMPARE(fenetre_->sbType->text(), QStringLiteral("Etat standard"));
        QVERIFY(!fenetre_->bProprietes->isEnabled() && !fenetre_->bSupprimer->isEnabled());
        QVERIFY(fenetre_->bOK->isEnabled());

        // The standard reports' categories, the dossier's, then both.
        fenetre_->cbFiltre->setCurrentIndex(1);
        const QStringList standards = Textes(fenetre_->lvCategories);
        QVERIFY(standards.contains(QStringLiteral("Comptes")));
        QVERIFY(!standards.contains(QStringLiteral("Perso")) &&
                !standards.contains(QStringLiteral("comptes")));
        // Changing the filter drops the category selection, so the details stay empty until a
        // category is picked again.
        QVERIFY(Textes(fenetre_->lvDetails).isEmpty());
        fenetre_->cbFiltre->setCurrentIndex(2);
        // Index 2 keeps the .rpf favourite alone: "Perso", which holds only .rpt reports,
        // disappears, and the category takes the favourite's own spelling since no standard report
        // supplies another.
        QCOMPARE(Textes(fenetre_->lvCategories), QStringList{"comptes"});
        QVERIFY(Textes(fenetre_->lvDetails).isEmpty());
        fenetre_->cbFiltre->setCurrentIndex(0);
        const QStringList toutes = Textes(fenetre_->lvCategories);
        // Compared as sets, so order does not count. The favourite's "comptes" merges into the
        // standard "Comptes", leaving "Perso" as the only addition.
        QCOMPARE(QSet<QString>(toutes.begin(), toutes.end()),
                 QSet<QString>(standards.begin(), standards.end()) + QSet<QString>{"Perso"});
        QVERIFY(Textes(fenetre_->lvDetails).isEmpty());
        fenetre_->cbFiltre->setCurrentIndex(2);
        Choisit(fenetre_->lvCategories, QStringLiteral("comptes"));
        QCOMPARE(Textes(fenetre_->lvDetails), QStringList{"Fav"});
        fenetre_->cbFiltre->setCurrentIndex(0);
        Choisit(fenetre_->lvCategories, QStringLiteral("Perso"));
        QCOMPARE(Textes(fenetre_->lvDetails), (QStringList{"Mien", "Sans"}));
        Choisit(fenetre_->lvDetails, QStringLiteral("Mien"));
        fenetre_->accept();
        QCOMPARE(fenetre_->result(), int(QDialog::Accepted));
        // accept() replaces the path given before show() with that of the selected report.
        QCOMPARE(fenetre_->FichierEtat, dossier_.filePath(QStringLiteral("Mien.rpt")));
    }

    // The quick preview is made once beside the template; a report without a template has none.
    void apercuRapide() {
        fenetre_->Categorie = QStringLiteral("Perso");
        fenetre_->show();
        fenetre_->cbApercu->setChecked(true);
        Choisit(fenetre_->lvDetails, QStringLiteral("Mien"));
        QCOMPARE(fenetre_->pileApercu->currentWidget(), static_cast<QWidget*>(fenetre_->frxpApercuRapide));
        // The picture takes the template's base name: Mien.gab gives Mien.png.
        const QString image = dossier_.filePath(QStringLiteral("Mien.png"));
        QVERIFY(QFileInfo(image).isFile());
        QCOMPARE(fenetre_->frxpApercuRapide->pageCount(), 1);
        // 210 mm x 96 / 25.4 is 793.7 and 297 mm gives 1122.5, hence 794 by 1123 after rounding.
        QCOMPARE(QImage(image).size(), QSize(794, 1123)); // the first A4 page at 96 dpi
        // The wheel scrolls the page by 10 pixels a step, down then up.
        fenetre_->tbxZoomLargeurPage->click();
        QScrollBar* barre = fenetre_->frxpApercuRapide->verticalScrollBar();
        // The scroll range may be updated only when events are processed, hence the wait. A range
        // above 20 leaves room for a step of 10 without hitting the end.
        QTRY_VERIFY(barre->maximum() > 20);
        const int depart = barre->value();
        // Qt counts wheel angles in eighths of a degree, so 120 is one 15-degree notch. The
        // negative one scrolls down by 10 and the positive one returns to the start.
        for (const auto& [cran, attendu] : {std::pair{-120, depart + 10}, std::pair{120, depart}}) {
            QWidget* vue = fenetre_->frxpApercuRapide->viewport();
            QWheelEvent molette(QPointF(10, 10), vue->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, cran),
                                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent() delivers at once, so the bar can be read on the next line.
            QApplication::sendEvent(vue, &molette);
            QCOMPARE(barre->value(), attendu);
        }
        Choisit(fenetre_->lvDetails, QStringLiteral("Sans"));
        QCOMPARE(fenetre_->pileApercu->currentWidget(),
                 static_cast<QWidget*>(fenetre_->pApercuNonDisponible));
        // A template name that climbs out of its folder yields an empty path. With "F", a plain
        // name resolves under Etats in the application's folder.
        QCOMPARE(GabaritApercuRapide(QStringLiteral("U"), QStringLiteral("../Mien.gab")), QString());
        QCOMPARE(GabaritApercuRapide(QStringLiteral("F"), QStringLiteral("Balance des comptes.gab")),
                 QDir(RepApplication()).filePath(QStringLiteral("Etats/Balance des comptes.gab")));
    }

    // A new label renames the file and writes the category and its picture; a label that would
    // leave the folder is refused; a collision with another report of the same kind asks first.
    void proprietes() {
        fenetre_->Categorie = QStringLiteral("Perso");
        fenetre_->show();
        Choisit(fenetre_->lvDetails, QStringLiteral("Mien"));
        SurDialogue<TfEtatProprietes>([](TfEtatProprietes* p) {
            QCOMPARE(p->lTypeEtat->text(), QStringLiteral("Etat utilisateur"));
            QCOMPARE(p->eLib->text(), QStringLiteral("Mien"));
            p->eLib->setText(QStringLiteral("../x"));
            p->accept();
            QVERIFY(p->isVisible()); // refused whole
            p->eLib->setText(QStringLiteral("Renommé"));
            p->cbCategorie->setEditText(QStringLiteral("Nouvelle"));
            // Queued from inside the first action, because accept() on the properties opens this
            // second dialog for the new category and blocks on it. Row 5 of the pictures is the
            // number read back from the file below.
            SurDialogue<TfEtatIconeCateg>([](TfEtatIconeCateg* c) {
                c->lvIcones->item(5)->setSelected(true);
                c->accept();
            });
            p->accept();
        });
        fenetre_->Proprietes();
        const QString renomme = dossier_.filePath(QStringLiteral("Renommé.rpt"));
        QVERIFY(!QFileInfo::exists(dossier_.filePath(QStringLiteral("Mien.rpt"))));
        QCOMPARE(Categorie(renomme), QStringLiteral("Nouvelle"));
        QCOMPARE(ini::IniFile(renomme).ReadInteger(QStringLiteral("Specifications"),
                                                   QStringLiteral("IconeCategorie"), 0),
                 5);
        QVERIFY(Textes(fenetre_->lvCategories).contains(QStringLiteral("Nouvelle")));
        // The list still shows "Perso", which the renamed report has left for "Nouvelle".
        QCOMPARE(Textes(fenetre_->lvDetails), QStringList{"Sans"});

        // "Sans" renamed to the other dossier report's label: asked, refused, nothing moves.
        Choisit(fenetre_->lvDetails, QStringLiteral("Sans"));
        SurDialogue<TfEtatProprietes>([this](TfEtatProprietes* p) {
            p->eLib->setText(QStringLiteral("Renommé"));
            // The answer has to be waiting before accept(), which asks while it runs. IDNO keeps
            // the properties open, so reject() is needed for Proprietes() to return.
            cadre_->env.reponses << IDNO;
            p->accept();
            QVERIFY(p->isVisible());
            p->reject();
        });
        fenetre_->Proprietes();
        // The count covers the whole test, so the collision question is the only box: refusing
        // "../x" raised none.
        QCOMPARE(cadre_->env.boites.size(), 1);
        QCOMPARE(Categorie(renomme), QStringLiteral("Nouvelle"));
        QVERIFY(QFileInfo::exists(dossier_.filePath(QStringLiteral("Sans.rpt"))));
    }

    // Deleting a dossier report takes its template and picture unless another report names the
    // template; a favourite goes alone.
    void suppression() {
        Ecrit(dossier_.filePath(QStringLiteral("Mien.png")), "x");
        // A second report naming Mien.gab makes the template shared, so the first deletion must
        // leave it in place.
        Ecrit(dossier_.filePath(QStringLiteral("Autre.rpf")), Definition("Perso", "Mien.gab"));
        fenetre_->Categorie = QStringLiteral("Perso");
        fenetre_->show();
        Choisit(fenetre_->lvDetails, QStringLiteral("Mien"));
        cadre_->env.reponses << IDYES;
        fenetre_->Supprime();
        QVERIFY(!QFileInfo::exists(dossier_.filePath(QStringLiteral("Mien.rpt"))));
        QVERIFY(QFileInfo::exists(dossier_.filePath(QStringLiteral("Mien.gab")))); // "Autre" still names it
        Choisit(fenetre_->lvDetails, QStringLiteral("Autre"));
        cadre_->env.reponses << IDYES;
        fenetre_->Supprime();
        QVERIFY(!QFileInfo::exists(dossier_.filePath(QStringLiteral("Autre.rpf"))));
        // Mien.gab is still on disk, and this new report is now the only one to name it, so
        // deleting it must take the template too.
        Ecrit(dossier_.filePath(QStringLiteral("Mien.rpt")), Definition("Perso", "Mien.gab"));
        // The file was written without the window knowing, so the details are reloaded before
        // "Mien" can be selected.
        fenetre_->InitDetails(0, QStringLiteral("Perso"), true);
        Choisit(fenetre_->lvDetails, QStringLiteral("Mien"));
        cadre_->env.reponses << IDYES;
        fenetre_->Supprime();
        for (const char* nom : {"Mien.rpt", "Mien.gab", "Mien.png"})
            QVERIFY2(!QFileInfo::exists(dossier_.filePath(QString::fromUtf8(nom))), nom);
        QCOMPARE(Textes(fenetre_->lvDetails), QStringList{"Sans"});
        QCOMPARE(cadre_->env.boites.size(), 3); // the three questions, no error
    }

    // The picture number is stored in each report file, so changing it for a category means
    // rewriting the reports of that category, dossier reports and favourites alike.
    void changeIconeCategorie() {
        Ecrit(dossier_.filePath(QStringLiteral("Autre.rpf")), Definition("Perso", "Mien.gab"));
        // Starts at 3, so a file left alone can be told from one that received 7.
        Ecrit(dossier_.filePath(QStringLiteral("Casse.rpt")), Definition("perso", "", 3));
        fenetre_->show();
        Choisit(fenetre_->lvCategories, QStringLiteral("Perso"));
        SurDialogue<TfEtatIconeCateg>([](TfEtatIconeCateg* c) {
            QCOMPARE(c->lCategorie->text(), QStringLiteral("Perso"));
            c->lvIcones->item(7)->setSelected(true);
            c->accept();
        });
        fenetre_->ChangeIconeCategorie();
        // Reads the number from disk. The default -9 is none of the expected values, so a missing
        // key fails the comparison.
        const auto icone = [this](const char* nom) {
            return ini::IniFile(dossier_.filePath(QString::fromUtf8(nom)))
                .ReadInteger(QStringLiteral("Specifications"), QStringLiteral("IconeCategorie"), -9);
        };
        QCOMPARE(icone("Sans.rpt"), 7);
        QCOMPARE(icone("Autre.rpf"), 7);
        QCOMPARE(icone("Casse.rpt"), 3); // listed under "Perso", but not the same category text
    }

private:
    // Declared before fenetre_, so that destruction in reverse order would also take the window
    // down first.
    std::unique_ptr<CadreMdi> cadre_;
    std::unique_ptr<TfGestEtat> fenetre_;
    // Folder of the open dossier, set again by init() and used to build the paths of the report
    // files.
    QDir dossier_;
};

QTEST_MAIN(TestGestEtat)
#include "TestGestEtat.moc"
