#pragma once

#include "klevctrl/KlevCtrlExport.h"
#include "ui/ExitCheck.h"

#include <QLineEdit>

class QMenu;

// The common ground of the package's edits: every way text can enter the edit (typed keys, the
// clipboard, the X11 selection, drag and drop, input methods) is fed one character at a time
// through TypeCharacter, so pasted text passes the same checks as typed text.
class KLEVCTRL_EXPORT TKlevCustomEdit : public QLineEdit, public ui::ExitCheck {
    Q_OBJECT

public:
    explicit TKlevCustomEdit(QWidget* parent = nullptr);

    // Types the printable characters of `text` at the caret, one by one, as if each were a key press;
    // beeps once when any of them was refused with a beep. Does nothing on a read-only edit.
    void TypeText(const QString& text);

    // The clipboard's text through TypeText.
    void PasteChecked();

    // The standard context menu, whose paste entry goes through PasteChecked.
    QMenu* CreateCheckedContextMenu();

protected:
    // Handles one typed character. Returns false when the character is refused with a beep.
    virtual bool TypeCharacter(QChar c) = 0;

    // The caret offset that the key rules work from: the selection start, or the cursor position.
    int SelStart() const;

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
