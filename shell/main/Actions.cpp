/*
 * Holds the table of the program's menu and toolbar actions and turns its entries into QAction
 * objects. DefinitionsActions and DefinitionAction give read access to the table, whole or by
 * name. CreeAction builds one action from one entry and stores its genre, category and command
 * flag as dynamic properties. GenreAction and EstCommande later read those properties back from
 * the action alone, without the table. No signal is connected here, so the caller must attach the
 * behaviour. The icon resources must exist before CreeAction runs, or the actions are built
 * without icons.
 */
#include "Actions.h"

#include "LdgrRes.h"

#include <QAction>
#include <QKeySequence>

namespace {

// Category texts, one per menu, repeated in each entry of the table and stored on the action by
// CreeAction. An entry gives, in order: object name, genre, category, label, hint, image index,
// shortcut, command flag and, for some, the checkable flag. An image of -1 means no icon, and an
// empty shortcut means no key. The "&" in a label marks the letter that opens the item from the
// keyboard.
constexpr char kDossier[] = "Menu Dossier";
// The checkable entries of the Global genre are all in this category: the windows on Alt+1 to
// Alt+7, the bars, the status bar and the title bar. The other checkable entries are two in the
// register's category.
constexpr char kAffichage[] = "Menu Affichage";
constexpr char kOutils[] = "Menu Outils";
// The accent makes this text two bytes longer in meaning than plain ASCII allows: it is UTF-8, so
// it must be decoded with QString::fromUtf8, as CreeAction does. Reading it as Latin-1 would show
// two wrong characters in place of the "ê".
constexpr char kFenetres[] = "Menu Fenêtres";
constexpr char kAide[] = "Menu Aide";
constexpr char kGestCpte[] = "Menu Gestionnaire de comptes";
constexpr char kLivreCpte[] = "Menu Livre de comptes";
constexpr char kEcheancier[] = "Menu Echéancier";
constexpr char kBudgets[] = "Menu Budgets";
// The one category whose entries carry two genres, Apercu and HorsRegle. It also mixes both
// command flags: the zoom choice, the page number entry and the export parent are kSansCommande,
// while the rest are kCommande.
constexpr char kEtats[] = "Menu Etats";
constexpr char kAideMem[] = "Menu Aide mémoire";
constexpr char kTelematique[] = "Menu Télématique";

// Short names for the genres, which keep each table entry on one line. Every entry of the Global
// genre is kSansCommande, so a true command flag implies a window genre, but the reverse does not
// hold. Keys are not unique across genres: Del, for example, stands in Gest, Livre, Echeanc and
// Telem. Qt triggers neither of two enabled actions that share a key in the same window, so which
// actions are enabled decides what the key does.
constexpr GenreFenetre G = GenreFenetre::Global;
// Carried by just two entries, the text and CSV exports of a report. Their actions keep this
// genre, so a comparison with EtatApercu does not match them. GenreCommande is the function that
// brings them back to the report window.
constexpr GenreFenetre HorsRegle = GenreFenetre::HorsRegle;
constexpr GenreFenetre Gest = GenreFenetre::GestCpte;
constexpr GenreFenetre Livre = GenreFenetre::LivreCpte;
constexpr GenreFenetre Echeanc = GenreFenetre::Echeancier;
constexpr GenreFenetre Budget = GenreFenetre::Budget;
constexpr GenreFenetre Apercu = GenreFenetre::EtatApercu;
constexpr GenreFenetre AideMem = GenreFenetre::AideMemoire;
constexpr GenreFenetre Telem = GenreFenetre::Telematique;

// clang-format off
constexpr TDefAction kActions[] = {
    // Dossier
    {"aDossierNouveau", G, kDossier, "&Nouveau dossier...", "Créer un nouveau dossier de comptes", 0, "", kSansCommande},
    {"aDossierOuvrir", G, kDossier, "&Ouvrir un dossier...", "Ouvrir un dossier de comptes existant", 1, "", kSansCommande},
    {"aDossierProprietes", G, kDossier, "&Propriétés du dossier...", "Modifier les propriétés du dossier ouvert", 4, "", kSansCommande},
    {"aDossierReparerActuDevOper", G, kDossier, "Réactualiser les &opérations bancaires...", "Recalculer les montants de toutes les opérations bancaires", 65, "", kSansCommande},
    {"aDossierReparerRecalculer", G, kDossier, "Recalculer les &soldes...", "Recalculer les soldes de tous les comptes du dossier", 17, "", kSansCommande},
    {"aDossierReparerFichiers", G, kDossier, "Réparer les &fichiers...", "Contrôler et réparer les fichiers du dossier", -1, "", kSansCommande},
    {"aDossierReparerIntegrite", G, kDossier, "&Contrôler et réparer les données...", "Contrôler la cohérence des données du dossier et la rétablir", 81, "", kSansCommande},
    {"aDossierReparerReindexer", G, kDossier, "&Réindexer le dossier...", "Reconstruire les index des tables du dossier", -1, "", kSansCommande},
    {"aDossierFermer", G, kDossier, "&Fermer le dossier", "Fermer le dossier ouvert", -1, "", kSansCommande},
    {"aDossierMotPasse", G, kDossier, "&Mot de passe...", "Définir, changer ou supprimer le mot de passe du dossier", 5, "", kSansCommande},
    {"aDossierSauvegarder", G, kDossier, "&Sauvegarder le dossier...", "Sauvegarder le dossier dans une archive", 2, "", kSansCommande},
    {"aDossierRestaurer", G, kDossier, "&Restaurer un dossier...", "Restaurer un dossier depuis une sauvegarde", 39, "", kSansCommande},
    {"aDossierImporterOFX", G, kDossier, "Fichier &OFX...", "Importer un relevé bancaire au format OFX", 40, "", kSansCommande},
    {"aDossierImporterQIF", G, kDossier, "Fichier &QIF...", "Importer un relevé bancaire au format QIF", 40, "", kSansCommande},
    {"aDossierImporterV302", G, kDossier, "&Dossier Ledgora v3.02...", "Importer un dossier exporté par Ledgora 3.02", 40, "", kSansCommande},
    {"aDossierExporterQIF", G, kDossier, "Fichier &QIF...", "Exporter un compte au format QIF", 41, "", kSansCommande},
    {"aDossierExporterTexte", G, kDossier, "Fichier &texte...", "Exporter un compte dans un fichier texte délimité", 41, "", kSansCommande},
    {"aDossierExporterHTML", G, kDossier, "Fichier &HTML...", "Exporter un compte dans une page HTML", 41, "", kSansCommande},
    {"aDossierConfigurerImprimante", G, kDossier, "&Configurer l'imprimante...", "Choisir et régler l'imprimante", 13, "", kSansCommande},
    {"aDossierQuitter", G, kDossier, "&Quitter", "Fermer le dossier et quitter le logiciel", 7, "Alt+F4", kSansCommande},
    // Affichage
    {"aAffichageGestCptes", G, kAffichage, "Gestionnaire de &comptes", "Afficher le gestionnaire de comptes", 20, "Alt+1", kSansCommande, true},
    {"aAffichageLivreCptes", G, kAffichage, "&Livre de comptes", "Afficher le livre de comptes", 21, "Alt+2", kSansCommande, true},
    {"aAffichageEcheancier", G, kAffichage, "&Echéancier des paiements", "Afficher l'échéancier des paiements", 22, "Alt+3", kSansCommande, true},
    {"aAffichageAideMemoire", G, kAffichage, "&Aide mémoire", "Afficher les notes de l'aide mémoire", 24, "Alt+4", kSansCommande, true},
    {"aAffichageBudgets", G, kAffichage, "&Gestion budgétaire", "Afficher la gestion budgétaire", 32, "Alt+5", kSansCommande, true},
    {"aAffichageEtats", G, kAffichage, "Etats et &graphiques", "Afficher les états et graphiques", 33, "Alt+6", kSansCommande, true},
    {"aAffichageTelematique", G, kAffichage, "&Banque en ligne", "Afficher les opérations téléchargées de la banque en ligne", 38, "Alt+7", kSansCommande, true},
    {"aAffichageBarresDossier", G, kAffichage, "&Dossier", "Afficher ou masquer la barre d'outils Dossier", -1, "", kSansCommande, true},
    {"aAffichageBarresEdition", G, kAffichage, "&Edition", "Afficher ou masquer la barre d'outils Edition", -1, "", kSansCommande, true},
    {"aAffichageBarresOutils", G, kAffichage, "&Outils", "Afficher ou masquer la barre d'outils Outils", -1, "", kSansCommande, true},
    {"aAffichageBarresFenetres", G, kAffichage, "&Fenêtres", "Afficher ou masquer la barre d'outils Fenêtres", -1, "", kSansCommande, true},
    {"aAffichageBarresNavigateur", G, kAffichage, "&Navigateur", "Afficher ou masquer le navigateur", -1, "", kSansCommande, true},
    {"aAffichageBarresNavigateurReduit", G, kAffichage, "Navigateur &réduit", "Afficher ou masquer le navigateur réduit", -1, "", kSansCommande, true},
    {"aAffichageBarresOutilsPersonnaliser", G, kAffichage, "&Personnaliser...", "Personnaliser les barres d'outils", -1, "", kSansCommande},
    {"aAffichageBarreEtat", G, kAffichage, "&Barre d'état", "Afficher ou masquer la barre d'état", -1, "", kSansCommande, true},
    {"aAffichageBarreTitre", G, kAffichage, "Barre de &titre", "Afficher ou masquer la barre de titre des fenêtres", -1, "", kSansCommande, true},
    {"aAffichageOptions", G, kAffichage, "&Options d'affichage...", "Modifier les options d'affichage", 16, "", kSansCommande},
    {"aAffichageApparence", G, kAffichage, "&Apparence...", "Modifier l'apparence des grilles de la fenêtre active", 15, "", kSansCommande},
    {"aAffichageActualiser", G, kAffichage, "Act&ualiser", "Actualiser la fenêtre active", 17, "", kSansCommande},
    // Outils
    {"aOutilsRubriques", G, kOutils, "&Rubriques...", "Gérer les rubriques", 8, "Ctrl+R", kSansCommande},
    {"aOutilsClasses", G, kOutils, "&Classes...", "Gérer les classes", 11, "Ctrl+C", kSansCommande},
    {"aOutilsTiers", G, kOutils, "&Tiers...", "Gérer les tiers", 9, "Ctrl+T", kSansCommande},
    {"aOutilsBanque", G, kOutils, "&Banques...", "Gérer les banques", 12, "", kSansCommande},
    {"aOutilsClasseurs", G, kOutils, "Classeurs de c&omptes...", "Gérer les classeurs de comptes", 3, "", kSansCommande},
    {"aOutilsPaiements", G, kOutils, "Modes de &paiement...", "Gérer les modes de paiement", -1, "", kSansCommande},
    {"aOutilsDevises", G, kOutils, "&Devises et taux de change...", "Gérer les devises et leurs taux de change", 65, "Ctrl+D", kSansCommande},
    {"aOutilsModeles", G, kOutils, "&Modèles d'opérations...", "Gérer les modèles d'opérations", 14, "Ctrl+M", kSansCommande},
    {"aOutilsCalculatrice", G, kOutils, "C&alculatrice...", "Lancer la calculatrice de devises", 10, "F11", kSansCommande},
    {"aOutilsPrets", G, kOutils, "Calc&ul de prêts...", "Calculer les remboursements d'un prêt", 66, "", kSansCommande},
    {"aOutilsOptions", G, kOutils, "&Options du dossier...", "Modifier les options du dossier", 16, "", kSansCommande},
    // Fenêtre
    {"aFenetreCascade", G, kFenetres, "&Cascade", "Disposer les fenêtres en cascade", 42, "", kSansCommande},
    {"aFenetreMosaiqueH", G, kFenetres, "Mosaïque &horizontale", "Disposer les fenêtres les unes au-dessus des autres", 43, "", kSansCommande},
    {"aFenetreMosaiqueV", G, kFenetres, "Mosaïque &verticale", "Disposer les fenêtres côte à côte", 44, "", kSansCommande},
    {"aFenetreReorganiser", G, kFenetres, "&Réorganiser les icones", "Aligner les fenêtres réduites", 45, "", kSansCommande},
    {"aFenetrePrecedente", G, kFenetres, "Fenêtre &précédente", "Activer la fenêtre précédente", 46, "Ctrl+Shift+Tab", kSansCommande},
    {"aFenetreSuivante", G, kFenetres, "Fenêtre &suivante", "Activer la fenêtre suivante", 47, "Ctrl+Tab", kSansCommande},
    // ?
    {"aAideIndex", G, kAide, "&Index de l'aide", "Afficher le sommaire de l'aide", 6, "F1", kSansCommande},
    {"aAideRechercher", G, kAide, "&Rechercher...", "Rechercher dans l'aide", 63, "", kSansCommande},
    {"aAideSiteWeb", G, kAide, "&Page d'accueil ZVQ Zazuzizu", "Ouvrir la page d'accueil sur Internet", 67, "", kSansCommande},
    {"aAideSupport", G, kAide, "&Support technique...", "Écrire au support technique", 69, "", kSansCommande},
    {"aAideApropos", G, kAide, "&A propos de...", "Informations sur le logiciel", 71, "", kSansCommande},

    // Account manager
    {"aGestCpteOuvrir", Gest, kGestCpte, "Voir le &détail", "Ouvrir le livre du compte sélectionné", 21, "Return", kCommande},
    {"aGestcpteNouveau", Gest, kGestCpte, "&Nouveau compte...", "Créer un nouveau compte", 60, "", kCommande},
    {"aGestCpteProprietes", Gest, kGestCpte, "&Propriétés du compte...", "Modifier les propriétés du compte sélectionné", 4, "Alt+Return", kCommande},
    {"aGestCpteSupprimer", Gest, kGestCpte, "&Supprimer le compte...", "Supprimer le compte sélectionné", 59, "Del", kCommande},
    {"aGestCpteNouvOper", Gest, kGestCpte, "Nouvelles &opérations...", "Saisir de nouvelles opérations", 31, "Ctrl+O", kCommande},
    {"aGestCpteVirement", Gest, kGestCpte, "Nouveau &virement...", "Saisir un nouveau virement entre comptes", 23, "Ctrl+V", kCommande},
    {"aGestCptePointageAuto", Gest, kGestCpte, "&Pointage automatique...", "Rapprocher les opérations du compte jusqu'au solde en banque", 27, "", kCommande},
    {"aGestCpteVerrouiller", Gest, kGestCpte, "Verr&ouiller le compte", "Verrouiller ou déverrouiller le compte sélectionné", 25, "", kCommande},
    {"aGestCpteCpteDefaut", Gest, kGestCpte, "&Définir compte par défaut", "Faire du compte sélectionné le compte par défaut", 62, "", kCommande},
    // Account register
    {"aLivreCpteOper", Livre, kLivreCpte, "&Opération bancaire...", "Saisir une nouvelle opération bancaire", 31, "Ins", kCommande},
    {"aLivreCpteVirement", Livre, kLivreCpte, "&Virement...", "Saisir un nouveau virement", 23, "Ctrl+V", kCommande},
    {"aLivreCpteChargerModele", Livre, kLivreCpte, "&Charger un modèle...", "Saisir une opération à partir d'un modèle", 14, "Ctrl+Ins", kCommande},
    {"aLivreCpteProprietes", Livre, kLivreCpte, "&Modifier...", "Modifier l'opération sélectionnée", 61, "Return", kCommande},
    {"aLivreCpteVentiler", Livre, kLivreCpte, "&Ventiler...", "Ventiler l'opération sélectionnée sur plusieurs rubriques", 19, "F5", kCommande},
    {"aLivreCpteSupprimer", Livre, kLivreCpte, "&Supprimer", "Supprimer l'opération sélectionnée", 59, "Del", kCommande},
    {"aLivreCpteCopier", Livre, kLivreCpte, "&Copier...", "Saisir une opération à partir de l'opération sélectionnée", 72, "F8", kCommande},
    {"aLivreCpteRapprocher", Livre, kLivreCpte, "&Rapprocher", "Rapprocher l'opération sélectionnée ou annuler son rapprochement", 27, "F6", kCommande},
    {"aLivreCpteAnnuler", Livre, kLivreCpte, "&Annuler", "Annuler l'opération sélectionnée ou la rétablir", 28, "", kCommande},
    {"aLivreCptePlanifier", Livre, kLivreCpte, "&Planifier...", "Créer une opération planifiée à partir de l'opération sélectionnée", 22, "F9", kCommande},
    {"aLivreCpteEnregistrer", Livre, kLivreCpte, "&Enregistrer comme modèle...", "Créer un modèle à partir de l'opération sélectionnée", 82, "F12", kCommande},
    {"aLivreCpteSoldesProgr", Livre, kLivreCpte, "Soldes &progressifs", "Afficher ou masquer les soldes progressifs", 36, "F2", kCommande, true},
    {"aLivreCpteRechercher", Livre, kLivreCpte, "&Rechercher...", "Rechercher une opération", 63, "F3", kCommande},
    {"aLivreCpteFiltrer", Livre, kLivreCpte, "&Filtrer les opérations", "Afficher ou masquer le filtre des opérations", 64, "F4", kCommande, true},
    {"aLivreCpteProprietesCpte", Livre, kLivreCpte, "&Propriétés du compte...", "Modifier les propriétés du compte", 4, "Alt+Return", kCommande},
    // Schedule
    {"aEcheancierOper", Echeanc, kEcheancier, "&Opération bancaire...", "Planifier une nouvelle opération bancaire", 31, "Ins", kCommande},
    {"aEcheancierVirement", Echeanc, kEcheancier, "&Virement...", "Planifier un nouveau virement", 23, "Ctrl+V", kCommande},
    {"aEcheancierChargerModele", Echeanc, kEcheancier, "&Charger un modèle...", "Planifier une opération à partir d'un modèle", 14, "Ctrl+Ins", kCommande},
    {"aEcheancierProprietes", Echeanc, kEcheancier, "&Modifier...", "Modifier l'opération planifiée sélectionnée", 61, "Return", kCommande},
    {"aEcheancierVentiler", Echeanc, kEcheancier, "&Ventiler...", "Ventiler l'opération planifiée sélectionnée sur plusieurs rubriques", 19, "F5", kCommande},
    {"aEcheancierSupprimer", Echeanc, kEcheancier, "&Supprimer", "Supprimer l'opération planifiée sélectionnée", 59, "Del", kCommande},
    {"aEcheancierSupprimerEchSaisies", Echeanc, kEcheancier, "S&upprimer les échéances saisies...", "Supprimer les échéances saisies jusqu'à une date", 70, "", kCommande},
    {"aEcheancierCopier", Echeanc, kEcheancier, "&Copier...", "Planifier une opération à partir de l'opération sélectionnée", 72, "F8", kCommande},
    {"aEcheancierAEcheance", Echeanc, kEcheancier, "&Arrivée à échéance", "Marquer l'opération planifiée comme arrivée à échéance ou non", 29, "F6", kCommande},
    {"aEcheancierReplanifier", Echeanc, kEcheancier, "&Replanifier...", "Reporter l'opération planifiée à sa prochaine échéance", 55, "", kCommande},
    {"aEcheancierSaisir", Echeanc, kEcheancier, "&Saisir dans les comptes...", "Saisir dans les comptes les opérations arrivées à échéance", 30, "Ctrl+S", kCommande},
    {"aEcheancierRechercher", Echeanc, kEcheancier, "&Rechercher...", "Rechercher une opération planifiée", 63, "F3", kCommande},
    // Budgets
    {"aBudgetNouveau", Budget, kBudgets, "&Nouveau budget...", "Créer un nouveau budget", 60, "", kCommande},
    {"aBudgetProprietes", Budget, kBudgets, "&Propriétés du budget...", "Modifier les propriétés du budget", 4, "Alt+Return", kCommande},
    {"aBudgetSupprimer", Budget, kBudgets, "&Supprimer le budget", "Supprimer le budget", 59, "", kCommande},
    {"aBudgetCouper", Budget, kBudgets, "&Couper", "Couper le montant sélectionné", 74, "Ctrl+X", kCommande},
    {"aBudgetCopier", Budget, kBudgets, "Co&pier", "Copier le montant sélectionné", 72, "Ctrl+C", kCommande},
    {"aBudgetColler", Budget, kBudgets, "Co&ller", "Coller le montant dans la cellule sélectionnée", 76, "Ctrl+V", kCommande},
    {"aBudgetRepartir", Budget, kBudgets, "&Répartir sur l'année", "Répartir le montant du mois sélectionné sur toute l'année", 55, "", kCommande},
    {"aBudgetSupprimerLig", Budget, kBudgets, "&Supprimer la ligne", "Supprimer la ligne sélectionnée", 70, "Ctrl+Del", kCommande},
    {"aBudgetRenommerLig", Budget, kBudgets, "&Libellé de la ligne...", "Modifier le libellé de la ligne sélectionnée", 61, "", kCommande},
    {"aBudgetRecalculer", Budget, kBudgets, "&Recalculer le budget...", "Recalculer le budget à partir des opérations", 17, "", kCommande},
    {"aBudgetDetailRub", Budget, kBudgets, "&Détail des sous rubriques", "Développer ou réduire les sous rubriques de la ligne sélectionnée", 35, "", kCommande},
    {"aBudgetToutDev", Budget, kBudgets, "Tout &développer", "Développer toutes les lignes", 34, "", kCommande},
    {"aBudgetToutReduire", Budget, kBudgets, "Tout &réduire", "Réduire toutes les lignes", 35, "", kCommande},
    // Reports
    {"aEtatsGestEtats", Apercu, kEtats, "&Gestionnaires d'états...", "Choisir un état dans le gestionnaire d'états", 33, "F2", kCommande},
    {"aEtatsFiltreDonnees", Apercu, kEtats, "&Filtre et tri des données...", "Filtrer et trier les données de l'état", 64, "F3", kCommande},
    {"aEtatsEditeurEtat", Apercu, kEtats, "&Personnaliser l'état...", "Personnaliser la mise en page de l'état", 61, "", kCommande},
    {"aEtatsZoomPersonnalise", Apercu, kEtats, "&Zoom", "Choisir le facteur de zoom", -1, "", kSansCommande},
    {"aEtatsZoomPleinePage", Apercu, kEtats, "&Pleine page", "Afficher l'état à sa taille réelle", -1, "F9", kCommande},
    {"aEtatsZoomLargeurPage", Apercu, kEtats, "&Largeur page", "Ajuster la page à la largeur de la fenêtre", 48, "F10", kCommande},
    {"aEtatsZoomPageEntiere", Apercu, kEtats, "Page &entière", "Afficher la page entière", 49, "F11", kCommande},
    {"aEtatsZoomDeuxPages", Apercu, kEtats, "&Deux pages", "Afficher deux pages côte à côte", 50, "F12", kCommande},
    {"aEtatsZoomAvant", Apercu, kEtats, "Zoom &avant", "Agrandir l'affichage", 56, "", kCommande},
    {"aEtatsZoomArriere", Apercu, kEtats, "Zoom a&rrière", "Réduire l'affichage", 57, "", kCommande},
    {"aEtatsPleinEcran", Apercu, kEtats, "&Plein écran", "Afficher l'état en plein écran", 58, "Ctrl+E", kCommande},
    {"aEtatsPagePremiere", Apercu, kEtats, "&Première page", "Aller à la première page", 51, "", kCommande},
    {"aEtatsPagePrecedente", Apercu, kEtats, "Page pré&cédente", "Aller à la page précédente", 52, "", kCommande},
    {"aEtatsPageAllerA", Apercu, kEtats, "&Aller à la page", "Aller à la page indiquée", -1, "", kSansCommande},
    {"aEtatsPageSuivante", Apercu, kEtats, "Page &suivante", "Aller à la page suivante", 53, "", kCommande},
    {"aEtatsPageDerniere", Apercu, kEtats, "&Dernière page", "Aller à la dernière page", 54, "", kCommande},
    {"aEtatsImprimer", Apercu, kEtats, "&Imprimer...", "Imprimer l'état", 13, "Ctrl+I", kCommande},
    {"aEtatsExporter", Apercu, kEtats, "&Exporter l'état", "Exporter l'état dans un fichier", 41, "", kSansCommande},
    {"aEtatsExporterHTML", Apercu, kEtats, "Fichier &HTML...", "Exporter l'état dans une page HTML", -1, "", kCommande},
    {"aEtatsExporterXLS", Apercu, kEtats, "Fichier &Excel...", "Exporter l'état dans un classeur Excel", -1, "", kCommande},
    {"aEtatsExporterRTF", Apercu, kEtats, "Fichier Texte &enrichi (RTF)...", "Exporter l'état dans un fichier de texte enrichi", -1, "", kCommande},
    {"aEtatsExporterPDF", Apercu, kEtats, "Fichier &Adobe Reader (PDF)...", "Exporter l'état dans un fichier PDF", -1, "", kCommande},
    {"aEtatsExporterBMP", Apercu, kEtats, "Fichier image Bitmap...", "Exporter l'état dans des images", -1, "", kCommande},
    {"aEtatsExporterTXT", HorsRegle, kEtats, "Fichier &Texte...", "Exporter l'état dans un fichier texte", -1, "", kCommande},
    {"aEtatsExporterCSV", HorsRegle, kEtats, "Fichier &CSV...", "Exporter l'état dans un fichier CSV", -1, "", kCommande},
    {"aEtatsEnregistrerFavoris", Apercu, kEtats, "Enregistrer comme &favori...", "Enregistrer l'état parmi les favoris", 81, "Ctrl+F", kCommande},
    {"aEtatsActualiser", Apercu, kEtats, "&Actualiser l'état", "Préparer l'état à nouveau", 17, "F5", kCommande},
    // Reminder notes
    {"aAideMemAjouter", AideMem, kAideMem, "&Ajouter", "Ajouter une note", 60, "", kCommande},
    {"aAideMemSupprimer", AideMem, kAideMem, "&Supprimer", "Supprimer la note sélectionnée", 59, "", kCommande},
    {"aAideMemTraiter", AideMem, kAideMem, "&Traitée", "Marquer la note sélectionnée comme traitée", 68, "F6", kCommande},
    // Bank download
    {"aTelematiqueImporter", Telem, kTelematique, "&Importer un fichier...", "Importer un relevé bancaire pour le compte", 40, "F2", kCommande},
    {"aTelematiqueSuppr", Telem, kTelematique, "&Supprimer l'opération", "Supprimer l'opération téléchargée sélectionnée", 59, "Del", kCommande},
    {"aTelematiqueSupprTout", Telem, kTelematique, "Supprimer &tout...", "Supprimer toutes les opérations téléchargées du compte", 70, "Ctrl+Del", kCommande},
    {"aTelematiqueEnAttente", Telem, kTelematique, "Marquer en &attente", "Mettre l'opération téléchargée en attente", 80, "F6", kCommande},
    {"aTelematiqueASaisir", Telem, kTelematique, "Marquer à &saisir", "Marquer l'opération téléchargée à saisir", 82, "F7", kCommande},
    {"aTelematiqueRechCorresp", Telem, kTelematique, "&Rechercher la correspondance", "Rechercher l'opération correspondante", 63, "F8", kCommande},
    {"aTelematiqueVoirCorresp", Telem, kTelematique, "&Voir l'opération bancaire...", "Afficher l'opération bancaire correspondante", 61, "Alt+Return", kCommande},
    {"aTelematiqueValiderRappr", Telem, kTelematique, "&Valider le rapprochement...", "Valider le rapprochement du compte", 81, "F12", kCommande},
};
// clang-format on

const char kProprieteGenre[] = "Tag";
// Names of the dynamic properties written on each action. They are not declared with Q_PROPERTY,
// so a misspelt name gives no error: reading it simply returns an invalid value, which converts to
// 0 or false. Using the same constant for writing and reading avoids that.
const char kProprieteCommande[] = "Commande";
// Written by CreeAction and read by no function here. Code that wants the category must ask the
// action for the "Category" property by that exact name.
const char kProprieteCategorie[] = "Category";

} // namespace

// Returns a view of the table in the order it is written, without copying it. The table is a
// constant that lives as long as the program, so the span and pointers to its entries stay valid
// and may be kept. A new entry is seen here and by DefinitionAction without any other change.
std::span<const TDefAction> DefinitionsActions() {
    return kActions;
}

// Finds an entry by a linear scan and returns a pointer into the table, which the caller must not
// delete. The comparison is exact and case-sensitive: "aGestcpteNouveau" is found as the table
// spells it, while "aGestCpteNouveau" is not. If two entries had the same name, the first would
// win and the second could not be reached by name, so names must stay unique.
const TDefAction* DefinitionAction(QStringView nom) {
    for (const TDefAction& definition : kActions)
        if (nom == QLatin1String(definition.nom))
            return &definition;
    // Reached for an unknown or empty name. Callers must test the result before using it.
    return nullptr;
}

// Gives the window genre an entry belongs to, replacing HorsRegle by EtatApercu and leaving the
// others as they are. For "aEtatsExporterCSV" the result is EtatApercu, whereas GenreAction on the
// action built from it gives HorsRegle. It reads the table entry, so a later call to
// DefinitGenreAction has no effect on its result.
GenreFenetre GenreCommande(const TDefAction& definition) {
    return definition.genre == GenreFenetre::HorsRegle ? GenreFenetre::EtatApercu : definition.genre;
}

// Reads the genre held by the action itself, which may differ from the table once
// DefinitGenreAction has been called again. The action must not be null. One that never received a
// genre has no such property, so toInt gives 0 and the result is whichever genre has the value 0;
// nothing tells this apart from a genre really set.
GenreFenetre GenreAction(const QAction* action) {
    return static_cast<GenreFenetre>(action->property(kProprieteGenre).toInt());
}

// Stores the genre as an int, the form GenreAction converts back, so the two must change together.
// A second call replaces the first value. It changes this one action and leaves its table entry,
// icon, shortcuts and enabled state untouched.
void DefinitGenreAction(QAction* action, GenreFenetre genre) {
    action->setProperty(kProprieteGenre, static_cast<int>(genre));
}

// Tells whether the action was built from an entry flagged kCommande. An action created in another
// way has no such property, and an invalid value converts to false, so it counts as not being a
// command. The pointer must not be null.
bool EstCommande(const QAction* action) {
    return action->property(kProprieteCommande).toBool();
}

// Builds a new action from an entry, and makes another one at each call, since it does not look
// for an existing action of the same name. The parent owns the result; with a null parent the
// caller must delete it. The label, hint and category go through fromUtf8 because they contain
// accents, while the name and shortcut are plain ASCII and can use QLatin1String. The action
// starts enabled and unchecked, as Qt creates it.
QAction* CreeAction(const TDefAction& definition, QObject* parent) {
    auto* action = new QAction(QString::fromUtf8(definition.libelle), parent);
    // The object name is the link back to the table: passing it to DefinitionAction returns the
    // entry, and findChild on the parent can find the action by it.
    action->setObjectName(QLatin1String(definition.nom));
    // The raw genre is stored, so the two exports marked HorsRegle keep that value rather than the
    // one GenreCommande would give.
    DefinitGenreAction(action, definition.genre);
    action->setProperty(kProprieteCategorie, QString::fromUtf8(definition.categorie));
    action->setProperty(kProprieteCommande, definition.commande);
    const QString conseil = QString::fromUtf8(definition.conseil);
    action->setStatusTip(conseil);
    // Without this call Qt would derive the tooltip from the label, so "&Nouveau dossier..." would
    // give a shortened menu text instead of the full hint.
    action->setToolTip(conseil);
    // This must be true for the action to hold a tick, since Qt ignores setChecked on an action
    // that is not checkable. The initial state is left unchecked, and the code that knows the real
    // state has to set it.
    action->setCheckable(definition.coche);
    // The index is kept even when it is -1 or when no icon can be set below, so the property
    // always shows what the table asked for and does not prove that the action has an icon.
    action->setProperty("ImageIndex", definition.image);
    // Index 0 is a real image, used by "aDossierNouveau", so the test is >= 0 and only negative
    // values mean none. The resource module may not exist yet, hence the null test, and the size
    // test keeps at() within its bounds. The highest index in the table is 82, so the list needs
    // at least 83 images to serve every entry. When a test fails the action simply has no icon,
    // and nothing sets it later here.
    if (definition.image >= 0 && dmLdgrRes() && definition.image < dmLdgrRes()->ilBoutons.size())
        action->setIcon(dmLdgrRes()->ilBoutons.at(definition.image));
    const QString raccourci = QLatin1String(definition.raccourci);
    // An entry without a key skips the whole block, so the action keeps Qt's empty shortcut list.
    if (!raccourci.isEmpty()) {
        // PortableText reads the key names in their fixed English form, whatever the language of
        // the program. "Del", "Ins" and "Ctrl+Shift+Tab" in the table must therefore stay in that
        // form and not be translated.
        QList<QKeySequence> sequences{QKeySequence(raccourci, QKeySequence::PortableText)};
        // The main Enter key and the one of the numeric keypad.
        if (raccourci.endsWith(QLatin1String("Return")))
            sequences << QKeySequence(
                QString(raccourci).replace(QLatin1String("Return"), QLatin1String("Enter")),
                QKeySequence::PortableText);
        // For "Alt+Return" the list is Alt+Return then Alt+Enter; for "Ctrl+R" it holds one
        // sequence. The order matters because Qt takes the first as the primary shortcut, the one
        // shown in menus. setShortcuts replaces the whole list, so the sequences are gathered
        // first and set once.
        action->setShortcuts(sequences);
    }
    // The action is in no menu or toolbar yet. Its shortcuts work only once it has been added to a
    // widget, since being a child of the parent is not enough for Qt.
    return action;
}
