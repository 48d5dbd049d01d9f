#pragma once

#include "DmEtatAnc.h"

#include <QString>

#include <functional>
#include <memory>

// The report module that a definition's data-access number names, made and initialised on the
// definition file (TdmEtatsAnc::Init, whose errors go up); nullptr for a number no module has.
std::unique_ptr<TdmEtatsAnc> CreeModuleEtat(int AccesDonnees, const QString& FichierDefinition);

// Adds the module of a data-access number that a part above this folder provides (made by its
// registration at start-up); a number already taken is replaced.
void EnregistreModuleEtat(int AccesDonnees, std::function<std::unique_ptr<TdmEtatsAnc>()> fabrique);
