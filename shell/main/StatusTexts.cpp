#include "StatusTexts.h"

#include <QLocale>

QString TexteDateLongue(const QDate& date) {
    QString texte =
        QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("dddd d MMMM yyyy"));
    if (!texte.isEmpty())
        texte[0] = texte[0].toUpper();
    return texte;
}

QString TexteConseil(const QString& conseil) {
    QString texte = conseil;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texte.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texte.replace(QStringLiteral("  "), QStringLiteral(" "));
    return texte;
}
