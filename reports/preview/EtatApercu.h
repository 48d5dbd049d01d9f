#pragma once

#include "AncMDI.h"
#include "DmEtatAnc.h"

#include "report/Layout.h"
#include "report/Preview.h"
#include "report/Template.h"

#include <QString>

#include <memory>

class QMenu;

// The report preview (kind EtatApercu, one window): loads a report definition, makes the module its
// data-access number names, lays out the template over the module's data and shows the pages; the
// main window's report commands run its public methods.
class TfEtatApercu : public TfAncMDI {
    Q_OBJECT
public:
    // The report shown first: a definition file of the program's "Etats" folder, by name.
    TfEtatApercu(QMdiArea* Zone, const QString& FichierInitial);
    ~TfEtatApercu() override;

    // Loads a report definition (full path). A file that does not exist does nothing; an unknown
    // data-access number, a template not found or unreadable, or data that cannot be read show an
    // error box and keep the report shown before.
    void ChargeEtat(const QString& Fichier);

    // Zoom commands.
    void ZoomPleinePage();
    void ZoomLargeurPage();
    void ZoomPageEntiere();
    void ZoomDeuxPages();
    void ZoomPourcent(int Pourcent);
    void ZoomAvant();
    void ZoomArriere();
    // Paging.
    void PremierePage();
    void PagePrecedente();
    void PageSuivante();
    void DernierePage();
    void AllerPage(int Page);
    // Criteria, refresh, the report manager, printing.
    void FiltreDonnees();
    // The report manager from the current report; a report chosen there is loaded and its criteria asked.
    void GestionEtats();
    void Actualise();
    void PersonnaliseEtat() {}
    void Imprime();
    // Exports: each asks for the file, then writes it.
    void ExporteTexte();
    void ExporteHTML();
    void ExporteXLS();
    void ExporteRTF();
    void ExportePDF();
    void ExporteBMP();
    void ExporteCSV();
    void BasculePleinEcran();
    // Saves the report with its criteria as a favourite of the dossier, named in the favourite dialog.
    void EnregistreFavori();
    // Writes the favourite file (made in Windows-1252 when new): signature, category and its icon,
    // author, template and data-access number, then the criteria. Errors go up.
    void EcritFavori(const QString& Fichier, const QString& Categorie, int Icone) const;

    enum class Format { Texte, CSV, HTML, XLS, RTF, PDF, BMP };
    // Writes the prepared report to the file in that format (errors go up).
    void Exporte(Format F, const QString& Chemin) const;
    // Whether an export in that format is opened on the desktop once written (HTML, XLS, RTF, PDF).
    static bool OuvertApresExport(Format F);

    // The zoom step commands from a zoom (1.0 = 100 %): 0.05 up to 3.0, down to 0.25.
    static double ZoomPlus(double Zoom);
    static double ZoomMoins(double Zoom);
    // The page indicator: "n / N", or nothing without pages.
    static QString TexteNumeroPage(int Page, int NbPages);

    double Zoom() const { return frxpApercu->zoom(); }
    int PageCourante() const { return frxpApercu->currentPage(); }
    int NbPages() const { return frxpApercu->pageCount(); }
    TdmEtatsAnc* Module() const { return DmEtat.get(); }
    const QString& FichierEtat() const { return fichierEtat_; }
    const QString& Categorie() const { return categorie_; }
    const QString& NomFicFR() const { return nomFicFR_; }
    int AccesDonnees() const { return accesDonnees_; }

    // The template of a report: in the dossier folder, else in the program's "Etats" folder; empty
    // when the name is not a bare file name or neither file exists (Essaye: the last path tried).
    static QString CheminGabarit(const QString& NomFicFR, QString* Essaye = nullptr);

    report::Preview* frxpApercu;
    QMenu* tbpmEtatApercu;

protected:
    void FormShow() override;
    void FormActivate() override;
    void wheelEvent(QWheelEvent* evenement) override;

private:
    void Affiche();
    void MajNumeroPage();
    bool Pret() const { return DmEtat != nullptr; }
    void DemandeExport(Format F, const QString& Filtre, const QString& Extension);

    QString fichierInitial_;
    std::unique_ptr<TdmEtatsAnc> DmEtat;
    report::Template gabarit_;
    QString fichierEtat_;
    QString categorie_;
    QString nomFicFR_;
    int accesDonnees_ = 0;
    bool charge_ = false;
    Qt::WindowStates etatFenetre_;
};

// The single preview; nullptr while none is open.
extern TfEtatApercu* fEtatApercu;
