/*
 * Builds the windows' font, hinting at a sans-serif substitute for Tahoma.
 */
#include "Polices.h"

QFont PoliceTahoma(int points) {
    QFont police(QStringLiteral("Tahoma"), points);
    police.setStyleHint(QFont::SansSerif);
    return police;
}
