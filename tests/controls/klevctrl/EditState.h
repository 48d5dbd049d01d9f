#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

// An edit's text and caret in one string: "12/0|9" is the text "12/09" with the caret at 4, and
// "1[2/0]9" the text "12/09" with "2/0" selected.
inline QString EditState(const QLineEdit& edit) {
    QString state = edit.text();
    if (edit.hasSelectedText()) {
        state.insert(edit.selectionEnd(), QLatin1Char(']'));
        state.insert(edit.selectionStart(), QLatin1Char('['));
    } else {
        state.insert(edit.cursorPosition(), QLatin1Char('|'));
    }
    return state;
}

// Puts an edit in the state written as EditState writes it (a state without "|" or "[" puts the
// caret at the end).
inline void SetEditState(QLineEdit& edit, const QString& state) {
    QString text = state;
    const int open = text.indexOf(QLatin1Char('['));
    if (open >= 0) {
        text.remove(open, 1);
        const int close = text.indexOf(QLatin1Char(']'));
        text.remove(close, 1);
        edit.setText(text);
        edit.setSelection(open, close - open);
        return;
    }
    const int caret = text.indexOf(QLatin1Char('|'));
    if (caret >= 0)
        text.remove(caret, 1);
    edit.setText(text);
    edit.setCursorPosition(caret >= 0 ? caret : text.size());
}

// Presses one key given as a character, or as "<bs>" (Backspace) or "<del>" (Delete).
inline void PressKey(QWidget& widget, const QString& key) {
    if (key == QLatin1String("<bs>"))
        QTest::keyClick(&widget, Qt::Key_Backspace);
    else if (key == QLatin1String("<del>"))
        QTest::keyClick(&widget, Qt::Key_Delete);
    else
        QTest::keyClick(&widget, key.at(0).toLatin1());
}
