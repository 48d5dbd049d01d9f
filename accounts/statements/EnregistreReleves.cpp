/*
 * Adds the two file imports and the online banking window to the registry. The imports are stored
 * as functions that run a modal dialog, while the window gets a factory and a table tying action
 * names to its menu methods.
 */
#include "EnregistreReleves.h"

#include "ImportCpte.h"
#include "Telematique.h"
#include "Voisins.h"

namespace {

// The dialog is built anew on each call and destroyed on return, so no field content survives from
// one import to the next. The result is true only if the dialog was accepted.
template <class Fenetre> TFenetresVoisines::Dialogue Import() {
    return [](QWidget* proprietaire) {
        Fenetre fenetre(proprietaire);
        return fenetre.exec() == QDialog::Accepted;
    };
}

} // namespace

void EnregistreReleves(TFenetresVoisines& registre) {
    registre.ImportCpteQIF = Import<TfImportCpteQIF>();
    registre.ImportCpteOFX = Import<TfImportCpteOFX>();
    registre.EnregistreFenetre<TfTelematique>(
        GenreFenetre::Telematique, [](QMdiArea* zone) { return new TfTelematique(zone); },
        {{"aTelematiqueImporter", &TfTelematique::MenuEditionImporter},
         {"aTelematiqueSuppr", &TfTelematique::MenuEditionSuppr},
         {"aTelematiqueSupprTout", &TfTelematique::MenuEditionSupprTout},
         {"aTelematiqueEnAttente", &TfTelematique::MenuEditionEnAttente},
         {"aTelematiqueASaisir", &TfTelematique::MenuEditionASaisir},
         {"aTelematiqueRechCorresp", &TfTelematique::MenuEditionRechCorresp},
         {"aTelematiqueVoirCorresp", &TfTelematique::MenuEditionVoirCorresp},
         {"aTelematiqueValiderRappr", &TfTelematique::MenuEditionValiderRappr}});
}
