/*
 * Searches the shared tClasse by code, label or abbreviation, hands out class codes, and tells
 * whether rows of Ventil refer to a class.
 */
#include "libs/LibClass.h"

#include "data/Compteurs.h"
#include "data/DmClasse.h"
#include "data/OutilsLib.h"
#include "db/FrenchText.h"

bool w_RechClasseCode(int Code) {
    CreeDmClasse();
    return RechParCode(dmClasse->tClasse, Code);
}

bool w_RechClasseLib(const QString& Lib) {
    CreeDmClasse();
    return RechSurIndex(dmClasse->tClasse, QStringLiteral("I_Lib"), Lib);
}

bool w_RechClasseAbrev(const QString& Abrev) {
    CreeDmClasse();
    return RechSurIndex(dmClasse->tClasse, QStringLiteral("I_Abrev"), db::FrenchUpper(Abrev));
}

bool w_RechClasseAbrevLib(const QString& Texte) {
    return w_RechClasseLib(Texte) || w_RechClasseAbrev(Texte);
}

int w_NouvCodeClasse(int Force) {
    return NouvCode(Compteur::Classe, Force);
}

int w_ClasseUtilise(int Code) {
    // This also moves tClasse to the class; a missing class ends here with 0, before Ventil is
    // searched.
    if (!w_RechClasseCode(Code))
        return 0;
    return LigneExiste(QStringLiteral("Ventil"), QStringLiteral("Classe"), Code) ? -2 : 1;
}
