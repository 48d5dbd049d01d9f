#include "Parties.h"

#include "EnregistreComptes.h"
#include "EnregistreEtats.h"
#include "EnregistreMaint.h"
#include "EnregistreOutils.h"
#include "Listes.h"
#include "Saisie.h"

void EnregistreParties(TFenetresVoisines& registre) {
    EnregistreComptes(registre);
    EnregistreSaisie(registre);
    EnregistreListes(registre);
    EnregistreEtats(registre);
    EnregistreOutils(registre);
    EnregistreMaint(registre);
}
