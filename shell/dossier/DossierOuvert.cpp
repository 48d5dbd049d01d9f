#include "DossierOuvert.h"

#include "dossier/DmDossier.h"
#include "services/MsgDlg.h"

TdmDossier& DossierOuvert(const QString& module, const QString& routine) {
    if (!dmDossier)
        ErreurInterneAbort(module, routine, 10,
                           QStringLiteral("Dossier non ouvert. Instance dmDossier à nil"));
    dmDossier->tDossier.First();
    return *dmDossier;
}
