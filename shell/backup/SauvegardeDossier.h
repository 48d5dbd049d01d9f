#pragma once

// Backs up the open dossier through its three windows (options, run, result), all owned by the main
// window. True when the backup ended with the result window.
bool w_SauvegardeDossier();
