#pragma once

struct TFenetresVoisines;

// The budget window with its commands, and the budget report modules.
void EnregistreBudget(TFenetresVoisines& registre);
