/*
 * Passes one registry by reference through a fixed list of registration routines, one per area of
 * the program. Nothing is returned: the caller finds the result in the registry it handed over,
 * and a new area needs its own call here.
 */
#include "Parties.h"

#include "EnregistreBudget.h"
#include "EnregistreComptes.h"
#include "EnregistreEcheancier.h"
#include "EnregistreEtats.h"
#include "EnregistreExport.h"
#include "EnregistreLooks.h"
#include "EnregistreMaint.h"
#include "EnregistreOutils.h"
#include "EnregistreReleves.h"
#include "EnregistreSauvegarde.h"
#include "Listes.h"
#include "Saisie.h"

void EnregistreParties(TFenetresVoisines& registre) {
    EnregistreComptes(registre);
    EnregistreSaisie(registre);
    EnregistreEcheancier(registre);
    EnregistreListes(registre);
    EnregistreEtats(registre);
    EnregistreBudget(registre);
    EnregistreOutils(registre);
    EnregistreLooks(registre);
    EnregistreSauvegarde(registre);
    EnregistreMaint(registre);
    EnregistreReleves(registre);
    EnregistreExport(registre);
}
