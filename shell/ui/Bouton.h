#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button with its object name and its caption, named on the accessibility bus by its caption
// without the '&' of its shortcut; a caller that changes the caption names it again.
QPushButton* Bouton(QWidget* parent, const QString& nom, const QString& texte);
