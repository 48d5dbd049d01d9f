#pragma once

class TFenetresVoisines;

// The three account exports.
void EnregistreExport(TFenetresVoisines& registre);
