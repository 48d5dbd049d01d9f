#pragma once

#include <QString>
#include <QStringList>

// The recently used folders that a dossier keeps in a section of its desktop file "Dossier.dsk":
// keys "MRU1" (most recent) to "MRU4".

inline const QString NomBureauDossier = QStringLiteral("Dossier.dsk");
inline constexpr int CapaciteRecentsDossier = 4;

// The folders of the section of RepDossier's desktop file, most recent first; blank values skipped.
QStringList w_LitRecentsDossier(const QString& RepDossier, const QString& Section);

// Puts Rep (trimmed; nothing when empty) first in the list, dropping a copy of it (compared without
// regard to case) and the folders beyond the capacity, and saves the section.
QStringList w_AjouteRecentDossier(const QString& RepDossier, const QString& Section, const QString& Rep);
