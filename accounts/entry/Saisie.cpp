/*
 * Runs the entry dialogs modally, each one living on the stack for the length of its call, and
 * hands them to the window registry as callbacks.
 */
#include "Saisie.h"

#include "EcriOper.h"
#include "ListeModel.h"
#include "Voisins.h"
#include "data/Codes.h"
#include "libs/LibCpte.h"

namespace {

// The proposed account, unless it is locked.
int CompteLibre(int Cpte) {
    // The tests run left to right: 0 or a negative code never reaches the lookups, and an unknown
    // or locked account becomes 0.
    return Cpte > 0 && w_RechCpteCode(Cpte) && !w_CpteVerrouille(Cpte) ? Cpte : 0;
}

} // namespace

void SaisitNouvOper(QWidget* Proprietaire, int Cpte) {
    TfEcriOper dialogue(Proprietaire);
    dialogue.CpteDefaut = CompteLibre(Cpte);
    dialogue.exec();
}

void SaisitNouvVirement(QWidget* Proprietaire, int Cpte) {
    TfEcriOper dialogue(Proprietaire);
    dialogue.VirementSeul = true;
    dialogue.TypeEcri = kTypeVirement;
    dialogue.CpteDefaut = CompteLibre(Cpte);
    dialogue.exec();
}

void EnregistreSaisie(TFenetresVoisines& voisins) {
    voisins.ListeModel = [](QWidget* proprietaire) {
        TfListeModel liste(proprietaire);
        liste.exec();
        return false;
    };
    voisins.NouvOper = SaisitNouvOper;
    voisins.NouvVirement = SaisitNouvVirement;
}
