#include "Voisins.h"

TFenetresVoisines& FenetresVoisines() {
    static TFenetresVoisines registre;
    return registre;
}
