#pragma once

struct TFenetresVoisines;

// Registers the windows and commands of every part of the program, each through the registration
// routine of its own folder.
void EnregistreParties(TFenetresVoisines& registre);
