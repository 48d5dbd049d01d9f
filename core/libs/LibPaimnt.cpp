/*
 * Finds payment methods in the shared tPaiement and answers which cheque book a label numbers
 * automatically, through the live MemoPaiements when there is one.
 */
#include "libs/LibPaimnt.h"

#include "data/Compteurs.h"
#include "data/DmPaiement.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

bool w_RechPaiementCode(int Code) {
    CreeDmPaiement();
    return RechParCode(dmPaiement->tPaiement, Code);
}

bool w_RechPaiementLib(const QString& Lib) {
    CreeDmPaiement();
    return RechSurIndex(dmPaiement->tPaiement, QStringLiteral("I_Lib"), Lib);
}

bool w_RechPaiementAbrev(const QString& Abrev) {
    CreeDmPaiement();
    return RechSurIndex(dmPaiement->tPaiement, QStringLiteral("I_Abrev"), db::FrenchUpper(Abrev));
}

bool w_RechPaiementAbrevLib(const QString& Texte) {
    return w_RechPaiementLib(Texte) || w_RechPaiementAbrev(Texte);
}

int w_NouvCodePaiement(int Force) {
    return NouvCode(Compteur::Paiement, Force);
}

bool w_PaiementChqAuto(const QString& Lib, int Carnet) {
    return w_CarnetPaiement(Lib) == QString::number(Carnet);
}

QString w_CarnetPaiement(const QString& Lib) {
    MemoPaiements* memo = MemoPaiements::Actif();
    if (memo) {
        const auto connu = memo->carnets_.constFind(Lib);
        // A remembered label returns without a search, so tPaiement is not moved; callers cannot
        // count on its current row.
        if (connu != memo->carnets_.constEnd())
            return *connu;
    }
    const QString carnet = w_RechPaiementLib(Lib) ? dmPaiement->tPaiement.Chqauto->AsString() : QString();
    // An unknown label is remembered too, as an empty text. The key is the label as given, so two
    // spellings that differ in case take two entries.
    if (memo)
        memo->carnets_.insert(Lib, carnet);
    return carnet;
}
