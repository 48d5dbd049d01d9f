#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

// A row of an information panel: the caption, then the value label it is the buddy of, in the
// grid's row; the value is made with its object name and the caption as accessible name.
inline QLabel* LigneInfo(QGridLayout& Grille, QWidget* Parent, const char* Nom, const QString& Texte,
                         int Rang) {
    auto* valeur = new QLabel(Parent);
    valeur->setObjectName(QLatin1String(Nom));
    valeur->setAccessibleName(Texte);
    auto* etiquette = new QLabel(Texte, Parent);
    etiquette->setBuddy(valeur);
    Grille.addWidget(etiquette, Rang, 0);
    Grille.addWidget(valeur, Rang, 1);
    Grille.setColumnStretch(1, 1);
    return valeur;
}
