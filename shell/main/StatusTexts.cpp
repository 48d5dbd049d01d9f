/*
 * Formats two texts for display; neither function keeps any state.
 */
#include "StatusTexts.h"

#include "Outils.h"

#include <QLocale>

QString TexteDateLongue(const QDate& date) {
    return PremiereMajuscule(
        QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("dddd d MMMM yyyy")));
}

QString TexteConseil(const QString& conseil) {
    QString texte = conseil;
    // Pairs go first so that one break gives one space. The last replacement is a single pass:
    // three spaces leave two.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texte.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texte.replace(QStringLiteral("  "), QStringLiteral(" "));
    return texte;
}
