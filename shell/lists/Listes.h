#pragma once

struct TFenetresVoisines;

// Fills the main window's entries of the reference lists and of the reminder notes.
void EnregistreListes(TFenetresVoisines& Voisins);
