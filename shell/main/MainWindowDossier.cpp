// The main window's side of opening and closing a dossier, its child windows and the kind rule.
#include "Actions.h"
#include "AncMDI.h"
#include "Externes.h"
#include "FenetresMotPasse.h"
#include "Globals.h"
#include "MainWindow.h"
#include "MsgDlg.h"
#include "Outils.h"
#include "Refresh.h"
#include "SignaleErreurs.h"
#include "SvgRappel.h"
#include "Voisins.h"
#include "base/Errors.h"
#include "data/TablePasswords.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "dossier/ConvertitParadox.h"
#include "dossier/DmDossier.h"
#include "dossier/MotPasse.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/LibEch.h"
#include "ecri/LibEcri.h"
#include "libs/LibAideMem.h"
#include "libs/LibCpte.h"
#include "ui/Settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolBar>

namespace {

// Opens and closes the accounts dossier shown in the main window and keeps menus, toolbars and
// child windows in step with it. Opening checks the password, closes the previous dossier, loads
// the new one, restores the toolbars, creates the child windows, then runs the due-date checks;
// closing stores the toolbars, destroys the windows, then releases the data. Both paths end in
// AppliqueGenre, which shows the actions of the active window's kind and calls MajEtatActions to
// enable them. The shared state is dossierOuvert_, the global dmDossier and uniques_, so these
// must be updated before the action states are recomputed.
const char kValeurBarres[] = "State";

QString CleBarres() {
    return ui::ProgramKey() + QStringLiteral("\\Toolbars");
}

// The stored form of the password of the dossier folder, read from its record without opening the
// dossier, so that nothing of the folder changes before the password is given (no uncompression, no
// upgrade, no in-use flag). What this reading opens is released again.
QString LitMotPasseStocke(const QString& rep) {
    if (w_DossierParadox(rep)) // the Windows version's dossier, converted once the password is given
        return w_MotPasseDossierParadox(rep);
    db::Session& session = db::Session::instance();
    // Notes what was already there, so that the cleanup takes back only what this reading added: a
    // database that is already open, such as that of the current dossier being opened again, stays
    // open, and a password already in the session stays in it.
    const bool baseOuverte = session.FindDatabase(rep) != nullptr;
    const bool ajoute = !session.HasPassword(MotPasseTables1());
    if (ajoute)
        session.AddPassword(MotPasseTables1());
    // Declared before the table on purpose: locals are destroyed in reverse order, so the table
    // goes first and the database is closed after it, on a normal return as on an exception.
    const auto retablit = qScopeGuard([&] {
        if (ajoute)
            session.RemovePassword(MotPasseTables1());
        if (!baseOuverte)
            session.CloseDatabase(rep);
    });
    TableDossier fiche;
    fiche.SetDatabaseName(rep);
    fiche.Open();
    fiche.First();
    // Without a record there is no stored password to compare with, so the opening stops here with
    // a message instead of going on as if the dossier had none.
    if (fiche.IsEmpty())
        throw base::Exception(
            QStringLiteral("La fiche du dossier %1 est absente.").arg(QDir::toNativeSeparators(rep)));
    return fiche.Motpasse->AsString();
}

// Lowers the hour-glass while a modal window waits for the user, then raises it again.
class SablierSuspendu {
public:
    // The state is noted once, so that the destructor raises exactly what was lowered here: with a
    // counter of 0 neither call is made. The object's scope must enclose just the modal window,
    // since the work after it runs with the hour-glass up again.
    SablierSuspendu() : actif_(CompteurSablier() > 0) {
        if (actif_)
            Sablier(false);
    }
    ~SablierSuspendu() {
        if (actif_)
            Sablier(true);
    }
    // A copy would raise the hour-glass a second time when destroyed.
    SablierSuspendu(const SablierSuspendu&) = delete;
    SablierSuspendu& operator=(const SablierSuspendu&) = delete;

private:
    bool actif_;
};

// The actions that an open dossier enables, and the two that it disables. File repair needs no
// open dossier: one too damaged to open is repaired closed (the command asks for its folder).
constexpr const char* kActionsDossierOuvert[] = {
    "aDossierProprietes",         "aDossierReparerRecalculer",   "aDossierReparerReindexer",
    "aDossierReparerActuDevOper", "aDossierReparerIntegrite",    "aDossierFermer",
    "aDossierMotPasse",           "aDossierSauvegarder",         "aDossierImporterQIF",
    "aDossierImporterOFX",        "aDossierExporterQIF",         "aDossierExporterTexte",
    "aDossierExporterHTML",       "aDossierConfigurerImprimante"};
// A name in this list is enabled when no dossier is open, under the same condition on its handler
// as the names of the list above.
constexpr const char* kActionsDossierFerme[] = {"aDossierRestaurer", "aDossierImporterV302"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TfMain::OuvreDossierDemarrage() {
    const QString nom = w_DossierDefaut();
    // An empty default name must stay an empty path: joined to the root it would name the folder
    // of all the dossiers, which exists and would pass the isDir test.
    const QString chemin = nom.isEmpty() ? QString() : RepDossiers() + QLatin1Char('/') + nom;
    // A missing auto-open dossier gives the open-dossier dialog without a message.
    if (!chemin.isEmpty() && QFileInfo(chemin).isDir())
        OuvreDossier(chemin);
    else
        Action(QStringLiteral("aDossierOuvrir"))->trigger();
}

void TfMain::OuvreDossier(const QString& Chemin) {
    // One normal form is used from here on, in the messages as in the recent list:
    // "D:/Comptes/A/../B/" becomes "D:/Comptes/B".
    const QString chemin = QDir::cleanPath(SansAntislashFinal(Chemin));
    // The engine's errors reach the caller as the program's own message on the folder.
    try {
        // The password is read and asked for while the previous dossier is still open. A cancelled
        // dialog therefore returns with that dossier and its windows untouched.
        const QString stocke = LitMotPasseStocke(chemin);
        if (w_DossierAMotPasse(stocke)) {
            QApplication::beep();
            TfMotPasse fenetre(stocke, this);
            if (fenetre.exec() != QDialog::Accepted)
                return;
        }

        // A dossier still open is closed by the shell first, its windows with it.
        if (dmDossier)
            FermeDossier(false);
        // From here the previous dossier is gone: if this call fails, the window stays in the
        // closed state that FermeDossier left.
        w_OuvreDossier(chemin, false);
        AppliqueGenre(GenreFenetre::Global);
        try {
            Sablier(true);
            const auto sablier = qScopeGuard([] { Sablier(false); });
            // The state comes before the windows, because ouvreFenetresDossier triggers actions
            // and a disabled action ignores trigger().
            etatDossierOuvert(chemin);
            ouvreFenetresDossier();
        } catch (...) {
            // Nothing stays half open: the dossier is closed again, its error goes on to the caller.
            SignaleErreurs(this, [this] { FermeDossier(false); });
            // Rethrows the error of the opening, not one met while closing. As this is still
            // inside the outer try, an engine error goes on to the handler below and gets its
            // message on the folder.
            throw;
        }
    } catch (const db::EDBEngineError& erreur) {
        NoteErreurMoteur(erreur);
        throw base::Exception(TexteErreurOuverture(erreur, chemin));
    }
    // The checks run outside both try blocks: an error in them reaches the caller as it is and
    // leaves the dossier open.
    Sablier(true);
    const auto sablier = qScopeGuard([] { Sablier(false); });
    verificationsOuverture();
}

void TfMain::etatDossierOuvert(const QString& chemin) {
    // Set first, because afficheTitre and MajEtatActions below both read it and would otherwise
    // show the closed state.
    dossierOuvert_ = true;
    afficheTitre();
    psdConfigImpr_ = std::make_unique<QPrinter>();
    for (QMenu* menu : {tbsiEdition, tbsiAffichage, tbsiOutils, tbsiFenetre})
        menu->menuAction()->setVisible(true);
    tbiTBEtatsFermerPleinEcran->setVisible(false);
    const QString disposition = ui::RegReadString(CleBarres(), QLatin1String(kValeurBarres), {});
    // The key is tested first, so restoreState is not tried when nothing was ever stored. A
    // missing key or a layout that Qt refuses leads to the same default, the four toolbars below
    // being shown. The text is the base64 form written by FermeDossier.
    if (!ui::RegKeyExists(CleBarres()) || !restoreState(QByteArray::fromBase64(disposition.toLatin1()))) {
        for (QToolBar* barre : {tbtOutils, tbtFenetre, tbtNavigateur, tbtEdition})
            barre->show();
    }
    // The check marks are taken from the toolbars after the layout is restored. isVisibleTo is
    // used because isVisible is false for every toolbar while the main window itself is not yet
    // shown, as can happen at start-up.
    const std::pair<const char*, QToolBar*> bascules[] = {
        {"aAffichageBarresDossier", tbtDossier},
        {"aAffichageBarresOutils", tbtOutils},
        {"aAffichageBarresEdition", tbtEdition},
        {"aAffichageBarresFenetres", tbtFenetre},
        {"aAffichageBarresNavigateur", tbtNavigateur},
        {"aAffichageBarresNavigateurReduit", tbtNavigateurReduit}};
    for (const auto& [action, barre] : bascules)
        Action(QLatin1String(action))->setChecked(barre->isVisibleTo(this));
    tbmruMain.Ajoute(chemin);
    majListeRecents();
    MajEtatActions();
}

void TfMain::ouvreFenetresDossier() {
    const TFenetresVoisines& voisins = FenetresVoisines();
    // The account manager is made first, and only if its factory is registered. The lambda may
    // hold the factory by reference because ouvreEnfantUnique calls it before returning.
    if (const TFenetresVoisines::Fabrique gestCpte = voisins.FabriqueDe(GenreFenetre::GestCpte))
        ouvreEnfantUnique(GenreFenetre::GestCpte, [this, &gestCpte] { return gestCpte(mdiClient); });
    const TPrefDossier& prefs = *dmDossier->Prefs;
    if (prefs.LCptesOuvertureAuto && voisins.OuvreLivreCpte) {
        const int compte = w_CpteDefaut();
        // The default account may no longer exist in the dossier, so its code is looked up before
        // a ledger is opened on it.
        if (w_RechCpteCode(compte))
            voisins.OuvreLivreCpte(compte);
    }
    if (prefs.EcheancOuvertureAuto)
        Action(QStringLiteral("aAffichageEcheancier"))->trigger();
    // The windows opened since have taken the front; the manager gets it back, so it is the active
    // window once the dossier is open.
    if (TfAncMDI* gestionnaire = FenetreUnique(GenreFenetre::GestCpte))
        amenePremierPlan(gestionnaire);
    // Lets the new windows paint before the notices appear. Any pending event is handled here,
    // which is why verificationsOuverture begins by testing dmDossier again.
    QCoreApplication::processEvents();
}

void TfMain::verificationsOuverture() {
    const TFenetresVoisines& voisins = FenetresVoisines();
    if (!dmDossier)
        return;
    // The checks follow a fixed order: memo notes, deferred operations, automatic entries, then
    // the reminder, which thus looks at the planned operations left after the automatic entries.
    // dmDossier is tested again between stages because modal windows and triggered actions run in
    // the meantime.
    if (dmDossier->Prefs->AideMemRappel && w_AideMemEchus()) {
        int reponse;
        {
            SablierSuspendu attente;
            reponse =
                MsgQuestion(this, QStringLiteral("Une ou plusieurs notes de l'aide mémoire sont arrivées à "
                                                 "échéance.\r\nVoulez vous les consulter dès maintenant ?"));
        }
        if (reponse == IDYES)
            Action(QStringLiteral("aAffichageAideMemoire"))->trigger();
    }
    // The deferred operations whose debit date has come, and the planned operations entered
    // automatically, take effect whether or not their notice can be shown.
    if (dmDossier && w_OperDiffEchues() > 0) {
        if (voisins.OperDiffEch) {
            SablierSuspendu attente;
            voisins.OperDiffEch(nullptr);
        }
        // The operations are brought up to date before the three windows are refreshed, otherwise
        // these would read the former balances and dates.
        w_ActualiseOperDiff();
        w_RafraichitGestCpte(nullptr);
        w_RafraichitLivreCpte(nullptr);
        w_RafraichitEcheancier(nullptr);
    }
    if (!dmDossier)
        return;
    w_ActiveEcheances();
    // The argument separates two sets: true is followed by the automatic entry, false further down
    // by the reminder.
    if (w_EcheancesEchues(true)) {
        if (voisins.EchAutoSai) {
            SablierSuspendu attente;
            voisins.EchAutoSai(nullptr);
        }
        w_SaisieAutoEcheances();
        w_RafraichitGestCpte(nullptr);
        w_RafraichitLivreCpte(nullptr);
        w_RafraichitEcheancier(nullptr);
    }
    if (dmDossier && voisins.RappelEch && w_EcheancesEchues(false) && dmDossier->Prefs->EcheancRappel) {
        // 0 goes to entering the operations, 1 to the planner window; no value, or any other,
        // leaves the planned operations as they are.
        std::optional<int> choix;
        {
            SablierSuspendu attente;
            choix = voisins.RappelEch(this);
        }
        if (choix == 0 && voisins.SaisirEcheances)
            voisins.SaisirEcheances();
        else if (choix == 1)
            Action(QStringLiteral("aAffichageEcheancier"))->trigger();
    }
}

void TfMain::FermeDossier(bool AvecRappel) {
    // Holds the first error so that the closing runs to its end. Whatever fails, the windows are
    // destroyed and the main window takes its closed state before the error is thrown again.
    std::exception_ptr erreur;
    try {
        // The layout is saved before etatDossierFerme hides the toolbars, and only with a dossier
        // open: a call without one, as ouvreRecent can make, would store the hidden toolbars over
        // the user's layout.
        if (dmDossier)
            ui::RegWriteString(CleBarres(), QLatin1String(kValeurBarres),
                               QString::fromLatin1(saveState().toBase64()));
        if (AvecRappel)
            ProposeSauvegarde();
    } catch (...) {
        erreur = std::current_exception();
    }
    // The windows go before the dossier's data, which they may still use while being destroyed.
    fermeEnfants();
    try {
        w_FermeDossier();
    } catch (...) {
        // A later error does not replace an earlier one, as the first is nearer the cause.
        if (!erreur)
            erreur = std::current_exception();
    }
    etatDossierFerme();
    if (erreur)
        std::rethrow_exception(erreur);
}

void TfMain::fermeEnfants() {
    // Always the first of the list until none is left; deleting the frame frees the window.
    while (!mdiClient->subWindowList().isEmpty())
        delete mdiClient->subWindowList().constFirst();
}

void TfMain::etatDossierFerme() {
    // Enough by itself to make the actions count as closed, even if the closing failed and left
    // dmDossier set. It must precede AppliqueGenre, which ends in MajEtatActions.
    dossierOuvert_ = false;
    psdConfigImpr_.reset();
    for (QMenu* menu : {tbsiEdition, tbsiAffichage, tbsiOutils, tbsiFenetre})
        menu->menuAction()->setVisible(false);
    // The dossier toolbar is left out, so its commands stay within reach with nothing open.
    for (QToolBar* barre : {tbtEdition, tbtOutils, tbtFenetre, tbtNavigateur, tbtNavigateurReduit})
        barre->hide();
    afficheTitre();
    AppliqueGenre(GenreFenetre::Global);
}

void TfMain::afficheTitre() {
    if (!dossierOuvert_ || !dmDossier) {
        setWindowTitle(NomApplication());
        return;
    }
    TableDossier& fiche = dmDossier->tDossier;
    fiche.First();
    setWindowTitle(NomApplication() +
                   QStringLiteral(" - %1 %2").arg(fiche.Prenom->AsString(), fiche.Nom->AsString()));
}

void TfMain::ProposeSauvegarde() {
    if (!dmDossier || !dmDossier->Prefs || !dmDossier->Prefs->SvgRappelAuto)
        return;
    TableDossier& fiche = dmDossier->tDossier;
    fiche.First();
    // A null field becomes an invalid QDateTime, which is how RappelSauvegardeDu is told that a
    // date is missing.
    const QDateTime dtSvg = fiche.DtSvg->IsNull() ? QDateTime() : fiche.DtSvg->AsDateTime();
    const QDateTime dtCreat = fiche.DtCreat->IsNull() ? QDateTime() : fiche.DtCreat->AsDateTime();
    if (!RappelSauvegardeDu(dtSvg, dtCreat, dmDossier->Prefs->SvgNbJours, MaintenantDossier()))
        return;
    const TFenetresVoisines& voisins = FenetresVoisines();
    // The answer is taken out of the block so that the reminder window is destroyed before the
    // backup starts.
    bool sauvegarder;
    {
        TfSvgRappel rappel(bool(voisins.SauvegardeDossier), this);
        sauvegarder = rappel.exec() == QDialog::Accepted;
    }
    if (sauvegarder && voisins.SauvegardeDossier)
        voisins.SauvegardeDossier();
}

// ---------------------------------------------------------------------------------------------
// The recent list

void TfMain::majListeRecents() {
    // Clearing the menu also deletes the actions it owns, and their connections with them, so
    // rebuilding the list leaves no double entry.
    tbsmReouvrir->clear();
    int rang = 0;
    for (const QString& chemin : tbmruMain.Elements()) {
        // The rank is put in first and the path last, so a "%1" inside a folder name is not
        // replaced. The first entry reads "&1 D:\Comptes\A" on Windows, with 1 as its key.
        QAction* element = tbsmReouvrir->addAction(
            QStringLiteral("&%1 %2").arg(++rang).arg(QDir::toNativeSeparators(chemin)));
        element->setObjectName(QStringLiteral("tbiRecent%1").arg(rang));
        element->setStatusTip(QDir::toNativeSeparators(chemin));
        // The path is captured by value: the loop variable is gone by the time the entry is
        // chosen, and opening a dossier rebuilds this list.
        connect(element, &QAction::triggered, this,
                [this, chemin] { SignaleErreurs(this, [this, chemin] { ouvreRecent(chemin); }); });
    }
    tbsmReouvrir->setEnabled(rang > 0);
}

void TfMain::ouvreRecent(const QString& chemin) {
    // The closing is done here with the backup reminder, since OuvreDossier closes without one. It
    // comes before the folder test, so a folder that has vanished gives the message with no
    // dossier open.
    FermeDossier(true);
    if (QFileInfo(chemin).isDir())
        OuvreDossier(chemin);
    else
        MsgErreur(this,
                  QStringLiteral("Le répertoire '%1' est incorrect, inexistant ou ne correspond pas à un "
                                 "dossier de comptes")
                      .arg(QDir::toNativeSeparators(chemin)));
}

// ---------------------------------------------------------------------------------------------
// Child windows

TfAncMDI* TfMain::EnfantActif() const {
    // currentSubWindow still answers when the application loses the focus, whereas activeSubWindow
    // would give null; the context actions thus keep their target.
    QMdiSubWindow* cadre = mdiClient->currentSubWindow();
    return cadre ? qobject_cast<TfAncMDI*>(cadre->widget()) : nullptr;
}

TfAncMDI* TfMain::FenetreUnique(GenreFenetre Genre) const {
    // A kind with no entry gives null, and value() adds nothing to the container.
    return uniques_.value(Genre);
}

QList<TfAncMDI*> TfMain::enfants() const {
    QList<TfAncMDI*> liste;
    for (QMdiSubWindow* cadre : mdiClient->subWindowList())
        if (auto* fenetre = qobject_cast<TfAncMDI*>(cadre->widget()))
            liste << fenetre;
    return liste;
}

void TfMain::amenePremierPlan(TfAncMDI* fenetre) {
    QMdiSubWindow* cadre = fenetre->SousFenetre();
    // Restored before being activated, otherwise the window would become active while still an
    // icon.
    if (cadre->isMinimized())
        cadre->showNormal();
    mdiClient->setActiveSubWindow(cadre);
    cadre->raise();
}

// Keeps one window per kind: an existing one is brought forward and the result is false; true
// means that cree was called. cree must return a window already placed in its frame, as
// amenePremierPlan uses it at once.
bool TfMain::ouvreEnfantUnique(GenreFenetre genre, const std::function<TfAncMDI*()>& cree) {
    if (TfAncMDI* fenetre = FenetreUnique(genre)) {
        amenePremierPlan(fenetre);
        return false;
    }
    TfAncMDI* fenetre = cree();
    // Recorded before the activation below, since the action states are worked out from
    // FenetreUnique.
    uniques_[genre] = fenetre;
    if (genre == GenreFenetre::EtatApercu)
        // The full screen of the preview does not outlive it.
        connect(fenetre, &QObject::destroyed, this, [this] {
            if (pleinEcran_)
                BasculePleinEcran();
        });
    amenePremierPlan(fenetre);
    // The window was activated while it was being made, before it was known here.
    MajEtatActions();
    return true;
}

void TfMain::surActivationEnfant(QMdiSubWindow* cadre) {
    // Three cases: a window of the program brings its kind's actions; none active and none left
    // brings back the global kind; none active but some left keeps the visible actions and
    // recomputes only their states.
    auto* fenetre = cadre ? qobject_cast<TfAncMDI*>(cadre->widget()) : nullptr;
    if (fenetre) {
        AppliqueGenre(fenetre->Tag);
        if (QAction* action = actionsFenetres_.value(fenetre->Tag))
            action->setChecked(true);
    } else if (enfants().isEmpty()) {
        // No child left: the context actions go, and with them their hold on shared shortcuts.
        AppliqueGenre(GenreFenetre::Global);
    } else {
        MajEtatActions();
    }
}

// An action is available when its kind is that of the active window. A command must also have a
// handler registered for that window under the action's name; an action that is not a command
// needs only the matching kind.
bool TfMain::contexteDisponible(const QAction* action) const {
    const TfAncMDI* fenetre = EnfantActif();
    if (!fenetre)
        return false;
    const GenreFenetre genre = GenreAction(action);
    // The actions kept out of the rule belong to the report preview.
    if (fenetre->Tag != (genre == GenreFenetre::HorsRegle ? GenreFenetre::EtatApercu : genre))
        return false;
    return !EstCommande(action) || FenetresVoisines().CommandeDe(*fenetre, action->objectName());
}

void TfMain::appelleContexte(QAction* action) {
    if (contexteDisponible(action) && EstCommande(action))
        appelleCommande(EnfantActif(), action->objectName());
}

bool TfMain::appelleCommande(TfAncMDI* fenetre, const QString& action) {
    // The handler is looked up by window and action name; a missing one gives false and nothing is
    // run.
    const TFenetresVoisines::CommandeFenetre* commande = FenetresVoisines().CommandeDe(*fenetre, action);
    if (!commande)
        return false;
    (*commande)(*fenetre);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The kind rule and the action states

void TfMain::AppliqueGenre(GenreFenetre Genre) {
    // One redraw of the edition toolbar for the whole change.
    tbtEdition->setUpdatesEnabled(false);
    const auto redessine = qScopeGuard([this] { tbtEdition->setUpdatesEnabled(true); });
    // Only actions tied to a window kind are shown or hidden here; the others keep their
    // visibility.
    for (QAction* action : alMain_ + elementsGenre_) {
        const GenreFenetre genre = GenreAction(action);
        if (EstGenreFenetre(genre))
            action->setVisible(genre == Genre);
    }
    // A shortcut shared with a visible context action is the context action's.
    QList<QKeySequence> contexte;
    for (QAction* action : alMain_)
        if (EstGenreFenetre(GenreAction(action)) && action->isVisible())
            contexte << raccourcis_.value(action);
    // Qt treats a shortcut held by two enabled actions as ambiguous and triggers neither, hence
    // the removal. If a visible context action has F5, a global one with F5 and Ctrl+R keeps
    // Ctrl+R. Each pass starts from the full set in raccourcis_, so F5 returns once the context
    // action is hidden.
    for (auto it = raccourcis_.cbegin(); it != raccourcis_.cend(); ++it) {
        if (GenreAction(it.key()) != GenreFenetre::Global)
            continue;
        QList<QKeySequence> libres;
        for (const QKeySequence& sequence : it.value())
            if (!contexte.contains(sequence))
                libres << sequence;
        it.key()->setShortcuts(libres);
    }
    MajEtatActions();
}

void TfMain::MajEtatActions() {
    const TFenetresVoisines& v = FenetresVoisines();
    // Both are needed: during an opening dmDossier can exist before the flag is set, and after a
    // failed closing it can outlast it.
    const bool ouvert = dossierOuvert_ && dmDossier;
    const bool apercu = FenetreUnique(GenreFenetre::EtatApercu) != nullptr;
    const bool avecEnfants = !enfants().isEmpty();
    // Gives, by action name, whether the command can work: its handler is registered and, for the
    // entries that need it, a dossier or a window is open. The ledger entry, for instance, also
    // requires the account manager window. Each name must be known to Action(), which is called on
    // it below.
    const QHash<QString, bool> disponibles = {
        {QStringLiteral("aDossierReparerRecalculer"), bool(v.RecalculeSoldes)},
        {QStringLiteral("aDossierReparerReindexer"), bool(v.ReindexeDossier)},
        {QStringLiteral("aDossierReparerFichiers"), bool(v.RepareFichiers)},
        {QStringLiteral("aDossierReparerIntegrite"), bool(v.ControleIntegrite)},
        {QStringLiteral("aDossierSauvegarder"), bool(v.SauvegardeDossier)},
        {QStringLiteral("aDossierRestaurer"), bool(v.RestaureDossier)},
        {QStringLiteral("aDossierImporterOFX"), bool(v.ImportCpteOFX)},
        {QStringLiteral("aDossierImporterQIF"), bool(v.ImportCpteQIF)},
        {QStringLiteral("aDossierImporterV302"), bool(v.ImporteDossierV3)},
        {QStringLiteral("aDossierExporterQIF"), bool(v.ExportCpteQif)},
        {QStringLiteral("aDossierExporterTexte"), bool(v.ExportCpteCSV)},
        {QStringLiteral("aDossierExporterHTML"), bool(v.ExportCpteHtml)},
        {QStringLiteral("aOutilsRubriques"), ouvert && v.ListeRub},
        {QStringLiteral("aOutilsClasses"), ouvert && v.ListeClasse},
        {QStringLiteral("aOutilsTiers"), ouvert && v.ListeTiers},
        {QStringLiteral("aOutilsBanque"), ouvert && v.ListeBqe},
        {QStringLiteral("aOutilsClasseurs"), ouvert && v.ListeClasseur},
        {QStringLiteral("aOutilsPaiements"), ouvert && v.ListePaimnt},
        {QStringLiteral("aOutilsDevises"), ouvert && v.ListeDvse},
        {QStringLiteral("aOutilsModeles"), ouvert && v.ListeModel},
        {QStringLiteral("aOutilsCalculatrice"), ouvert && CompagnonPresent(QStringLiteral("devizo"))},
        {QStringLiteral("aOutilsPrets"), ouvert && v.CalcEmprunt},
        {QStringLiteral("aOutilsOptions"), ouvert && v.PrefDossier},
        {QStringLiteral("aAffichageGestCptes"), ouvert && FenetreUnique(GenreFenetre::GestCpte)},
        {QStringLiteral("aAffichageLivreCptes"), ouvert && FenetreUnique(GenreFenetre::GestCpte) &&
                                                     v.OuvreLivreCpte && v.NbComptes && v.CodeCpteCourant},
        {QStringLiteral("aAffichageEcheancier"), ouvert && v.FabriqueDe(GenreFenetre::Echeancier)},
        {QStringLiteral("aAffichageAideMemoire"), ouvert && v.FabriqueDe(GenreFenetre::AideMemoire)},
        {QStringLiteral("aAffichageBudgets"), ouvert && v.FabriqueDe(GenreFenetre::Budget)},
        {QStringLiteral("aAffichageEtats"), ouvert && v.EtatApercu},
        {QStringLiteral("aAffichageTelematique"), ouvert && v.FabriqueDe(GenreFenetre::Telematique)},
        {QStringLiteral("aAffichageBarresOutilsPersonnaliser"), ouvert && v.Personnaliser},
        {QStringLiteral("aAffichageOptions"), ouvert && v.OptionsAffichage},
        {QStringLiteral("aAffichageApparence"),
         ouvert && EnfantActif() && EnfantActif()->ApparenceModifiable()},
        {QStringLiteral("aAffichageActualiser"), ouvert && EnfantActif()},
        // The window commands act on the child windows; reachable by their keys while the menu is
        // hidden, they are disabled when there is none.
        {QStringLiteral("aFenetreCascade"), ouvert && avecEnfants},
        {QStringLiteral("aFenetreMosaiqueH"), ouvert && avecEnfants},
        {QStringLiteral("aFenetreMosaiqueV"), ouvert && avecEnfants},
        {QStringLiteral("aFenetreReorganiser"), ouvert && avecEnfants},
        {QStringLiteral("aFenetrePrecedente"), ouvert && avecEnfants},
        {QStringLiteral("aFenetreSuivante"), ouvert && avecEnfants},
        {QStringLiteral("aAideApropos"), bool(v.Apropos)},
    };
    for (const char* nom : kActionsDossierOuvert) {
        const QString n = QLatin1String(nom);
        // A name missing from the table counts as available: aDossierFermer has no entry, so it
        // follows the open state alone.
        Action(n)->setEnabled(ouvert && disponibles.value(n, true));
    }
    for (const char* nom : kActionsDossierFerme) {
        const QString n = QLatin1String(nom);
        Action(n)->setEnabled(!ouvert && disponibles.value(n, true));
    }
    // The aDossier names were settled by the two lists above, and applying the table again would
    // drop their open or closed condition. File repair is in neither list, so it is enabled here
    // from its handler alone.
    for (auto it = disponibles.cbegin(); it != disponibles.cend(); ++it)
        if (!it.key().startsWith(QLatin1String("aDossier")) ||
            it.key() == QLatin1String("aDossierReparerFichiers"))
            Action(it.key())->setEnabled(it.value());

    // Runs after the table, so for a context action the active window has the last word.
    for (QAction* action : alMain_)
        if (GenreAction(action) != GenreFenetre::Global)
            action->setEnabled(ouvert && contexteDisponible(action));
    // apercu guards the comparison: with no preview and no active child both pointers are null,
    // and would count as equal.
    const bool champsApercu = ouvert && apercu && EnfantActif() == FenetreUnique(GenreFenetre::EtatApercu);
    tbiTBEtatsZoomPersonnalise->setEnabled(champsApercu && v.ZoomApercu);
    tbiEtatsZoomPersonnalise->setEnabled(champsApercu && v.ZoomApercu);
    tbiTBEtatsPageAllerA->setEnabled(champsApercu && v.PageApercu && v.NbPagesApercu && v.AllerPageApercu);
}
