/*
 * Converts between the texts of the zoom lists and whole percentages. LitTexteZoom tidies typed
 * text and hands it to PourcentageElementZoom for the number, while TexteFacteurZoom goes from a
 * factor to text.
 */
#include "Zoom.h"

#include <cmath>

QStringList ElementsZoom() {
    return {QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("75%"),  QStringLiteral("100%"),
            QStringLiteral("110%"), QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%")};
}

std::optional<int> PourcentageElementZoom(const QString& Element) {
    bool ok = false;
    const int pourcentage = Element.left(Element.size() - 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return pourcentage;
}

std::optional<int> LitTexteZoom(QString& Texte) {
    QString texte = Texte;
    if (!texte.contains(QLatin1Char('%')))
        texte += QLatin1Char('%');
    texte.remove(QLatin1Char(' '));
    const std::optional<int> nombre = PourcentageElementZoom(texte);
    if (!nombre)
        return std::nullopt;
    // Clamped before the text is rewritten, so both agree: "1 000" reads as 1000, then gives 300
    // and "300%".
    const int pourcentage = qBound(kZoomMin, *nombre, kZoomMax);
    Texte = QStringLiteral("%1%").arg(pourcentage);
    return pourcentage;
}

QString TexteFacteurZoom(double Facteur) {
    // Rounded, not cut: 1.15 * 100 falls just below 115 in binary and would otherwise show as
    // "114%".
    return QStringLiteral("%1%").arg(static_cast<long long>(std::llround(Facteur * 100)));
}
