/*
 * Starts the desktop program. The sound and migration callbacks and the window registry are filled
 * before LanceProgramme takes over, and its result becomes the exit code. An exception that gets
 * this far is shown in a message box and gives exit code 1.
 */
#include "Anc.h"
#include "MsgDlg.h"
#include "Parties.h"
#include "Sons.h"
#include "Startup.h"
#include "UtilisateurFenetres.h"
#include "Voisins.h"
#include "base/Errors.h"
#include "dossier/MigreDossier.h"
#include "ecri/LibEcri.h"
#include "libs/LibCpte.h"

#include <QApplication>

#include <stdexcept>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    try {
        DefinitJoueurSon(w_JoueSon);
        DefinitRoutinesMigration({w_RecalcSoldeCpte, w_ActualiseEcritures});
        EnregistreParties(FenetresVoisines());
        return LanceProgramme();
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return 1;
    } catch (const std::logic_error& e) {
        MsgErreur(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
}
