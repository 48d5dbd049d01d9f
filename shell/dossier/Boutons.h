#pragma once

#include "Bouton.h"

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The closing buttons of a dialog, made in this order: "bOK" (the default button), "bAnnuler" and
// "bAide".
void BoutonsDialogue(QWidget* parent, QPushButton*& bOK, QPushButton*& bAnnuler, QPushButton*& bAide);

// A row of the buttons against its right end.
QHBoxLayout* LigneBoutons(std::initializer_list<QPushButton*> boutons);
