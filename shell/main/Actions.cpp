#include "Actions.h"

#include "LdgrRes.h"

#include <QAction>
#include <QKeySequence>

namespace {

constexpr char kDossier[] = "Menu Dossier";
constexpr char kAffichage[] = "Menu Affichage";
constexpr char kOutils[] = "Menu Outils";
constexpr char kFenetres[] = "Menu Fenêtres";
constexpr char kAide[] = "Menu Aide";
constexpr char kGestCpte[] = "Menu Gestionnaire de comptes";
constexpr char kLivreCpte[] = "Menu Livre de comptes";
constexpr char kEcheancier[] = "Menu Echéancier";
constexpr char kBudgets[] = "Menu Budgets";
constexpr char kEtats[] = "Menu Etats";
constexpr char kAideMem[] = "Menu Aide mémoire";
constexpr char kTelematique[] = "Menu Télématique";

constexpr int G = kGenreGlobal;

// clang-format off
constexpr TDefAction kActions[] = {
    // Dossier
    {"aDossierNouveau", G, kDossier, "&Nouveau dossier...", "Créer un nouveau dossier de comptes", 0, "", nullptr},
    {"aDossierOuvrir", G, kDossier, "&Ouvrir un dossier...", "Ouvrir un dossier de comptes existant", 1, "", nullptr},
    {"aDossierProprietes", G, kDossier, "&Propriétés du dossier...", "Modifier les propriétés du dossier ouvert", 4, "", nullptr},
    {"aDossierReparerActuDevOper", G, kDossier, "Réactualiser les &opérations bancaires...", "Recalculer les montants de toutes les opérations bancaires", 65, "", nullptr},
    {"aDossierReparerRecalculer", G, kDossier, "Recalculer les &soldes...", "Recalculer les soldes de tous les comptes du dossier", 17, "", nullptr},
    {"aDossierReparerFichiers", G, kDossier, "Réparer les &fichiers...", "Contrôler et réparer les fichiers du dossier", -1, "", nullptr},
    {"aDossierReparerIntegrite", G, kDossier, "&Contrôler et réparer les données...", "Contrôler la cohérence des données du dossier et la rétablir", 81, "", nullptr},
    {"aDossierReparerReindexer", G, kDossier, "&Réindexer le dossier...", "Reconstruire les index des tables du dossier", -1, "", nullptr},
    {"aDossierFermer", G, kDossier, "&Fermer le dossier", "Fermer le dossier ouvert", -1, "", nullptr},
    {"aDossierMotPasse", G, kDossier, "&Mot de passe...", "Définir, changer ou supprimer le mot de passe du dossier", 5, "", nullptr},
    {"aDossierSauvegarder", G, kDossier, "&Sauvegarder le dossier...", "Sauvegarder le dossier dans une archive", 2, "", nullptr},
    {"aDossierRestaurer", G, kDossier, "&Restaurer un dossier...", "Restaurer un dossier depuis une sauvegarde", 39, "", nullptr},
    {"aDossierImporterOFX", G, kDossier, "Fichier &OFX...", "Importer un relevé bancaire au format OFX", 40, "", nullptr},
    {"aDossierImporterQIF", G, kDossier, "Fichier &QIF...", "Importer un relevé bancaire au format QIF", 40, "", nullptr},
    {"aDossierImporterV302", G, kDossier, "&Dossier Ledgora v3.02...", "Importer un dossier exporté par Ledgora 3.02", 40, "", nullptr},
    {"aDossierExporterQIF", G, kDossier, "Fichier &QIF...", "Exporter un compte au format QIF", 41, "", nullptr},
    {"aDossierExporterTexte", G, kDossier, "Fichier &texte...", "Exporter un compte dans un fichier texte délimité", 41, "", nullptr},
    {"aDossierExporterHTML", G, kDossier, "Fichier &HTML...", "Exporter un compte dans une page HTML", 41, "", nullptr},
    {"aDossierConfigurerImprimante", G, kDossier, "&Configurer l'imprimante...", "Choisir et régler l'imprimante", 13, "", nullptr},
    {"aDossierQuitter", G, kDossier, "&Quitter", "Fermer le dossier et quitter le logiciel", 7, "Alt+F4", nullptr},
    // Affichage
    {"aAffichageGestCptes", G, kAffichage, "Gestionnaire de &comptes", "Afficher le gestionnaire de comptes", 20, "Alt+1", nullptr, true},
    {"aAffichageLivreCptes", G, kAffichage, "&Livre de comptes", "Afficher le livre de comptes", 21, "Alt+2", nullptr, true},
    {"aAffichageEcheancier", G, kAffichage, "&Echéancier des paiements", "Afficher l'échéancier des paiements", 22, "Alt+3", nullptr, true},
    {"aAffichageAideMemoire", G, kAffichage, "&Aide mémoire", "Afficher les notes de l'aide mémoire", 24, "Alt+4", nullptr, true},
    {"aAffichageBudgets", G, kAffichage, "&Gestion budgétaire", "Afficher la gestion budgétaire", 32, "Alt+5", nullptr, true},
    {"aAffichageEtats", G, kAffichage, "Etats et &graphiques", "Afficher les états et graphiques", 33, "Alt+6", nullptr, true},
    {"aAffichageTelematique", G, kAffichage, "&Banque en ligne", "Afficher les opérations téléchargées de la banque en ligne", 38, "Alt+7", nullptr, true},
    {"aAffichageBarresDossier", G, kAffichage, "&Dossier", "Afficher ou masquer la barre d'outils Dossier", -1, "", nullptr, true},
    {"aAffichageBarresEdition", G, kAffichage, "&Edition", "Afficher ou masquer la barre d'outils Edition", -1, "", nullptr, true},
    {"aAffichageBarresOutils", G, kAffichage, "&Outils", "Afficher ou masquer la barre d'outils Outils", -1, "", nullptr, true},
    {"aAffichageBarresFenetres", G, kAffichage, "&Fenêtres", "Afficher ou masquer la barre d'outils Fenêtres", -1, "", nullptr, true},
    {"aAffichageBarresNavigateur", G, kAffichage, "&Navigateur", "Afficher ou masquer le navigateur", -1, "", nullptr, true},
    {"aAffichageBarresNavigateurReduit", G, kAffichage, "Navigateur &réduit", "Afficher ou masquer le navigateur réduit", -1, "", nullptr, true},
    {"aAffichageBarresOutilsPersonnaliser", G, kAffichage, "&Personnaliser...", "Personnaliser les barres d'outils", -1, "", nullptr},
    {"aAffichageBarreEtat", G, kAffichage, "&Barre d'état", "Afficher ou masquer la barre d'état", -1, "", nullptr, true},
    {"aAffichageBarreTitre", G, kAffichage, "Barre de &titre", "Afficher ou masquer la barre de titre des fenêtres", -1, "", nullptr, true},
    {"aAffichageOptions", G, kAffichage, "&Options d'affichage...", "Modifier les options d'affichage", 16, "", nullptr},
    {"aAffichageApparence", G, kAffichage, "&Apparence...", "Modifier l'apparence des grilles de la fenêtre active", 15, "", nullptr},
    {"aAffichageActualiser", G, kAffichage, "Act&ualiser", "Actualiser la fenêtre active", 17, "", nullptr},
    // Outils
    {"aOutilsRubriques", G, kOutils, "&Rubriques...", "Gérer les rubriques", 8, "Ctrl+R", nullptr},
    {"aOutilsClasses", G, kOutils, "&Classes...", "Gérer les classes", 11, "Ctrl+C", nullptr},
    {"aOutilsTiers", G, kOutils, "&Tiers...", "Gérer les tiers", 9, "Ctrl+T", nullptr},
    {"aOutilsBanque", G, kOutils, "&Banques...", "Gérer les banques", 12, "", nullptr},
    {"aOutilsClasseurs", G, kOutils, "Classeurs de c&omptes...", "Gérer les classeurs de comptes", 3, "", nullptr},
    {"aOutilsPaiements", G, kOutils, "Modes de &paiement...", "Gérer les modes de paiement", -1, "", nullptr},
    {"aOutilsDevises", G, kOutils, "&Devises et taux de change...", "Gérer les devises et leurs taux de change", 65, "Ctrl+D", nullptr},
    {"aOutilsModeles", G, kOutils, "&Modèles d'opérations...", "Gérer les modèles d'opérations", 14, "Ctrl+M", nullptr},
    {"aOutilsCalculatrice", G, kOutils, "C&alculatrice...", "Lancer la calculatrice de devises", 10, "F11", nullptr},
    {"aOutilsPrets", G, kOutils, "Calc&ul de prêts...", "Calculer les remboursements d'un prêt", 66, "", nullptr},
    {"aOutilsOptions", G, kOutils, "&Options du dossier...", "Modifier les options du dossier", 16, "", nullptr},
    // Fenêtre
    {"aFenetreCascade", G, kFenetres, "&Cascade", "Disposer les fenêtres en cascade", 42, "", nullptr},
    {"aFenetreMosaiqueH", G, kFenetres, "Mosaïque &horizontale", "Disposer les fenêtres les unes au-dessus des autres", 43, "", nullptr},
    {"aFenetreMosaiqueV", G, kFenetres, "Mosaïque &verticale", "Disposer les fenêtres côte à côte", 44, "", nullptr},
    {"aFenetreReorganiser", G, kFenetres, "&Réorganiser les icones", "Aligner les fenêtres réduites", 45, "", nullptr},
    {"aFenetrePrecedente", G, kFenetres, "Fenêtre &précédente", "Activer la fenêtre précédente", 46, "Ctrl+Shift+Tab", nullptr},
    {"aFenetreSuivante", G, kFenetres, "Fenêtre &suivante", "Activer la fenêtre suivante", 47, "Ctrl+Tab", nullptr},
    // ?
    {"aAideIndex", G, kAide, "&Index de l'aide", "Afficher le sommaire de l'aide", 6, "F1", nullptr},
    {"aAideRechercher", G, kAide, "&Rechercher...", "Rechercher dans l'aide", 63, "", nullptr},
    {"aAideSiteWeb", G, kAide, "&Page d'accueil ZVQ Zazuzizu", "Ouvrir la page d'accueil sur Internet", 67, "", nullptr},
    {"aAideSupport", G, kAide, "&Support technique...", "Écrire au support technique", 69, "", nullptr},
    {"aAideApropos", G, kAide, "&A propos de...", "Informations sur le logiciel", 71, "", nullptr},

    // Account manager
    {"aGestCpteOuvrir", 1, kGestCpte, "Voir le &détail", "Ouvrir le livre du compte sélectionné", 21, "Return", "MenuEditionOuvrir"},
    {"aGestcpteNouveau", 1, kGestCpte, "&Nouveau compte...", "Créer un nouveau compte", 60, "", "MenuEditionNouveau"},
    {"aGestCpteProprietes", 1, kGestCpte, "&Propriétés du compte...", "Modifier les propriétés du compte sélectionné", 4, "Alt+Return", "MenuEditionProprietes"},
    {"aGestCpteSupprimer", 1, kGestCpte, "&Supprimer le compte...", "Supprimer le compte sélectionné", 59, "Del", "MenuEditionSupprimer"},
    {"aGestCpteNouvOper", 1, kGestCpte, "Nouvelles &opérations...", "Saisir de nouvelles opérations", 31, "Ctrl+O", "MenuEditionNouvOper"},
    {"aGestCpteVirement", 1, kGestCpte, "Nouveau &virement...", "Saisir un nouveau virement entre comptes", 23, "Ctrl+V", "MenuEditionVirement"},
    {"aGestCptePointageAuto", 1, kGestCpte, "&Pointage automatique...", "Rapprocher les opérations du compte jusqu'au solde en banque", 27, "", "MenuEditionPointageAuto"},
    {"aGestCpteVerrouiller", 1, kGestCpte, "Verr&ouiller le compte", "Verrouiller ou déverrouiller le compte sélectionné", 25, "", "MenuEditionVerrouiller"},
    {"aGestCpteCpteDefaut", 1, kGestCpte, "&Définir compte par défaut", "Faire du compte sélectionné le compte par défaut", 62, "", "MenuEditionCpteDefaut"},
    // Account register
    {"aLivreCpteOper", 2, kLivreCpte, "&Opération bancaire...", "Saisir une nouvelle opération bancaire", 31, "Ins", "MenuEditionOper"},
    {"aLivreCpteVirement", 2, kLivreCpte, "&Virement...", "Saisir un nouveau virement", 23, "Ctrl+V", "MenuEditionVirement"},
    {"aLivreCpteChargerModele", 2, kLivreCpte, "&Charger un modèle...", "Saisir une opération à partir d'un modèle", 14, "Ctrl+Ins", "MenuEditionChargerModele"},
    {"aLivreCpteProprietes", 2, kLivreCpte, "&Modifier...", "Modifier l'opération sélectionnée", 61, "Return", "MenuEditionProprietes"},
    {"aLivreCpteVentiler", 2, kLivreCpte, "&Ventiler...", "Ventiler l'opération sélectionnée sur plusieurs rubriques", 19, "F5", "MenuEditionVentiler"},
    {"aLivreCpteSupprimer", 2, kLivreCpte, "&Supprimer", "Supprimer l'opération sélectionnée", 59, "Del", "MenuEditionSupprimer"},
    {"aLivreCpteCopier", 2, kLivreCpte, "&Copier...", "Saisir une opération à partir de l'opération sélectionnée", 72, "F8", "MenuEditionCopier"},
    {"aLivreCpteRapprocher", 2, kLivreCpte, "&Rapprocher", "Rapprocher l'opération sélectionnée ou annuler son rapprochement", 27, "F6", "MenuEditionRapprocher"},
    {"aLivreCpteAnnuler", 2, kLivreCpte, "&Annuler", "Annuler l'opération sélectionnée ou la rétablir", 28, "", "MenuEditionAnnuler"},
    {"aLivreCptePlanifier", 2, kLivreCpte, "&Planifier...", "Créer une opération planifiée à partir de l'opération sélectionnée", 22, "F9", "MenuEditionPlanifier"},
    {"aLivreCpteEnregistrer", 2, kLivreCpte, "&Enregistrer comme modèle...", "Créer un modèle à partir de l'opération sélectionnée", 82, "F12", "MenuEditionEnregistrer"},
    {"aLivreCpteSoldesProgr", 2, kLivreCpte, "Soldes &progressifs", "Afficher ou masquer les soldes progressifs", 36, "F2", "MenuEditionSoldesProgr", true},
    {"aLivreCpteRechercher", 2, kLivreCpte, "&Rechercher...", "Rechercher une opération", 63, "F3", "MenuEditionRechercher"},
    {"aLivreCpteFiltrer", 2, kLivreCpte, "&Filtrer les opérations", "Afficher ou masquer le filtre des opérations", 64, "F4", "MenuEditionFiltrer", true},
    {"aLivreCpteProprietesCpte", 2, kLivreCpte, "&Propriétés du compte...", "Modifier les propriétés du compte", 4, "Alt+Return", "MenuEditionProprietesCpte"},
    // Schedule
    {"aEcheancierOper", 3, kEcheancier, "&Opération bancaire...", "Planifier une nouvelle opération bancaire", 31, "Ins", "MenuEditionOper"},
    {"aEcheancierVirement", 3, kEcheancier, "&Virement...", "Planifier un nouveau virement", 23, "Ctrl+V", "MenuEditionVirement"},
    {"aEcheancierChargerModele", 3, kEcheancier, "&Charger un modèle...", "Planifier une opération à partir d'un modèle", 14, "Ctrl+Ins", "MenuEditionChargerModele"},
    {"aEcheancierProprietes", 3, kEcheancier, "&Modifier...", "Modifier l'opération planifiée sélectionnée", 61, "Return", "MenuEditionProprietes"},
    {"aEcheancierVentiler", 3, kEcheancier, "&Ventiler...", "Ventiler l'opération planifiée sélectionnée sur plusieurs rubriques", 19, "F5", "MenuEditionVentiler"},
    {"aEcheancierSupprimer", 3, kEcheancier, "&Supprimer", "Supprimer l'opération planifiée sélectionnée", 59, "Del", "MenuEditionSupprimer"},
    {"aEcheancierSupprimerEchSaisies", 3, kEcheancier, "S&upprimer les échéances saisies...", "Supprimer les échéances saisies jusqu'à une date", 70, "", "MenuEditionSupprimerEchSaisies"},
    {"aEcheancierCopier", 3, kEcheancier, "&Copier...", "Planifier une opération à partir de l'opération sélectionnée", 72, "F8", "MenuEditionCopier"},
    {"aEcheancierAEcheance", 3, kEcheancier, "&Arrivée à échéance", "Marquer l'opération planifiée comme arrivée à échéance ou non", 29, "F6", "MenuEditionAEcheance"},
    {"aEcheancierReplanifier", 3, kEcheancier, "&Replanifier...", "Reporter l'opération planifiée à sa prochaine échéance", 55, "", "MenuEditionReplanifier"},
    {"aEcheancierSaisir", 3, kEcheancier, "&Saisir dans les comptes...", "Saisir dans les comptes les opérations arrivées à échéance", 30, "Ctrl+S", "MenuEditionSaisir"},
    {"aEcheancierRechercher", 3, kEcheancier, "&Rechercher...", "Rechercher une opération planifiée", 63, "F3", "MenuEditionRechercher"},
    // Budgets
    {"aBudgetNouveau", 4, kBudgets, "&Nouveau budget...", "Créer un nouveau budget", 60, "", "NouveauBudget"},
    {"aBudgetProprietes", 4, kBudgets, "&Propriétés du budget...", "Modifier les propriétés du budget", 4, "Alt+Return", "ProprietesBudget"},
    {"aBudgetSupprimer", 4, kBudgets, "&Supprimer le budget", "Supprimer le budget", 59, "", "SupprimeBudget"},
    {"aBudgetCouper", 4, kBudgets, "&Couper", "Couper le montant sélectionné", 74, "Ctrl+X", "CoupeMontant"},
    {"aBudgetCopier", 4, kBudgets, "Co&pier", "Copier le montant sélectionné", 72, "Ctrl+C", "CopieMontant"},
    {"aBudgetColler", 4, kBudgets, "Co&ller", "Coller le montant dans la cellule sélectionnée", 76, "Ctrl+V", "ColleMontant"},
    {"aBudgetRepartir", 4, kBudgets, "&Répartir sur l'année", "Répartir le montant du mois sélectionné sur toute l'année", 55, "", "RepartitMontant"},
    {"aBudgetSupprimerLig", 4, kBudgets, "&Supprimer la ligne", "Supprimer la ligne sélectionnée", 70, "Ctrl+Del", "SupprimeLigne"},
    {"aBudgetRenommerLig", 4, kBudgets, "&Libellé de la ligne...", "Modifier le libellé de la ligne sélectionnée", 61, "", "RenommeLigne"},
    {"aBudgetRecalculer", 4, kBudgets, "&Recalculer le budget...", "Recalculer le budget à partir des opérations", 17, "", "RecalculeBudget"},
    {"aBudgetDetailRub", 4, kBudgets, "&Détail des sous rubriques", "Développer ou réduire les sous rubriques de la ligne sélectionnée", 35, "", "DetailRubrique"},
    {"aBudgetToutDev", 4, kBudgets, "Tout &développer", "Développer toutes les lignes", 34, "", "DerouleTout"},
    {"aBudgetToutReduire", 4, kBudgets, "Tout &réduire", "Réduire toutes les lignes", 35, "", "EnrouleTout"},
    // Reports
    {"aEtatsGestEtats", 5, kEtats, "&Gestionnaires d'états...", "Choisir un état dans le gestionnaire d'états", 33, "F2", "GestionEtats"},
    {"aEtatsFiltreDonnees", 5, kEtats, "&Filtre et tri des données...", "Filtrer et trier les données de l'état", 64, "F3", "FiltreDonnees"},
    {"aEtatsEditeurEtat", 5, kEtats, "&Personnaliser l'état...", "Personnaliser la mise en page de l'état", 61, "", "PersonnaliseEtat"},
    {"aEtatsZoomPersonnalise", 5, kEtats, "&Zoom", "Choisir le facteur de zoom", -1, "", nullptr},
    {"aEtatsZoomPleinePage", 5, kEtats, "&Pleine page", "Afficher l'état à sa taille réelle", -1, "F9", "ZoomPleinePage"},
    {"aEtatsZoomLargeurPage", 5, kEtats, "&Largeur page", "Ajuster la page à la largeur de la fenêtre", 48, "F10", "ZoomLargeurPage"},
    {"aEtatsZoomPageEntiere", 5, kEtats, "Page &entière", "Afficher la page entière", 49, "F11", "ZoomPageEntiere"},
    {"aEtatsZoomDeuxPages", 5, kEtats, "&Deux pages", "Afficher deux pages côte à côte", 50, "F12", "ZoomDeuxPages"},
    {"aEtatsZoomAvant", 5, kEtats, "Zoom &avant", "Agrandir l'affichage", 56, "", "ZoomAvant"},
    {"aEtatsZoomArriere", 5, kEtats, "Zoom a&rrière", "Réduire l'affichage", 57, "", "ZoomArriere"},
    {"aEtatsPleinEcran", 5, kEtats, "&Plein écran", "Afficher l'état en plein écran", 58, "Ctrl+E", "BasculePleinEcran"},
    {"aEtatsPagePremiere", 5, kEtats, "&Première page", "Aller à la première page", 51, "", "PremierePage"},
    {"aEtatsPagePrecedente", 5, kEtats, "Page pré&cédente", "Aller à la page précédente", 52, "", "PagePrecedente"},
    {"aEtatsPageAllerA", 5, kEtats, "&Aller à la page", "Aller à la page indiquée", -1, "", nullptr},
    {"aEtatsPageSuivante", 5, kEtats, "Page &suivante", "Aller à la page suivante", 53, "", "PageSuivante"},
    {"aEtatsPageDerniere", 5, kEtats, "&Dernière page", "Aller à la dernière page", 54, "", "DernierePage"},
    {"aEtatsImprimer", 5, kEtats, "&Imprimer...", "Imprimer l'état", 13, "Ctrl+I", "Imprime"},
    {"aEtatsExporter", 5, kEtats, "&Exporter l'état", "Exporter l'état dans un fichier", 41, "", nullptr},
    {"aEtatsExporterHTML", 5, kEtats, "Fichier &HTML...", "Exporter l'état dans une page HTML", -1, "", "ExporteHTML"},
    {"aEtatsExporterXLS", 5, kEtats, "Fichier &Excel...", "Exporter l'état dans un classeur Excel", -1, "", "ExporteXLS"},
    {"aEtatsExporterRTF", 5, kEtats, "Fichier Texte &enrichi (RTF)...", "Exporter l'état dans un fichier de texte enrichi", -1, "", "ExporteRTF"},
    {"aEtatsExporterPDF", 5, kEtats, "Fichier &Adobe Reader (PDF)...", "Exporter l'état dans un fichier PDF", -1, "", "ExportePDF"},
    {"aEtatsExporterBMP", 5, kEtats, "Fichier image Bitmap...", "Exporter l'état dans des images", -1, "", "ExporteBMP"},
    {"aEtatsExporterTXT", kGenreHorsRegle, kEtats, "Fichier &Texte...", "Exporter l'état dans un fichier texte", -1, "", "ExporteTexte"},
    {"aEtatsExporterCSV", kGenreHorsRegle, kEtats, "Fichier &CSV...", "Exporter l'état dans un fichier CSV", -1, "", "ExporteCSV"},
    {"aEtatsEnregistrerFavoris", 5, kEtats, "Enregistrer comme &favori...", "Enregistrer l'état parmi les favoris", 81, "Ctrl+F", "EnregistreFavori"},
    {"aEtatsActualiser", 5, kEtats, "&Actualiser l'état", "Préparer l'état à nouveau", 17, "F5", "Actualise"},
    // Reminder notes
    {"aAideMemAjouter", 6, kAideMem, "&Ajouter", "Ajouter une note", 60, "", "MenuEditionAjouter"},
    {"aAideMemSupprimer", 6, kAideMem, "&Supprimer", "Supprimer la note sélectionnée", 59, "", "MenuEditionSupprimer"},
    {"aAideMemTraiter", 6, kAideMem, "&Traitée", "Marquer la note sélectionnée comme traitée", 68, "F6", "MenuEditionTraiter"},
    // Bank download
    {"aTelematiqueImporter", 7, kTelematique, "&Importer un fichier...", "Importer un relevé bancaire pour le compte", 40, "F2", "MenuEditionImporter"},
    {"aTelematiqueSuppr", 7, kTelematique, "&Supprimer l'opération", "Supprimer l'opération téléchargée sélectionnée", 59, "Del", "MenuEditionSuppr"},
    {"aTelematiqueSupprTout", 7, kTelematique, "Supprimer &tout...", "Supprimer toutes les opérations téléchargées du compte", 70, "Ctrl+Del", "MenuEditionSupprTout"},
    {"aTelematiqueEnAttente", 7, kTelematique, "Marquer en &attente", "Mettre l'opération téléchargée en attente", 80, "F6", "MenuEditionEnAttente"},
    {"aTelematiqueASaisir", 7, kTelematique, "Marquer à &saisir", "Marquer l'opération téléchargée à saisir", 82, "F7", "MenuEditionASaisir"},
    {"aTelematiqueRechCorresp", 7, kTelematique, "&Rechercher la correspondance", "Rechercher l'opération correspondante", 63, "F8", "MenuEditionRechCorresp"},
    {"aTelematiqueVoirCorresp", 7, kTelematique, "&Voir l'opération bancaire...", "Afficher l'opération bancaire correspondante", 61, "Alt+Return", "MenuEditionVoirCorresp"},
    {"aTelematiqueValiderRappr", 7, kTelematique, "&Valider le rapprochement...", "Valider le rapprochement du compte", 81, "F12", "MenuEditionValiderRappr"},
};
// clang-format on

const char kProprieteGenre[] = "Tag";
const char kProprieteMethode[] = "Methode";
const char kProprieteCategorie[] = "Category";

} // namespace

std::span<const TDefAction> DefinitionsActions() {
    return kActions;
}

int GenreAction(const QAction* action) {
    return action->property(kProprieteGenre).toInt();
}

void DefinitGenreAction(QAction* action, int genre) {
    action->setProperty(kProprieteGenre, genre);
}

QByteArray MethodeAction(const QAction* action) {
    return action->property(kProprieteMethode).toByteArray();
}

QAction* CreeAction(const TDefAction& definition, QObject* parent) {
    auto* action = new QAction(QString::fromUtf8(definition.libelle), parent);
    action->setObjectName(QLatin1String(definition.nom));
    DefinitGenreAction(action, definition.genre);
    action->setProperty(kProprieteCategorie, QString::fromUtf8(definition.categorie));
    if (definition.methode)
        action->setProperty(kProprieteMethode, QByteArray(definition.methode));
    const QString conseil = QString::fromUtf8(definition.conseil);
    action->setStatusTip(conseil);
    action->setToolTip(conseil);
    action->setCheckable(definition.coche);
    action->setProperty("ImageIndex", definition.image);
    if (definition.image >= 0 && dmLdgrRes() && definition.image < dmLdgrRes()->ilBoutons.size())
        action->setIcon(dmLdgrRes()->ilBoutons.at(definition.image));
    const QString raccourci = QLatin1String(definition.raccourci);
    if (!raccourci.isEmpty()) {
        QList<QKeySequence> sequences{QKeySequence(raccourci, QKeySequence::PortableText)};
        // The main Enter key and the one of the numeric keypad.
        if (raccourci.endsWith(QLatin1String("Return")))
            sequences << QKeySequence(
                QString(raccourci).replace(QLatin1String("Return"), QLatin1String("Enter")),
                QKeySequence::PortableText);
        action->setShortcuts(sequences);
    }
    return action;
}
