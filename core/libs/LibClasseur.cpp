/*
 * Searches tClasseur by code, label or abbreviation, hands out binder codes, and looks in Compte
 * for accounts that point to a binder.
 */
#include "libs/LibClasseur.h"

#include "data/Compteurs.h"
#include "data/DmClasseur.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

bool w_RechClasseurCode(int Code) {
    CreeDmClasseur();
    return RechParCode(dmClasseur->tClasseur, Code);
}

bool w_RechClasseurLib(const QString& Lib) {
    CreeDmClasseur();
    return RechSurIndex(dmClasseur->tClasseur, QStringLiteral("I_Lib"), Lib);
}

bool w_RechClasseurAbrev(const QString& Abrev) {
    CreeDmClasseur();
    return RechSurIndex(dmClasseur->tClasseur, QStringLiteral("I_Abrev"), db::FrenchUpper(Abrev));
}

bool w_RechClasseurAbrevLib(const QString& Texte) {
    // The label goes first: when a text is one binder's label and another's abbreviation, the
    // abbreviation search does not run.
    return w_RechClasseurLib(Texte) || w_RechClasseurAbrev(Texte);
}

int w_NouvCodeClasseur(int Force) {
    return NouvCode(Compteur::Classeur, Force);
}

int w_ClasseurUtilise(int Code) {
    if (!w_RechClasseurCode(Code))
        return 0;
    return LigneExiste(QStringLiteral("Compte"), QStringLiteral("Classeur"), Code) ? -2 : 1;
}
