/*
 * Starts Qt, shows the single window and returns the event loop's result as the exit code, or 1
 * after showing a base::Exception.
 */
#include "Main.h"
#include "UtilisateurFenetres.h"
#include "base/Errors.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstalleUtilisateurFenetres();
    ui::InstallQtTranslations(application);
    try {
        TForm1 fenetre;
        DefinitFenetrePrincipale(&fenetre);
        fenetre.show();
        const int resultat = QApplication::exec();
        // The window is destroyed when this block ends, so its address is withdrawn first.
        DefinitFenetrePrincipale(nullptr);
        return resultat;
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return 1;
    }
}
