#pragma once

struct TFenetresVoisines;
// The report part's windows and commands: the report preview and its registry entries.
void EnregistreEtats(TFenetresVoisines& registre);
