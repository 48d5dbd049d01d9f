#pragma once

class TFenetresVoisines;

// The statement imports, the online banking window and their commands.
void EnregistreReleves(TFenetresVoisines& registre);
