#pragma once

// Frees every data module that exists, in the order the closing of a dossier requires, leaving each
// global nil. Nothing holds a dossier table open afterwards.
void LibereDataModules();
