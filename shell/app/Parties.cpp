#include "Parties.h"

#include "EnregistreComptes.h"
#include "EnregistreEtats.h"

void EnregistreParties(TFenetresVoisines& registre) {
    EnregistreComptes(registre);
    EnregistreEtats(registre);
}
