#pragma once

struct TFenetresVoisines;

// Fills the registry entries of the dossier backup, restore and options windows.
void EnregistreSauvegarde(TFenetresVoisines& registre);
