#pragma once

#include <QString>
#include <QStringList>

// Imports a version-3 export file (".vq3": Windows-1252 text, fields separated by "|", "." as the
// decimal separator whatever the settings, dates AAAAMMJJ) into a new dossier under the dossiers root
// folder, named after the file's first and last name, stamped "04.50" so that its first opening
// upgrades it. Expects no open dossier and leaves none open; shows its own wait window and messages.
//
// The dossier is created empty (as any new dossier, with the program folder's default lists), then
// the sections are imported in one transaction: categories, payees, accounts, operations with their
// splits (each saved as a register operation, which keeps the balances), transfers, planned
// operations and models. Dossier receives the new folder when the file was complete (its last
// section header, "#Immo", in its place), else the empty string; a file without the sections keeps
// what came before them.
//
// A line whose lookup fails is skipped, never attached to another row, and reported in a warning box
// with its line number and the reason (also in *Ignorees when given): an operation whose account
// number matches no imported account, a split line whose category abbreviation (compared without
// regard to case) matches no imported category, a transfer, planned operation or model whose
// operation number matches no imported operation. The two rows that a transfer pairs lose their
// splits. A field that must be a number or a date and is not raises base::EConvertError: the
// sections' transaction is rolled back, the dossier closed, and the error passes on (the folder
// stays, without the sections).
void w_ImporteDossierV3(const QString& Fichier, QString& Dossier, QStringList* Ignorees = nullptr);
