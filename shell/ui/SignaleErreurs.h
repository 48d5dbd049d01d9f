#pragma once

#include <functional>

class QWidget;

// Runs the work of an event handler of the dossier windows: an error is shown in the error box and
// goes no further (the silent abort shows nothing). Returns whether the work ran to its end.
bool SignaleErreurs(QWidget* proprietaire, const std::function<void()>& travail);
