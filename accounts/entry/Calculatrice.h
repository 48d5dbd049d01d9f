#pragma once

// Starts the currency calculator by its absolute path; nothing when it is not installed.
void LanceCalculatrice();
