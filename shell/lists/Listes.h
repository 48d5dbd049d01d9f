#pragma once

struct TFenetresVoisines;

// Registers the reference lists and the reminder notes window with the main window.
void EnregistreListes(TFenetresVoisines& Voisins);
