// What the main window's global actions do, and the report preview's zoom and page fields.
#include "Actions.h"
#include "Aide.h"
#include "AncMDI.h"
#include "Distribution.h"
#include "Externes.h"
#include "FenetresMotPasse.h"
#include "Globals.h"
#include "MainWindow.h"
#include "MsgDlg.h"
#include "OuvrDoss.h"
#include "PropDossier.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "Voisins.h"
#include "Zoom.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "ecri/LibEcri.h"
#include "ini/IniFile.h"
#include "libs/LibCpte.h"
#include "ui/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace {

// aAffichageBarreTitreExecute writes the "Visible" value under this key and
// aAffichageOptionsExecute reads it back, so both take the path from here; two differing paths
// would let the menu's check mark drift from the stored state.
QString CleBandeaux() {
    return ui::ProgramKey() + QStringLiteral("\\TitleBars");
}

// The address of the help menu's web or mail command: from "Ledgora.web" without a distribution,
// else from the distribution file.
QString AdresseInstallee(const char* cleInternet, const char* cleDistribution) {
    const bool distribution = !NomDistribution().isEmpty();
    const QString fichier =
        distribution ? FichierDistribution() : RepApplication() + QStringLiteral("/Ledgora.web");
    // A missing file gives an empty address, which both callers report as "no address installed",
    // the same as a file that holds a blank entry.
    if (!QFileInfo::exists(fichier))
        return {};
    const ini::IniFile ini(fichier);
    // The two sources use different sections and key names, hence the pair of arguments. For the
    // web site, an installation with a distribution reads "CompanyWeb" in [Distribution], and one
    // without reads "HomePage" in [Internet].
    return distribution ? ini.ReadString(QStringLiteral("Distribution"), QLatin1String(cleDistribution), {})
                        : ini.ReadString(QStringLiteral("Internet"), QLatin1String(cleInternet), {});
}

} // namespace

// Links the actions to their work. The actions, toolbars, zoom lists and page field must exist
// before this runs: Action() throws for a name it does not know, and the toolbar pointers are
// copied here as they stand.
void TfMain::connecteActions() {
    // A static reference, so the lambdas below can use v without capturing it and it stays valid
    // after this method returns. They look at its entries when the action is triggered, not now.
    static const TFenetresVoisines& v = FenetresVoisines();
    // Each command runs inside the error guard: nothing it raises goes past the event loop.
    const auto relie = [this](const char* nom, std::function<void()> travail) {
        // A misspelt name makes Action() throw here, while the connections are being made, instead
        // of leaving a menu item that silently does nothing.
        QAction* action = Action(QLatin1String(nom));
        connect(action, &QAction::triggered, this,
                [this, travail = std::move(travail)] { SignaleErreurs(this, travail); });
    };
    const auto commande = [](const TFenetresVoisines::Commande& c) {
        // Captures the address of the entry rather than a copy of the function. A command
        // registered after this method has run is therefore still found, and an empty entry does
        // nothing when triggered. The argument must be an entry of the lasting table, not a
        // temporary.
        return [c = &c] {
            if (*c)
                (*c)();
        };
    };

    relie("aDossierNouveau", [this] { aDossierNouveauExecute(); });
    relie("aDossierOuvrir", [this] { aDossierOuvrirExecute(); });
    relie("aDossierProprietes", [this] { aDossierProprietesExecute(); });
    relie("aDossierReparerRecalculer", commande(v.RecalculeSoldes));
    relie("aDossierReparerReindexer", commande(v.ReindexeDossier));
    relie("aDossierReparerFichiers", commande(v.RepareFichiers));
    relie("aDossierReparerIntegrite", commande(v.ControleIntegrite));
    relie("aDossierReparerActuDevOper", [] {
        if (dmDossier)
            w_ActualiseEcritures();
    });
    relie("aDossierFermer", [this] { FermeDossier(true); });
    relie("aDossierMotPasse", [this] {
        if (!dmDossier)
            return;
        TfChgPasse fenetre(this);
        fenetre.exec();
    });
    relie("aDossierSauvegarder", [commande] {
        // The dossier is tested at each trigger, because it can be opened or closed many times
        // during the life of this connection.
        if (dmDossier)
            commande(v.SauvegardeDossier)();
    });
    relie("aDossierRestaurer", [this] { aDossierRestaurerExecute(); });
    relie("aDossierImporterOFX", [this] {
        // The result of the dialog is not used: both refreshes run even after a cancel. Only an
        // exception from the import skips them, as it goes straight to the error guard.
        dialogue(v.ImportCpteOFX);
        w_RafraichitGestCpte(nullptr);
        w_RafraichitLivreCpte(nullptr);
    });
    relie("aDossierImporterQIF", [this] {
        dialogue(v.ImportCpteQIF);
        w_RafraichitGestCpte(nullptr);
        w_RafraichitLivreCpte(nullptr);
    });
    relie("aDossierImporterV302", [this] { aDossierImporterV302Execute(); });
    relie("aDossierExporterQIF", [this] { dialogue(v.ExportCpteQif); });
    relie("aDossierExporterTexte", [this] { dialogue(v.ExportCpteCSV); });
    relie("aDossierExporterHTML", [this] { dialogue(v.ExportCpteHtml); });
    relie("aDossierConfigurerImprimante", [this] { aDossierConfigurerImprimanteExecute(); });
    relie("aDossierQuitter", [this] { close(); });

    // Here the refresh is passed as apresOK, so the account books are refreshed only when the
    // dialog returns true, unlike the imports above.
    relie("aOutilsRubriques", [this] { dialogue(v.ListeRub, [] { w_RafraichitLivreCpte(nullptr); }); });
    relie("aOutilsClasses", [this] { dialogue(v.ListeClasse); });
    relie("aOutilsTiers", [this] { dialogue(v.ListeTiers); });
    relie("aOutilsBanque", [this] { dialogue(v.ListeBqe); });
    relie("aOutilsClasseurs", [this] {
        dialogue(v.ListeClasseur);
        // The account manager is looked up after the modal dialog has ended, so the pointer
        // reflects the windows that exist at that moment.
        TfAncMDI* gestionnaire = FenetreUnique(GenreFenetre::GestCpte);
        if (gestionnaire && v.ChargeClasseurs)
            v.ChargeClasseurs(gestionnaire);
    });
    relie("aOutilsPaiements", [this] { dialogue(v.ListePaimnt); });
    relie("aOutilsDevises", [this] {
        dialogue(v.ListeDvse);
        // Runs whatever the dialog returned, and covers the budgets and the bank download window
        // too, since amounts in every one of these windows can depend on a currency.
        rafraichitTout(true, true);
    });
    relie("aOutilsModeles", [this] { dialogue(v.ListeModel); });
    relie("aOutilsCalculatrice", [this] {
        if (!LanceCompagnon(QStringLiteral("devizo")))
            MsgErreur(this, QStringLiteral("La calculatrice « %1 » n'a pas pu être lancée.")
                                .arg(QDir::toNativeSeparators(CheminCompagnon(QStringLiteral("devizo")))));
    });
    relie("aOutilsPrets", [this] { dialogue(v.CalcEmprunt); });
    relie("aOutilsOptions", [this] { aOutilsOptionsExecute(); });

    relie("aAffichageGestCptes", [this] {
        // Only brings an existing account manager forward; unlike the entries built with "unique"
        // below, it does not create one.
        if (TfAncMDI* gestionnaire = FenetreUnique(GenreFenetre::GestCpte))
            amenePremierPlan(gestionnaire);
    });
    relie("aAffichageLivreCptes", [this] { aAffichageLivreCptesExecute(); });
    // Builds the command of a single-instance window. The factory is fetched at trigger time and
    // captured by reference in the inner lambda, so ouvreEnfantUnique must call it before
    // returning and must not keep it.
    const auto unique = [this](GenreFenetre genre) {
        return [this, genre] {
            const TFenetresVoisines::Fabrique fabrique = v.FabriqueDe(genre);
            if (dmDossier && fabrique)
                ouvreEnfantUnique(genre, [this, &fabrique] { return fabrique(mdiClient); });
        };
    };
    relie("aAffichageEcheancier", unique(GenreFenetre::Echeancier));
    relie("aAffichageAideMemoire", unique(GenreFenetre::AideMemoire));
    relie("aAffichageBudgets", unique(GenreFenetre::Budget));
    relie("aAffichageTelematique", unique(GenreFenetre::Telematique));
    relie("aAffichageEtats", [this] {
        if (!dmDossier || !v.EtatApercu)
            return;
        // The reports window is opened by its own action only when the preview has just been
        // created. Choosing the command again with a preview already there merely brings that
        // preview forward.
        if (ouvreEnfantUnique(GenreFenetre::EtatApercu,
                              [this] { return v.EtatApercu(mdiClient, QLatin1String(kEtatInitial)); }))
            Action(QStringLiteral("aEtatsGestEtats"))->trigger();
    });
    const std::pair<const char*, QToolBar*> bascules[] = {
        {"aAffichageBarresDossier", tbtDossier},
        {"aAffichageBarresEdition", tbtEdition},
        {"aAffichageBarresOutils", tbtOutils},
        {"aAffichageBarresFenetres", tbtFenetre},
        {"aAffichageBarresNavigateur", tbtNavigateur},
        {"aAffichageBarresNavigateurReduit", tbtNavigateurReduit}};
    for (const auto& [nom, barre] : bascules) {
        QAction* action = Action(QLatin1String(nom));
        // The init-capture is needed because a structured binding cannot be captured by its plain
        // name in C++17. Qt switches a checkable action before it emits triggered, so isChecked()
        // already gives the new state: a click on a checked item hides the bar.
        relie(nom, [action, barre = barre] { barre->setVisible(action->isChecked()); });
    }
    relie("aAffichageBarresOutilsPersonnaliser", [this] { dialogue(v.Personnaliser); });
    relie("aAffichageBarreEtat", [this] {
        const bool visible = Action(QStringLiteral("aAffichageBarreEtat"))->isChecked();
        sbMain->setVisible(visible);
        // Stored at once on each toggle, not when the window closes.
        ui::RegWriteBool(ui::ProgramKey(), QStringLiteral("StatusBarVisible"), visible);
    });
    relie("aAffichageBarreTitre", [this] { aAffichageBarreTitreExecute(); });
    relie("aAffichageOptions", [this] { aAffichageOptionsExecute(); });
    relie("aAffichageApparence", [this] {
        if (TfAncMDI* fenetre = EnfantActif())
            fenetre->ModifieApparence();
    });
    relie("aAffichageActualiser", [this] {
        if (TfAncMDI* fenetre = EnfantActif())
            fenetre->ActualiseFenetre();
    });

    relie("aFenetreCascade", [this] { mdiClient->cascadeSubWindows(); });
    relie("aFenetreMosaiqueH", [this] { mosaique(Qt::Horizontal); });
    relie("aFenetreMosaiqueV", [this] { mosaique(Qt::Vertical); });
    relie("aFenetreReorganiser", [this] { reorganiseIcones(); });
    relie("aFenetrePrecedente", [this] {
        // In full-screen mode the command does nothing, so the preview stays the active child; the
        // zoom fields act on the preview only while it is active.
        if (!pleinEcran_)
            mdiClient->activatePreviousSubWindow();
    });
    relie("aFenetreSuivante", [this] {
        if (!pleinEcran_)
            mdiClient->activateNextSubWindow();
    });

    relie("aAideIndex", [] { AfficheAideSommaire(); });
    relie("aAideRechercher", [] { AfficheAideIndex(); });
    relie("aAideSiteWeb", [this] { aAideSiteWebExecute(); });
    relie("aAideSupport", [this] { aAideSupportExecute(); });
    relie("aAideApropos", [this] { dialogue(v.Apropos); });

    // Context actions: the command of the active child of their kind; the zoom commands then show the
    // preview's zoom in the lists.
    for (QAction* action : alMain_) {
        if (!EstCommande(action))
            continue;
        // The whole "aEtatsZoom" family is recognised by the start of its name, so a new zoom
        // action needs that prefix for the lists to follow it.
        const bool zoom = action->objectName().startsWith(QLatin1String("aEtatsZoom"));
        connect(action, &QAction::triggered, this, [this, action, zoom] {
            SignaleErreurs(this, [this, action, zoom] {
                // The child's command comes first, as it is what changes the zoom that the lists
                // then read. If it raises an error, the guard ends the step and the lists keep
                // their text.
                appelleContexte(action);
                if (zoom)
                    MajZoomPersonnalise();
            });
        });
    }
    // The button triggers the action instead of calling BasculePleinEcran() itself, so that both
    // ways out share one path and the action's state and error guard apply to each.
    connect(tbiTBEtatsFermerPleinEcran, &QAction::triggered, Action(QStringLiteral("aEtatsPleinEcran")),
            &QAction::trigger);

    for (QComboBox* liste : {tbiTBEtatsZoomPersonnalise, tbiEtatsZoomPersonnalise}) {
        QComboBox* autre =
            liste == tbiTBEtatsZoomPersonnalise ? tbiEtatsZoomPersonnalise : tbiTBEtatsZoomPersonnalise;
        connect(liste->lineEdit(), &QLineEdit::returnPressed, this,
                [this, liste] { SignaleErreurs(this, [this, liste] { zoomSaisi(liste); }); });
        connect(liste, &QComboBox::activated, this, [this, liste](int index) {
            SignaleErreurs(this, [this, liste, index] { zoomChoisi(liste, index); });
        });
        // Keeps the two lists showing the same text in both directions. The comparison stops the
        // echo: typing 75 in one list sets 75 in the other, whose own signal then finds the texts
        // equal. It also spares the list being typed in a rewrite that would move its cursor.
        connect(liste, &QComboBox::currentTextChanged, autre, [autre](const QString& texte) {
            if (autre->currentText() != texte)
                autre->setEditText(texte);
        });
    }
    connect(tbiTBEtatsPageAllerA, &QLineEdit::returnPressed, this,
            [this] { SignaleErreurs(this, [this] { pageSaisie(); }); });
}

// Pattern of the modal windows: shown only when the program provides them (their action is
// disabled otherwise).
void TfMain::dialogue(const std::function<bool(QWidget*)>& fenetre, const std::function<void()>& apresOK) {
    // A window function returns true when it was accepted, and apresOK runs only then. An empty
    // function is a silent no-op, but code that the caller places after dialogue() still runs.
    if (!fenetre)
        return;
    if (fenetre(this) && apresOK)
        apresOK();
}

// The account manager, account books and schedule are always refreshed; the flags add the two
// windows that not every change concerns. A currency edit passes true for both, a change of
// counter-value currency leaves the bank download window out.
void TfMain::rafraichitTout(bool budgets, bool telematique) {
    w_RafraichitGestCpte(nullptr);
    w_RafraichitLivreCpte(nullptr);
    w_RafraichitEcheancier(nullptr);
    if (budgets)
        w_RafraichitBudget(nullptr);
    if (telematique)
        w_RafraichitTelematique(nullptr);
}

void TfMain::aDossierNouveauExecute() {
    // The current dossier is closed before the dialog appears, so cancelling the creation leaves
    // the program with no dossier open. An error in the closing passes to the guard and the dialog
    // is then not shown.
    FermeDossier(true);
    TfPropDossier fenetre(this);
    // Must be set before exec(): aDossierProprietesExecute uses the same dialog without it, to
    // edit the open dossier.
    fenetre.ModeCreation = true;
    if (fenetre.exec() == QDialog::Accepted && !fenetre.CheminCree.isEmpty())
        OuvreDossier(fenetre.CheminCree);
}

void TfMain::aDossierOuvrirExecute() {
    FermeDossier(true);
    QString chemin;
    {
        // The inner block destroys the dialog before OuvreDossier starts, so that the password
        // request and the windows of the opening do not run while it still exists. Only the chosen
        // path outlives it.
        TfOuvrDoss fenetre(this);
        if (fenetre.exec() != QDialog::Accepted)
            return;
        chemin = fenetre.CheminChoisi;
    }
    if (!chemin.isEmpty())
        OuvreDossier(chemin);
}

void TfMain::aDossierProprietesExecute() {
    if (!dmDossier)
        return;
    TfPropDossier fenetre(this);
    if (fenetre.exec() != QDialog::Accepted)
        return;
    afficheTitre();
    // The amount format is derived from the dossier's currency, which the dialog may have changed.
    // It is recomputed before the children refresh, so that a window formatting amounts during its
    // refresh finds the new format.
    dmDossier->FormatMontantDossier = w_FormatMontantDvse(w_DeviseDossier());
    for (TfAncMDI* enfant : enfants())
        enfant->ActualiseFenetre();
}

void TfMain::aDossierRestaurerExecute() {
    const TFenetresVoisines& v = FenetresVoisines();
    if (!v.RestaureDossier)
        return;
    const QString fichier =
        QFileDialog::getOpenFileName(this, QStringLiteral("Restaurer un dossier"), RepDossiers(),
                                     QStringLiteral("Sauvegarde Ledgora (*.vqs)"));
    if (fichier.isEmpty())
        return;
    if (!QFileInfo::exists(fichier)) {
        MsgErreur(this, QStringLiteral("Fichier '%1' non trouvé. Restauration impossible")
                            .arg(QDir::toNativeSeparators(fichier)));
        return;
    }
    // The result is the folder of the restored dossier, in the form OuvreDossier expects. Empty
    // stands for both a cancel and a failure, which is why the message below names the two cases
    // together.
    const QString dossier = v.RestaureDossier(fichier);
    if (dossier.isEmpty()) {
        MsgErreur(this, QStringLiteral(
                            "La restauration de dossier a été annulée ou une erreur est survenue pendant "
                            "son déroulement.\r\nLe restauration de ce dossier n'est donc pas réalisée."));
        return;
    }
    if (MsgQuestion(
            this, QStringLiteral("La restauration de sauvegarde est terminée. Voulez-vous ouvrir le dossier "
                                 "dès maintenant ?")) == IDYES)
        OuvreDossier(dossier);
}

void TfMain::aDossierImporterV302Execute() {
    const TFenetresVoisines& v = FenetresVoisines();
    if (!v.ImporteDossierV3)
        return;
    // The help page comes up before the question, so the user can read the procedure while
    // deciding; it therefore stays shown even after a "No".
    AfficheAidePage(QStringLiteral("Doss_importv3"));
    if (MsgQuestion(
            this,
            QStringLiteral("Vous allez importer un dossier Ledgora 3.0 dans un nouveau dossier ZVQ Ledgora "
                           "6.x.\r\nEn choisissant 'Oui' vous allez devoir sélectionner le fichier "
                           "d'importation .vq3 créé à partir de Ledgora 3.0 (option de menu Outils | "
                           "Exporter | Dossier complet).\r\r\nAttention : Un dossier ZVQ Ledgora 6.x ne "
                           "peut pas être récupéré dans Ledgora 3.0.\r\r\nVoulez-vous continuer ?")) != IDYES)
        return;
    const QString fichier = QFileDialog::getOpenFileName(this, QStringLiteral("Importer un dossier"),
                                                         QString(), QStringLiteral("Ledgora 3.0 (*.vq3)"));
    if (fichier.isEmpty())
        return;
    // Returns the folder of the newly created dossier, or an empty string on failure. Opening it
    // is a separate step that the user can decline, the import being finished by then.
    const QString dossier = v.ImporteDossierV3(fichier);
    if (dossier.isEmpty()) {
        MsgErreur(this, QStringLiteral("Le fichier '%1' n'a pas pu être importé car une erreur est survenue. "
                                       "Contacter le support technique si le problème persiste.")
                            .arg(QDir::toNativeSeparators(fichier)));
        return;
    }
    if (MsgQuestion(
            this, QStringLiteral("Importation du dossier terminée. Le dossier a été créé dans le répertoire "
                                 "'%1'.\r\r\nVoulez-vous ouvrir le dossier dès maintenant ?")
                      .arg(QDir::toNativeSeparators(dossier))) == IDYES)
        OuvreDossier(dossier);
}

void TfMain::aDossierConfigurerImprimanteExecute() {
    if (!dmDossier || !psdConfigImpr_)
        return;
    // The dialog edits the printer object in place, so code that holds the pointer from
    // Imprimante() sees the new page set-up. The window keeps ownership of it.
    QPageSetupDialog fenetre(psdConfigImpr_.get(), this);
    fenetre.exec();
}

void TfMain::aOutilsOptionsExecute() {
    const TFenetresVoisines& v = FenetresVoisines();
    if (!dmDossier || !v.PrefDossier)
        return;
    // Copied before the dialog, because the dialog edits the dossier's own field; without the copy
    // the comparison at the end would have nothing to compare with.
    const QString contrevaleur = dmDossier->DeviseContrevaleur;
    // dmDossier is tested a second time because a modal dialog runs its own event loop, during
    // which the dossier could have been closed.
    if (!v.PrefDossier(this) || !dmDossier)
        return;
    dmDossier->FormatMontantContrevaleur = w_FormatMontantDvse(dmDossier->DeviseContrevaleur);
    for (TfAncMDI* enfant : enfants())
        enfant->AppliqueOptionsAff();
    // Display options need only the AppliqueOptionsAff calls above; the costlier data refresh is
    // kept for a changed currency. Going from EUR to USD refreshes the windows, while confirming
    // with EUR unchanged does not.
    if (dmDossier->DeviseContrevaleur != contrevaleur)
        rafraichitTout(true, false);
}

void TfMain::aAffichageLivreCptesExecute() {
    const TFenetresVoisines& v = FenetresVoisines();
    TfAncMDI* gestionnaire = FenetreUnique(GenreFenetre::GestCpte);
    if (!dmDossier || !gestionnaire || !v.NbComptes || !v.CodeCpteCourant || !v.OuvreLivreCpte)
        return;
    // With no account at all there is nothing to open, and the fallback below would have no
    // current account to return.
    if (v.NbComptes(gestionnaire) < 1)
        return;
    int compte = w_CpteDefaut();
    // The default account wins when its code is found. Otherwise, for instance when no such
    // account exists, the book opens on the account selected in the account manager.
    if (!w_RechCpteCode(compte))
        compte = v.CodeCpteCourant(gestionnaire);
    v.OuvreLivreCpte(compte);
}

void TfMain::aAffichageBarreTitreExecute() {
    // The new state is stored before the children are told, because AppliqueBandeau takes no
    // argument and so cannot be handed the value.
    ui::RegWriteBool(CleBandeaux(), QStringLiteral("Visible"),
                     Action(QStringLiteral("aAffichageBarreTitre"))->isChecked());
    for (TfAncMDI* enfant : enfants())
        enfant->AppliqueBandeau();
}

void TfMain::aAffichageOptionsExecute() {
    const TFenetresVoisines& v = FenetresVoisines();
    if (!v.OptionsAffichage || !v.OptionsAffichage(this))
        return;
    for (TfAncMDI* enfant : enfants())
        enfant->AppliqueOptionsAff();
    // The options dialog can change the same setting as the title bar command, so the check mark
    // is read again. setChecked() does not emit triggered, so this does not run
    // aAffichageBarreTitreExecute a second time.
    Action(QStringLiteral("aAffichageBarreTitre"))
        ->setChecked(ui::RegReadBool(CleBandeaux(), QStringLiteral("Visible"), true));
}

void TfMain::aAideSiteWebExecute() {
    const QString adresse = AdresseInstallee("HomePage", "CompanyWeb");
    if (adresse.trimmed().isEmpty()) {
        MsgErreur(this, QStringLiteral("Aucune adresse de site web n'est installée avec le logiciel."));
        return;
    }
    const std::optional<QUrl> url = AdresseWebSure(adresse);
    // Two refusals are kept apart: a blank address was reported above as not installed, while one
    // that yields no URL here is quoted to the user and not opened.
    if (!url) {
        MsgErreur(this,
                  QStringLiteral("L'adresse « %1 » n'est pas une adresse web (http ou https) : elle n'est "
                                 "pas ouverte.")
                      .arg(adresse));
        return;
    }
    QDesktopServices::openUrl(*url);
}

void TfMain::aAideSupportExecute() {
    const QString adresse = AdresseInstallee("Email", "CompanyMail");
    if (adresse.trimmed().isEmpty()) {
        MsgErreur(this, QStringLiteral("Aucune adresse de messagerie n'est installée avec le logiciel."));
        return;
    }
    // The second argument is the subject of the message. When no link can be built from the
    // installed address, nothing is handed to the desktop.
    const std::optional<QUrl> lien = LienMailSur(adresse, QStringLiteral("Logiciel Ledgora"));
    if (!lien) {
        MsgErreur(this, QStringLiteral("L'adresse « %1 » n'est pas une adresse de messagerie simple : aucun "
                                       "message n'est préparé.")
                            .arg(adresse));
        return;
    }
    QDesktopServices::openUrl(*lien);
}

// Tiles the windows that are not minimised: "horizontal" stacks them one above another, full width;
// "vertical" sets them side by side, full height.
void TfMain::mosaique(Qt::Orientation sens) {
    // The list is gathered first because the share of each window depends on how many take part;
    // minimised and hidden windows must not leave empty bands.
    QList<QMdiSubWindow*> fenetres;
    for (QMdiSubWindow* fenetre : mdiClient->subWindowList())
        if (!fenetre->isMinimized() && fenetre->isVisible())
            fenetres << fenetre;
    if (fenetres.isEmpty())
        return;
    const QRect zone = mdiClient->viewport()->rect();
    const int n = int(fenetres.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* fenetre = fenetres.at(i);
        // A maximised window has to return to its normal state before it can take the geometry of
        // its band.
        if (fenetre->isMaximized())
            fenetre->showNormal();
        if (sens == Qt::Horizontal) {
            // Each edge is computed from the full height, and the end of one band is the start of
            // the next, so rounding leaves neither gap nor overlap. With a height of 100 and 3
            // windows the edges are 0, 33, 66 and 100, giving heights of 33, 33 and 34.
            const int haut = zone.height() * i / n, bas = zone.height() * (i + 1) / n;
            fenetre->setGeometry(0, haut, zone.width(), bas - haut);
        } else {
            const int gauche = zone.width() * i / n, droite = zone.width() * (i + 1) / n;
            fenetre->setGeometry(gauche, 0, droite - gauche, zone.height());
        }
    }
}

// Lines the minimised windows up along the bottom of the workspace.
void TfMain::reorganiseIcones() {
    const QRect zone = mdiClient->viewport()->rect();
    // y is the last pixel row that the current line of icons may cover, hence the + 1 in the move
    // below. In a workspace 400 high, y is 399 and an icon 30 high is placed at 370, covering 370
    // to 399.
    int x = 0, y = zone.bottom();
    for (QMdiSubWindow* fenetre : mdiClient->subWindowList()) {
        if (!fenetre->isMinimized())
            continue;
        const QSize taille = fenetre->size();
        // Starts a new line above when the icon would pass the right edge: with a width of 400 and
        // icons of 160, the third would end at 480 and wraps. The test x > 0 keeps an icon wider
        // than the workspace from leaving an empty line below it.
        if (x > 0 && x + taille.width() > zone.width()) {
            x = 0;
            y -= taille.height();
        }
        fenetre->move(x, y - taille.height() + 1);
        x += taille.width();
    }
}

// ---------------------------------------------------------------------------------------------
// Zoom lists and page field

void TfMain::MajZoomPersonnalise() {
    const TFenetresVoisines& v = FenetresVoisines();
    TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu);
    if (apercu && v.ZoomApercu)
        tbiTBEtatsZoomPersonnalise->setEditText(TexteFacteurZoom(v.ZoomApercu(apercu)));
    // The second list copies the first even without a preview, so the two agree in every case.
    tbiEtatsZoomPersonnalise->setEditText(tbiTBEtatsZoomPersonnalise->currentText());
}

// Handles Enter in either zoom list. "TexteAccepte" holds the last accepted text and is stored on
// both lists, because they mirror each other and a refusal in either one must restore the same
// value.
void TfMain::zoomSaisi(QComboBox* liste) {
    QString texte = liste->currentText();
    const std::optional<int> pourcentage = LitTexteZoom(texte);
    if (!pourcentage) {
        // Refused: the list keeps its previous text.
        liste->setEditText(liste->property("TexteAccepte").toString());
        return;
    }
    // The text is written back after parsing, so whatever form LitTexteZoom leaves in it is what
    // the list shows and what is remembered as accepted.
    liste->setEditText(texte);
    for (QComboBox* l : {tbiTBEtatsZoomPersonnalise, tbiEtatsZoomPersonnalise})
        l->setProperty("TexteAccepte", texte);
    TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu);
    const TFenetresVoisines& v = FenetresVoisines();
    // The zoom is applied only while the preview is the active child; otherwise the entry is still
    // accepted and displayed, without touching the preview.
    if (apercu && EnfantActif() == apercu && v.ZoomPourcentApercu)
        v.ZoomPourcentApercu(apercu, *pourcentage);
}

void TfMain::zoomChoisi(QComboBox* liste, int index) {
    TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu);
    if (!apercu || EnfantActif() != apercu || index < 0)
        return;
    // Takes the text of the chosen item, not the edit field. An item that gives no percentage is
    // ignored and the accepted text stays as it was.
    const std::optional<int> pourcentage = PourcentageElementZoom(liste->itemText(index));
    if (!pourcentage)
        return;
    for (QComboBox* l : {tbiTBEtatsZoomPersonnalise, tbiEtatsZoomPersonnalise})
        l->setProperty("TexteAccepte", liste->itemText(index));
    const TFenetresVoisines& v = FenetresVoisines();
    if (v.ZoomPourcentApercu)
        v.ZoomPourcentApercu(apercu, *pourcentage);
}

void TfMain::pageEntree() {
    const TFenetresVoisines& v = FenetresVoisines();
    TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu);
    if (!apercu || !v.PageApercu)
        return;
    // Replaces a text such as "3 / 12" with the bare page number, selected so that typing
    // overwrites it. pageSaisie would refuse the longer form, since toInt() needs the whole text
    // to be a number.
    tbiTBEtatsPageAllerA->setText(QString::number(v.PageApercu(apercu)));
    tbiTBEtatsPageAllerA->selectAll();
}

void TfMain::pageSaisie() {
    const TFenetresVoisines& v = FenetresVoisines();
    TfAncMDI* apercu = FenetreUnique(GenreFenetre::EtatApercu);
    if (!apercu || !v.PageApercu || !v.NbPagesApercu || !v.AllerPageApercu)
        return;
    bool nombre = false;
    // Empty text, letters and numbers too large for an int all fail here, and the field goes back
    // to the last text accepted.
    const int saisie = tbiTBEtatsPageAllerA->text().trimmed().toInt(&nombre);
    if (!nombre) {
        tbiTBEtatsPageAllerA->setText(tbiTBEtatsPageAllerA->property("TexteAccepte").toString());
        return;
    }
    const int nbPages = v.NbPagesApercu(apercu);
    // Brings the entry into range: with 12 pages, 20 becomes 12, and 0 or -4 becomes 1. qMax keeps
    // the upper bound at 1 or more, because qBound needs a maximum not below its minimum, which a
    // count of 0 would break.
    const int page = qBound(1, saisie, qMax(1, nbPages));
    v.AllerPageApercu(apercu, page);
    const QString texte = QStringLiteral("%1 / %2").arg(page).arg(nbPages);
    tbiTBEtatsPageAllerA->setText(texte);
    // Remembered in its displayed form, for example "12 / 12", so that a later refusal restores
    // exactly what was shown.
    tbiTBEtatsPageAllerA->setProperty("TexteAccepte", texte);
}
