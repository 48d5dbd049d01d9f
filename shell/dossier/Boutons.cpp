/*
 * Makes the usual closing buttons of a dialog and lines buttons up in a row; connecting their
 * clicks is left to each window.
 */
#include "Boutons.h"

#include <QHBoxLayout>
#include <QPushButton>

void BoutonsDialogue(QWidget* parent, QPushButton*& bOK, QPushButton*& bAnnuler, QPushButton*& bAide) {
    bOK = Bouton(parent, "bOK", QStringLiteral("OK"));
    bOK->setDefault(true);
    bAnnuler = Bouton(parent, "bAnnuler", QStringLiteral("Annuler"));
    bAide = Bouton(parent, "bAide", QStringLiteral("Aide"));
}

QHBoxLayout* LigneBoutons(std::initializer_list<QPushButton*> boutons) {
    auto* ligne = new QHBoxLayout;
    // Added first, so the spare width collects on the left.
    ligne->addStretch();
    for (QPushButton* bouton : boutons)
        ligne->addWidget(bouton);
    return ligne;
}
