/*
 * Turns a report kind into its French label; case matters, so "s" gives "Etat utilisateur".
 */
#include "TypeEtat.h"

void w_LibTypeEtat(const QString& Type, QString& Lib) {
    if (Type.isEmpty())
        Lib.clear();
    else if (Type == QLatin1String("S"))
        Lib = QStringLiteral("Etat standard");
    else if (Type == QLatin1String("F"))
        Lib = QStringLiteral("Etat favori");
    else
        Lib = QStringLiteral("Etat utilisateur");
}
