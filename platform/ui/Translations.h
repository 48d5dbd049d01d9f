#pragma once

class QCoreApplication;

namespace ui {

// Installs Qt's own French texts (the edit fields' context menu, the standard buttons of Qt's dialogs,
// the key names shown in menus) into the application, whatever the system's language: every program
// of the system speaks French. Call once the application object exists, before the first window;
// a second call does nothing.
// Returns false, with a warning on standard error, when the translation files are not installed.
bool InstallQtTranslations(QCoreApplication& application);

} // namespace ui
