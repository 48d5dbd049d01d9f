/*
 * Connects Qt's edit, memo, combo box, check box, radio group and label widgets to a dataset field
 * by pairing each with a dbui::DataLink. Field values arrive through ShowValue, and the change
 * signals raised by that filling are ignored because Showing() is true meanwhile. A user's change
 * must first pass BeginChange, which may move the dataset into Edit state. Typed text is then only
 * marked with SetModified and written later, while picks and ticks go out at once through
 * WriteNow; both routes end in WriteValue. A refused change puts the field's value back.
 */
#include "dbui/DBControls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// QLineEdit's own limit, for fields without a size.
constexpr int kNoLimit = 32767;

// Only a String field with a positive size limits the text: size 30 gives 30, while size 0, a
// memo, a number or no field gives 32767.
int maxLengthOf(const db::Field* field) {
    return field && field->DataType() == db::FieldType::String && field->Size() > 0 ? field->Size()
                                                                                    : kNoLimit;
}

void toUpperKeepingCursor(QLineEdit& edit) {
    const QString upper = edit.text().toUpper();
    // This test also ends the recursion: setText below emits textChanged, which runs userEdited
    // and this function again, now with nothing left to change.
    if (upper == edit.text())
        return;
    // setText moves the cursor to the end, so without this a correction typed in the middle of the
    // text would continue at its end.
    const int cursor = edit.cursorPosition();
    edit.setText(upper);
    edit.setCursorPosition(cursor);
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), dbui::DataLink(static_cast<QWidget&>(*this)) {
    setReadOnly(true);
    // Every change but the control's own filling: typed text and text set through accessibility
    // (a screen reader, an input method), which emits no textEdited.
    connect(this, &QLineEdit::textChanged, this, &TDBEdit::userEdited);
}

void TDBEdit::userEdited() {
    if (Showing())
        return;
    // BeginChange is asked only for the first change; once the control is modified, later
    // keystrokes just add to the pending text.
    if (!Modified() && !BeginChange()) {
        Refuse();
        return;
    }
    if (upperCase_)
        toUpperKeepingCursor(*this);
    SetModified();
}

void TDBEdit::ShowValue(const db::Field* field) {
    // The limit goes first because QLineEdit cuts text to the limit in force: moving from a field
    // of size 5 to one of size 30 would otherwise show only 5 characters.
    setMaxLength(maxLengthOf(field));
    setText(field ? field->DisplayText() : QString());
}

void TDBEdit::SetEditable(bool editable) {
    setReadOnly(!editable);
}

void TDBEdit::WriteValue(db::Field& field) {
    WriteText(field, text());
}

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), dbui::DataLink(static_cast<QWidget&>(*this)) {
    setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::userEdited);
}

void TDBMemo::userEdited() {
    // The text is read from the control when it is written, so changes after the first need no
    // work here.
    if (Showing() || Modified())
        return;
    if (BeginChange())
        SetModified();
    else
        Refuse();
}

void TDBMemo::ShowValue(const db::Field* field) {
    setPlainText(field ? field->DisplayText() : QString());
}

void TDBMemo::SetEditable(bool editable) {
    setReadOnly(!editable);
}

void TDBMemo::WriteValue(db::Field& field) {
    WriteText(field, toPlainText());
}

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), dbui::DataLink(static_cast<QWidget&>(*this)) {
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::editTextChanged, this, &TDBComboBox::userEdited);
    connect(this, &QComboBox::activated, this, &TDBComboBox::userPicked);
    // Items filled after the binding: the box shows the field's item again, not the first one.
    const auto itemsChanged = [this] {
        // Show would discard text typed but not yet written, so a modified box is left alone.
        if (!Modified())
            Show();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, itemsChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, itemsChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, itemsChanged);
}

void TDBComboBox::setEditable(bool editable) {
    QComboBox::setEditable(editable);
    // Besides setting up the new line edit, this shows the field again, which drops any text typed
    // but not yet written.
    Refresh();
}

void TDBComboBox::showPopup() {
    // QComboBox has no read-only mode, so the list is simply not opened. The wheel and arrow keys
    // can still pick an item; userPicked refuses those.
    if (editable_)
        QComboBox::showPopup();
}

// Text typed or set through accessibility, not a picked item's text that the box puts in its line
// edit: typing sets the line edit's modified flag; a text set from outside differs from the item.
void TDBComboBox::userEdited() {
    if (Showing() || !lineEdit())
        return;
    if (!lineEdit()->isModified() && lineEdit()->text() == itemText(currentIndex()))
        return;
    if (!Modified() && !BeginChange()) {
        Refuse();
        return;
    }
    if (upperCase_)
        toUpperKeepingCursor(*lineEdit());
    // Must follow the upper-casing even though that re-enters this method: setText clears the line
    // edit's modified flag, so the inner call returns early when the upper-case text equals the
    // current item's.
    SetModified();
}

void TDBComboBox::userPicked() {
    if (Showing())
        return;
    if (BeginChange())
        WriteNow();
    else
        Refuse();
}

void TDBComboBox::ShowValue(const db::Field* field) {
    const QString text = field ? field->DisplayText() : QString();
    if (lineEdit())
        lineEdit()->setMaxLength(maxLengthOf(field));
    // Without an exact match, case included, findText returns -1 and no item is selected. With
    // items A and B and the value C, an editable box is emptied here and then gets C from
    // setEditText.
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable())
        setEditText(text);
}

// Not to be confused with setEditable, which adds or removes the line edit: this one says whether
// the field may change. The flag is kept because a box without a line edit has nowhere else to
// hold it, and showPopup reads it.
void TDBComboBox::SetEditable(bool editable) {
    editable_ = editable;
    if (lineEdit())
        lineEdit()->setReadOnly(!editable);
}

void TDBComboBox::WriteValue(db::Field& field) {
    WriteText(field, currentText());
}

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), dbui::DataLink(static_cast<QWidget&>(*this)) {
    // Every change but the control's own filling: a click, the space bar and an assistive tool's
    // toggle, which goes past nextCheckState.
    connect(this, &QAbstractButton::toggled, this, &TDBCheckBox::userToggled);
}

void TDBCheckBox::SetValueChecked(const QString& value) {
    valueChecked_ = value;
    Show();
}

void TDBCheckBox::SetValueUnchecked(const QString& value) {
    valueUnchecked_ = value;
    Show();
}

// The user's click or space bar: the box changes only when its field may change.
void TDBCheckBox::nextCheckState() {
    // A refusal here leaves the box as it was, so nothing has to be restored. Otherwise the base
    // call emits toggled, and userToggled does the writing.
    if (BeginChange())
        QCheckBox::nextCheckState();
}

void TDBCheckBox::userToggled() {
    if (Showing())
        return;
    // By now the box has already changed, so a refusal must put the field's value back. After
    // nextCheckState the dataset is already being edited, and this second call just returns true.
    if (!BeginChange()) {
        Refuse();
        return;
    }
    WriteNow();
}

void TDBCheckBox::ShowValue(const db::Field* field) {
    bool checked = false;
    if (field && !field->IsNull())
        checked = field->DataType() == db::FieldType::Boolean ? field->AsBoolean()
                                                              : field->AsString() == valueChecked_;
    setChecked(checked);
}

// The box needs no read-only look because nextCheckState and userToggled ask BeginChange at each
// change.
void TDBCheckBox::SetEditable(bool) {}

void TDBCheckBox::WriteValue(db::Field& field) {
    if (field.DataType() == db::FieldType::Boolean)
        field.SetAsBoolean(isChecked());
    else
        WriteText(field, isChecked() ? valueChecked_ : valueUnchecked_);
}

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent), dbui::DataLink(static_cast<QWidget&>(*this)), buttons_(new QButtonGroup(this)),
      layout_(new QVBoxLayout(this)) {
    buttons_->setExclusive(false); // lets ShowValue tick none
    connect(buttons_, &QButtonGroup::idClicked, this, &TDBRadioGroup::userPicked);
    // An assistive tool toggles a button without clicking it.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int rank, bool on) {
        if (on)
            userPicked(rank);
    });
}

void TDBRadioGroup::SetItems(const QStringList& items) {
    for (QAbstractButton* button : buttons_->buttons()) {
        // The old buttons go at once, so their ranks are free as ids for the new ones.
        buttons_->removeButton(button);
        delete button;
    }
    items_ = items;
    for (int rank = 0; rank < items_.size(); ++rank) {
        auto* button = new QRadioButton(items_.at(rank), this);
        // The name is taken from the group's object name at this moment, so the group must be
        // named before its items are set.
        button->setObjectName(objectName() + QLatin1Char('_') + QString::number(rank));
        // The mnemonic mark is left out of the accessible name: "&Yes" is read as "Yes".
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        buttons_->addButton(button, rank);
        layout_->addWidget(button);
    }
    Refresh();
}

void TDBRadioGroup::SetValues(const QStringList& values) {
    values_ = values;
    Show();
}

int TDBRadioGroup::ItemIndex() const {
    for (QAbstractButton* button : buttons_->buttons()) {
        if (button->isChecked())
            return buttons_->id(button);
    }
    return -1;
}

QString TDBRadioGroup::valueOf(int rank) const {
    // With items Red, Green, Blue and values R, G, rank 1 stands for G and rank 2 falls back to
    // its caption, Blue.
    return rank < values_.size() ? values_.at(rank) : items_.value(rank);
}

void TDBRadioGroup::userPicked(int rank) {
    if (Showing())
        return;
    if (!BeginChange()) {
        Show();
        return;
    }
    // The group is not exclusive, so the other buttons are unticked by hand, and a click on the
    // ticked button, which unticks it, is undone here. This must precede WriteNow, because
    // WriteValue reads the pick back through ItemIndex.
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(buttons_->id(button) == rank);
    WriteNow();
}

void TDBRadioGroup::ShowValue(const db::Field* field) {
    int ticked = -1;
    if (field && !field->IsNull()) {
        // The search stops at the first match, so of two buttons with the same value the earlier
        // is ticked. If none matches, ticked stays -1, which is no button's id, and all are
        // unticked.
        for (int rank = 0; rank < items_.size() && ticked < 0; ++rank) {
            if (valueOf(rank) == field->AsString())
                ticked = rank;
        }
    }
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(buttons_->id(button) == ticked);
}

// A group that may not change keeps its buttons readable: a click only shows the field again.
void TDBRadioGroup::SetEditable(bool) {}

void TDBRadioGroup::WriteValue(db::Field& field) {
    const int rank = ItemIndex();
    if (rank < 0)
        field.Clear();
    else
        WriteText(field, valueOf(rank));
}

TDBText::TDBText(QWidget* parent) : QLabel(parent), dbui::DataLink(static_cast<QWidget&>(*this)) {
    // QLabel would otherwise guess the format and could render a value containing tags as rich
    // text.
    setTextFormat(Qt::PlainText);
}

void TDBText::ShowValue(const db::Field* field) {
    setText(field ? field->DisplayText() : QString());
}
