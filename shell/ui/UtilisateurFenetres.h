#pragma once

// Installs the user interface of the windows (services/Utilisateur.h): message boxes, the
// internal-error window, the wait window and the wait cursor. Every program with windows installs
// it before it shows anything; test programs of windows too.
void InstalleUtilisateurFenetres();
