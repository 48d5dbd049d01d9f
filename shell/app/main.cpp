#include "Anc.h"
#include "GestCpte.h"
#include "Listes.h"
#include "MainWindow.h"
#include "MsgDlg.h"
#include "Sons.h"
#include "Startup.h"
#include "Voisins.h"
#include "base/Errors.h"

#include <QAction>
#include <QApplication>

namespace {

// What the main window opens of the other parts of the program.
void EnregistreFenetres() {
    TFenetresVoisines& voisins = FenetresVoisines();
    voisins.GestCpte = [](QMdiArea* zone) -> TfAncMDI* {
        fGestCpte = new TfGestCpte(zone);
        fGestCpte->FermeDossier = [] {
            if (fMain)
                fMain->Action(QStringLiteral("aDossierFermer"))->trigger();
        };
        return fGestCpte;
    };
    voisins.NbComptes = [](TfAncMDI* gestionnaire) {
        return static_cast<TfGestCpte*>(gestionnaire)->tCpte.RecordCount();
    };
    voisins.CodeCpteCourant = [](TfAncMDI* gestionnaire) {
        auto* comptes = static_cast<TfGestCpte*>(gestionnaire);
        return comptes->tCpte.IsEmpty() ? 0 : comptes->tCpteCode->AsInteger();
    };
    EnregistreListes(voisins);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        DefinitJoueurSon(w_JoueSon);
        EnregistreFenetres();
        return LanceProgramme();
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return 1;
    }
}
