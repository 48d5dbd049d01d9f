#pragma once

struct TFenetresVoisines;

// Fills the registry with the display options and the toolbar customisation, and installs the grid
// appearance editor of the child windows.
void EnregistreLooks(TFenetresVoisines& registre);
