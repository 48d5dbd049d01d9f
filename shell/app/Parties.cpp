#include "Parties.h"

#include "EnregistreComptes.h"

void EnregistreParties(TFenetresVoisines& registre) {
    EnregistreComptes(registre);
}
