/*
 * Keeps a most-recent-first list of folders in one ini section, where an addition reads the list,
 * changes it in memory and rewrites the whole section, so that the saved ranks run from 1 without
 * gaps.
 */
#include "dossier/RecentsDossier.h"

#include "ini/IniFile.h"

namespace {

QString Cle(int rang) {
    return QStringLiteral("MRU%1").arg(rang);
}

QString Bureau(const QString& repDossier) {
    return repDossier + QLatin1Char('/') + NomBureauDossier;
}

} // namespace

QStringList w_LitRecentsDossier(const QString& RepDossier, const QString& Section) {
    const ini::IniFile bureau(Bureau(RepDossier));
    QStringList liste;
    for (int rang = 1; rang <= CapaciteRecentsDossier; ++rang) {
        const QString rep = bureau.ReadString(Section, Cle(rang), QString());
        if (!rep.isEmpty())
            liste << rep;
    }
    return liste;
}

QStringList w_AjouteRecentDossier(const QString& RepDossier, const QString& Section, const QString& Rep) {
    QStringList liste = w_LitRecentsDossier(RepDossier, Section);
    const QString rep = Rep.trimmed();
    if (rep.isEmpty())
        return liste;
    // Adding c to A, B, C, D gives c, A, B, D: the new spelling replaces the old one.
    liste.removeIf([&rep](const QString& autre) { return autre.compare(rep, Qt::CaseInsensitive) == 0; });
    liste.prepend(rep);
    while (liste.size() > CapaciteRecentsDossier)
        liste.removeLast();
    ini::IniFile bureau(Bureau(RepDossier));
    // Without this, a list that got shorter would leave its old last keys behind.
    bureau.EraseSection(Section);
    for (int rang = 1; rang <= liste.size(); ++rang)
        bureau.WriteString(Section, Cle(rang), liste.at(rang - 1));
    bureau.UpdateFile();
    return liste;
}
