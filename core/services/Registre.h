#pragma once

#include <QString>

// One program-wide setting per call: the value Nom of the key path Cle (a path such as
// "\Software\ZVQ Zazuzizu\ZVQ Ledgora\TitleBars", as ui::RegReadString takes it). A reader gives the
// default when the key or the value does not exist; a writer creates the key path when needed.
// Integers and booleans are stored as decimal text, a boolean as "1" or "0".
void w_RegLitChaine(const QString& Cle, const QString& Nom, const QString& Defaut, QString& Valeur);
bool w_RegLitBool(const QString& Cle, const QString& Nom, bool Defaut);
int w_RegLitEntier(const QString& Cle, const QString& Nom, int Defaut);

void w_RegEcritChaine(const QString& Cle, const QString& Nom, const QString& Valeur);
void w_RegEcritBool(const QString& Cle, const QString& Nom, bool Valeur);
void w_RegEcritEntier(const QString& Cle, const QString& Nom, int Valeur);
