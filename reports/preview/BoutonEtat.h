#pragma once

#include <QPushButton>
#include <QString>

// A push button of the report dialogs, named for the tests and the accessibility bus.
inline QPushButton* BoutonEtat(const QString& Texte, const QString& Nom) {
    auto* b = new QPushButton(Texte);
    b->setObjectName(Nom);
    b->setAccessibleName(QString(Texte).remove(u'&'));
    return b;
}
