#pragma once

struct TFenetresVoisines;

// Registers the schedule window, the entry of due planned operations and the opening notices with
// the main window.
void EnregistreEcheancier(TFenetresVoisines& registre);
