#include "EnregistreMaint.h"

#include "SavIntegrite.h"
#include "SavReconstruire.h"
#include "SavReindexer.h"
#include "SavSoldes.h"
#include "Voisins.h"

void EnregistreMaint(TFenetresVoisines& registre) {
    registre.ControleIntegrite = ControleIntegrite;
    registre.ReindexeDossier = ReindexeDossier;
    registre.RecalculeSoldes = RecalculeSoldes;
    registre.RepareFichiers = RepareFichiers;
}
