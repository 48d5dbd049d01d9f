#pragma once

#include <QString>

class TdmDossier;

// The open dossier's module (DossierOuvert of dossier/DmDossier.h), positioned on its record.
TdmDossier& DossierOuvertSurFiche(const QString& module, const QString& routine);
