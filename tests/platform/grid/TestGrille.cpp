/*
 * Exercises a data grid and its row model against a real SQLite table in a temporary folder, then
 * the colour profiles that are kept in ini files and applied to the grid. Each table test opens
 * the table, fills it, attaches it to a grid or a bare model and compares cell texts, model
 * signals and the dataset's cursor. Changes made through the dataset may reach the rows a little
 * later, so those checks poll with the QTRY macros, while a direct Reload is checked at once. The
 * profile tests write, read back, compare and apply one fixed set of values.
 */
#include "ColonneGrille.h"
#include "ProfilCouleur.h"
#include "grid/KlevDBGrid.h"

#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "ini/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace {

// A table "Liste" (Code, Lib, Mt) in a fresh folder, with the index I_Lib on the label.
class Liste {
public:
    // Creates the table on disk, then points the table object at the same folder and name. It is
    // left closed, so a test can still choose an index or add a calculated field before opening
    // it.
    Liste() {
        db::Session::instance()
            .DatabaseFor(dir_.path())
            .CreateTable(QStringLiteral("Liste"),
                         {{QStringLiteral("Code"), db::FieldType::Integer, 0, true},
                          {QStringLiteral("Lib"), db::FieldType::String, 20, false},
                          {QStringLiteral("Mt"), db::FieldType::Float, 0, false}},
                         {{QString(), {QStringLiteral("Code")}, true, true},
                          {QStringLiteral("I_Lib"), {QStringLiteral("Lib")}, false, false, false, true}});
        table.SetDatabaseName(dir_.path());
        table.SetTableName(QStringLiteral("Liste"));
    }
    // The table has to let go of its file here: members die in reverse order, so dir_ goes before
    // table and takes the folder with it. The table closes first, then the database it runs on.
    ~Liste() {
        table.Close();
        db::Session::instance().CloseDatabase(dir_.path());
    }

    // The table must be open. The new record becomes the current one, which several tests rely on,
    // and an invalid QVariant leaves Mt Null.
    void Ajoute(int code, const QString& lib, const QVariant& mt) {
        table.Append();
        table.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
        table.FieldByName(QStringLiteral("Lib")).SetAsString(lib);
        table.FieldByName(QStringLiteral("Mt")).SetValue(mt);
        table.Post();
    }

    db::Table table;

private:
    QTemporaryDir dir_;
};

// Sets values that differ from the defaults listed in profilAbsentDonneLesDefauts, so a field lost
// on the way to or from a file, or not applied to a grid, makes a comparison fail.
TProfilCouleur ProfilModifie() {
    TProfilCouleur p;
    p.Modele = QStringLiteral("Océan");
    // Colours hold red in the low byte: 0x102030 is red 0x30, green 0x20, blue 0x10, as
    // profilAppliqueALaGrille checks.
    p.CoulFond1 = 0x102030;
    p.CoulFond2 = 0x405060;
    p.CoulLignes = 0x708090;
    p.CoulEntetes = 0xA0B0C0;
    p.TextePolice = QStringLiteral("Courier New");
    p.TexteTaille = 11;
    p.TexteCoul = 0x0000FF;
    p.TexteAttrGras = true;
    p.TexteAttrItalique = true;
    p.SeparCol = false;
    p.SeparLig = true;
    p.Indicateur = true;
    p.Ctl3D = false;
    return p;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which surround every test and
// every data row, and the slot ending in _data, which supplies rows to its namesake.
class TestGrille : public QObject {
    Q_OBJECT

private slots:
    void init() { liste_ = std::make_unique<Liste>(); }
    // Runs once the test has returned, or has left early on a failed check. Grids local to the
    // test are gone by then, so none still points at the table being destroyed.
    void cleanup() { liste_.reset(); }

    // The labels are added in the reverse of the expected order, so rows read by Code instead of
    // by I_Lib would fail the test.
    void lignesDansLOrdreDeLIndex() {
        liste_->table.Open();
        liste_->Ajoute(1, QStringLiteral("Épargne"), 1234.5);
        liste_->Ajoute(2, QStringLiteral("chèques"), QVariant());
        liste_->Ajoute(3, QStringLiteral("Avoirs"), -2.0);
        liste_->table.Close();
        liste_->table.SetIndexName(QStringLiteral("I_Lib"));

        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 120);
        grille.AddColumn(QStringLiteral("Mt"), QStringLiteral("Montant"), 80);
        // The grid is attached while the table is still closed, so it is the opening that has to
        // bring in the rows.
        grille.SetDataSet(&liste_->table);
        liste_->table.Open();
        liste_->table.FieldByName(QStringLiteral("Mt")).SetDisplayFormat(QStringLiteral("###,##0.00"));
        QTRY_COMPARE(grille.Model().rowCount(), 3);

        QCOMPARE(TextesColonne(grille, 0), (QStringList{QStringLiteral("Avoirs"), QStringLiteral("chèques"),
                                                        QStringLiteral("Épargne")}));
        // The format's comma and point stand for the separators of the display: 1234.5 comes out
        // with a no-break space and a decimal comma. The Null amount gives an empty text, not a
        // zero.
        QCOMPARE(TextesColonne(grille, 1),
                 (QStringList{QStringLiteral("-2,00"), QString(), QStringLiteral("1\u00A0234,50")}));
        QCOMPARE(grille.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Libellé"));
        QCOMPARE(grille.columnWidth(0), 120);
    }

    // The keys of the window's commands reach them from the grid (Ins: a new row).
    void lesRaccourcisDeLaFenetreTraversentLaGrille() {
        liste_->table.Open();
        liste_->Ajoute(1, QStringLiteral("L1"), 1);
        QMainWindow fenetre;
        // Allocated without a parent because setCentralWidget hands it over to the window, which
        // deletes it.
        auto* grille = new TKlevDBGrid;
        grille->AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 120);
        grille->SetDataSet(&liste_->table);
        fenetre.setCentralWidget(grille);
        int nouvelles = 0;
        QAction* nouvelle = fenetre.addAction(QStringLiteral("Nouvelle"));
        nouvelle->setShortcut(QKeySequence(Qt::Key_Insert));
        connect(nouvelle, &QAction::triggered, [&nouvelles] { ++nouvelles; });
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Shortcuts fire only in the active window and the key goes to the focused widget, so both
        // are settled before the key is sent.
        fenetre.activateWindow();
        grille->setFocus();
        QTRY_VERIFY(grille->hasFocus());
        // Qt offers a key to the focused widget before it looks for a shortcut. A grid that
        // claimed Ins for itself would leave the counter at 0.
        QTest::keyClick(grille, Qt::Key_Insert);
        QCOMPARE(nouvelles, 1);
    }

    // First the dataset moves and the grid follows, then the grid's selection moves and the
    // dataset follows.
    void laLigneCouranteSuitLeCurseurDansLesDeuxSens() {
        liste_->table.Open();
        for (int code = 1; code <= 4; ++code)
            liste_->Ajoute(code, QStringLiteral("L%1").arg(code), code);
        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.SetDataSet(&liste_->table);
        // Reads the rows at once, so the checks below need no waiting.
        grille.Reload();
        liste_->table.Last();
        QCOMPARE(grille.currentIndex().row(), 3);

        grille.setCurrentIndex(grille.Model().index(1, 0));
        QCOMPARE(liste_->table.FieldByName(QStringLiteral("Code")).AsInteger(), 2);
        // The vertical header marks the current row with an arrow. Row 3 was current just before,
        // so its empty header shows that the mark has moved and was not merely added.
        QCOMPARE(grille.Model().headerData(1, Qt::Vertical).toString(), QStringLiteral("\u25BA"));
        QCOMPARE(grille.Model().headerData(3, Qt::Vertical).toString(), QString());
    }

    // The rows are read again after a post, a deletion and a new filter, and a walk over the rows
    // leaves the cursor where it was.
    void lesLignesSuiventLesChangements() {
        liste_->table.Open();
        liste_->Ajoute(1, QStringLiteral("A"), 1);
        liste_->Ajoute(2, QStringLiteral("B"), 2);
        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.SetDataSet(&liste_->table);
        QTRY_COMPARE(grille.Model().rowCount(), 2);

        liste_->Ajoute(3, QStringLiteral("C"), 3);
        QTRY_COMPARE(TextesColonne(grille, 0), (QStringList{"A", "B", "C"}));
        // Ajoute left the cursor on the new record, and reading the three rows again must not have
        // moved it.
        QCOMPARE(liste_->table.FieldByName(QStringLiteral("Code")).AsInteger(), 3);

        // Keeps the records with Mt 2 and 3. The condition takes effect once SetFiltered turns
        // filtering on.
        liste_->table.SetFilter(QStringLiteral("Mt > 1"));
        liste_->table.SetFiltered(true);
        QTRY_COMPARE(TextesColonne(grille, 0), (QStringList{"B", "C"}));

        liste_->table.Last();
        liste_->table.Delete();
        QTRY_COMPARE(TextesColonne(grille, 0), (QStringList{"B"}));

        // Closing empties the model at once, hence a plain comparison with no waiting.
        liste_->table.Close();
        QCOMPARE(grille.Model().rowCount(), 0);
    }

    // Reading the rows, at the dataset's opening, after a refresh or when asked, moves no record:
    // no AfterScroll runs, the current record stays and a calculated column shows each row's value.
    void uneLectureNeDeplacePasLeCurseur() {
        db::Table& table = liste_->table;
        // The calculated field is declared while the table is closed, and OnCalcFields is in place
        // before the first record is read.
        table.AddCalculatedField(QStringLiteral("Double"), db::FieldType::Float);
        table.OnCalcFields = [](db::DataSet& ds) {
            ds.FieldByName(QStringLiteral("Double"))
                .SetAsFloat(2 * ds.FieldByName(QStringLiteral("Mt")).AsFloat());
        };
        table.Open();
        for (int code = 1; code <= 3; ++code)
            liste_->Ajoute(code, QStringLiteral("L%1").arg(code), code);
        table.Close();
        int defilements = 0;
        table.AfterScroll = [&defilements](db::DataSet&) { ++defilements; };
        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.AddColumn(QStringLiteral("Double"), QStringLiteral("Double"), 80);
        grille.SetDataSet(&table);
        table.Open();
        // Moves to Code 2, a position that differs from both ends, so a cursor sent back to the
        // first or last record would show. This wanted move is then wiped from the counter.
        table.Next();
        defilements = 0;
        QTRY_COMPARE(grille.Model().rowCount(), 3);

        // The spies start after the first load, so they count only what Refresh and Reload cause.
        QSignalSpy relectures(&grille.Model(), &QAbstractItemModel::dataChanged);
        QSignalSpy remises(&grille.Model(), &QAbstractItemModel::modelReset);
        table.Refresh();
        // The refresh yields one dataChanged, which may come later; the Reload after it yields the
        // second before it returns. The records are the same, so no reset is due.
        QTRY_COMPARE(relectures.count(), 1);
        grille.Reload();
        QCOMPARE(relectures.count(), 2);
        QCOMPARE(remises.count(), 0);
        QCOMPARE(defilements, 0);
        QCOMPARE(TextesColonne(grille, 1), (QStringList{"2", "4", "6"}));
        QCOMPARE(table.FieldByName(QStringLiteral("Code")).AsInteger(), 2);
        // The current record's own calculated value must also be intact after the other rows were
        // computed: 2 * 2 for Code 2.
        QCOMPARE(table.FieldByName(QStringLiteral("Double")).AsFloat(), 4.0);
        QCOMPARE(grille.currentIndex().row(), 1);
    }

    // A post or a deletion signals its rows, without a reset, and the rows in view stay in view;
    // so does a refresh that leaves the same records; one that changes them resets the rows but
    // keeps the scroll position.
    void lesChangementsSignalentLeursLignes() {
        db::Table& table = liste_->table;
        table.Open();
        {
            // One transaction for all the posts spares SQLite a commit per record. The block ends
            // it before the grid is attached.
            db::Transaction lot(table.GetDatabase());
            // Row n holds Code n + 1, and the label is padded to three digits: row 0 shows L001
            // and row 200 shows L201. The row numbers below rest on this.
            for (int code = 1; code <= 300; ++code)
                liste_->Ajoute(code, QStringLiteral("L%1").arg(code, 3, 10, QLatin1Char('0')), code);
            lot.Commit();
        }
        TKlevDBGrid grille;
        // Small enough that 300 rows must scroll; otherwise the scroll position checks would prove
        // nothing.
        grille.resize(300, 200);
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.SetDataSet(&table);
        grille.Reload();
        grille.show();
        table.First();
        table.MoveBy(150);
        QTRY_COMPARE(grille.currentIndex().row(), 150);

        QSignalSpy remises(&grille.Model(), &QAbstractItemModel::modelReset);
        QSignalSpy insertions(&grille.Model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy suppressions(&grille.Model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy modifications(&grille.Model(), &QAbstractItemModel::dataChanged);

        liste_->Ajoute(301, QStringLiteral("L301"), 301);
        QTRY_COMPARE(insertions.count(), 1);
        // Argument 1 of rowsInserted is the first new row. Code 301 sorts last, after rows 0 to
        // 299, so it lands on row 300.
        QCOMPARE(insertions.at(0).at(1).toInt(), 300);
        QCOMPARE(grille.Model().rowCount(), 301);

        // The cursor stands on the record just added, row 300, so this goes to row 200, Code 201.
        table.MoveBy(-100);
        table.Edit();
        table.FieldByName(QStringLiteral("Lib")).SetAsString(QStringLiteral("L201bis"));
        // Drops the signals of the insertion and the move, so what is counted next comes from the
        // edit and its post.
        modifications.clear();
        table.Post();
        QTRY_VERIFY(modifications.count() > 0);
        QCOMPARE(grille.Model().CellText(200, 0), QStringLiteral("L201bis"));

        table.Delete();
        QTRY_COMPARE(suppressions.count(), 1);
        // After a deletion the cursor takes the following record, L202, which slides up into row
        // 200.
        QCOMPARE(table.FieldByName(QStringLiteral("Lib")).AsString(), QStringLiteral("L202"));
        QCOMPARE(suppressions.at(0).at(1).toInt(), 200);
        QCOMPARE(grille.Model().CellText(200, 0), QStringLiteral("L202"));
        QCOMPARE(remises.count(), 0);

        // Puts the current row in mid-view, away from both ends of the scroll range, so that a
        // jump to either end would change the value kept in centre.
        grille.scrollTo(grille.Model().index(200, 0), QAbstractItemView::PositionAtCenter);
        const int centre = grille.verticalScrollBar()->value();
        modifications.clear();
        table.Refresh();
        QTRY_VERIFY(modifications.count() > 0);
        QCOMPARE(remises.count(), 0);
        QCOMPARE(grille.verticalScrollBar()->value(), centre);
        QCOMPARE(grille.currentIndex().row(), 200);

        // Two records in view swap their places: the same count, other records in the rows read.
        QCOMPARE(grille.Model().CellText(197, 0), QStringLiteral("L198"));
        // Written straight to the database, so the table's own posts play no part and the grid
        // learns of the swap from Refresh.
        db::Database& base = table.GetDatabase();
        // Code is a unique key, so the swap goes through a spare value: 198 becomes -1, 199
        // becomes 198, then -1 becomes 199. Row 197, sorted by Code, then shows L199.
        base.ExecSQL(QStringLiteral("UPDATE Liste SET Code = -1 WHERE Code = 198"));
        base.ExecSQL(QStringLiteral("UPDATE Liste SET Code = 198 WHERE Code = 199"));
        base.ExecSQL(QStringLiteral("UPDATE Liste SET Code = 199 WHERE Code = -1"));
        table.Refresh();
        // The count is still 300, so comparing counts would miss the change; the records
        // themselves differ, and that calls for a reset. The scroll position and the current row
        // must survive it.
        QTRY_COMPARE(remises.count(), 1);
        QCOMPARE(grille.Model().CellText(197, 0), QStringLiteral("L199"));
        QCOMPARE(grille.verticalScrollBar()->value(), centre);
        QCOMPARE(grille.currentIndex().row(), 200);
    }

    // Over more rows than one fetch, the model shows the first rows and more as the view asks,
    // counting nothing and reading only the shown column; the current record reached at the end
    // shows every row; a post or a deletion among the first rows signals its row.
    void lesLignesSontLuesAMesure() {
        db::Table& table = liste_->table;
        table.Open();
        {
            db::Transaction lot(table.GetDatabase());
            // 1300 rows need one short first read and three further fetches, the last one
            // incomplete.
            for (int code = 1; code <= 1300; ++code)
                liste_->Ajoute(code, QStringLiteral("L%1").arg(code, 4, 10, QLatin1Char('0')), code);
            lot.Commit();
        }
        table.First();
        QStringList instructions;
        // Collects the text of every statement run on this connection. The list is passed as the
        // context pointer because a C callback cannot be a capturing lambda, so it must outlive
        // the trace.
        sqlite3_trace_v2(
            table.GetDatabase().Handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* liste, void* instruction, void*) {
                // SQLite allocates the expanded text and the caller must release it with
                // sqlite3_free, once the QString has its copy.
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(instruction));
                static_cast<QStringList*>(liste)->append(QString::fromUtf8(sql));
                sqlite3_free(sql);
                return 0;
            },
            &instructions);
        const auto colonne = [](grid::DataSetModel& modele) {
            modele.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), Qt::AlignLeft);
        };
        {
            // A model with no view attached: nothing asks for more rows but the explicit fetchMore
            // calls, so the counts are exact.
            grid::DataSetModel modele;
            colonne(modele);
            modele.SetDataSet(&table);
            modele.Reload();
            QCOMPARE(modele.rowCount(), 64);
            QVERIFY(modele.canFetchMore({}));
            QCOMPARE(modele.CellText(0, 0), QStringLiteral("L0001"));
            QCOMPARE(modele.CellText(63, 0), QStringLiteral("L0064"));
            // No statement may count the records, nor name Mt, which no column shows. The word
            // boundaries keep a longer name that contains these letters from matching.
            for (const QString& sql : instructions) {
                QVERIFY2(!sql.contains(QStringLiteral("count("), Qt::CaseInsensitive), qPrintable(sql));
                QVERIFY2(!sql.contains(QRegularExpression(QStringLiteral("\\bMt\\b"))), qPrintable(sql));
            }
            // The first read gives 64 rows and each fetch up to 512 more: 576, 1088, then the 212
            // that remain, 1300 in all.
            modele.fetchMore({});
            QCOMPARE(modele.rowCount(), 576);
            QCOMPARE(modele.CellText(575, 0), QStringLiteral("L0576"));
            modele.fetchMore({});
            QCOMPARE(modele.rowCount(), 1088);
            modele.fetchMore({});
            QCOMPARE(modele.rowCount(), 1300);
            QVERIFY(!modele.canFetchMore({}));
            QCOMPARE(modele.CellText(1299, 0), QStringLiteral("L1300"));
        }
        // An empty mask with no callback ends the trace, so the models below add nothing to the
        // list.
        sqlite3_trace_v2(table.GetDatabase().Handle(), 0, nullptr, nullptr);
        {
            grid::DataSetModel fin;
            colonne(fin);
            fin.SetDataSet(&table);
            fin.Reload();
            // The model holds only its first rows at this point. Following the cursor to the last
            // record makes it load the rest, with no call to fetchMore.
            table.Last();
            QCOMPARE(fin.rowCount(), 1300);
            QCOMPARE(fin.CurrentRow(), 1299);
            QVERIFY(!fin.canFetchMore({}));
        }
        // Leaves the end of the table, so that debut holds just the first 64 rows. The counts of
        // 65 and 64 below depend on it.
        table.First();
        grid::DataSetModel debut;
        colonne(debut);
        debut.SetDataSet(&table);
        debut.Reload();
        QCOMPARE(debut.CellText(0, 0), QStringLiteral("L0001"));
        QSignalSpy insertions(&debut, &QAbstractItemModel::rowsInserted);
        QSignalSpy suppressions(&debut, &QAbstractItemModel::rowsRemoved);
        QSignalSpy remises(&debut, &QAbstractItemModel::modelReset);
        // Code 0 sorts before 1, so the record enters at row 0 and pushes L0001 down to row 1.
        liste_->Ajoute(0, QStringLiteral("L0000"), 0);
        QTRY_COMPARE(insertions.count(), 1);
        QCOMPARE(insertions.at(0).at(1).toInt(), 0);
        QCOMPARE(debut.rowCount(), 65);
        QCOMPARE(debut.CellText(1, 0), QStringLiteral("L0001"));
        // The cursor is still on the record just added, so that is the one deleted, and the model
        // returns to its 64 rows.
        table.Delete();
        QTRY_COMPARE(suppressions.count(), 1);
        QCOMPARE(debut.rowCount(), 64);
        QCOMPARE(debut.CellText(0, 0), QStringLiteral("L0001"));
        QCOMPARE(remises.count(), 0);
    }

    // While a record is edited the rows stay as they are; they are read once the edit is posted.
    // A picture column shows the picture of its value, with that value's text as accessible text
    // and no displayed text; a value without a text, Null or out of the pictures shows nothing.
    void colonneImage() {
        liste_->table.Open();
        // The five amounts cover the cases: 0 and 1 have a text and a picture, Null has neither, 2
        // points at an empty icon and has no text, and 9 has a text but lies beyond the three
        // pictures.
        liste_->Ajoute(1, QStringLiteral("A"), 0);
        liste_->Ajoute(2, QStringLiteral("B"), 1);
        liste_->Ajoute(3, QStringLiteral("C"), QVariant());
        liste_->Ajoute(4, QStringLiteral("D"), 2);
        liste_->Ajoute(5, QStringLiteral("E"), 9);
        QPixmap rouge(16, 16), bleu(16, 16);
        rouge.fill(Qt::red);
        bleu.fill(Qt::blue);
        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        // Texts are matched by value, while the pictures set below are taken by position, so value
        // 1 gives the second icon.
        grille.AddPictureColumn(
            QStringLiteral("Mt"), QString(), 30,
            {{0, QStringLiteral("Rouge")}, {1, QStringLiteral("Bleu")}, {9, QStringLiteral("Hors liste")}});
        grille.SetPictures({QIcon(rouge), QIcon(bleu), QIcon()});
        grille.SetDataSet(&liste_->table);
        QTRY_COMPARE(grille.Model().rowCount(), 5);

        QCOMPARE(TextesColonne(grille, 1), (QStringList{"Rouge", "Bleu", "", "", "Hors liste"}));
        const QList<bool> images{true, true, false, false, false};
        for (int ligne = 0; ligne < 5; ++ligne) {
            const QModelIndex cellule = grille.Model().index(ligne, 1);
            QCOMPARE(grille.Model().data(cellule, Qt::DecorationRole).value<QIcon>().isNull(),
                     !images[ligne]);
            // The text must not be drawn beside the picture; it is available through the
            // accessible text role and CellText.
            QCOMPARE(grille.Model().data(cellule, Qt::DisplayRole), QVariant());
            QCOMPARE(grille.Model().data(cellule, Qt::AccessibleTextRole).toString(),
                     TextesColonne(grille, 1)[ligne]);
        }
        // Samples the centre of the icon for value 1, to prove that it is the right picture and
        // not just some picture.
        QCOMPARE(grille.Model().CellPicture(1, 1).pixmap(16, 16).toImage().pixelColor(8, 8),
                 QColor(Qt::blue));
        QVERIFY(grille.Model().CellPicture(1, 0).isNull());
        QCOMPARE(grille.Model().data(grille.Model().index(1, 0)).toString(), QStringLiteral("B"));
    }

    void pasDeLectureDurantUneEdition() {
        liste_->table.Open();
        liste_->Ajoute(1, QStringLiteral("A"), 1);
        TKlevDBGrid grille;
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.SetDataSet(&liste_->table);
        grille.Reload();
        liste_->table.Edit();
        liste_->table.FieldByName(QStringLiteral("Lib")).SetAsString(QStringLiteral("Z"));
        // Asked for in mid-edit, the read must neither end the edit nor show the pending Z: the
        // row keeps the stored A until Post.
        grille.Reload();
        QCOMPARE(liste_->table.State(), db::DataSetState::Edit);
        QCOMPARE(TextesColonne(grille, 0), QStringList{"A"});
        liste_->table.Post();
        QTRY_COMPARE(TextesColonne(grille, 0), QStringList{"Z"});
    }

    // A move that cannot post the pending edit is reported and the selection stays on the record.
    void unDeplacementRefuseEstSignale() {
        liste_->table.Open();
        liste_->Ajoute(1, QStringLiteral("A"), 1);
        liste_->Ajoute(2, QStringLiteral("B"), 2);
        TKlevDBGrid grille;
        QStringList erreurs;
        grille.OnError = [&erreurs](const QString& message) { erreurs << message; };
        grille.AddColumn(QStringLiteral("Lib"), QStringLiteral("Libellé"), 80);
        grille.SetDataSet(&liste_->table);
        grille.Reload();
        liste_->table.First();
        liste_->table.Edit();
        liste_->table.FieldByName(QStringLiteral("Code")).Clear(); // required: the post fails

        // Selecting another row moves the dataset, which has to post the edit first. The post
        // fails, so the selection returns to row 0 and the edit stays open.
        grille.setCurrentIndex(grille.Model().index(1, 0));
        // Exactly one message: putting the selection back must not report a second error.
        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(grille.currentIndex().row(), 0);
        QCOMPARE(liste_->table.State(), db::DataSetState::Edit);
        // Drops the record that cannot be posted, so the table is not left in edit when cleanup
        // closes it.
        liste_->table.Cancel();
    }

    void profilAbsentDonneLesDefauts() {
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("Dossier.dsk"));
        // Starts from altered values, so the defaults must really be written into the profile even
        // when the read returns false.
        TProfilCouleur lu = ProfilModifie();
        QVERIFY(!LitProfilCouleur(fichier, QStringLiteral("TfGestCpte"), lu));
        QVERIFY(lu == TProfilCouleur());

        EcritProfilCouleur(fichier, QStringLiteral("Autre"), ProfilModifie());
        lu = ProfilModifie();
        // The file exists but lacks this section: the read returns true, yet the profile again
        // holds the defaults. The result therefore does not tell whether the section was found.
        QVERIFY(LitProfilCouleur(fichier, QStringLiteral("TfGestCpte"), lu));
        QVERIFY(lu == TProfilCouleur());
        const TProfilCouleur d;
        QCOMPARE(d.CoulFond2, 0xE0F8E0);
        QCOMPARE(d.CoulEntetes, 0xC0C0C0);
        QCOMPARE(d.TextePolice, QStringLiteral("Tahoma"));
        QCOMPARE(d.TexteTaille, 8);
        QVERIFY(d.SeparCol && !d.SeparLig && !d.Indicateur && d.Ctl3D);
    }

    void profilEcritPuisRelu() {
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("Dossier.dsk"));
        EcritProfilCouleur(fichier, QStringLiteral("TfLivreCpte,12"), ProfilModifie());
        TProfilCouleur lu;
        QVERIFY(LitProfilCouleur(fichier, QStringLiteral("TfLivreCpte,12"), lu));
        QVERIFY(lu == ProfilModifie());

        const ini::IniFile ini(fichier);
        // Fixes the stored form, key by key and in order: colours as decimal numbers, so 0x102030
        // is 1056816, and flags as 0 or 1.
        QCOMPARE(ini.ReadSectionValues(QStringLiteral("TfLivreCpte,12")),
                 (QStringList{"Modele=Océan", "CoulFond1=1056816", "CoulFond2=4214880", "CoulLignes=7372944",
                              "CoulEntetes=10531008", "TextePolice=Courier New", "TexteTaille=11",
                              "TexteCoul=255", "TexteAttrGras=1", "TexteAttrItalique=1", "SeparCol=0",
                              "SeparLig=1", "Indicateur=1", "Ctl3D=0"}));
    }

    // The column names must match the QFETCH names in conformiteAuModele. Only the first row
    // conforms; each of the others breaks one condition.
    void conformiteAuModele_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<bool>("fichierPresent");
        QTest::addColumn<bool>("changeTaille");
        QTest::addColumn<bool>("conforme");
        QTest::newRow("même profil, autre nom") << "Bleu" << true << false << true;
        QTest::newRow("taille changée") << "Bleu" << true << true << false;
        QTest::newRow("sans modèle") << "" << true << false << false;
        QTest::newRow("modèle disparu") << "Bleu" << false << false << false;
    }

    void conformiteAuModele() {
        QFETCH(QString, modele);
        QFETCH(bool, fichierPresent);
        QFETCH(bool, changeTaille);
        QFETCH(bool, conforme);
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("Bleu.mcb"));
        TProfilCouleur profil = ProfilModifie();
        if (fichierPresent) {
            TProfilCouleur dansLeFichier = profil;
            // The file holds no model name while the profile has one, so the conforming case
            // proves that the name is left out of the comparison.
            dansLeFichier.Modele.clear();
            EcritProfilCouleur(fichier, QStringLiteral("Description"), dansLeFichier);
        }
        profil.Modele = modele;
        // Altered after the file was written, so the profile has size 12 against the 11 in the
        // file.
        if (changeTaille)
            profil.TexteTaille = 12;
        QCOMPARE(ProfilConformeModele(profil, fichier), conforme);
    }

    void profilAppliqueALaGrille() {
        TKlevDBGrid grille;
        QFont police = grille.font();
        // Underline and strike-out are not part of a profile, so applying one must leave them on
        // the grid's font.
        police.setUnderline(true);
        police.setStrikeOut(true);
        grille.setFont(police);
        // Titles and row selection are outside the profile and must survive; the column lines are
        // there so that SeparCol = false has something to remove.
        grille.SetOptions(TKlevDBGrid::dgTitles | TKlevDBGrid::dgRowSelect | TKlevDBGrid::dgColLines);

        AppliqueProfilCouleur(grille, ProfilModifie());
        QCOMPARE(grille.RowColor1(), QColor(0x30, 0x20, 0x10));
        QCOMPARE(grille.RowColor2(), QColor(0x60, 0x50, 0x40));
        QCOMPARE(grille.LineColor(), QColor(0x90, 0x80, 0x70));
        QCOMPARE(grille.FixedColor(), QColor(0xC0, 0xB0, 0xA0));
        QCOMPARE(grille.FontColor(), QColor(0xFF, 0, 0));
        QCOMPARE(grille.font().family(), QStringLiteral("Courier New"));
        QCOMPARE(grille.font().pointSize(), 11);
        QVERIFY(grille.font().bold() && grille.font().italic());
        QVERIFY(grille.font().underline() && grille.font().strikeOut());
        QVERIFY(!grille.Ctl3D());
        // SeparCol drops the column lines, SeparLig adds the row lines and Indicateur the
        // indicator, which shows as the vertical header.
        QCOMPARE(grille.Options(), TKlevDBGrid::dgTitles | TKlevDBGrid::dgRowSelect |
                                       TKlevDBGrid::dgRowLines | TKlevDBGrid::dgIndicator);
        // The grid is never shown, so isVisible would be false in any case; isVisibleTo tells
        // whether the header would appear along with it.
        QVERIFY(grille.verticalHeader()->isVisibleTo(&grille));
        QCOMPARE(grille.selectionBehavior(), QAbstractItemView::SelectRows);

        // The default profile has to undo bold, italic and the indicator as well, not merely add
        // its own settings, which brings the options back to those set at the start.
        AppliqueProfilCouleur(grille, TProfilCouleur());
        QVERIFY(!grille.font().bold() && !grille.font().italic());
        QVERIFY(grille.font().underline() && grille.font().strikeOut());
        QCOMPARE(grille.Options(),
                 TKlevDBGrid::dgTitles | TKlevDBGrid::dgRowSelect | TKlevDBGrid::dgColLines);
        QVERIFY(!grille.verticalHeader()->isVisibleTo(&grille));
    }

    // The whole look at once ends as the setters one by one, and a lone setter still restyles.
    void apparenceEnUneFoisCommeParSesReglages() {
        const QColor fixe(0x12, 0x34, 0x56), ligne(0x65, 0x43, 0x21), texte(0xAB, 0, 0xCD);
        const TKlevDBGrid::GridOptions options = TKlevDBGrid::dgTitles | TKlevDBGrid::dgRowLines;
        TKlevDBGrid parReglages;
        QFont police = parReglages.font();
        // A clearly larger font, so that a row height that failed to follow it would differ
        // between the two grids.
        police.setPointSize(police.pointSize() + 6);
        parReglages.SetFixedColor(fixe);
        parReglages.SetLineColor(ligne);
        parReglages.SetFontColor(texte);
        parReglages.setFont(police);
        parReglages.SetCtl3D(false);
        parReglages.SetOptions(options);

        TKlevDBGrid enUneFois;
        // Starts from the grid's current look, so the fields left alone here keep their values
        // when the whole is set.
        TKlevDBGrid::Look look = enUneFois.CurrentLook();
        look.fixedColor = fixe;
        look.lineColor = ligne;
        look.fontColor = texte;
        look.font = police;
        look.ctl3D = false;
        look.options = options;
        enUneFois.SetLook(look);

        const QString style = parReglages.horizontalHeader()->styleSheet();
        // Guards the comparisons below: two equal but empty style sheets would otherwise pass.
        QVERIFY(style.contains(fixe.name()) && style.contains(ligne.name()) && style.contains(texte.name()));
        for (const TKlevDBGrid* grille : {&parReglages, &enUneFois}) {
            QCOMPARE(grille->horizontalHeader()->styleSheet(), style);
            QCOMPARE(grille->verticalHeader()->styleSheet(), style);
            QCOMPARE(grille->frameShape(), QFrame::Box);
            QVERIFY(!grille->verticalHeader()->isVisibleTo(grille));
        }
        QCOMPARE(enUneFois.verticalHeader()->defaultSectionSize(),
                 parReglages.verticalHeader()->defaultSectionSize());
        QCOMPARE(enUneFois.verticalHeader()->width(), parReglages.verticalHeader()->width());

        // After a look set in one go, single setters must still rebuild the headers: the border
        // becomes outset in the new fixed colour and the frame goes from Box to StyledPanel.
        enUneFois.SetCtl3D(true);
        enUneFois.SetFixedColor(ligne);
        QVERIFY(
            enUneFois.horizontalHeader()->styleSheet().contains(QStringLiteral("outset ") + ligne.name()));
        QCOMPARE(enUneFois.verticalHeader()->styleSheet(), enUneFois.horizontalHeader()->styleSheet());
        QCOMPARE(enUneFois.frameShape(), QFrame::StyledPanel);
    }

private:
    // Rebuilt by init for each test, so no record, index or filter carries over from one test to
    // the next.
    std::unique_ptr<Liste> liste_;
};

// Supplies main with the QApplication that widgets need. The moc include must follow because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGrille)
#include "TestGrille.moc"
