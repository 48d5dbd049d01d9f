#pragma once

class QWidget;
struct TFenetresVoisines;

// Registers the entry dialogs with the main window: the model list, and the new operations and
// transfers that the account manager opens.
void EnregistreSaisie(TFenetresVoisines& registre);

// The new-entry dialogs, the proposed account given (0: none, or a locked one: none either).
void SaisitNouvOper(QWidget* Proprietaire, int Cpte);
void SaisitNouvVirement(QWidget* Proprietaire, int Cpte);
