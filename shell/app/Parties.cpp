#include "Parties.h"

#include "EnregistreComptes.h"
#include "Listes.h"

void EnregistreParties(TFenetresVoisines& registre) {
    EnregistreComptes(registre);
    EnregistreListes(registre);
}
