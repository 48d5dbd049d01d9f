#pragma once

#include <QString>

// What the new dossier copies from a reference dossier (Source); without a source, or for a list
// not copied, currencies and rates, payment methods and binders come from the program folder.
struct CopiesDossier {
    bool Rubriques = false;
    bool Tiers = false;
    bool Banques = false;
    bool Devises = false;
    bool Paiements = false;
    bool Classes = false;
    bool Classeurs = false;
};

// Creates a new dossier under RepDossiers() and leaves it closed: its folder, every table of the
// dictionary, the dossier record, and the reference lists. Returns the new folder, or an empty
// string when the creation failed (a dossier is open, the folder cannot be made, a copy failed); a
// failed creation removes the folder it made.
QString w_CreeDossier(const QString& Nom, const QString& Prenom, const QString& Lib, const QString& Adr1,
                      const QString& Adr2, const QString& Adr3, const QString& Cp, const QString& Ville,
                      const QString& Tel, const QString& Devise, const QString& Source,
                      const CopiesDossier& Copies);

// Makes the folder of a new dossier named Nom (first name, blank, last name) under RepDossiers(),
// "~1", "~2"... added when taken, and builds every table of the dictionary in it. Empty when a
// dossier is open or the folder could not be made; the tables' failure passes as an exception after
// the folder is removed.
QString w_CreeRepDossier(const QString& Nom);

// A new dossier identifier, 100000 to 999999.
int w_NouvIdDossier();

// Replace the open module's currencies and rates, payment methods (renumbered) or binders with
// those of the folder Rep (a dossier or the program folder).
void w_CopieDevises(const QString& Rep);
void w_CopiePaiements(const QString& Rep);
void w_CopieClasseurs(const QString& Rep);
