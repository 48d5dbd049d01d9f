/*
 * Drives the data-bound controls with key, mouse and accessibility events and checks what reaches
 * the record and the file. Each test gets a new Fiche table and usually a Window, whose DataSource
 * links the controls to the table. Typed text puts the dataset in Edit state but stays pending in
 * the control until it is left or the dataset posts, while a tick or a pick is written at once.
 * The tests therefore look at three places in turn: the control, the dataset's field, and the
 * stored row read through a second cursor.
 */
#include "dbui/DBControls.h"
#include "dbui/DataSource.h"

#include "base/Errors.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "db/Table.h"

#include <QAccessible>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QString kCode = QStringLiteral("Code");
const QString kLib = QStringLiteral("Lib");
const QString kMt = QStringLiteral("Mt");
const QString kAffect = QStringLiteral("Affect");
const QString kAuto = QStringLiteral("Auto");
const QString kDt = QStringLiteral("Dt");
const QString kRmq = QStringLiteral("Rmq");

// A table "Fiche" in a fresh folder with two records: a full one and one whose values are Null.
class Fiche {
public:
    // Creates the table but leaves it closed, so a test can open it empty or call Fill. Code is
    // the required primary key, and Lib is limited to 10 characters, a limit that one test types
    // past.
    Fiche() {
        db::Session::instance()
            .DatabaseFor(dir_.path())
            .CreateTable(QStringLiteral("Fiche"),
                         {{kCode, db::FieldType::Integer, 0, true},
                          {kLib, db::FieldType::String, 10, false},
                          {kMt, db::FieldType::Float, 0, false},
                          {kAffect, db::FieldType::Smallint, 0, false},
                          {kAuto, db::FieldType::String, 1, false},
                          {kDt, db::FieldType::Date, 0, false},
                          {kRmq, db::FieldType::Memo, 0, false}},
                         {{QString(), {kCode}, true, true}});
        table.SetDatabaseName(dir_.path());
        table.SetTableName(QStringLiteral("Fiche"));
    }
    // Members are destroyed in reverse order, so the folder would be removed before `table` is.
    // The cursor and the database are closed here first, while their files still exist.
    ~Fiche() {
        table.Close();
        db::Session::instance().CloseDatabase(dir_.path());
    }

    // Leaves the cursor on record 1 in Browse state. Record 2 has only its key, so moving to it
    // shows how each control treats Null.
    void Fill() {
        table.Open();
        table.Append();
        F(kCode).SetAsInteger(1);
        F(kLib).SetAsString(QStringLiteral("Alpha"));
        F(kMt).SetAsFloat(1234.5);
        F(kAffect).SetAsInteger(1);
        F(kAuto).SetAsString(QStringLiteral("O"));
        F(kDt).SetAsDate(QDate(2024, 3, 5));
        F(kRmq).SetAsString(QStringLiteral("ligne 1\nligne 2"));
        table.Post();
        table.Append();
        F(kCode).SetAsInteger(2);
        table.Post();
        table.First();
    }

    db::Field& F(const QString& name) { return table.FieldByName(name); }

    // The stored value of a field of record `code`, read through a second cursor.
    QVariant Stored(int code, const QString& name) {
        db::Table other;
        other.SetDatabaseName(dir_.path());
        other.SetTableName(QStringLiteral("Fiche"));
        other.Open();
        // A missing record gives a marker text, so it cannot pass for a Null value in a
        // comparison.
        if (!other.Locate(kCode, {code}))
            return QStringLiteral("<no record>");
        return other.FieldByName(name).Value();
    }

    db::Table table;

private:
    QTemporaryDir dir_;
};

// A shown window holding the controls, so that they take the focus and the keys as for a user.
class Window : public QWidget {
public:
    Window() {
        setLayout(new QVBoxLayout);
        source.OnError = [this](const QString& message) { errors << message; };
    }

    // The window owns the control through its parent, so the reference holds as long as the window
    // does. The source is set before the field, so naming the field already looks it up in the
    // bound dataset.
    template <class Control> Control& Add(const QString& field) {
        auto* control = new Control(this);
        layout()->addWidget(control);
        control->SetDataSource(&source);
        control->SetDataField(field);
        return *control;
    }

    void ShowIt() {
        show();
        activateWindow();
        // QVERIFY returns from this function only: the test is marked as failed, but its remaining
        // lines still run.
        QVERIFY(QTest::qWaitForWindowActive(this));
    }

    // As a member, the source is destroyed before QWidget's destructor deletes the child controls,
    // so the controls have to survive their source.
    dbui::DataSource source;
    QStringList errors;
};

// Keys go in at the caret, which this does not move. A line edit has it at the end once its value
// is shown, a memo at the start, so tests that need another place move it or select the text
// first.
void Type(QWidget& control, const QString& keys) {
    control.setFocus();
    QTest::keyClicks(&control, keys);
}

} // namespace

class TestDataControls : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so no row sees records
    // posted by another.
    void init() { fiche_ = std::make_unique<Fiche>(); }
    // Runs after the test function has returned, so a Window local to it is gone before the table
    // is.
    void cleanup() { fiche_.reset(); }

    // Numbers by their display format, dates as dd/MM/yyyy whatever the locale, Null as nothing.
    void showsTheCurrentRecordAndFollowsTheCursor() {
        // A locale with other separators and another date order shows that the controls do not
        // follow it. Numbers must still get a no-break space and a comma, and 5 March must still
        // read 05/03/2024.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fiche_->Fill();
        fiche_->F(kMt).SetDisplayFormat(QStringLiteral("###,##0.00"));
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& mt = w.Add<TDBText>(kMt);
        auto& dt = w.Add<TDBEdit>(kDt);
        auto& rmq = w.Add<TDBMemo>(kRmq);
        auto& affect = w.Add<TDBCheckBox>(kAffect);

        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        QCOMPARE(mt.text(), QStringLiteral("1\u00A0234,50"));
        QCOMPARE(dt.text(), QStringLiteral("05/03/2024"));
        QCOMPARE(rmq.toPlainText(), QStringLiteral("ligne 1\nligne 2"));
        QVERIFY(affect.isChecked());

        fiche_->table.Next();
        QCOMPARE(lib.text(), QString());
        QCOMPARE(mt.text(), QString());
        QCOMPARE(dt.text(), QString());
        QCOMPARE(rmq.toPlainText(), QString());
        QVERIFY(!affect.isChecked());

        fiche_->table.First();
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        // Closing the dataset empties the controls and locks them, but reports no error.
        fiche_->table.Close();
        QCOMPARE(lib.text(), QString());
        QVERIFY(lib.isReadOnly());
        QVERIFY(w.errors.isEmpty());
        QLocale::setDefault(QLocale::c());
    }

    // The typed text stays in the control until it is left or the dataset posts; the dataset's own
    // BeforePost sees it, whether it was assigned before or after the binding.
    void typingEditsAndPostStoresTheText() {
        QFETCH(bool, handlerFirst);
        fiche_->Fill();
        QString seenBeforePost;
        // Records what the dataset's own handler sees in the field. It must be the typed text, so
        // the control has to write its text before this handler is called.
        const auto handler = [&](db::DataSet& d) { seenBeforePost = d.FieldByName(kLib).AsString(); };
        if (handlerFirst)
            fiche_->table.BeforePost = handler;
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        if (!handlerFirst)
            fiche_->table.BeforePost = handler;
        w.ShowIt();

        Type(lib, QStringLiteral("ine"));
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        QVERIFY(lib.Modified());
        // The field still holds the old value although the dataset is already in Edit state: the
        // new text exists only in the control.
        QCOMPARE(fiche_->F(kLib).AsString(), QStringLiteral("Alpha"));

        fiche_->table.Post();
        QCOMPARE(seenBeforePost, QStringLiteral("Alphaine"));
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("Alphaine"));
        QVERIFY(!lib.Modified());
        QCOMPARE(lib.text(), QStringLiteral("Alphaine"));
    }
    // Qt Test pairs this with the test function by its name and the _data suffix. Each row is one
    // run, and QFETCH reads its columns by name.
    void typingEditsAndPostStoresTheText_data() {
        QTest::addColumn<bool>("handlerFirst");
        QTest::newRow("handler assigned before binding") << true;
        QTest::newRow("handler assigned after binding") << false;
    }

    void leavingTheControlWritesItsText() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        w.ShowIt();
        Type(lib, QStringLiteral("!"));
        // Called directly, this does the writing that belongs to leaving the control, without
        // moving the focus and without posting.
        lib.checkOnExit();
        QCOMPARE(fiche_->F(kLib).AsString(), QStringLiteral("Alpha!"));
        QVERIFY(!lib.Modified());
    }

    // Moving to another record posts first, with the typed text.
    void movingPostsTheTypedText() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& rmq = w.Add<TDBMemo>(kRmq);
        w.ShowIt();
        // Showing a value leaves the memo's caret at the start, so without this the "!" would land
        // before "ligne 1".
        rmq.moveCursor(QTextCursor::End);
        Type(rmq, QStringLiteral("!"));
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        fiche_->table.Next();
        QCOMPARE(fiche_->Stored(1, kRmq).toString(), QStringLiteral("ligne 1\nligne 2!"));
        QCOMPARE(rmq.toPlainText(), QString());
    }

    void cancelRestoresTheShownValue() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& rmq = w.Add<TDBMemo>(kRmq);
        w.ShowIt();
        Type(lib, QStringLiteral("xyz"));
        // Both controls now hold changes of the same record, and one Cancel has to restore them
        // together.
        Type(rmq, QStringLiteral("xyz"));
        fiche_->table.Cancel();
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        QCOMPARE(rmq.toPlainText(), QStringLiteral("ligne 1\nligne 2"));
        QVERIFY(!lib.Modified() && !rmq.Modified());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("Alpha"));
    }

    // Text typed in French into a number or a date field; an emptied one becomes Null.
    void typedTextIsConvertedToTheFieldType() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        fiche_->Fill();
        fiche_->F(kMt).SetDisplayFormat(QStringLiteral("0.00"));
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& edit = w.Add<TDBEdit>(field);
        w.ShowIt();
        edit.selectAll();
        // Typing an empty string sends no key at all, so an emptied field is made by deleting the
        // selected text.
        if (typed.isEmpty())
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            Type(edit, typed);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, field), stored);
        QCOMPARE(edit.text(), shown);
    }
    // The stored and shown columns differ where a display format applies: "12,5" is stored as 12.5
    // and shown as "12,50" under the format "0.00". The date reads day first, so 07/08/2023 is 7
    // August. Emptying a number or a date stores Null, but emptying a text stores an empty text.
    void typedTextIsConvertedToTheFieldType_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal comma")
            << kMt << QStringLiteral("12,5") << QVariant(12.5) << QStringLiteral("12,50");
        QTest::newRow("emptied number") << kMt << QString() << QVariant() << QString();
        QTest::newRow("short") << kAffect << QStringLiteral("7") << QVariant(7) << QStringLiteral("7");
        QTest::newRow("date") << kDt << QStringLiteral("07/08/2023") << QVariant(QDate(2023, 8, 7))
                              << QStringLiteral("07/08/2023");
        QTest::newRow("emptied date") << kDt << QString() << QVariant() << QString();
        QTest::newRow("emptied text stays text") << kLib << QString() << QVariant(QString()) << QString();
    }

    // A value the field refuses: leaving is refused, and so is the post, which gives the control the
    // focus and stays in Edit state.
    void aTextThatIsNotANumberIsRefused() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& mt = w.Add<TDBEdit>(kMt);
        auto& lib = w.Add<TDBEdit>(kLib);
        w.ShowIt();
        mt.selectAll();
        Type(mt, QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(base::EConvertError, mt.checkOnExit());
        // The focus is moved away so that the later hasFocus check proves that the failed Post
        // gave it back.
        lib.setFocus();
        QVERIFY_THROWS_EXCEPTION(base::EConvertError, fiche_->table.Post());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        QVERIFY(mt.hasFocus());
        QVERIFY(mt.Modified());
        QCOMPARE(mt.text(), QStringLiteral("abc"));
        QCOMPARE(fiche_->Stored(1, kMt).toDouble(), 1234.5);
    }

    void aTextFieldLimitsTheTypedText() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& combo = w.Add<TDBComboBox>(kLib);
        // The combo box gets its line edit only here, after the binding, so the field's limit has
        // to reach an editor created later.
        combo.setEditable(true);
        auto& memo = w.Add<TDBEdit>(kRmq);
        w.ShowIt();
        QCOMPARE(lib.maxLength(), 10);
        QCOMPARE(combo.lineEdit()->maxLength(), 10);
        // This is QLineEdit's own default: the memo field is declared with size 0 and sets no
        // limit.
        QCOMPARE(memo.maxLength(), 32767);
        lib.selectAll();
        Type(lib, QStringLiteral("abcdefghijklmno"));
        QCOMPARE(lib.text(), QStringLiteral("abcdefghij"));
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("abcdefghij"));
    }

    // The whole text goes to upper case once the user changes it; the caret stays where it was.
    void upperCaseTurnsTheTextToUpperCase() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        lib.SetUpperCase(true);
        w.ShowIt();
        lib.setCursorPosition(0);
        lib.setFocus();
        // The letter is sent with its key code and its text because it is outside ASCII. Both
        // letters go in before "Alpha", and the whole text then becomes "ÉBALPHA".
        QTest::sendKeyEvent(QTest::Click, &lib, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QTest::keyClick(&lib, 'b');
        QCOMPARE(lib.text(), QStringLiteral("ÉBALPHA"));
        // QLineEdit moves the caret to the end when its text is set, so the control has to put it
        // back at 2, just after the two typed letters.
        QCOMPARE(lib.cursorPosition(), 2);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("ÉBALPHA"));
    }

    // A tick is written at once: ValueChecked/ValueUnchecked, "1"/"0" by default for a short field.
    void aCheckBoxWritesItsValueAtOnce() {
        QFETCH(QString, field);
        QFETCH(QString, checked);
        QFETCH(QString, unchecked);
        QFETCH(QVariant, written);
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& box = w.Add<TDBCheckBox>(field);
        // A row without texts leaves the box on its defaults, so the same steps test both the
        // default and the chosen values.
        if (!checked.isEmpty()) {
            box.SetValueChecked(checked);
            box.SetValueUnchecked(unchecked);
        }
        w.ShowIt();
        QVERIFY(box.isChecked());
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(!box.isChecked());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        QCOMPARE(fiche_->F(field).Value(), written);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, field), written);

        fiche_->table.Next(); // Null shows unticked; ticking writes the checked value
        QVERIFY(!box.isChecked());
        QTest::keyClick(&box, Qt::Key_Space);
        QVERIFY(box.isChecked());
        QCOMPARE(fiche_->F(field).AsString(), checked.isEmpty() ? QStringLiteral("1") : checked);
    }
    // Both fields start ticked in record 1, so the click writes the unchecked value: 0 for the
    // short field, "N" for the text field.
    void aCheckBoxWritesItsValueAtOnce_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("unchecked");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("short field") << kAffect << QString() << QString() << QVariant(0);
        QTest::newRow("text values") << kAuto << QStringLiteral("O") << QStringLiteral("N")
                                     << QVariant(QStringLiteral("N"));
    }

    void aRadioGroupTicksTheValueAndWritesAPick() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& group = w.Add<TDBRadioGroup>(kAuto);
        group.setObjectName(QStringLiteral("rgAuto"));
        group.SetItems({QStringLiteral("Oui"), QStringLiteral("Non")});
        // Items are the captions and Values what the field holds, matched by position: "O" ticks
        // item 0, "Oui".
        group.SetValues({QStringLiteral("O"), QStringLiteral("N")});
        w.ShowIt();
        QCOMPARE(group.ItemIndex(), 0);
        // Each button is found by the group's object name followed by the item's index.
        auto* non = group.findChild<QRadioButton*>(QStringLiteral("rgAuto_1"));
        QVERIFY(non);
        QTest::mouseClick(non, Qt::LeftButton);
        QCOMPARE(group.ItemIndex(), 1);
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kAuto), QVariant(QStringLiteral("N")));
        // a screen reader's toggle action writes the pick as a click does
        auto* oui = group.findChild<QRadioButton*>(QStringLiteral("rgAuto_0"));
        QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(oui)->actionInterface();
        QVERIFY(action);
        action->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(group.ItemIndex(), 0);
        QCOMPARE(fiche_->F(kAuto).AsString(), QStringLiteral("O"));
        // The pick is still pending in the record, and moving on would post it. Cancel drops it
        // first.
        fiche_->table.Cancel();

        fiche_->table.Next(); // Null ticks none
        QCOMPARE(group.ItemIndex(), -1);
        w.source.SetAutoEdit(false); // a group that may not change keeps the field's value
        QTest::mouseClick(non, Qt::LeftButton);
        QCOMPARE(group.ItemIndex(), -1);
        QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
    }

    void aComboBoxShowsAndWritesItsText() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& combo = w.Add<TDBComboBox>(kLib);
        combo.addItems({QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
        w.ShowIt();
        // The items were added after the binding, so the shown value has to be matched again with
        // the new list.
        QCOMPARE(combo.currentIndex(), 1);

        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(combo.currentText(), QStringLiteral("Beta"));
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        // A choice from the list reaches the field at once, unlike text typed into an editable
        // box.
        QCOMPARE(fiche_->F(kLib).AsString(), QStringLiteral("Beta"));

        fiche_->table.Cancel();
        QCOMPARE(combo.currentText(), QStringLiteral("Alpha"));
        fiche_->table.Next(); // no item carries Null
        QCOMPARE(combo.currentIndex(), -1);
    }

    void anEditableComboBoxKeepsTypedTextWithoutAddingItems() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& combo = w.Add<TDBComboBox>(kLib);
        combo.setEditable(true);
        combo.addItems({QStringLiteral("Beta")});
        w.ShowIt();
        QCOMPARE(combo.currentText(), QStringLiteral("Alpha"));
        // A value that is not in the list is shown as text, with no item selected.
        QCOMPARE(combo.currentIndex(), -1);
        Type(*combo.lineEdit(), QStringLiteral("Z"));
        // By default Qt's editable combo box adds the typed text to its list on Return; the count
        // of 1 below shows that this one does not.
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QVERIFY(combo.Modified());
        QCOMPARE(combo.count(), 1);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("AlphaZ"));
    }

    // Text set through the accessibility interface (a screen reader, an input method) edits the
    // record like typed text; a read-only control refuses it and shows the field again.
    void textSetThroughAccessibilityEditsTheRecord() {
        QFETCH(bool, combo);
        QFETCH(bool, autoEdit);
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        w.source.SetAutoEdit(autoEdit);
        // The test follows two views of one control: the line edit that receives the text and the
        // DataLink that knows whether it was modified. For the combo case the bound edit is
        // deleted, so the source also has to forget it, and both pointers move to the combo box.
        QLineEdit* edit = &w.Add<TDBEdit>(kLib);
        const dbui::DataLink* link = static_cast<TDBEdit*>(edit);
        if (combo) {
            delete edit;
            auto& box = w.Add<TDBComboBox>(kLib);
            box.setEditable(true);
            box.addItems({QStringLiteral("Beta")});
            edit = box.lineEdit();
            link = &box;
        }
        w.ShowIt();

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(accessible && accessible->editableTextInterface());
        // Replaces the whole text without any key event, so the control cannot rely on key
        // handling to start the edit.
        accessible->editableTextInterface()->replaceText(0, int(edit->text().size()),
                                                         QStringLiteral("Delta"));
        // Lets queued events run, so a refused text has been put back before it is compared.
        QCoreApplication::processEvents();
        if (!autoEdit) {
            QCOMPARE(edit->text(), QStringLiteral("Alpha"));
            QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
            return;
        }
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        QVERIFY(link->Modified());
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("Delta"));
    }
    void textSetThroughAccessibilityEditsTheRecord_data() {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<bool>("autoEdit");
        QTest::newRow("edit") << false << true;
        QTest::newRow("editable combo box") << true << true;
        QTest::newRow("read-only edit") << false << false;
    }

    // An assistive tool toggles a box without clicking it: the tick reaches the field, or is put
    // back when the record may not change.
    void boxToggledThroughAccessibilityEditsTheRecord() {
        QFETCH(bool, autoEdit);
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        w.source.SetAutoEdit(autoEdit);
        auto& box = w.Add<TDBCheckBox>(kAffect);
        w.ShowIt();
        QVERIFY(box.isChecked());

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(accessible && accessible->actionInterface());
        // The toggle arrives without a mouse or key event, so the box has to notice the change of
        // its state.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        if (!autoEdit) {
            // The tick may be put back only when the event loop runs, so this check is repeated
            // until it holds or times out.
            QTRY_VERIFY(box.isChecked());
            QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
            return;
        }
        QVERIFY(!box.isChecked());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Edit);
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kAffect).toString(), QStringLiteral("0"));
    }
    void boxToggledThroughAccessibilityEditsTheRecord_data() {
        QTest::addColumn<bool>("autoEdit");
        QTest::newRow("editable") << true;
        QTest::newRow("browsing only") << false;
    }

    void autoEditOffRefusesTypingWhileBrowsing() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        // With this off, a control cannot start an edit by itself. An explicit Edit on the dataset
        // unlocks it, as the second half shows.
        w.source.SetAutoEdit(false);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& box = w.Add<TDBCheckBox>(kAffect);
        w.ShowIt();
        Type(lib, QStringLiteral("x"));
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        QVERIFY(box.isChecked());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
        QVERIFY(lib.isReadOnly());

        fiche_->table.Edit();
        QVERIFY(!lib.isReadOnly());
        Type(lib, QStringLiteral("x"));
        QCOMPARE(lib.text(), QStringLiteral("Alphax"));
    }

    // A BeforeEdit that aborts refuses the change silently and puts the value back; a dataset that
    // cannot be modified makes the controls read-only.
    void aRefusedEditPutsTheValueBack() {
        fiche_->Fill();
        // EAbort stops the operation without a message, which is why the error list must stay
        // empty below.
        fiche_->table.BeforeEdit = [](db::DataSet&) { throw base::EAbort(); };
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& rmq = w.Add<TDBMemo>(kRmq);
        auto& box = w.Add<TDBCheckBox>(kAffect);
        w.ShowIt();
        Type(lib, QStringLiteral("x"));
        Type(rmq, QStringLiteral("x"));
        QTest::mouseClick(&box, Qt::LeftButton);
        // The refused text may go back only when events are processed, so both texts are polled.
        QTRY_COMPARE(lib.text(), QStringLiteral("Alpha"));
        QTRY_COMPARE(rmq.toPlainText(), QStringLiteral("ligne 1\nligne 2"));
        QVERIFY(box.isChecked());
        QCOMPARE(fiche_->table.State(), db::DataSetState::Browse);
        QVERIFY(w.errors.isEmpty());
        QVERIFY(!lib.Modified());

        fiche_->table.Close();
        // Set while the table is closed. On reopening, the controls still show the values but are
        // locked before any key is pressed.
        fiche_->table.SetReadOnly(true);
        fiche_->table.Open();
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        QVERIFY(lib.isReadOnly());
        QVERIFY(rmq.isReadOnly());
    }

    // The typed key starts a record in an empty table and is kept over the new record's defaults.
    void typingIntoAnEmptyTableStartsARecord() {
        fiche_->table.Open();
        // Gives the required Code, without which the new record could not be posted. The default
        // for Lib competes with the typed text and must lose, while the one for Auto is kept
        // because nothing was typed there.
        fiche_->table.OnNewRecord = [](db::DataSet& d) {
            d.FieldByName(kCode).SetAsInteger(9);
            d.FieldByName(kLib).SetAsString(QStringLiteral("défaut"));
            d.FieldByName(kAuto).SetAsString(QStringLiteral("N"));
        };
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        auto& autoText = w.Add<TDBText>(kAuto);
        w.ShowIt();
        Type(lib, QStringLiteral("Nouveau"));
        QCOMPARE(fiche_->table.State(), db::DataSetState::Insert);
        QCOMPARE(lib.text(), QStringLiteral("Nouveau"));
        QCOMPARE(autoText.text(), QStringLiteral("N"));
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(9, kLib).toString(), QStringLiteral("Nouveau"));
    }

    // A disabled source and a field the dataset lacks leave the controls empty and read-only; the
    // missing field is reported.
    void controlsWithoutAFieldStayEmpty() {
        fiche_->Fill();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        w.source.SetEnabled(false);
        // The source reports itself inactive although the table behind it is still open.
        QCOMPARE(w.source.State(), db::DataSetState::Inactive);
        QCOMPARE(lib.text(), QString());
        QVERIFY(lib.isReadOnly());
        w.source.SetEnabled(true);
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));

        auto& nowhere = w.Add<TDBEdit>(QStringLiteral("Nulle"));
        QCOMPARE(w.errors, QStringList{QStringLiteral("Champ 'Nulle' non trouvé.")});
        QVERIFY(nowhere.text().isEmpty() && nowhere.isReadOnly());
        fiche_->table.Close();
        fiche_->table.Open();
        // Opening the dataset looks the field up again, so the missing one is reported a second
        // time.
        QCOMPARE(w.errors.size(), 2);
    }

    // Values are plain text, never markup.
    void aLabelShowsPlainText() {
        fiche_->Fill();
        fiche_->table.Edit();
        fiche_->F(kLib).SetAsString(QStringLiteral("<b>x</b>"));
        fiche_->table.Post();
        Window w;
        w.source.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBText>(kLib);
        QCOMPARE(lib.textFormat(), Qt::PlainText);
        QCOMPARE(lib.text(), QStringLiteral("<b>x</b>"));
    }

    // The source's own signals and hooks: a value change names its field; a move names none.
    void theSourceReportsChangesAndStates() {
        fiche_->Fill();
        dbui::DataSource source;
        QList<db::Field*> changes;
        int states = 0;
        source.OnDataChange = [&](db::Field* field) { changes << field; };
        source.OnStateChange = [&] { ++states; };
        QSignalSpy changed(&source, &dbui::DataSource::dataChanged);
        source.SetDataSet(&fiche_->table);
        // Binding itself reports changes and states, so the counters start again here and hold
        // only what the next three calls cause.
        changes.clear();
        changed.clear();
        states = 0;

        fiche_->table.Next();
        fiche_->table.Edit();
        fiche_->F(kLib).SetAsString(QStringLiteral("B"));
        // Next gives the entry without a field and the assignment gives Lib. Edit adds no data
        // change, only the single state change counted below.
        QCOMPARE(changes, (QList<db::Field*>{nullptr, &fiche_->F(kLib)}));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(states, 1);
        QCOMPARE(source.State(), db::DataSetState::Edit);
    }

    // Two sources on one dataset: both write before the post, whatever the order they got pending
    // text in, and unbinding one leaves the other's writing in place.
    void twoSourcesOnOneDataSet() {
        fiche_->Fill();
        Window w;
        dbui::DataSource second;
        w.source.SetDataSet(&fiche_->table);
        second.SetDataSet(&fiche_->table);
        auto& lib = w.Add<TDBEdit>(kLib);
        // Built by hand because Add would bind it to the window's own source.
        auto* rmq = new TDBMemo(&w);
        w.layout()->addWidget(rmq);
        rmq->SetDataSource(&second);
        rmq->SetDataField(kRmq);
        w.ShowIt();

        // The sources take turns, so each has pending text at the Post. Per round lib gains "ac"
        // at its end and the memo a "b" at its start. The second round shows that both still write
        // after a post has cleared their pending text.
        for (int round = 1; round <= 2; ++round) {
            Type(lib, QStringLiteral("a"));
            Type(*rmq, QStringLiteral("b"));
            Type(lib, QStringLiteral("c"));
            fiche_->table.Post();
        }
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("Alphaacac"));
        QCOMPARE(fiche_->Stored(1, kRmq).toString(), QStringLiteral("bbligne 1\nligne 2"));

        // Only the first source is unbound; the memo's text must still reach the record through
        // the second.
        w.source.SetDataSet(nullptr);
        Type(*rmq, QStringLiteral("d"));
        fiche_->table.Post();
        QCOMPARE(fiche_->Stored(1, kRmq).toString(), QStringLiteral("dbbligne 1\nligne 2"));
    }

    // Unbinding gives the dataset its own BeforePost back; a dataset destroyed first leaves the
    // controls empty.
    void unbindingRestoresTheDataSet() {
        fiche_->Fill();
        int calls = 0;
        const auto handler = [&](db::DataSet&) { ++calls; };
        fiche_->table.BeforePost = handler;
        {
            Window w;
            w.source.SetDataSet(&fiche_->table);
            auto& lib = w.Add<TDBEdit>(kLib);
            w.ShowIt();
            Type(lib, QStringLiteral("x"));
            // target returns null when the function object holds another type, so here the
            // dataset's hook is no longer the test's handler. After unbinding, the same call must
            // find the handler again.
            QVERIFY(fiche_->table.BeforePost.target<decltype(handler)>() == nullptr);
            w.source.SetDataSet(nullptr);
            QCOMPARE(lib.text(), QString());
            QVERIFY(fiche_->table.BeforePost.target<decltype(handler)>() != nullptr);
        }
        // The dataset is still in Edit state, so this posts the record. The typed "x" was dropped
        // with the binding, so "Alpha" is stored, and the handler runs exactly once.
        fiche_->table.Post();
        QCOMPARE(calls, 1);
        QCOMPARE(fiche_->Stored(1, kLib).toString(), QStringLiteral("Alpha"));

        Window w;
        auto table = std::make_unique<db::Table>();
        table->SetDatabaseName(fiche_->table.DatabaseName());
        table->SetTableName(QStringLiteral("Fiche"));
        table->Open();
        w.source.SetDataSet(table.get());
        auto& lib = w.Add<TDBEdit>(kLib);
        QCOMPARE(lib.text(), QStringLiteral("Alpha"));
        // The dataset goes while the source still points to it, so the source has to clear its
        // pointer and empty the control.
        table.reset();
        QCOMPARE(lib.text(), QString());
        QCOMPARE(w.source.DataSet(), nullptr);
    }

private:
    std::unique_ptr<Fiche> fiche_;
};

// Creates the QApplication that widgets need and runs the slots. The .moc file is included below
// because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDataControls)
#include "TestDataControls.moc"
