#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class QWidget;
class TColorPickerButton;

// A colour picker of the settings windows: the custom-colour text "Autres couleurs", pop-up spacing
// 8, 55 x 21; its click opens the desktop's colour dialog preset with its colour, and on OK takes the colour
// chosen.
TColorPickerButton* SelecteurCouleur(QWidget* parent, const char* nom, const QString& nomAccessible);

// The stored value of a colour (red in the low byte, then green, then blue).
qint32 CouleurStockee(const QColor& Couleur);
