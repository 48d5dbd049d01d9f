/*
 * Builds the single categories module, with two cursors on one table; the parent cursor gets its
 * index before it opens.
 */
#include "data/DmRubrique.h"

#include "data/DataModule.h"

TdmRubrique* dmRubrique = nullptr;

TdmRubrique::TdmRubrique() {
    tRubParent.SetIndexName(QStringLiteral("I_RubParent"));
    tRub.Open();
    tRubParent.Open();
}

void CreeDmRubrique() {
    CreeModule(dmRubrique);
}

void LibereDmRubrique() {
    LibereModule(dmRubrique);
}
