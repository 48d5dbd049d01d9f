#pragma once

#include <QString>

#include <functional>

// Plays sound Indice (1 operation validated, 2 dialog shown, 3 tab changed, 4 operation deleted,
// 5 operation reconciled, 6 operation cancelled, 7 pop-up window) of the open dossier's preferences
// and returns at once. Nothing when no dossier is open or its preferences are not loaded, when the
// sounds are off, when Indice is outside 1 to 7 or when that sound's file name is empty. A name
// stored with "\" is read with "/"; a relative name is taken from the program folder.
void w_JoueSon(int Indice);

// The file of a sound name: "\" read as "/", a relative name taken from the program folder.
QString w_CheminSon(const QString& Nom);
// Plays the named file (w_CheminSon) and returns at once; nothing for an empty name.
void w_JoueFichierSon(const QString& Nom);

// What plays a wave file without waiting. Replaceable so that tests see what would play; an empty
// function restores the standard player (Qt Multimedia). Returns the previous player.
using LecteurSon = std::function<void(const QString& Fichier)>;
LecteurSon DefinitLecteurSon(LecteurSon Lecteur);
