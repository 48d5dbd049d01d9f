#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

// The object names of the fields and buttons of Fenetre that a screen reader would find without a
// name (an empty field's name is its label; a line edit inside a combo box belongs to the box).
inline QStringList ControlesSansNom(QWidget* Fenetre) {
    QStringList sansNom;
    for (QWidget* w : Fenetre->findChildren<QWidget*>()) {
        const bool champ = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                           (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (!champ && !qobject_cast<QAbstractButton*>(w))
            continue;
        if (auto* liste = qobject_cast<QComboBox*>(w); liste && liste->isEditable())
            liste->setEditText(QString());
        QAccessibleInterface* acces = QAccessible::queryAccessibleInterface(w);
        if (acces && acces->text(QAccessible::Name).trimmed().isEmpty())
            sansNom << w->objectName();
    }
    return sansNom;
}
