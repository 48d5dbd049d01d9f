/*
 * Manages the single account binders module, whose constructor opens its table at once.
 */
#include "data/DmClasseur.h"

#include "data/DataModule.h"

TdmClasseur* dmClasseur = nullptr;

TdmClasseur::TdmClasseur() {
    tClasseur.Open();
}

void CreeDmClasseur() {
    CreeModule(dmClasseur);
}

void LibereDmClasseur() {
    LibereModule(dmClasseur);
}
