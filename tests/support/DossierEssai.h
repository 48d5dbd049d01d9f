#pragma once

#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"

#include <QDir>
#include <QString>

// For the programs that make a dossier to look at under the program: the folder "Ledgora" of the
// home folder becomes the dossiers root, and a new dossier in euros is created there; its folder, or
// empty when the creation failed.
inline QString CreeDossierEssai(const QString& Nom, const QString& Prenom) {
    const QString racine = QDir::home().filePath(QStringLiteral("Ledgora"));
    QDir().mkpath(racine);
    w_EcritRepDossiers(racine);
    DefinitRepDossiers(racine);
    return w_CreeDossier(Nom, Prenom, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("EUR"), {}, {});
}
