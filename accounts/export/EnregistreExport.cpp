/*
 * Fills the registry's three export slots with functions that each build one export dialog on the
 * stack, run it modally and return true if accepted.
 */
#include "EnregistreExport.h"

#include "ExportCpte.h"
#include "Voisins.h"

namespace {

template <class Fenetre> TFenetresVoisines::Dialogue Export() {
    return [](QWidget* proprietaire) {
        Fenetre fenetre(proprietaire);
        return fenetre.exec() == QDialog::Accepted;
    };
}

} // namespace

void EnregistreExport(TFenetresVoisines& registre) {
    registre.ExportCpteQif = Export<TfExportCpteQif>();
    registre.ExportCpteCSV = Export<TfExportCpteCSV>();
    registre.ExportCpteHtml = Export<TfExportCpteHtml>();
}
