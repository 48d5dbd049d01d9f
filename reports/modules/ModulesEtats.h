#pragma once

#include "DmEtatAnc.h"

#include <QString>

#include <memory>

// The report module that a definition's data-access number names, made and initialised on the
// definition file (TdmEtatsAnc::Init, whose errors go up); nullptr for a number no module has.
std::unique_ptr<TdmEtatsAnc> CreeModuleEtat(int AccesDonnees, const QString& FichierDefinition);
