#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace db {
class EDBEngineError;
}

// Runs the work of an event handler of the dossier windows: an error is shown in the error box and
// goes no further (the silent abort shows nothing). An engine error is shown as the program's own
// French message (TexteErreurMoteur), its technical text going to standard error only
// (NoteErreurMoteur). Returns
// whether the work ran to its end.
bool SignaleErreurs(QWidget* proprietaire, const std::function<void()>& travail);

// Writes the engine's technical text of the error to standard error, the only place it goes.
void NoteErreurMoteur(const db::EDBEngineError& erreur);

// What the user is told of an engine error met while working on the open dossier: what happened to
// which dossier and what to do.
QString TexteErreurMoteur(const db::EDBEngineError& erreur);

// The same for an error met while opening the dossier folder `dossier`: names the file at fault
// when it can be told (missing, or not a database).
QString TexteErreurOuverture(const db::EDBEngineError& erreur, const QString& dossier);
