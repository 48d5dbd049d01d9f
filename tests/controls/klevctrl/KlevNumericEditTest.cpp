/*
 * Checks a numeric edit that handles one number in two forms, the text being edited and the text
 * it displays. Typed and pasted characters are filtered, reading turns the text into a double, and
 * writing formats a double with Mask. The focus and painting tests use NumericEditInDialog, since
 * they depend on an active window, while the tables for keys, reading and writing use a bare edit.
 * In the key tables | is the caret and square brackets enclose a selection.
 */
#include "klevctrl/KlevNumericEdit.h"
#include "EditState.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// In the results the mask's comma yields a no-break space between groups and its point a decimal
// comma: 1234.5 gives 1 234,50.
const QString Mask = QStringLiteral("#,##0.00");
const QChar Nbsp(0x00A0);

// A shown, active dialog with the edit and a button to move the focus to.
struct NumericEditInDialog {
    QDialog dialog;
    TKlevNumericEdit* edit;
    QPushButton* other;

    NumericEditInDialog() : edit(new TKlevNumericEdit(&dialog)), other(new QPushButton(&dialog)) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->SetDisplayFormat(Mask);
        // Gives the button the focus before the dialog is shown, so that the edit starts without
        // it and enter() causes a real focus change.
        other->setFocus();
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus takes effect only in an active window, so activation has to be complete
        // before a test moves it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

// The number of pixels of the edit painted in (nearly) the given colour.
int PixelsOfColour(QWidget& widget, const QColor& colour) {
    // grab() makes the widget paint itself, so its current state is measured. Smoothed glyph edges
    // mix with the background, hence the tolerance below: for pure red, a pixel needs red above
    // 215 and green and blue below 40.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class KlevNumericEditTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void pasteDropsWhatCannotBeTyped();
    void reading_data();
    void reading();
    void setAsDouble_data();
    void setAsDouble();
    void enteringShowsThePlainNumber();
    void leavingAnEmptyEdit_data();
    void leavingAnEmptyEdit();
    void blankWhenZeroPaintsNothing();
    void negativeColourOnlyWithoutFocus();
};

void KlevNumericEditTest::keys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("point becomes a comma")
        << "|" << QStringList{"1", "2", ".", "5"} << QStringList{"1|", "12|", "12,|", "12,5|"};
    QTest::newRow("second decimal separator refused")
        << "12,5|" << QStringList{",", "."} << QStringList{"12,5|", "12,5|"};
    // The whole text counts, selected part included, so the key is refused although it would have
    // replaced the existing comma.
    QTest::newRow("separator refused even over a selected one")
        << "[1234,50]" << QStringList{"."} << QStringList{"[1234,50]"};
    // Signs are taken at any position while typing; a text like --5 is only judged on reading,
    // where it counts as 0.
    QTest::newRow("signs anywhere") << "|" << QStringList{"-", "5", "+"} << QStringList{"-|", "-5|", "-5+|"};
    QTest::newRow("letters and blanks refused")
        << "12|" << QStringList{"a", " ", "e"} << QStringList{"12|", "12|", "12|"};
    QTest::newRow("backspace and delete edit as usual")
        << "12|34" << QStringList{"<bs>", "<del>"} << QStringList{"1|34", "1|4"};
    QTest::newRow("digit replaces a selection") << "1[23]4" << QStringList{"9"} << QStringList{"19|4"};
}

void KlevNumericEditTest::keys() {
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, after);

    TKlevNumericEdit edit;
    SetEditState(edit, start);
    for (int i = 0; i < keys.size(); ++i) {
        PressKey(edit, keys[i]);
        QCOMPARE(EditState(edit), after[i]);
    }
}

void KlevNumericEditTest::pasteDropsWhatCannotBeTyped() {
    TKlevNumericEdit edit;
    // The comma comes first and is kept, so the later point is a second separator and falls away
    // with the spaces, the euro sign and the line break; the 7 stays and joins the 5.
    QGuiApplication::clipboard()->setText(QStringLiteral("1 234,5 €") + Nbsp + QStringLiteral(".7\n"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("1234,57"));
}

void KlevNumericEditTest::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("comma") << "1234,5" << 1234.5;
    QTest::newRow("point") << "1234.5" << 1234.5;
    QTest::newRow("space groups") << "1 234 567,25" << 1234567.25;
    QTest::newRow("no-break space groups") << QStringLiteral("1\u00A0234,25") << 1234.25;
    QTest::newRow("narrow no-break space groups") << QStringLiteral("1\u202F234,25") << 1234.25;
    QTest::newRow("negative") << "-5" << -5.0;
    // Text that is not a number reads as 0 instead of failing.
    QTest::newRow("two minus signs") << "--5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
}

void KlevNumericEditTest::reading() {
    QFETCH(QString, text);
    QFETCH(double, value);

    TKlevNumericEdit edit;
    edit.setText(text);
    QCOMPARE(edit.GetAsDouble(), value);
}

void KlevNumericEditTest::setAsDouble_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("blankWhenZero");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");

    const QString grouped = QStringLiteral("1") + Nbsp + QStringLiteral("234,50");
    QTest::newRow("grouped") << "" << false << 1234.5 << grouped << grouped;
    QTest::newRow("negative") << "" << false << -5.0 << "-5,00"
                              << "-5,00";
    // The text is rewritten only if the new value differs from what it already reads as. Empty
    // text and -- read as 0, so writing 0 leaves them alone, whereas 7 is replaced by 0,00.
    QTest::newRow("zero on an empty edit changes nothing") << "" << false << 0.0 << ""
                                                           << "";
    QTest::newRow("zero on an empty edit, blank when zero") << "" << true << 0.0 << ""
                                                            << "";
    QTest::newRow("zero written") << "7" << false << 0.0 << "0,00"
                                  << "0,00";
    QTest::newRow("zero written blank") << "7" << true << 0.0 << ""
                                        << "";
    // The text stays as typed, while the display still formats its value with the mask.
    QTest::newRow("same value keeps the text") << "1234,5" << false << 1234.5 << "1234,5" << grouped;
    QTest::newRow("unreadable text shows 0") << "--" << false << 0.0 << "--"
                                             << "0,00";
    QTest::newRow("unreadable text, blank when zero") << "--" << true << 0.0 << "--"
                                                      << "";
}

void KlevNumericEditTest::setAsDouble() {
    QFETCH(QString, start);
    QFETCH(bool, blankWhenZero);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, display);

    TKlevNumericEdit edit;
    edit.SetDisplayFormat(Mask);
    edit.SetBlankWhenZero(blankWhenZero);
    edit.setText(start);
    edit.SetAsDouble(value);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.GetDisplayText(), display);
}

void KlevNumericEditTest::enteringShowsThePlainNumber() {
    NumericEditInDialog d;
    d.edit->SetAsDouble(1234.5);
    d.enter();
    // Entry takes out the no-break space that SetAsDouble wrote while the edit had no focus.
    QCOMPARE(d.edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(EditState(*d.edit), QStringLiteral("[1234,50]"));
    // An accepted point would replace the selected number; it is refused because the text already
    // has a comma.
    QTest::keyClick(d.edit, '.');
    QCOMPARE(d.edit->text(), QStringLiteral("1234,50"));
    d.leave();
    QCOMPARE(d.edit->text(), QStringLiteral("1234,50"));
    // Leaving keeps the plain text, and only the display shows the groups again.
    QCOMPARE(d.edit->GetDisplayText(), QStringLiteral("1") + Nbsp + QStringLiteral("234,50"));

    // entered by the program, as a grid opens its cell editor: typing replaces the number
    d.edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(EditState(*d.edit), QStringLiteral("[1234,50]"));
    QTest::keyClicks(d.edit, QStringLiteral("80"));
    QCOMPARE(d.edit->text(), QStringLiteral("80"));
}

void KlevNumericEditTest::leavingAnEmptyEdit_data() {
    QTest::addColumn<bool>("nullAllowed");
    QTest::addColumn<QString>("onEntry");
    QTest::addColumn<QString>("onExit");

    QTest::newRow("zero written") << false << "0,00"
                                  << "0,00";
    QTest::newRow("null allowed") << true << ""
                                  << "";
}

void KlevNumericEditTest::leavingAnEmptyEdit() {
    QFETCH(bool, nullAllowed);
    QFETCH(QString, onEntry);
    QFETCH(QString, onExit);

    NumericEditInDialog d;
    d.edit->SetNullAllowed(nullAllowed);
    d.enter();
    QCOMPARE(d.edit->text(), onEntry);
    // Entry has already filled in 0,00 where null is not allowed, so the text is cleared to show
    // that leaving fills it in again.
    d.edit->clear();
    d.leave();
    QCOMPARE(d.edit->text(), onExit);

    // The window's exit check does the same without a focus change.
    TKlevNumericEdit alone;
    alone.SetDisplayFormat(Mask);
    alone.SetNullAllowed(nullAllowed);
    alone.checkOnExit();
    QCOMPARE(alone.text(), onExit);
}

void KlevNumericEditTest::blankWhenZeroPaintsNothing() {
    NumericEditInDialog d;
    const QColor textColour = d.edit->palette().color(QPalette::Text);
    d.edit->setText(QStringLiteral("0,00"));
    // Shows first that the digits are painted in the measured colour; otherwise the count of zero
    // below would prove nothing.
    QVERIFY(PixelsOfColour(*d.edit, textColour) > 0);
    d.edit->SetBlankWhenZero(true);
    QCOMPARE(d.edit->text(), QStringLiteral("0,00"));
    QCOMPARE(PixelsOfColour(*d.edit, textColour), 0);
}

void KlevNumericEditTest::negativeColourOnlyWithoutFocus() {
    NumericEditInDialog d;
    d.edit->SetNegativeColor(Qt::red);
    d.edit->SetAsDouble(-5);
    QVERIFY(PixelsOfColour(*d.edit, Qt::red) > 0);
    d.enter();
    // The value is still -5, so the focus alone turns the red off, and leaving brings it back.
    QCOMPARE(PixelsOfColour(*d.edit, Qt::red), 0);
    d.leave();
    QVERIFY(PixelsOfColour(*d.edit, Qt::red) > 0);
    // The colour must follow the sign of the new value without another focus change.
    d.edit->SetAsDouble(5);
    QCOMPARE(PixelsOfColour(*d.edit, Qt::red), 0);
}

QTEST_MAIN(KlevNumericEditTest)
#include "KlevNumericEditTest.moc"
