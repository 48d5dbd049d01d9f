#pragma once

#include <QString>

class TdmDossier;

// The open dossier's module, positioned on its record. Without an open dossier, reports the internal
// error of the module and routine named and abandons the caller's operation (base::EAbort).
TdmDossier& DossierOuvert(const QString& module, const QString& routine);
