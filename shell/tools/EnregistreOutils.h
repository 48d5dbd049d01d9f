#pragma once

struct TFenetresVoisines;

// Registers the shell's tools with the main window: the loan calculator and the about box.
void EnregistreOutils(TFenetresVoisines& registre);
