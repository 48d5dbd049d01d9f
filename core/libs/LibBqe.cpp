/*
 * Looks banks up through one index of the shared tBanque, creating the bank module before the
 * table is touched.
 */
#include "libs/LibBqe.h"

#include "data/Compteurs.h"
#include "data/DmBanque.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

bool w_RechBqeNom(const QString& Nom) {
    CreeDmBanque();
    return RechSurIndex(dmBanque->tBanque, QStringLiteral("I_Nom"), Nom);
}

bool w_RechBqeAbrev(const QString& Abrev) {
    CreeDmBanque();
    return RechSurIndex(dmBanque->tBanque, QStringLiteral("I_Abrev"), db::FrenchUpper(Abrev));
}

bool w_RechBqeAbrevNom(const QString& Texte) {
    // A text that is one bank's name and another's abbreviation gives the bank with the name.
    return w_RechBqeNom(Texte) || w_RechBqeAbrev(Texte);
}

int w_NouvCodeBqe(int Force) {
    return NouvCode(Compteur::Bqe, Force);
}
