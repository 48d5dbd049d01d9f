#pragma once

#include "GenreFenetre.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

class QMdiArea;
class QWidget;
class TfAncMDI;

// A context command of a window class: the name of its action in the main window's action list
// and the member function that the action calls on the active window of that class. A null member
// states that the window does not have the command yet: its action stays disabled.
template <class Fenetre> struct TCommande {
    const char* action;
    void (Fenetre::*methode)();
};

// What the main window opens of the windows and routines that other parts of the program provide:
// the account, schedule, bank-download, budget, report and note windows, the lists and tools of the
// shell that come later, the companion-facing dialogs, and the dossier routines of backup, restore,
// import and repair. Each part fills its entries at start-up from a registration routine of its own
// folder; an entry left empty disables the actions that need it (nothing is ever imitated).
//
// The child windows are created in the main window's workspace; the main window keeps one of each
// (the registers excepted) and frees them when the dossier closes. A part registers each of its
// child windows with EnregistreFenetre: its kind, how it is made and its context commands. A context
// action calls its command on the active child when that child is of the kind and class registered
// for the action's kind; otherwise the action is disabled.
struct TFenetresVoisines {
    using Fabrique = std::function<TfAncMDI*(QMdiArea* zone)>;
    // A modal dialog shown with the owner; true when it closed with OK.
    using Dialogue = std::function<bool(QWidget* proprietaire)>;
    using Commande = std::function<void()>;
    using CommandeFenetre = std::function<void(TfAncMDI& fenetre)>;

    // The registered window of a kind.
    struct TFenetre {
        // Makes the single window of the kind; empty for the kinds opened by an entry of their own
        // (the registers by OuvreLivreCpte, the report preview by EtatApercu).
        Fabrique Cree;
        // Whether a child is of the registered class.
        std::function<bool(const TfAncMDI& fenetre)> EstDeLaClasse;
        // The commands by action name; an empty function for a command the window does not have yet.
        QHash<QString, CommandeFenetre> Commandes;
    };
    QHash<GenreFenetre, TFenetre> Fenetres;

    // Registers the child window class of a kind: its fabrique (may be empty, see TFenetre::Cree) and
    // its context commands. Throws std::logic_error when the kind is not a window kind or is taken,
    // or when a command names no action of the list, an action that calls no command, an action of
    // another kind or an action named twice.
    template <class Fenetre>
    void EnregistreFenetre(GenreFenetre genre, std::type_identity_t<std::function<Fenetre*(QMdiArea*)>> cree,
                           std::initializer_list<TCommande<Fenetre>> commandes) {
        static_assert(std::is_base_of_v<TfAncMDI, Fenetre>, "a child window derives from TfAncMDI");
        QList<std::pair<QString, CommandeFenetre>> liste;
        for (const TCommande<Fenetre>& commande : commandes) {
            CommandeFenetre appel;
            if (commande.methode)
                appel = [methode = commande.methode](TfAncMDI& fenetre) {
                    (dynamic_cast<Fenetre&>(fenetre).*methode)();
                };
            liste.append({QString::fromLatin1(commande.action), std::move(appel)});
        }
        Fabrique fabrique;
        if (cree)
            fabrique = [cree = std::move(cree)](QMdiArea* zone) -> TfAncMDI* { return cree(zone); };
        enregistre(
            genre, std::move(fabrique),
            [](const TfAncMDI& fenetre) { return dynamic_cast<const Fenetre*>(&fenetre) != nullptr; }, liste);
    }

    // The fabrique registered for a kind; empty for none.
    Fabrique FabriqueDe(GenreFenetre genre) const;
    // The command of the action on that child: registered for the child's kind and class, and built;
    // nullptr otherwise.
    const CommandeFenetre* CommandeDe(const TfAncMDI& fenetre, const QString& action) const;
    // The command actions of every registered kind that its registration leaves out, by name.
    QStringList CommandesNonEnregistrees() const;

    // Account manager: rows of its account list, the code of the account under its cursor (0: none)
    // and the reload of its binder list.
    std::function<int(TfAncMDI* gestCpte)> NbComptes;
    std::function<int(TfAncMDI* gestCpte)> CodeCpteCourant;
    std::function<void(TfAncMDI* gestCpte)> ChargeClasseurs;
    // Opens or brings forward the register of the account (registers follow the dossier preferences).
    std::function<void(int code)> OuvreLivreCpte;
    // New operations and new transfers entered modally, the account proposed (0: none).
    std::function<void(QWidget* proprietaire, int cpte)> NouvOper;
    std::function<void(QWidget* proprietaire, int cpte)> NouvVirement;
    // Report preview on a report definition file.
    std::function<TfAncMDI*(QMdiArea* zone, const QString& etat)> EtatApercu;
    // The preview's zoom factor (1.0 = 100 %) and setting it in percent, its current page and page
    // count; going to a page.
    std::function<double(TfAncMDI* apercu)> ZoomApercu;
    std::function<void(TfAncMDI* apercu, int pourcentage)> ZoomPourcentApercu;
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

private:
    void enregistre(GenreFenetre genre, Fabrique cree, std::function<bool(const TfAncMDI&)> estDeLaClasse,
                    const QList<std::pair<QString, CommandeFenetre>>& commandes);
};

// The program's one registry.
TFenetresVoisines& FenetresVoisines();
