/*
 * Builds a named button whose parent owns it; the accessible name drops every '&'.
 */
#include "Bouton.h"

#include <QPushButton>

QPushButton* Bouton(QWidget* parent, const QString& nom, const QString& texte) {
    auto* bouton = new QPushButton(texte, parent);
    bouton->setObjectName(nom);
    bouton->setAccessibleName(QString(texte).remove(u'&'));
    return bouton;
}
