#pragma once

#include <QString>

#include <functional>
#include <optional>

class QMdiArea;
class QWidget;
class TfAncMDI;

// What the main window opens of the windows and routines that other parts of the program provide:
// the account, schedule, bank-download, budget, report and note windows, the lists and tools of the
// shell that come later, the companion-facing dialogs, and the dossier routines of backup, restore,
// import and repair. The program fills each entry at start-up from the part that provides it; an
// entry left empty disables the actions that need it (nothing is ever imitated).
//
// The child windows are created in the main window's workspace; the main window keeps one of each
// (the registers excepted) and frees them when the dossier closes. Their context commands are the
// slots named in the action list, called on the active child of the action's kind (an action whose
// slot the child lacks is disabled).
struct TFenetresVoisines {
    using Fabrique = std::function<TfAncMDI*(QMdiArea* zone)>;
    // A modal dialog shown with the owner; true when it closed with OK.
    using Dialogue = std::function<bool(QWidget* proprietaire)>;
    using Commande = std::function<void()>;

    // Account manager (kind 1): created at each opening of a dossier.
    Fabrique GestCpte;
    // Rows of the manager's account list, and the code of the account under its cursor (0: none).
    std::function<int(TfAncMDI* gestCpte)> NbComptes;
    std::function<int(TfAncMDI* gestCpte)> CodeCpteCourant;
    // Opens or brings forward the register of the account (registers follow the dossier preferences).
    std::function<void(int code)> OuvreLivreCpte;
    // New operations and new transfers entered modally, the account proposed (0: none).
    std::function<void(QWidget* proprietaire, int cpte)> NouvOper;
    std::function<void(QWidget* proprietaire, int cpte)> NouvVirement;
    Fabrique Echeancier;  // kind 3
    Fabrique Telematique; // kind 7
    Fabrique AideMemoire; // kind 6
    Fabrique Budget;      // kind 4
    // Report preview (kind 5) on a report definition file.
    std::function<TfAncMDI*(QMdiArea* zone, const QString& etat)> EtatApercu;
    // The preview's zoom factor (1.0 = 100 %), current page and page count; going to a page.
    std::function<double(TfAncMDI* apercu)> ZoomApercu;
    std::function<int(TfAncMDI* apercu)> PageApercu;
    std::function<int(TfAncMDI* apercu)> NbPagesApercu;
    std::function<void(TfAncMDI* apercu, int page)> AllerPageApercu;

    // Start-up notices and the schedule reminder: the deferred operations that reach their debit
    // date, the due planned operations entered automatically, and the reminder, which gives the
    // user's choice (0 enter now, 1 open the schedule, 2 later) when confirmed.
    std::function<void(QWidget* proprietaire)> OperDiffEch;
    std::function<void(QWidget* proprietaire)> EchAutoSai;
    std::function<std::optional<int>(QWidget* proprietaire)> RappelEch;
    Commande SaisirEcheances;

    // Operation models, statement imports (the OFX one for a statement file, not a download) and
    // account exports.
    Dialogue ListeModel;
    Dialogue ImportCpteQIF;
    Dialogue ImportCpteOFX;
    Dialogue ExportCpteQif;
    Dialogue ExportCpteCSV;
    Dialogue ExportCpteHtml;

    // Reference lists, tools and settings windows.
    Dialogue ListeRub;
    Dialogue ListeClasse;
    Dialogue ListeTiers;
    Dialogue ListeBqe;
    Dialogue ListeClasseur;
    Dialogue ListePaimnt;
    Dialogue ListeDvse;
    Dialogue CalcEmprunt;
    Dialogue PrefDossier;
    Dialogue OptionsAffichage;
    Dialogue Personnaliser;
    Dialogue Apropos;

    // Dossier routines: backup of the open dossier; restore of a backup file and import of a
    // version-3 export file, each giving the new dossier's folder (empty when it failed or was
    // cancelled); the maintenance commands, which close the dossier themselves when they need to.
    Commande SauvegardeDossier;
    std::function<QString(const QString& fichier)> RestaureDossier;
    std::function<QString(const QString& fichier)> ImporteDossierV3;
    Commande RecalculeSoldes;
    Commande ReindexeDossier;
    Commande RepareFichiers;
    Commande ControleIntegrite;
};

// The program's one registry.
TFenetresVoisines& FenetresVoisines();
