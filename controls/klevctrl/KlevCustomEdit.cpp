/*
 * The overridden event handlers take over whatever would let QLineEdit insert text itself, and
 * hand the remaining events back to it. Typed keys go to the subclass's TypeCharacter directly;
 * the clipboard, the X11 selection, drops and committed input-method text go through TypeText,
 * which loops over the characters and beeps at most once. Read-only is tested here because insert
 * and setText, which subclasses use, also work on a read-only edit.
 */
#include "klevctrl/KlevCustomEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// A key press that types text: printable, without a modifier that makes it a shortcut.
bool IsTypingKey(const QKeyEvent* event) {
    const QString text = event->text();
    const auto shortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !text.isEmpty() && text.at(0).isPrint() && (event->modifiers() & shortcutModifiers) == 0;
}

} // namespace

TKlevCustomEdit::TKlevCustomEdit(QWidget* parent) : QLineEdit(parent) {}

int TKlevCustomEdit::SelStart() const {
    // With a selection the cursor may stand at either end, so the offset comes from the selection
    // itself.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TKlevCustomEdit::TypeText(const QString& text) {
    if (isReadOnly())
        return;
    bool refused = false;
    for (const QChar c : text) {
        // Line breaks and other unprintable characters are dropped without counting as refused.
        if (c.isPrint() && !TypeCharacter(c))
            refused = true;
    }
    if (refused)
        QApplication::beep();
}

void TKlevCustomEdit::PasteChecked() {
    TypeText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

QMenu* TKlevCustomEdit::CreateCheckedContextMenu() {
    QMenu* menu = createStandardContextMenu();
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        // The paste entry is found by its translated label, once the shortcut after the tab is cut
        // off.
        if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText)
            continue;
        // Without this, a click would also run QLineEdit's own paste and insert the text
        // unchecked.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &TKlevCustomEdit::PasteChecked);
    }
    return menu;
}

void TKlevCustomEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteChecked();
        event->accept();
        return;
    }
    if (IsTypingKey(event)) {
        for (const QChar c : event->text()) {
            if (!TypeCharacter(c))
                QApplication::beep();
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKlevCustomEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            TypeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TKlevCustomEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    TypeText(event->mimeData()->text());
    // Reports a copy whatever was proposed, so the source of a move keeps its text.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TKlevCustomEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateCheckedContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TKlevCustomEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text counts; a pre-edit string is not shown since it would bypass the checks.
    TypeText(event->commitString());
    event->accept();
}
