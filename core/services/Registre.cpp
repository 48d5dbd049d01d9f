/*
 * Passes program settings straight through to the ui::RegRead and ui::RegWrite functions; no value
 * is kept here, so a repeated read asks them again.
 */
#include "Registre.h"

#include "ui/Settings.h"

// Unlike the other two readers, this one hands its result back through Valeur, overwriting what it
// held.
void w_RegLitChaine(const QString& Cle, const QString& Nom, const QString& Defaut, QString& Valeur) {
    Valeur = ui::RegReadString(Cle, Nom, Defaut);
}

bool w_RegLitBool(const QString& Cle, const QString& Nom, bool Defaut) {
    return ui::RegReadBool(Cle, Nom, Defaut);
}

int w_RegLitEntier(const QString& Cle, const QString& Nom, int Defaut) {
    return ui::RegReadInteger(Cle, Nom, Defaut);
}

void w_RegEcritChaine(const QString& Cle, const QString& Nom, const QString& Valeur) {
    ui::RegWriteString(Cle, Nom, Valeur);
}

void w_RegEcritBool(const QString& Cle, const QString& Nom, bool Valeur) {
    ui::RegWriteBool(Cle, Nom, Valeur);
}

void w_RegEcritEntier(const QString& Cle, const QString& Nom, int Valeur) {
    ui::RegWriteInteger(Cle, Nom, Valeur);
}
