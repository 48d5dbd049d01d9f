/*
 * Looks up payees by code, label or abbreviation; each basic finder calls CreeDmTiers first,
 * because it then uses dmTiers->tTiers directly.
 */
#include "libs/LibTier.h"

#include "data/Compteurs.h"
#include "data/DmTiers.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

bool w_RechTiersCode(int Code) {
    CreeDmTiers();
    return RechParCode(dmTiers->tTiers, Code);
}

bool w_RechTiersLib(const QString& Lib) {
    CreeDmTiers();
    return RechSurIndex(dmTiers->tTiers, QStringLiteral("I_Lib"), Lib);
}

bool w_RechTiersAbrev(const QString& Abrev) {
    CreeDmTiers();
    return RechSurIndex(dmTiers->tTiers, QStringLiteral("I_Abrev"), db::FrenchUpper(Abrev));
}

bool w_RechTiersAbrevLib(const QString& Texte) {
    // The label wins: the abbreviation is searched only after the label search has failed.
    return w_RechTiersLib(Texte) || w_RechTiersAbrev(Texte);
}

int w_NouvCodeTiers(int Force) {
    return NouvCode(Compteur::Tiers, Force);
}
