#pragma once

#include "dbui/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// The data-aware controls of the windows. Each shows the field DataField of its source's current
// record (see db::Field::DisplayText) and is read-only whenever its field cannot be changed: no field, a
// calculated field, a dataset that cannot be modified, a disabled source, ReadOnly, or AutoEdit off
// while the dataset is browsing. Typing puts the dataset into Edit state (AutoEdit) and keeps the
// text in the control; the text is written to the field when the user leaves the control and before
// the dataset posts. A change of the dataset refused on the way (BeforeEdit aborting) puts the
// control back to the field's value.

// A one-line edit. A text field limits the typed text to the field's size.
class TDBEdit : public QLineEdit, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    // The text is turned to upper case whenever the user changes it.
    bool UpperCase() const { return upperCase_; }
    void SetUpperCase(bool upperCase) { upperCase_ = upperCase; }

protected:
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool editable) override;
    void WriteValue(db::Field& field) override;

private:
    void userEdited();

    bool upperCase_ = false;
};

// A multi-line plain-text edit.
class TDBMemo : public QPlainTextEdit, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

protected:
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool editable) override;
    void WriteValue(db::Field& field) override;

private:
    void userEdited();
};

// A combo box whose value is its text: a pick from the list is written at once; an editable box
// also takes typed text, kept until the user leaves it. A value that no item carries selects no
// item (an editable box shows it as its text). Typed text never adds an item. The items are those of
// the box's own model.
class TDBComboBox : public QComboBox, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    // The typed text is turned to upper case whenever the user changes it (editable box).
    bool UpperCase() const { return upperCase_; }
    void SetUpperCase(bool upperCase) { upperCase_ = upperCase; }

    // Also sets the line edit's size limit and read-only state (QComboBox::setEditable alone leaves a
    // new line edit unlimited until the box shows the field again).
    void setEditable(bool editable);
    void showPopup() override;

protected:
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool editable) override;
    void WriteValue(db::Field& field) override;

private:
    void userEdited();
    void userPicked();

    bool upperCase_ = false;
    bool editable_ = false;
};

// A check box, written at once when the user ticks or unticks it. On a boolean field it is ticked
// when the field is true; on any other field when the field's text is ValueChecked, and it writes
// ValueChecked or ValueUnchecked ("1" and "0" unless set, so a short field needs no values). Null
// and any other value show it unticked.
class TDBCheckBox : public QCheckBox, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);

    const QString& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& value);
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& value);

protected:
    void nextCheckState() override;
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool editable) override;
    void WriteValue(db::Field& field) override;

private:
    void userToggled();

    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
};

// A framed group of radio buttons, one per item, each standing for the value of the same rank in
// Values (its caption when Values is shorter). A pick is written at once. A value that no button
// stands for, and Null, tick no button.
class TDBRadioGroup : public QGroupBox, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);

    // The captions; replaces the buttons (named "<group name>_<rank>").
    void SetItems(const QStringList& items);
    const QStringList& Items() const { return items_; }
    void SetValues(const QStringList& values);
    const QStringList& Values() const { return values_; }
    // The rank of the ticked button; -1 for none.
    int ItemIndex() const;

protected:
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool editable) override;
    void WriteValue(db::Field& field) override;

private:
    QString valueOf(int rank) const;
    void userPicked(int rank);

    QStringList items_;
    QStringList values_;
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
};

// A label showing the field's value as plain text.
class TDBText : public QLabel, public dbui::DataLink {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

protected:
    void ShowValue(const db::Field* field) override;
    void SetEditable(bool) override {}
    void WriteValue(db::Field&) override {}
};
