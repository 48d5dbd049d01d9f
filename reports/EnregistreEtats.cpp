/*
 * Makes the report preview window known to the registry of neighbouring windows, so that the rest
 * of the program can drive it without its concrete type. One call registers the class with its
 * table of action names and methods; the assignments after it fill the registry's function slots
 * for creating a preview, zooming and moving between pages. Those slots take a TfAncMDI pointer,
 * which Apercu turns back into a TfEtatApercu.
 */
#include "EnregistreEtats.h"

#include "EtatApercu.h"
#include "Voisins.h"

namespace {

// The cast goes through a reference, so a window of another class throws std::bad_cast instead of
// yielding null. The pointer is dereferenced first and must not be null.
TfEtatApercu* Apercu(TfAncMDI* fenetre) {
    return &dynamic_cast<TfEtatApercu&>(*fenetre);
}

} // namespace

// The lambdas capture nothing, so the registry can go on calling them after this function returns.
void EnregistreEtats(TFenetresVoisines& registre) {
    // Each pair ties an action name to a method. The compiler checks the method but not the
    // string, so renaming an action means changing it here too.
    registre.EnregistreFenetre<TfEtatApercu>(GenreFenetre::EtatApercu, {},
                                             {{"aEtatsGestEtats", &TfEtatApercu::GestionEtats},
                                              {"aEtatsFiltreDonnees", &TfEtatApercu::FiltreDonnees},
                                              {"aEtatsEditeurEtat", &TfEtatApercu::PersonnaliseEtat},
                                              {"aEtatsZoomPleinePage", &TfEtatApercu::ZoomPleinePage},
                                              {"aEtatsZoomLargeurPage", &TfEtatApercu::ZoomLargeurPage},
                                              {"aEtatsZoomPageEntiere", &TfEtatApercu::ZoomPageEntiere},
                                              {"aEtatsZoomDeuxPages", &TfEtatApercu::ZoomDeuxPages},
                                              {"aEtatsZoomAvant", &TfEtatApercu::ZoomAvant},
                                              {"aEtatsZoomArriere", &TfEtatApercu::ZoomArriere},
                                              {"aEtatsPleinEcran", &TfEtatApercu::BasculePleinEcran},
                                              {"aEtatsPagePremiere", &TfEtatApercu::PremierePage},
                                              {"aEtatsPagePrecedente", &TfEtatApercu::PagePrecedente},
                                              {"aEtatsPageSuivante", &TfEtatApercu::PageSuivante},
                                              {"aEtatsPageDerniere", &TfEtatApercu::DernierePage},
                                              {"aEtatsImprimer", &TfEtatApercu::Imprime},
                                              {"aEtatsExporterHTML", &TfEtatApercu::ExporteHTML},
                                              {"aEtatsExporterXLS", &TfEtatApercu::ExporteXLS},
                                              {"aEtatsExporterRTF", &TfEtatApercu::ExporteRTF},
                                              {"aEtatsExporterPDF", &TfEtatApercu::ExportePDF},
                                              {"aEtatsExporterBMP", &TfEtatApercu::ExporteBMP},
                                              {"aEtatsExporterTXT", &TfEtatApercu::ExporteTexte},
                                              {"aEtatsExporterCSV", &TfEtatApercu::ExporteCSV},
                                              {"aEtatsEnregistrerFavoris", &TfEtatApercu::EnregistreFavori},
                                              {"aEtatsActualiser", &TfEtatApercu::Actualise}});
    // Also stores the new window in fEtatApercu, so creating another preview makes that variable
    // point to the latest one.
    registre.EtatApercu = [](QMdiArea* zone, const QString& etat) -> TfAncMDI* {
        fEtatApercu = new TfEtatApercu(zone, etat);
        return fEtatApercu;
    };
    registre.ZoomApercu = [](TfAncMDI* apercu) { return Apercu(apercu)->Zoom(); };
    // The percentage is handed on as received, like the page number in AllerPageApercu.
    registre.ZoomPourcentApercu = [](TfAncMDI* apercu, int pourcentage) {
        Apercu(apercu)->ZoomPourcent(pourcentage);
    };
    registre.PageApercu = [](TfAncMDI* apercu) { return Apercu(apercu)->PageCourante(); };
    registre.NbPagesApercu = [](TfAncMDI* apercu) { return Apercu(apercu)->NbPages(); };
    registre.AllerPageApercu = [](TfAncMDI* apercu, int page) { Apercu(apercu)->AllerPage(page); };
}
