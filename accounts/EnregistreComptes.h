#pragma once

struct TFenetresVoisines;

// Registers the windows and commands of the accounts part: the account manager.
void EnregistreComptes(TFenetresVoisines& registre);
