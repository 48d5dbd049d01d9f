/*
 * Chains the windows of a backup: the choices read from TfSvgParam are copied into one
 * TOptionsSauvegarde, which TfSvgDossier runs and TfSvgFin then displays. Leaving either of the
 * first two without acceptance ends the chain with false.
 */
#include "SauvegardeDossier.h"

#include "SvgDossier.h"
#include "SvgFin.h"
#include "SvgParam.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

bool w_SauvegardeDossier() {
    QWidget* principale = FenetrePrincipale();
    TfSvgParam parametres(principale);
    if (parametres.exec() != QDialog::Accepted)
        return false;
    TOptionsSauvegarde options;
    options.RepDest = parametres.RepDest;
    options.NomFic = parametres.NomFic;
    options.Libelle = parametres.Libelle;
    options.Compression = parametres.Compression;
    options.GarderMotPasse = parametres.GarderMotPasse;
    options.SousRep = parametres.SousRep;
    // Taken once, so the progress and result windows show the same date and time.
    options.DateSvg = MaintenantDossier();

    TfSvgDossier sauvegarde(options, principale);
    if (sauvegarde.exec() != QDialog::Accepted) {
        QString message = QStringLiteral("La sauvegarde a été annulée ou une erreur est survenue pendant son "
                                         "déroulement.\r\nLa sauvegarde est donc inutilisable.");
        // Erreur is empty after a cancellation, so only a real failure adds its reason.
        if (!sauvegarde.Erreur.isEmpty())
            message += QStringLiteral("\r\n\r\n") + sauvegarde.Erreur;
        MsgErreur(principale, message);
        return false;
    }
    // The count is read after the run, and so is shown without the + 1 used beforehand.
    TfSvgFin fin(options,
                 DossierOuvert(QStringLiteral("SvgDossier"), QStringLiteral("w_SauvegardeDossier"))
                     .tDossier.NbSvg->AsInteger(),
                 principale);
    fin.exec();
    return true;
}
