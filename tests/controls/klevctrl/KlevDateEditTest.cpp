/*
 * Drives a date edit with simulated keys, pastes and exit checks, then compares its text, caret
 * and resulting date. The key and paste tables write an edit as a string in which | is the caret
 * and square brackets enclose a selection. SetEditState puts such a string into the edit, PressKey
 * or Ctrl+V acts on it, and EditState reads the result back in the same notation. The exit tests
 * set unfinished text and call checkOnExit, which completes it from a clock fixed at Today.
 */
#include "klevctrl/KlevDateEdit.h"
#include "EditState.h"
#include "base/Errors.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTest>

namespace {

// Fixed so that completed dates are predictable: a lone 15/ becomes 15/12/2026 on whatever day the
// test runs.
const QDate Today(2026, 12, 17);

struct DateEditInDialog {
    QDialog dialog;
    // Owned by the dialog as its Qt parent. Declared after dialog because members are initialised
    // in declaration order and its constructor takes the dialog's address.
    TKlevDateEdit* edit;

    explicit DateEditInDialog(TKlevDateKind kind = sdkDDMMYYYY) : edit(new TKlevDateEdit(&dialog)) {
        edit->SetDateKind(kind);
        edit->SetClock([] { return Today; });
    }
};

} // namespace

// Qt Test runs the private slots as tests, except those ending in _data, which supply the rows for
// the slot of the same name, so such a pair must be renamed together.
class KlevDateEditTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void maximumLengthFollowsTheKind();
    void exit_data();
    void exit();
    void pasteGoesThroughTheKeyRules_data();
    void pasteGoesThroughTheKeyRules();
    void contextMenuPasteIsChecked();
    void readOnlyIgnoresKeys();
    void windowsFindTheExitCheck();
};

// In a row, keys and after must have the same length, because keys() uses one index for both
// lists.
void KlevDateEditTest::keys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("after"); // the state after each key

    // No day starts with 5 and no month with 3, so a zero is put in front and the separator
    // follows at once.
    QTest::newRow("5 3 0 4") << "|" << QStringList{"5", "3", "0", "4"}
                             << QStringList{"05/|", "05/03/|", "05/03/0|", "05/03/04|"};
    QTest::newRow("1 2 0 9 2 0 0 4") << "|" << QStringList{"1", "2", "0", "9", "2", "0", "0", "4"}
                                     << QStringList{"1|",       "12/|",      "12/0|",      "12/09/|",
                                                    "12/09/2|", "12/09/20|", "12/09/200|", "12/09/2004|"};
    // Only the first digit decides whether to wait: 38 gets through while typing and is refused on
    // exit, as a row of exit_data shows.
    QTest::newRow("day digit 0-3 waits, month 0-1 waits")
        << "|" << QStringList{"3", "8", "1", "1"} << QStringList{"3|", "38/|", "38/1|", "38/11/|"};
    QTest::newRow("separator after day and month")
        << "|" << QStringList{"1", "/", "2"} << QStringList{"1|", "1|", "12/|"};
    // The 3 completes the month and brings its own separator, so the last slash finds one already
    // there and changes nothing.
    QTest::newRow("separator typed at 2 and 5")
        << "12|" << QStringList{"/", "0", "3", "/"} << QStringList{"12/|", "12/0|", "12/03/|", "12/03/|"};
    QTest::newRow("digit at 2 and 5 adds the separator")
        << "12|" << QStringList{"0", "3", "2"} << QStringList{"12/0|", "12/03/|", "12/03/2|"};
    QTest::newRow("letters and stray separators ignored")
        << "12/09/2|" << QStringList{"a", "/", " ", "0"}
        << QStringList{"12/09/2|", "12/09/2|", "12/09/2|", "12/09/20|"};
    QTest::newRow("year stops at the maximum length")
        << "12/09/2004|" << QStringList{"5"} << QStringList{"12/09/2004|"};
    QTest::newRow("digit in the middle is inserted")
        << "1|/09/" << QStringList{"2"} << QStringList{"12|/09/"};
    // The text is cut where the selection starts, then the digit follows the usual rule: 12/ and 5
    // give 12/05/.
    QTest::newRow("digit over a selection cuts there and retypes")
        << "12/[09/2004]" << QStringList{"5"} << QStringList{"12/05/|"};
    QTest::newRow("digit over the whole text") << "[12/09/2004]" << QStringList{"7"} << QStringList{"07/|"};
    // Backspace removes the character before the caret and everything after it, so the remaining
    // digits cannot slide into the wrong field: the 0 goes, and 9/2004 with it.
    QTest::newRow("backspace after the first month digit")
        << "12/0|9/2004" << QStringList{"<bs>"} << QStringList{"12/|"};
    QTest::newRow("backspace at the end")
        << "12/09/|" << QStringList{"<bs>", "<bs>"} << QStringList{"12/09|", "12/0|"};
    // The unselected /2004 goes too, because the cut runs from the start of the selection to the
    // end of the text.
    QTest::newRow("backspace over a selection")
        << "12/[09]/2004" << QStringList{"<bs>"} << QStringList{"12/|"};
    QTest::newRow("backspace at the start keeps the text")
        << "|12/09/2004" << QStringList{"<bs>"} << QStringList{"|12/09/2004"};
    QTest::newRow("delete cuts at the caret")
        << "12/0|9/2004" << QStringList{"<del>"} << QStringList{"12/0|"};
    QTest::newRow("delete over a selection") << "1[2/0]9/2004" << QStringList{"<del>"} << QStringList{"1|"};
}

void KlevDateEditTest::keys() {
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, after);

    DateEditInDialog d;
    SetEditState(*d.edit, start);
    for (int i = 0; i < keys.size(); ++i) {
        PressKey(*d.edit, keys[i]);
        QCOMPARE(EditState(*d.edit), after[i]);
    }
}

// The limits are the lengths of dd/mm/yy and dd/mm/yyyy. Going back to the short kind shows that
// the limit also shrinks again.
void KlevDateEditTest::maximumLengthFollowsTheKind() {
    TKlevDateEdit edit;
    QCOMPARE(edit.DateKind(), sdkDDMMYY);
    QCOMPARE(edit.maxLength(), 8);
    edit.SetDateKind(sdkDDMMYYYY);
    QCOMPARE(edit.maxLength(), 10);
    edit.SetDateKind(sdkDDMMYY);
    QCOMPARE(edit.maxLength(), 8);
}

void KlevDateEditTest::exit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("nullAllowed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QDate>("date"); // null when the date is refused

    // Kept as int because a value added to a row must have its column's exact type; exit() casts
    // it back.
    const int yyyy = sdkDDMMYYYY;
    const int yy = sdkDDMMYY;
    QTest::newRow("two-digit year below 50") << yyyy << false << "05/03/04"
                                             << "05/03/2004" << QDate(2004, 3, 5);
    QTest::newRow("two-digit year from 50") << yyyy << false << "05/03/67"
                                            << "05/03/1967" << QDate(1967, 3, 5);
    QTest::newRow("one-digit year in this century") << yyyy << false << "12/09/9"
                                                    << "12/09/2009" << QDate(2009, 9, 12);
    QTest::newRow("three-digit year in this century") << yyyy << false << "12/09/026"
                                                      << "12/09/2026" << QDate(2026, 9, 12);
    // One or three year digits are added to 2000: 9 gives 2009, 026 gives 2026 and 202 gives 2202,
    // which is past the last accepted year.
    QTest::newRow("three digits past the century") << yyyy << false << "12/09/202"
                                                   << "12/09/2202" << QDate();
    QTest::newRow("day only") << yyyy << false << "15/"
                              << "15/12/2026" << QDate(2026, 12, 15);
    // The missing part matches today's text from the same position: 15/0 is followed by the 2/2026
    // of 17/12/2026, which makes the month 02, not 12.
    QTest::newRow("first month digit") << yyyy << false << "15/0"
                                       << "15/02/2026" << QDate(2026, 2, 15);
    QTest::newRow("day and month") << yyyy << false << "15/03/"
                                   << "15/03/2026" << QDate(2026, 3, 15);
    QTest::newRow("empty becomes today") << yyyy << false << ""
                                         << "17/12/2026" << Today;
    QTest::newRow("empty allowed stays empty") << yyyy << true << ""
                                               << "" << QDate();
    QTest::newRow("blanks trimmed") << yyyy << false << " 15/03/ "
                                    << "15/03/2026" << QDate(2026, 3, 15);
    QTest::newRow("day 38") << yyyy << false << "38/"
                            << "38/12/2026" << QDate();
    QTest::newRow("29 February of a common year") << yyyy << false << "29/02/2005"
                                                  << "29/02/2005" << QDate();
    QTest::newRow("29 February of a leap year") << yyyy << false << "29/02/2004"
                                                << "29/02/2004" << QDate(2004, 2, 29);
    // This row and the next three pin both ends of the accepted range, 1 January 1900 to 31
    // December 2099 inclusive.
    QTest::newRow("31 December 1899") << yyyy << false << "31/12/1899"
                                      << "31/12/1899" << QDate();
    QTest::newRow("1 January 1900") << yyyy << false << "01/01/1900"
                                    << "01/01/1900" << QDate(1900, 1, 1);
    QTest::newRow("31 December 2099") << yyyy << false << "31/12/2099"
                                      << "31/12/2099" << QDate(2099, 12, 31);
    QTest::newRow("1 January 2100") << yyyy << false << "01/01/2100"
                                    << "01/01/2100" << QDate();
    QTest::newRow("year 9026") << yyyy << false << "12/09/9026"
                               << "12/09/9026" << QDate();
    QTest::newRow("short kind, one-digit year") << yy << false << "12/09/9"
                                                << "12/09/09" << QDate(2009, 9, 12);
    QTest::newRow("short kind, year 67") << yy << false << "05/03/67"
                                         << "05/03/67" << QDate(1967, 3, 5);
    QTest::newRow("short kind, day only") << yy << false << "15/"
                                          << "15/12/26" << QDate(2026, 12, 15);
    QTest::newRow("short kind, empty") << yy << false << ""
                                       << "17/12/26" << Today;
}

void KlevDateEditTest::exit() {
    QFETCH(int, kind);
    QFETCH(bool, nullAllowed);
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QFETCH(QDate, date);
    // A null date counts as valid only when the text is empty and null is allowed; otherwise it
    // means that the edit has to report an invalid date.
    const bool valid = date.isValid() || (nullAllowed && completed.isEmpty());

    // Runs the row with checking off and on, because only the exception may depend on it; text,
    // validity and date must be the same in both passes.
    for (const bool checkDate : {false, true}) {
        DateEditInDialog d{TKlevDateKind(kind)};
        d.edit->SetNullAllowed(nullAllowed);
        d.edit->SetCheckDate(checkDate);
        d.edit->setText(typed);
        bool refused = false;
        try {
            d.edit->checkOnExit();
        } catch (const base::Exception& e) {
            refused = true;
            QCOMPARE(e.message(), QStringLiteral("La date saisie est incorrecte"));
        }
        // Also reached after the exception, so it shows that a refused text is completed all the
        // same: 38/ becomes 38/12/2026.
        QCOMPARE(d.edit->text(), completed);
        QCOMPARE(d.edit->ValidDate(), valid);
        QCOMPARE(d.edit->GetDateTime(), date);
        QCOMPARE(refused, checkDate && !valid);
    }
}

void KlevDateEditTest::pasteGoesThroughTheKeyRules_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    QTest::newRow("full date") << "|"
                               << "05/03/2004"
                               << "05/03/2004|";
    // The 5 becomes 05/ and the pasted slash after it is ignored; the 3 goes the same way, then
    // the year is taken digit by digit.
    QTest::newRow("short day and month") << "|"
                                         << "5/3/2004"
                                         << "05/03/2004|";
    QTest::newRow("letters and blanks dropped") << "|"
                                                << " 1a2-0x9 "
                                                << "12/09/|";
    QTest::newRow("over a selection") << "12/[09/2004]"
                                      << "11/2020"
                                      << "12/11/2020|";
    QTest::newRow("too long") << "|"
                              << "010120261234"
                              << "01/01/2026|";
}

void KlevDateEditTest::pasteGoesThroughTheKeyRules() {
    QFETCH(QString, start);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    DateEditInDialog d;
    SetEditState(*d.edit, start);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(d.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(EditState(*d.edit), after);
}

void KlevDateEditTest::contextMenuPasteIsChecked() {
    DateEditInDialog d;
    QGuiApplication::clipboard()->setText(QStringLiteral("x5/3/04"));
    // The caller owns the menu, and the unique_ptr frees it even when a failed comparison returns
    // early.
    std::unique_ptr<QMenu> menu(d.edit->CreateCheckedContextMenu());
    int pasteActions = 0;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            action->trigger();
            ++pasteActions;
        }
    }
    // Exactly one also rules out a second paste entry left beside the checked one.
    QCOMPARE(pasteActions, 1);
    QCOMPARE(d.edit->text(), QStringLiteral("05/03/04"));
}

void KlevDateEditTest::readOnlyIgnoresKeys() {
    DateEditInDialog d;
    d.edit->setText(QStringLiteral("12/09/2004"));
    d.edit->setReadOnly(true);
    // Between the 0 and the 9, where backspace or delete would cut an editable date to 12/ or
    // 12/0.
    d.edit->setCursorPosition(4);
    for (const QString& key : {QStringLiteral("5"), QStringLiteral("<bs>"), QStringLiteral("<del>")})
        PressKey(*d.edit, key);
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    QTest::keyClick(d.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d.edit->text(), QStringLiteral("12/09/2004"));
}

// The windows' field-exit mechanism finds the check of a widget from outside the library.
void KlevDateEditTest::windowsFindTheExitCheck() {
    DateEditInDialog d;
    QWidget* widget = d.edit;
    // The cast goes sideways from QWidget to ExitCheck, so it succeeds only if the edit derives
    // publicly from both and their run-time type information is usable outside the library.
    ui::ExitCheck* check = dynamic_cast<ui::ExitCheck*>(widget);
    QVERIFY(check);
    d.edit->setText(QStringLiteral("15/"));
    check->checkOnExit();
    QCOMPARE(d.edit->text(), QStringLiteral("15/12/2026"));
}

// Creates the QApplication that widgets and the clipboard need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(KlevDateEditTest)
#include "KlevDateEditTest.moc"
