#pragma once

#include <QString>

class QWidget;

// The program folder: where the program's data lives (schema dictionary, default lists, help pages,
// report definitions). LEDGORA_DATA overrides it; otherwise "<exe dir>/../share/ledgora" when it
// exists (installed), else "<exe dir>/../data" (build tree). No trailing "/".
QString RepApplication();

// Application and distribution names; the distribution reader sets them at start-up.
const QString& NomApplication();
const QString& NomDistribution();
void DefinitNomApplication(const QString& nom);
void DefinitNomDistribution(const QString& nom);

// The application's title: the start-up title until the main window is shown, then NomApplication.
// It is the program's own value, never Qt's application display name, which the desktop would add
// to every window's title.
const QString& TitreApplication();
void DefinitTitreApplication(const QString& titre);

// The dossiers root folder, set when the main window is shown; empty before.
const QString& RepDossiers();
void DefinitRepDossiers(const QString& rep);

// The application's main window (nullptr while there is none), the owner of the boxes that have no
// other and of the wait window. The window sets itself and sets nullptr again before it goes.
void DefinitFenetrePrincipale(QWidget* fenetre);
QWidget* FenetrePrincipale();
