#pragma once

struct TFenetresVoisines;

// The maintenance commands of the Dossier menu and the version-3 import.
void EnregistreMaint(TFenetresVoisines& registre);
