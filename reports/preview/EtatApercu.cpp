/*
 * Shows a report in a child window and drives what the user does with it: zoom, paging, criteria,
 * printing, export and saving as a favourite. ChargeEtat reads a definition file, makes its module
 * and template, and installs them together; Affiche then lays the report out from these. Actualise
 * refreshes the module's data and goes through Affiche again. Layout goes on from the event loop
 * after the first pages, so it is stopped before the module changes and completed before printing
 * or exporting. Many steps test fMain, because the window can exist without the main window.
 */
#include "EtatApercu.h"

#include "EtatEnregFavori.h"
#include "EtatProp.h"
#include "FenEtatCriteres.h"
#include "GestEtat.h"

#include "MainWindow.h"
#include "ModulesEtats.h"

#include "LdgrRes.h"
#include "Sons.h"
#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "report/Output.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

TfEtatApercu* fEtatApercu = nullptr;

namespace {

constexpr int kLargeurInitiale = 760;
constexpr int kHauteurInitiale = 560;
constexpr int kPagesImmediates = 2;

// Accepts a bare file name only, so a template named in a definition file cannot point outside the
// folders that CheminGabarit searches.
bool NomSimple(const QString& Nom) {
    return !Nom.isEmpty() && Nom != u"." && Nom != u".." && !Nom.contains(u'/') && !Nom.contains(u'\\');
}

} // namespace

TfEtatApercu::TfEtatApercu(QMdiArea* Zone, const QString& FichierInitial)
    : TfAncMDI(Zone), fichierInitial_(FichierInitial) {
    setObjectName(QStringLiteral("fEtatApercu"));
    Tag = GenreFenetre::EtatApercu;
    setWindowTitle(QStringLiteral("Etats et graphiques"));
    lTitre->setText(QStringLiteral("Etats et graphiques"));

    frxpApercu = new report::Preview(this);
    frxpApercu->setObjectName(QStringLiteral("frxpApercu"));
    frxpApercu->setAccessibleName(QStringLiteral("Aperçu de l'état"));
    auto* marges = new QWidget(this);
    auto* disposition = new QHBoxLayout(marges);
    disposition->setContentsMargins(3, 3, 3, 2);
    disposition->addWidget(frxpApercu);
    layout()->addWidget(marges);

    if (fMain)
        setWindowIcon(fMain->Action(QStringLiteral("aAffichageEtats"))->icon());

    tbpmEtatApercu = new QMenu(this);
    tbpmEtatApercu->setObjectName(QStringLiteral("tbpmEtatApercu"));
    // The menu reuses the main window's own actions, so their enabled and checked states are the
    // same in both places. Without a main window it stays empty.
    if (fMain) {
        const auto ajoute = [this](QMenu* menu, const char* nom) {
            menu->addAction(fMain->Action(QLatin1String(nom)));
        };
        ajoute(tbpmEtatApercu, "aEtatsGestEtats");
        tbpmEtatApercu->addSeparator();
        ajoute(tbpmEtatApercu, "aEtatsFiltreDonnees");
        ajoute(tbpmEtatApercu, "aEtatsEditeurEtat");
        tbpmEtatApercu->addSeparator();
        for (const char* nom : {"aEtatsZoomPleinePage", "aEtatsZoomLargeurPage", "aEtatsZoomPageEntiere",
                                "aEtatsZoomDeuxPages"})
            ajoute(tbpmEtatApercu, nom);
        tbpmEtatApercu->addSeparator();
        ajoute(tbpmEtatApercu, "aEtatsImprimer");
        // Only the text of aEtatsExporter is borrowed, as the title of a submenu built here.
        QMenu* exporter = tbpmEtatApercu->addMenu(fMain->Action(QStringLiteral("aEtatsExporter"))->text());
        for (const char* nom :
             {"aEtatsExporterTXT", "aEtatsExporterCSV", "aEtatsExporterHTML", "aEtatsExporterXLS",
              "aEtatsExporterRTF", "aEtatsExporterPDF", "aEtatsExporterBMP"})
            ajoute(exporter, nom);
        ajoute(tbpmEtatApercu, "aEtatsEnregistrerFavoris");
        tbpmEtatApercu->addSeparator();
        ajoute(tbpmEtatApercu, "aEtatsActualiser");
    }
    frxpApercu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frxpApercu, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        SousFenetre()->raise();
        tbpmEtatApercu->exec(frxpApercu->mapToGlobal(point));
    });
    // Pages keep being added after Affiche has returned, so the page count shown has to follow
    // these signals.
    connect(frxpApercu, &report::Preview::pageChanged, this, [this] { MajNumeroPage(); });
    connect(frxpApercu, &report::Preview::pageCountChanged, this, [this] { MajNumeroPage(); });
    connect(frxpApercu, &report::Preview::layoutFailed, this,
            [this](const QString& message) { MsgErreur(this, message); });
    connect(frxpApercu, &report::Preview::zoomChanged, this, [] {
        if (fMain)
            fMain->MajZoomPersonnalise();
    });

    SousFenetre()->resize(kLargeurInitiale, kHauteurInitiale);
    SousFenetre()->show();
}

TfEtatApercu::~TfEtatApercu() {
    // Clears the global pointer only if it still designates this window, so that closing one
    // window does not lose another.
    if (fEtatApercu == this)
        fEtatApercu = nullptr;
}

void TfEtatApercu::FormShow() {
    TfAncMDI::FormShow();
    if (charge_)
        return;
    // Set before the load, so a further show, even during the load, does not start it again. After
    // a failed first load the window stays without a report until another is chosen.
    charge_ = true;
    ChargeEtat(QDir(RepApplication()).filePath(QStringLiteral("Etats/") + fichierInitial_));
}

void TfEtatApercu::FormActivate() {
    TfAncMDI::FormActivate();
    if (fMain) {
        fMain->Action(QStringLiteral("aAffichageEtats"))->setChecked(true);
        fMain->MajZoomPersonnalise();
        MajNumeroPage();
    }
    frxpApercu->setFocus();
}

QString TfEtatApercu::CheminGabarit(const QString& NomFicFR, QString* Essaye) {
    if (!NomSimple(NomFicFR))
        return {};
    // The dossier's own folder comes before the application's Etats folder, so a template there
    // replaces the standard one of the same name. Essaye ends as the last path tried, and is left
    // alone when the name is refused.
    QStringList chemins;
    if (dmDossier)
        chemins << QDir(dmDossier->CheminDossier).filePath(NomFicFR);
    chemins << QDir(RepApplication()).filePath(QStringLiteral("Etats/") + NomFicFR);
    for (const QString& chemin : chemins) {
        if (Essaye)
            *Essaye = chemin;
        if (QFileInfo(chemin).isFile())
            return chemin;
    }
    return {};
}

void TfEtatApercu::ChargeEtat(const QString& Fichier) {
    if (!QFileInfo(Fichier).isFile())
        return;
    SablierActif sablier;
    const ini::IniFile ini(Fichier);
    const QString specifications = QStringLiteral("Specifications");
    const QString categorie = ini.ReadString(specifications, QStringLiteral("Categorie"), QString());
    const QString nomFicFR = ini.ReadString(specifications, QStringLiteral("NomFicFR"), QString());
    const int acces = ini.ReadInteger(specifications, QStringLiteral("AccesDonnees"), 0);
    // Everything of the new report is made before the shown one is replaced, so that a failure
    // leaves it on screen.
    std::unique_ptr<TdmEtatsAnc> module;
    // EAbort ends the load without a message; other errors are shown. In both cases the current
    // report is still whole, since no member has changed yet.
    try {
        module = CreeModuleEtat(acces, Fichier);
    } catch (const base::EAbort&) {
        return;
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    if (!module) {
        MsgErreurFmt(this, QStringLiteral("Index d'accès aux données invalide (%d) dans \"%s\""),
                     {acces, Fichier});
        return;
    }
    // Preset because CheminGabarit leaves it untouched for a refused name, and the error message
    // below still needs a path to show.
    QString essaye = QDir(RepApplication()).filePath(QStringLiteral("Etats/") + nomFicFR);
    const QString chemin = CheminGabarit(nomFicFR, &essaye);
    if (chemin.isEmpty()) {
        MsgErreurFmt(this, QStringLiteral("Fichier FR \"%s\" (\"%s\"), référencé dans \"%s\", non trouvé"),
                     {nomFicFR, essaye, Fichier});
        return;
    }
    report::Template gabarit;
    try {
        gabarit = report::LoadTemplate(chemin);
    } catch (const base::Exception& e) {
        MsgErreurFmt(
            this,
            QStringLiteral("Fichier FR \"%s\" (\"%s\"), référencé dans \"%s\", invalide ou format incorrect"
                           "\r\n%s"),
            {nomFicFR, chemin, Fichier, e.message()});
        return;
    }
    // The running layout was made from the old template and the old module's sources, so it stops
    // before either is replaced.
    frxpApercu->stopLayout();
    DmEtat = std::move(module);
    gabarit_ = std::move(gabarit);
    // These values are kept for later: the title and the management dialog use the file and
    // category, and EcritFavori writes the template name and access number into the favourite.
    fichierEtat_ = Fichier;
    categorie_ = categorie;
    nomFicFR_ = nomFicFR;
    accesDonnees_ = acces;
    lTitre->setText(QFileInfo(Fichier).completeBaseName());
    frxpApercu->setZoom(1.0);
    Affiche();
    // The first report loads while the window is being made, before the main window knows it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fMain)
                fMain->MajZoomPersonnalise();
            MajNumeroPage();
        },
        Qt::QueuedConnection);
}

// Lays out the current module's data from the start, without refreshing that data; Actualise does
// so first when it is needed. On failure the preview is cleared, so pages of an earlier report do
// not stay under the new title.
void TfEtatApercu::Affiche() {
    if (!DmEtat)
        return;
    SablierActif sablier;
    frxpApercu->stopLayout();
    try {
        // The variables are set before the layouter is made, since the first pages are laid out at
        // once.
        DmEtat->InitVariables();
        auto mise = std::make_unique<report::Layouter>(
            gabarit_, DmEtat->Sources(),
            QStringLiteral("ZVQ Ledgora - %1").arg(QFileInfo(fichierEtat_).completeBaseName()));
        // The first pages at once, the others from the event loop.
        mise->layOut(kPagesImmediates);
        frxpApercu->setLayouter(std::move(mise));
    } catch (const base::EAbort&) {
        frxpApercu->clear();
    } catch (const base::Exception& e) {
        frxpApercu->clear();
        MsgErreur(this, e.message());
    }
    MajNumeroPage();
}

void TfEtatApercu::MajNumeroPage() {
    // The page field belongs to the main window's toolbar, so only the window it has registered
    // for this kind may write there.
    if (!fMain || fMain->FenetreUnique(GenreFenetre::EtatApercu) != this)
        return;
    const QString texte = TexteNumeroPage(PageCourante(), NbPages());
    fMain->tbiTBEtatsPageAllerA->setText(texte);
    fMain->tbiTBEtatsPageAllerA->setProperty("TexteAccepte", texte);
}

QString TfEtatApercu::TexteNumeroPage(int Page, int NbPages) {
    return NbPages > 0 ? QStringLiteral("%1 / %2").arg(Page).arg(NbPages) : QString();
}

double TfEtatApercu::ZoomPlus(double Zoom) {
    // Works in whole percents so that repeated steps do not drift: 1.0 gives 1.05. From 295
    // percent the step reaches 300, and the result is held at 3.0.
    const double pourcent = std::round(Zoom * 100);
    return pourcent + 5 < 300 ? (pourcent + 5) / 100 : 3.0;
}

double TfEtatApercu::ZoomMoins(double Zoom) {
    // Mirrors ZoomPlus with a floor: 0.5 gives 0.45, while 0.28 would fall to 23 percent and gives
    // 0.25. A zoom already under the floor is brought up to it.
    const double pourcent = std::round(Zoom * 100);
    return pourcent - 5 > 25 ? (pourcent - 5) / 100 : 0.25;
}

void TfEtatApercu::ZoomPleinePage() {
    ZoomPourcent(100);
}

void TfEtatApercu::ZoomLargeurPage() {
    frxpApercu->setZoomMode(report::Preview::ZoomMode::PageWidth);
    MajNumeroPage();
}

void TfEtatApercu::ZoomPageEntiere() {
    frxpApercu->setZoomMode(report::Preview::ZoomMode::WholePage);
    MajNumeroPage();
}

void TfEtatApercu::ZoomDeuxPages() {
    frxpApercu->setZoomMode(report::Preview::ZoomMode::TwoPages);
    MajNumeroPage();
}

void TfEtatApercu::ZoomPourcent(int Pourcent) {
    frxpApercu->setZoom(Pourcent / 100.0);
    MajNumeroPage();
}

void TfEtatApercu::ZoomAvant() {
    frxpApercu->setZoom(ZoomPlus(frxpApercu->zoom()));
    MajNumeroPage();
}

void TfEtatApercu::ZoomArriere() {
    frxpApercu->setZoom(ZoomMoins(frxpApercu->zoom()));
    MajNumeroPage();
}

void TfEtatApercu::PremierePage() {
    // The page moves do not refresh the page number themselves; the pageChanged signal connected
    // in the constructor does.
    frxpApercu->firstPage();
}

void TfEtatApercu::PagePrecedente() {
    frxpApercu->priorPage();
}

void TfEtatApercu::PageSuivante() {
    frxpApercu->nextPage();
}

void TfEtatApercu::DernierePage() {
    frxpApercu->lastPage();
}

void TfEtatApercu::AllerPage(int Page) {
    frxpApercu->setPage(Page);
}

void TfEtatApercu::FiltreDonnees() {
    if (!DmEtat)
        return;
    // The dialog is given the criteria, fields and criteria pages of the current module, so what
    // it offers depends on the report loaded.
    TfEtatCriteres fenetre(fMain ? static_cast<QWidget*>(fMain) : this, DmEtat->Criteres, DmEtat->Champs,
                           DmEtat->PagesCriteres);
    if (fenetre.exec() != QDialog::Accepted)
        return;
    // Lets pending events, such as the repaint of the area the dialog covered, go through before
    // the refresh occupies the thread.
    QCoreApplication::processEvents();
    Actualise();
}

void TfEtatApercu::GestionEtats() {
    TfGestEtat fenetre(fMain ? static_cast<QWidget*>(fMain) : this);
    // The dialog opens on the current report and hands the chosen one back in the same
    // FichierEtat. ChargeEtat shows it at once, then its criteria are offered.
    fenetre.FichierEtat = fichierEtat_;
    fenetre.Categorie = categorie_;
    if (fenetre.exec() != QDialog::Accepted)
        return;
    ChargeEtat(fenetre.FichierEtat);
    FiltreDonnees();
}

void TfEtatApercu::Actualise() {
    if (!DmEtat)
        return;
    // The layout reads the module's sources, so it must not go on while Actualise changes them.
    // After an error the method returns without a new layout.
    frxpApercu->stopLayout();
    try {
        DmEtat->Actualise();
    } catch (const base::EAbort&) {
        return;
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    Affiche();
}

void TfEtatApercu::Imprime() {
    if (!Pret())
        return;
    w_JoueSon(2);
    try {
        // Only the first pages may exist so far; the page range offered below and the pages
        // painted both need the whole document.
        frxpApercu->completeLayout();
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    const report::Document& document = frxpApercu->document();
    QPrinter local;
    // Takes the main window's printer when there is one, so the choices made in the dialog stay
    // with it. The local printer is declared at this level because it must last until painting
    // ends.
    QPrinter* imprimante = fMain && fMain->Imprimante() ? fMain->Imprimante() : &local;
    imprimante->setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
    // Puts the origin at the corner of the paper instead of the printable area, to match a
    // document measured over the whole page.
    imprimante->setFullPage(true);
    QPrintDialog dialogue(imprimante, this);
    dialogue.setMinMax(1, std::max(1, NbPages()));
    if (dialogue.exec() != QDialog::Accepted || document.pages.isEmpty())
        return;
    // Qt gives 0 for both bounds when no range was chosen, which here means from page 1 to the
    // last.
    const int premiere = imprimante->fromPage() > 0 ? imprimante->fromPage() : 1;
    const int derniere = imprimante->toPage() > 0 ? imprimante->toPage() : NbPages();
    QPainter peintre(imprimante);
    // Dots per millimetre, the unit of the page size: 600 dots per inch gives about 23.6.
    const double echelle = imprimante->resolution() / 25.4;
    for (int page = premiere; page <= derniere; ++page) {
        // The painter already starts on a fresh page, so a new one is asked for only from the
        // second page on; otherwise a blank sheet would come first.
        if (page > premiere)
            imprimante->newPage();
        report::PaintPage(peintre, document.pages[page - 1], document.pageSize, echelle);
    }
}

// Shows no message itself: errors from the layout or the writer go up to the caller, as
// DemandeExport expects.
void TfEtatApercu::Exporte(Format F, const QString& Chemin) const {
    frxpApercu->completeLayout();
    const report::Document& document = frxpApercu->document();
    switch (F) {
    case Format::Texte:
        report::WriteText(document, Chemin);
        break;
    case Format::CSV:
        report::WriteCsv(document, Chemin);
        break;
    case Format::HTML:
        report::WriteHtml(document, Chemin);
        break;
    case Format::XLS:
        report::WriteXlsx(document, Chemin);
        break;
    case Format::RTF:
        report::WriteRtf(document, Chemin);
        break;
    case Format::PDF:
        report::WritePdf(document, Chemin);
        break;
    case Format::BMP:
        report::WriteImages(document, Chemin);
        break;
    }
}

void TfEtatApercu::DemandeExport(Format F, const QString& Filtre, const QString& Extension) {
    if (!Pret())
        return;
    w_JoueSon(2);
    const QString dossier = dmDossier ? dmDossier->CheminDossier : QDir::homePath();
    QString chemin = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter l'état"),
                                                  QDir(dossier).filePath(lTitre->text() + Extension), Filtre);
    if (chemin.isEmpty())
        return;
    // Adds the extension only when the name has no suffix: "Bilan" becomes "Bilan.pdf" for a PDF.
    // The format written is always F, whatever suffix was typed.
    if (QFileInfo(chemin).suffix().isEmpty())
        chemin += Extension;
    try {
        // Lives only inside the try block, so it is released before an error message is shown or
        // the file is opened.
        SablierActif sablier;
        Exporte(F, chemin);
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    // Only the file just written, by the desktop's program for its type.
    if (OuvertApresExport(F))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(chemin).absoluteFilePath()));
}

bool TfEtatApercu::OuvertApresExport(Format F) {
    // Text, CSV and bitmap exports are written without being opened afterwards.
    return F == Format::HTML || F == Format::XLS || F == Format::RTF || F == Format::PDF;
}

void TfEtatApercu::ExporteTexte() {
    DemandeExport(Format::Texte, QStringLiteral("Fichier texte (*.txt)"), QStringLiteral(".txt"));
}

void TfEtatApercu::ExporteCSV() {
    DemandeExport(Format::CSV, QStringLiteral("Fichier CSV (*.csv)"), QStringLiteral(".csv"));
}

void TfEtatApercu::ExporteHTML() {
    DemandeExport(Format::HTML, QStringLiteral("Page HTML (*.html *.htm)"), QStringLiteral(".html"));
}

void TfEtatApercu::ExporteXLS() {
    // The format is named XLS, but Exporte writes it with WriteXlsx, hence the .xlsx extension.
    DemandeExport(Format::XLS, QStringLiteral("Classeur (*.xlsx)"), QStringLiteral(".xlsx"));
}

void TfEtatApercu::ExporteRTF() {
    DemandeExport(Format::RTF, QStringLiteral("Texte enrichi (*.rtf)"), QStringLiteral(".rtf"));
}

void TfEtatApercu::ExportePDF() {
    DemandeExport(Format::PDF, QStringLiteral("Fichier PDF (*.pdf)"), QStringLiteral(".pdf"));
}

void TfEtatApercu::ExporteBMP() {
    DemandeExport(Format::BMP, QStringLiteral("Image Bitmap (*.bmp)"), QStringLiteral(".bmp"));
}

void TfEtatApercu::BasculePleinEcran() {
    if (!fMain)
        return;
    SablierActif sablier;
    QAction* action = fMain->Action(QStringLiteral("aEtatsPleinEcran"));
    // Tests the state before the switch: if full screen is on, the banner and the saved window
    // state come back; otherwise the banner is hidden and the window maximised. The main window
    // switches last, since doing it earlier would reverse this test.
    if (fMain->PleinEcran()) {
        AppliqueBandeau();
        SousFenetre()->setWindowState(etatFenetre_);
        action->setChecked(false);
    } else {
        pBandeau->hide();
        // Must be read before showMaximized, or leaving full screen would restore the maximised
        // state instead of the former one.
        etatFenetre_ = SousFenetre()->windowState();
        SousFenetre()->showMaximized();
        action->setChecked(true);
    }
    fMain->BasculePleinEcran();
}

void TfEtatApercu::EnregistreFavori() {
    // A favourite needs the report's module for its criteria.
    if (!DmEtat || !dmDossier)
        return;
    TfEtatEnregFavori fenetre(fMain ? static_cast<QWidget*>(fMain) : this);
    fenetre.Categorie = categorie_;
    if (fenetre.exec() != QDialog::Accepted)
        return;
    // An existing category is saved with -1. A new one gets the icon chosen, or 0 if the icon
    // dialog is cancelled, which does not cancel the favourite itself.
    int icone = -1;
    if (fenetre.NouvelleCategorie) {
        TfEtatIconeCateg choix(fMain ? static_cast<QWidget*>(fMain) : this);
        choix.Categorie = fenetre.Categorie;
        choix.Icone = 0;
        icone = choix.exec() == QDialog::Accepted ? choix.Icone : 0;
    }
    const QString fichier = QDir(dmDossier->CheminDossier).filePath(fenetre.LibEtat + QStringLiteral(".rpf"));
    try {
        EcritFavori(fichier, fenetre.Categorie, icone);
    } catch (const base::Exception& e) {
        MsgErreur(this, e.message());
        return;
    }
    // Reached only once the file is written. From here the window stands for the favourite, so the
    // management dialog will open on it, while the module and its data stay as they are.
    categorie_ = fenetre.Categorie;
    fichierEtat_ = fichier;
    lTitre->setText(fenetre.LibEtat);
}

void TfEtatApercu::EcritFavori(const QString& Fichier, const QString& Categorie, int Icone) const {
    // Tested before anything is written, because the encoding is set only for a file that does not
    // exist yet.
    const bool nouveau = !QFileInfo::exists(Fichier);
    ini::IniFile ini(Fichier);
    if (nouveau)
        ini.setEncoding(ini::IniFile::Encoding::Windows1252);
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Doc"), QStringLiteral("ZVQVQFR3"));
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Ver"), QStringLiteral("6.00"));
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Type"), QStringLiteral("Favori"));
    const QString specifications = QStringLiteral("Specifications");
    ini.WriteString(specifications, QStringLiteral("Categorie"), Categorie);
    ini.WriteInteger(specifications, QStringLiteral("IconeCategorie"), Icone);
    if (dmDossier)
        ini.WriteString(specifications, QStringLiteral("Auteur"),
                        dmDossier->tDossier.Prenom->AsString() + u' ' + dmDossier->tDossier.Nom->AsString());
    ini.WriteString(specifications, QStringLiteral("NomFicFR"), nomFicFR_);
    ini.WriteInteger(specifications, QStringLiteral("AccesDonnees"), accesDonnees_);
    // The module adds its current criteria to the same file, so this comes before UpdateFile,
    // which ends the writing.
    if (DmEtat)
        DmEtat->Criteres.Enregistre(ini);
    ini.UpdateFile();
}

void TfEtatApercu::wheelEvent(QWheelEvent* evenement) {
    // One step per event, whatever the size of the turn. Accepting the event keeps it from also
    // reaching the parent widgets.
    frxpApercu->scrollBy(evenement->angleDelta().y() > 0 ? 1 : -1);
    evenement->accept();
}
