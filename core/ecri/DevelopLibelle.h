#pragma once

#include <QDate>
#include <QString>

// Expands the tokens of a label template. A token is written between "<" and ">" and matched
// exactly (case counts): "<do>", "<jo>", "<jo->", "<njo>", "<Njo>", "<NJO>", "<mo>", "<mo->", "<nmo>",
// "<Nmo>", "<NMO>", "<nmo->", "<Nmo->", "<NMO->", "<ao>", "<ao->" give parts of the date Dt (the
// same with "c" or "C" in place of "o" or "O" give those of today), "<dos>" the dossier's first name
// and last name, "<tie>" the payee Tiers and "<TIE>" the payee in capitals. Case changes touch only
// the letters A to Z. Any other bracketed text, and a "<" without a closing ">", is kept as written.
QString w_DevelopLibelle(const QString& Modele, const QString& Tiers, const QDate& Dt);
