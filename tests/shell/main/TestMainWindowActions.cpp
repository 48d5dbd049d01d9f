// The main window with a dossier: opening with its password, the recent list, the kind rule and the
// shortcuts of the context actions, the zoom lists, the backup reminder and full screen.
#include "Actions.h"
#include "AncMDI.h"
#include "Environnement.h"
#include "Externes.h"
#include "MainWindow.h"
#include "Recents.h"
#include "SvgRappel.h"
#include "Voisins.h"
#include "Zoom.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/MotPasse.h"
#include "dossier/OuvreDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include "FenetresMotPasse.h"
#include "PropDossier.h"
#include "SignaleErreurs.h"

#include "base/Errors.h"
#include "db/Database.h"
#include "db/Errors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

// A child window of any kind, recording the context commands it receives.
class TfEnfantEssai : public TfAncMDI {
    Q_OBJECT
public:
    TfEnfantEssai(QMdiArea* zone, GenreFenetre genre) : TfAncMDI(zone) {
        Tag = genre;
        setWindowTitle(QStringLiteral("Essai %1").arg(static_cast<int>(genre)));
        saisie = new QLineEdit(this);
        saisie->setObjectName(QStringLiteral("saisie"));
        layout()->addWidget(saisie);
        SousFenetre()->show();
    }

    QStringList appels;
    QLineEdit* saisie;
    QList<int> zooms;
    int actualisations = 0;

    void ActualiseFenetre() override { ++actualisations; }

    // Account manager
    void MenuEditionOuvrir() { appels << QStringLiteral("MenuEditionOuvrir"); }
    void MenuEditionSupprimer() { appels << QStringLiteral("MenuEditionSupprimer"); }
    // Budgets
    void CopieMontant() { appels << QStringLiteral("CopieMontant"); }
    // Notes
    void MenuEditionTraiter() { appels << QStringLiteral("MenuEditionTraiter"); }
    // Report preview
    void GestionEtats() { appels << QStringLiteral("GestionEtats"); }
    void BasculePleinEcran() {
        appels << QStringLiteral("BasculePleinEcran");
        fMain->BasculePleinEcran();
    }
    void ZoomPourcent(int pourcentage) { zooms << pourcentage; }
};

// Records the windows shown while it watches (a modal one is then closed at once, as by Escape) and
// the addresses handed to the desktop.
class Temoin : public QObject {
    Q_OBJECT
public:
    Temoin() {
        qApp->installEventFilter(this);
        for (const char* schema : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(schema), this, "ouvreUrl");
    }
    ~Temoin() override {
        for (const char* schema : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(schema));
    }

    QStringList fenetres;
    QStringList adresses;

public slots:
    void ouvreUrl(const QUrl& adresse) { adresses << adresse.toString(); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::Show || !objet->isWidgetType())
            return false;
        auto* fenetre = static_cast<QWidget*>(objet);
        if (!fenetre->isWindow())
            return false;
        fenetres << (fenetre->objectName().isEmpty() ? QLatin1String(fenetre->metaObject()->className())
                                                     : fenetre->objectName());
        if (auto* dialogue = qobject_cast<QDialog*>(fenetre); dialogue && dialogue->isModal())
            QTimer::singleShot(0, dialogue, [dialogue] {
                if (dialogue->isVisible() && QApplication::activeModalWidget() == dialogue)
                    dialogue->reject();
            });
        return false;
    }
};

namespace {

// Registers the test child for a kind, with the commands it has of that kind, made by the fabrique
// when one is given; an earlier registration of the kind is replaced.
// Each command starts from a freshly opened dossier, so the commands of a state are shared out
// over a few rows that run in parallel.
constexpr int kTranches = 4;

void EnregistreEssai(GenreFenetre genre, std::function<TfEnfantEssai*(QMdiArea*)> cree = {}) {
    TFenetresVoisines& voisins = FenetresVoisines();
    voisins.Fenetres.remove(genre);
    using E = TfEnfantEssai;
    switch (genre) {
    case GenreFenetre::GestCpte:
        voisins.EnregistreFenetre<E>(
            genre, cree,
            {{"aGestCpteOuvrir", &E::MenuEditionOuvrir}, {"aGestCpteSupprimer", &E::MenuEditionSupprimer}});
        break;
    case GenreFenetre::LivreCpte:
        voisins.EnregistreFenetre<E>(genre, cree, {{"aLivreCpteSupprimer", &E::MenuEditionSupprimer}});
        break;
    case GenreFenetre::Echeancier:
        voisins.EnregistreFenetre<E>(genre, cree, {{"aEcheancierSupprimer", &E::MenuEditionSupprimer}});
        break;
    case GenreFenetre::Budget:
        voisins.EnregistreFenetre<E>(genre, cree, {{"aBudgetCopier", &E::CopieMontant}});
        break;
    case GenreFenetre::AideMemoire:
        voisins.EnregistreFenetre<E>(
            genre, cree,
            {{"aAideMemSupprimer", &E::MenuEditionSupprimer}, {"aAideMemTraiter", &E::MenuEditionTraiter}});
        break;
    case GenreFenetre::EtatApercu:
        voisins.EnregistreFenetre<E>(
            genre, cree,
            {{"aEtatsGestEtats", &E::GestionEtats}, {"aEtatsPleinEcran", &E::BasculePleinEcran}});
        voisins.ZoomPourcentApercu = [](TfAncMDI* apercu, int pourcentage) {
            static_cast<E*>(apercu)->ZoomPourcent(pourcentage);
        };
        break;
    default:
        voisins.EnregistreFenetre<E>(genre, cree, {});
    }
}

// The main window without the start-up's dossier step.
class FenetreEssai : public TfMain {
public:
    using TfMain::createPopupMenu;

protected:
    void OuvreDossierDemarrage() override {}
};

// A digest of every file of the folder: name, size and contents.
QByteArray Empreinte(const QString& dossier) {
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    QStringList fichiers;
    for (QDirIterator it(dossier, QDir::Files | QDir::Hidden); it.hasNext();)
        fichiers << it.next();
    fichiers.sort();
    for (const QString& chemin : fichiers) {
        QFile fichier(chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            return {};
        empreinte.addData(QFileInfo(chemin).fileName().toUtf8());
        empreinte.addData(fichier.readAll());
    }
    return empreinte.result();
}

// What a user sees of the main window: title, dossier, child windows and their places, bars, checked
// commands, and what the test children were asked to do.
QStringList EtatVisible(const TfMain& fenetre) {
    QStringList etat{fenetre.windowTitle(), QString::number(fenetre.isVisible()),
                     QString::number(dmDossier != nullptr),
                     fenetre.EnfantActif() ? fenetre.EnfantActif()->windowTitle() : QString()};
    for (const QMdiSubWindow* cadre : fenetre.mdiClient->subWindowList()) {
        const QRect place = cadre->geometry();
        etat << QStringLiteral("%1 %2,%3 %4x%5 %6")
                    .arg(cadre->windowTitle())
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(int(cadre->windowState()));
        if (const auto* enfant = qobject_cast<const TfEnfantEssai*>(cadre->widget()))
            etat << enfant->appels << QString::number(enfant->actualisations);
    }
    for (const QToolBar* barre : fenetre.findChildren<QToolBar*>())
        etat << barre->objectName() + (barre->isVisible() ? " visible" : "");
    etat << QString::number(fenetre.sbMain->isVisible());
    for (const QAction* action : fenetre.alMain())
        if (action->isChecked())
            etat << action->objectName();
    return etat;
}

QList<QAction*> ActionsDeGenre(const TfMain& fenetre, GenreFenetre genre) {
    QList<QAction*> actions;
    for (QAction* action : fenetre.alMain())
        if (GenreAction(action) == genre)
            actions << action;
    return actions;
}

void PosteMotPasse(const QString& dossier, const QString& motPasse, bool compresse) {
    w_OuvreDossier(dossier, true);
    TableDossier& fiche = dmDossier->tDossier;
    fiche.First();
    fiche.Edit();
    fiche.Motpasse->SetAsString(w_CodeMotPasseDossier(motPasse));
    fiche.Post();
    dmDossier->Prefs->CompComp = compresse;
    w_FermeDossier();
}

} // namespace

class TestMainWindowActions : public QObject {
    Q_OBJECT

    QTemporaryDir modele_; // a dossier made once, copied for each test
    QString modeleDossier_;
    std::unique_ptr<Environnement> env_;
    std::unique_ptr<FenetreEssai> fenetre_;
    QString dossier_;

    // A fresh copy of the dossier made at the start, under the test's root folder.
    QString CopieDossier(const QString& nom) {
        const QString cible = env_->Racine() + QLatin1Char('/') + nom;
        QDir().mkpath(cible);
        for (const QFileInfo& f : QDir(modeleDossier_).entryInfoList(QDir::Files | QDir::Hidden))
            if (!QFile::copy(f.absoluteFilePath(), cible + QLatin1Char('/') + f.fileName()))
                return {};
        return cible;
    }

    // A fresh main window, shown; with a dossier open, its account manager, a minimised window and
    // the notes in front, or every child window closed.
    enum class EtatCommandes { SansDossier, AvecFenetres, SansFenetre };
    void PrepareCommandes(EtatCommandes ouvert) {
        if (fenetre_)
            fenetre_->FermeDossier(false);
        fenetre_.reset();
        if (dmDossier)
            w_FermeDossier();
        fenetre_ = std::make_unique<FenetreEssai>();
        fMain = fenetre_.get();
        EnregistreEssai(GenreFenetre::GestCpte,
                        [](QMdiArea* zone) { return new TfEnfantEssai(zone, GenreFenetre::GestCpte); });
        Montre();
        if (ouvert == EtatCommandes::SansDossier)
            return;
        fenetre_->OuvreDossier(dossier_);
        if (ouvert == EtatCommandes::SansFenetre) {
            fenetre_->mdiClient->closeAllSubWindows();
            QTRY_VERIFY(fenetre_->mdiClient->subWindowList().isEmpty());
            Active();
            return;
        }
        QMdiSubWindow* reduite = Enfant(GenreFenetre::Echeancier)->SousFenetre();
        reduite->showMinimized();
        reduite->move(120, 40);
        Enfant(GenreFenetre::AideMemoire);
        Active();
    }

    TfEnfantEssai* Enfant(GenreFenetre genre) {
        auto* enfant = new TfEnfantEssai(fenetre_->mdiClient, genre);
        fenetre_->mdiClient->setActiveSubWindow(enfant->SousFenetre());
        return enfant;
    }

    // The item of the recent list for that folder.
    QAction* Recent(const QString& chemin) {
        for (QAction* a : fenetre_->tbsmReouvrir->actions())
            if (a->statusTip() == QDir::toNativeSeparators(QDir::cleanPath(chemin)))
                return a;
        return nullptr;
    }

    void Montre() {
        fenetre_->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get()));
        Active();
    }

    // The window active again (the wait window of an opening takes the activation away offscreen).
    void Active() {
        fenetre_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre_.get()));
    }

private slots:
    void initTestCase() {
        PrepareApplication();
        Environnement env;
        DefinitRepDossiers(modele_.path());
        modeleDossier_ = w_CreeDossier("Martin", "Jeanne", {}, {}, {}, {}, {}, {}, {}, "EUR", {}, {});
        QVERIFY(!modeleDossier_.isEmpty());
    }

    void init() {
        env_ = std::make_unique<Environnement>();
        w_EcritRepDossiers(env_->Racine());
        dossier_ = CopieDossier(QStringLiteral("Jeanne Martin.vqw"));
        QVERIFY(!dossier_.isEmpty());
        fenetre_ = std::make_unique<FenetreEssai>();
        fMain = fenetre_.get();
        for (GenreFenetre genre : kGenresFenetres)
            EnregistreEssai(genre);
    }

    void cleanup() {
        if (fenetre_) {
            fenetre_->FermeDossier(false);
            fenetre_.reset();
        }
        fMain = nullptr;
        FenetresVoisines() = TFenetresVoisines{};
        DefinitHorlogeDossier({});
        if (dmDossier)
            w_FermeDossier();
        env_.reset();
        while (CompteurSablier() > 0)
            Sablier(false);
    }

    // Every action of the table exists once with its kind; the kinds -1 are the two exports and the
    // report editor once the window is shown.
    void actionVocabulary() {
        QSet<QString> noms;
        for (const TDefAction& definition : DefinitionsActions()) {
            QVERIFY2(!noms.contains(QLatin1String(definition.nom)), definition.nom);
            noms << QLatin1String(definition.nom);
            QAction* action = fenetre_->Action(QLatin1String(definition.nom));
            QVERIFY(action);
            QCOMPARE(GenreAction(action), definition.genre);
            QCOMPARE(action->statusTip().isEmpty(), false);
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fenetre_->Action("aDossierOuvrr"));
        QCOMPARE(fenetre_->Action("aDossierQuitter")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
        QCOMPARE(fenetre_->Action("aGestCpteOuvrir")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}));
        Montre();
        QCOMPARE(GenreAction(fenetre_->Action("aEtatsEditeurEtat")), GenreFenetre::HorsRegle);
        QVERIFY(!fenetre_->Action("aEtatsEditeurEtat")->isVisible());
    }

    // Opening shows the dossier's name, the menus of an open dossier and the default toolbars; an
    // action whose window the program does not provide stays disabled. Closing undoes it.
    void openAndCloseStates() {
        Montre();
        QVERIFY(!fenetre_->Action("aDossierFermer")->isEnabled());
        QVERIFY(fenetre_->Action("aDossierRestaurer")->isEnabled() == false); // no restore provided
        fenetre_->OuvreDossier(dossier_);
        QVERIFY(dmDossier);
        QCOMPARE(fenetre_->windowTitle(), NomApplication() + " - Jeanne Martin");
        QVERIFY(fenetre_->Action("aDossierFermer")->isEnabled());
        QVERIFY(fenetre_->Action("aDossierMotPasse")->isEnabled());
        QVERIFY(!fenetre_->Action("aDossierSauvegarder")->isEnabled());
        QVERIFY(!fenetre_->Action("aOutilsRubriques")->isEnabled());
        QVERIFY(fenetre_->tbsiOutils->menuAction()->isVisible());
        for (QToolBar* barre :
             {fenetre_->tbtOutils, fenetre_->tbtFenetre, fenetre_->tbtNavigateur, fenetre_->tbtEdition})
            QVERIFY2(barre->isVisible(), qPrintable(barre->objectName()));
        QVERIFY(!fenetre_->tbtNavigateurReduit->isVisible());
        QVERIFY(fenetre_->Action("aAffichageBarresOutils")->isChecked());
        QCOMPARE(fenetre_->tbmruMain.Elements().value(0), QDir::cleanPath(dossier_));

        fenetre_->tbtOutils->hide();
        fenetre_->FermeDossier(false);
        QVERIFY(!dmDossier);
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
        QVERIFY(!fenetre_->Action("aDossierFermer")->isEnabled());
        QVERIFY(!fenetre_->tbsiOutils->menuAction()->isVisible());
        QVERIFY(!fenetre_->tbtFenetre->isVisible());
        QVERIFY(fenetre_->tbtDossier->isVisible());
        // The layout saved at the close comes back at the next opening.
        fenetre_->OuvreDossier(dossier_);
        QVERIFY(!fenetre_->tbtOutils->isVisible());
        QVERIFY(fenetre_->tbtFenetre->isVisible());
        QVERIFY(!fenetre_->Action("aAffichageBarresOutils")->isChecked());
    }

    // The caption follows the dossier record: a change of the first or last name in the dossier
    // properties shows at once. The desktop adds nothing to it (the application has no display name).
    void captionFollowsTheDossierRecord() {
        Montre();
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
        fenetre_->OuvreDossier(dossier_);
        QCOMPARE(fenetre_->windowTitle(), NomApplication() + " - Jeanne Martin");
        surProchaineModale<TfPropDossier>([](TfPropDossier* proprietes) {
            proprietes->ePrenom->setText(QStringLiteral("Paule"));
            proprietes->eNom->setText(QStringLiteral("Roy"));
            proprietes->bOK->click();
        });
        fenetre_->Action("aDossierProprietes")->trigger();
        QCOMPARE(fenetre_->windowTitle(), NomApplication() + " - Paule Roy");
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        fenetre_->FermeDossier(false);
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
    }

    // Every command that can be chosen does something a user sees: it shows a window, changes what
    // the main window shows, or says why it cannot. Checked with no dossier, and with a dossier whose
    // notes stand in front of the account manager and of a minimised window; each command from that
    // state afresh.
    void everyEnabledCommandActs_data() {
        QTest::addColumn<int>("etat");
        QTest::addColumn<int>("tranche");
        QTest::newRow("sans dossier") << int(EtatCommandes::SansDossier) << -1;
        for (int tranche = 0; tranche < kTranches; ++tranche) {
            const QByteArray part = QByteArray::number(tranche + 1) + '/' + QByteArray::number(kTranches);
            QTest::newRow("dossier ouvert " + part) << int(EtatCommandes::AvecFenetres) << tranche;
            QTest::newRow("dossier sans fenêtre " + part) << int(EtatCommandes::SansFenetre) << tranche;
        }
    }
    void everyEnabledCommandActs() {
        QFETCH(int, etat);
        QFETCH(int, tranche);
        const auto ouvert = EtatCommandes(etat);
        PrepareCommandes(ouvert);
        QStringList noms;
        for (const QAction* action : fenetre_->alMain())
            if (action->isEnabled())
                noms << action->objectName();
        QVERIFY(noms.contains("aDossierNouveau"));
        // Starts another program, which this process does not see (companionBesideTheProgram).
        noms.removeAll(QStringLiteral("aOutilsCalculatrice"));
        if (tranche >= 0) {
            QStringList part;
            for (qsizetype i = tranche; i < noms.size(); i += kTranches)
                part << noms[i];
            noms = part;
        }
        QStringList sansEffet;
        for (const QString& nom : noms) {
            PrepareCommandes(ouvert);
            QAction* action = fenetre_->Action(nom);
            QVERIFY2(action->isEnabled(), qPrintable(nom));
            const QStringList avant = EtatVisible(*fenetre_);
            env_->boites.clear();
            {
                Temoin temoin;
                action->trigger();
                if (temoin.fenetres.isEmpty() && temoin.adresses.isEmpty() && env_->boites.isEmpty() &&
                    EtatVisible(*fenetre_) == avant)
                    sansEffet << nom;
            }
            QVERIFY2(env_->erreursInternes.isEmpty(), qPrintable(nom));
            for (QWidget* autre : QApplication::topLevelWidgets())
                if (autre != fenetre_.get() && autre->isVisible())
                    autre->close();
        }
        QVERIFY2(sansEffet.isEmpty(), qPrintable(sansEffet.join(QStringLiteral(", "))));
    }

    // The password is asked before anything of the dossier changes: refused, the folder is left as
    // it was, compressed or not, and nothing is open; the right password opens it.
    void refusedPassword_data() {
        QTest::addColumn<bool>("compresse");
        QTest::newRow("dossier") << false;
        QTest::newRow("dossier compressé") << true;
    }
    void refusedPassword() {
        QFETCH(bool, compresse);
        PosteMotPasse(dossier_, QStringLiteral("Secret1"), compresse);
        QCOMPARE(QFileInfo::exists(dossier_ + "/Dossier.dcp"), compresse);
        const QByteArray avant = Empreinte(dossier_);
        QVERIFY(!avant.isEmpty());
        Montre();

        surProchaineModale<TfMotPasse>([](TfMotPasse* invite) { invite->bAnnuler->click(); });
        fenetre_->OuvreDossier(dossier_);
        QVERIFY(!dmDossier);
        QCOMPARE(Empreinte(dossier_), avant);
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
        QVERIFY(!fenetre_->Action("aDossierFermer")->isEnabled());
        QVERIFY(fenetre_->tbmruMain.Elements().isEmpty());
        QVERIFY(!db::Session::instance().HasPassword(MotPasseTables1()));

        surProchaineModale<TfMotPasse>([](TfMotPasse* invite) {
            invite->eMotPasse->setText(QStringLiteral("Secret1"));
            invite->bOK->click();
        });
        fenetre_->OuvreDossier(dossier_);
        QVERIFY(dmDossier);
        QVERIFY(!QFileInfo::exists(dossier_ + "/Dossier.dcp"));
        QCOMPARE(fenetre_->windowTitle(), NomApplication() + " - Jeanne Martin");
    }

    // A failing opening is reported by the action and leaves nothing half open: the folder is not a
    // dossier, or the account manager cannot be made once the dossier is open.
    void failedOpeningLeavesNothingOpen() {
        const QString vide = env_->Racine() + "/Pas un dossier.vqw";
        QVERIFY(QDir().mkpath(vide));
        ui::RegWriteString(TListeRecents::Cle(), "MRU1", vide);
        ui::RegWriteString(TListeRecents::Cle(), "MRU2", dossier_);
        EnregistreEssai(GenreFenetre::GestCpte, [](QMdiArea*) -> TfEnfantEssai* {
            throw base::Exception(QStringLiteral("Gestionnaire impossible"));
        });
        Montre();
        for (const QString& chemin : {vide, dossier_}) {
            env_->boites.clear();
            Recent(chemin)->trigger();
            QCOMPARE(env_->boites.size(), 1);
            QCOMPARE(env_->boites.first().genre, GenreBoite::Erreur);
            QVERIFY(!dmDossier);
            QCOMPARE(fenetre_->windowTitle(), NomApplication());
            QVERIFY(!fenetre_->Action("aDossierFermer")->isEnabled());
            QVERIFY(!fenetre_->tbsiOutils->menuAction()->isVisible());
        }
        QCOMPARE(env_->Textes(), QStringList{"Gestionnaire impossible"});
        // Closed properly: not marked in use.
        w_OuvreDossier(dossier_, true);
        QCOMPARE(env_->boites.size(), 1);
    }

    // An opening that the engine refuses says, in the program's words, which file of which folder is
    // at fault and what to do; the engine's own text goes to standard error only.
    void openingErrorsInFrench_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("cause");
        QTest::newRow("dossier vide") << ""
                                      << "Dossier.db » est absent";
        QTest::newRow("Dossier.db illisible")
            << "Dossier.db"
            << "Dossier.db » est endommagé ou n'est pas un fichier de données du logiciel";
        QTest::newRow("Tables.db illisible")
            << "Tables.db"
            << "Tables.db » est endommagé ou n'est pas un fichier de données du logiciel";
    }
    void openingErrorsInFrench() {
        QFETCH(QString, fichier);
        QFETCH(QString, cause);
        QString rep = env_->Racine() + "/Vide.vqw";
        if (fichier.isEmpty()) {
            QVERIFY(QDir().mkpath(rep));
        } else {
            rep = CopieDossier(QStringLiteral("Endommagé.vqw"));
            QFile abime(rep + '/' + fichier);
            QVERIFY(abime.open(QIODevice::WriteOnly | QIODevice::Truncate));
            abime.write(QByteArray(4096, 'x'));
        }
        Montre();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Erreur du moteur de données")));
        QVERIFY(!SignaleErreurs(fenetre_.get(), [this, &rep] { fenetre_->OuvreDossier(rep); }));
        QCOMPARE(env_->Textes(),
                 QStringList{"Le dossier « " + rep + " » ne peut pas être ouvert : son fichier « " + cause +
                             ".\r\nRestaurez la sauvegarde la plus récente de ce dossier (menu Dossier, « "
                             "Restaurer un dossier... »)."});
        QVERIFY(!dmDossier);
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
    }

    // An engine error met while working: the layer's own French texts without the statement, the
    // others in the program's words naming the open dossier, or a plain unexpected error.
    void workErrorsInFrench_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("technique");
        QTest::addColumn<bool>("ouvert");
        QTest::addColumn<QString>("affiche");
        const QString endommage = QStringLiteral(
            "Les fichiers du dossier « %1 » n'ont pas pu être lus ou écrits : ils sont peut-être "
            "endommagés.\r\nLe dossier peut être vérifié par la commande « Réparer les fichiers... » du "
            "menu Dossier, « Réparer le dossier ».");
        const QString inattendue = QStringLiteral(
            "Une erreur inattendue est survenue. Contacter le support technique si le problème persiste.");
        QTest::newRow("clé") << int(db::ErrorCode::KeyViolation) << "Violation de clé.\nINSERT INTO Tiers"
                             << true << "Violation de clé.";
        QTest::newRow("fichier") << int(db::ErrorCode::FileError)
                                 << "Erreur d'accès au fichier : disk I/O error\nPRAGMA x" << true
                                 << endommage;
        QTest::newRow("fichier sans dossier")
            << int(db::ErrorCode::FileError) << "Erreur d'accès au fichier : disk I/O error" << false
            << inattendue;
        QTest::newRow("verrou")
            << int(db::ErrorCode::RecordLocked) << "Table verrouillée par un autre programme." << true
            << "Les fichiers du dossier « %1 » sont utilisés par un autre programme. Fermez "
               "ce programme puis recommencez.";
        QTest::newRow("faute du programme")
            << int(db::ErrorCode::DataSetClosed) << "Table fermée" << true << inattendue;
    }
    void workErrorsInFrench() {
        QFETCH(int, code);
        QFETCH(QString, technique);
        QFETCH(bool, ouvert);
        QFETCH(QString, affiche);
        if (ouvert)
            w_OuvreDossier(dossier_, true);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Erreur du moteur de données")));
        QVERIFY(!SignaleErreurs(nullptr, [&] { throw db::EDBEngineError(db::ErrorCode(code), technique); }));
        QCOMPARE(env_->Textes(), QStringList{affiche.contains("%1") ? affiche.arg(dossier_) : affiche});
    }

    // With no password and no start-up preference that applies, the opening makes only the account
    // manager; a due note is offered first with the question of the due notes.
    void openingChecks() {
        int gestionnaires = 0;
        EnregistreEssai(GenreFenetre::GestCpte, [&gestionnaires](QMdiArea* zone) {
            ++gestionnaires;
            return new TfEnfantEssai(zone, GenreFenetre::GestCpte);
        });
        Montre();
        fenetre_->OuvreDossier(dossier_);
        QCOMPARE(gestionnaires, 1);
        QCOMPARE(fenetre_->mdiClient->subWindowList().size(), 1);
        QCOMPARE(fenetre_->EnfantActif(), fenetre_->FenetreUnique(GenreFenetre::GestCpte));
        QVERIFY(fenetre_->Action("aAffichageGestCptes")->isEnabled());
        QVERIFY(env_->boites.isEmpty());
        dmDossier->dbLedgora().ExecSQL(
            QStringLiteral("insert into Aidemem (Code, Lib, Etat, Dtech) values (?, ?, ?, ?)"),
            {1, QStringLiteral("Assurance"), QStringLiteral("N"), QDateTime::currentDateTime().addDays(-1)});
        fenetre_->FermeDossier(false);
        QVERIFY(!fenetre_->FenetreUnique(GenreFenetre::GestCpte));

        DefinitAfficheurBoite([this](const DemandeBoite& demande) {
            env_->boites << demande;
            return IDNO;
        });
        fenetre_->OuvreDossier(dossier_);
        QCOMPARE(env_->Textes(),
                 QStringList{"Une ou plusieurs notes de l'aide mémoire sont arrivées à échéance.\r\n"
                             "Voulez vous les consulter dès maintenant ?"});
        QCOMPARE(env_->boites.first().genre, GenreBoite::Question);
        QCOMPARE(gestionnaires, 2);
        QCOMPARE(fenetre_->mdiClient->subWindowList().size(), 1);
    }

    // Addresses from installed files are opened only when they are web addresses, mail only to a
    // plain address; the calculator is found beside the program, never through the search path.
    void outsideAddresses_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("mail");
        QTest::newRow("https") << "https://www.exemple.fr/accueil" << true << false;
        QTest::newRow("http") << "HTTP://exemple.fr" << true << false;
        QTest::newRow("fichier") << "file:///etc/passwd" << false << false;
        QTest::newRow("programme") << "/usr/bin/xterm" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("sans hôte") << "http://" << false << false;
        QTest::newRow("adresse simple") << "support@exemple.fr" << false << true;
        QTest::newRow("destinataire ajouté") << "a@exemple.fr?cc=b@exemple.fr" << false << false;
        QTest::newRow("deux adresses") << "a@exemple.fr,b@exemple.fr" << false << false;
        QTest::newRow("mailto") << "mailto:a@exemple.fr" << false << false;
        QTest::newRow("blanc") << "a b@exemple.fr" << false << false;
    }
    void outsideAddresses() {
        QFETCH(QString, adresse);
        QFETCH(bool, web);
        QFETCH(bool, mail);
        QCOMPARE(AdresseWebSure(adresse).has_value(), web);
        const std::optional<QUrl> lien = LienMailSur(adresse, QStringLiteral("Logiciel Ledgora"));
        QCOMPARE(lien.has_value(), mail);
        if (lien)
            QCOMPARE(lien->toString(), "mailto:" + adresse + "?Subject=Logiciel Ledgora");
    }

    void companionBesideTheProgram() {
        const QString chemin = CheminCompagnon(QStringLiteral("devizo"));
        QVERIFY(QFileInfo(chemin).isAbsolute());
        QCOMPARE(QFileInfo(chemin).absolutePath(), QCoreApplication::applicationDirPath());
        QVERIFY(!CompagnonPresent(QStringLiteral("sans-compagnon")));
        QVERIFY(!LanceCompagnon(QStringLiteral("sans-compagnon")));
    }

    // The recent list keeps nine folders, the latest first, and survives in the settings.
    void recentList() {
        TListeRecents liste;
        for (int i = 1; i <= 10; ++i)
            liste.Ajoute(QStringLiteral("/d/%1.vqw").arg(i));
        QCOMPARE(liste.Elements().size(), 9);
        QCOMPARE(liste.Elements().first(), QStringLiteral("/d/10.vqw"));
        QCOMPARE(liste.Elements().last(), QStringLiteral("/d/2.vqw"));
        liste.Ajoute(QStringLiteral("/d/5.vqw/"));
        QCOMPARE(liste.Elements().first(), QStringLiteral("/d/5.vqw"));
        QCOMPARE(liste.Elements().count(QStringLiteral("/d/5.vqw")), 1);
        liste.Enregistre();
        TListeRecents relue;
        relue.Charge();
        QCOMPARE(relue.Elements(), liste.Elements());
        QCOMPARE(ui::RegReadString(TListeRecents::Cle(), "MRU1", {}), QStringLiteral("/d/5.vqw"));
    }

    // A recent folder that is gone: the dossier is closed first, then the error is shown.
    void recentFolderMissing() {
        const QString disparu = env_->Racine() + "/Disparu.vqw";
        ui::RegWriteString(TListeRecents::Cle(), "MRU1", disparu);
        Montre();
        fenetre_->OuvreDossier(dossier_);
        QCOMPARE(fenetre_->tbmruMain.Elements(), (QStringList{QDir::cleanPath(dossier_), disparu}));
        bool ouvertPendantLeMessage = true;
        DefinitAfficheurBoite([&](const DemandeBoite& demande) {
            env_->boites << demande;
            ouvertPendantLeMessage = dmDossier != nullptr;
            return IDOK;
        });
        QAction* element = Recent(disparu);
        QVERIFY(element);
        element->trigger();
        QCOMPARE(env_->Textes(), QStringList{"Le répertoire '" + disparu +
                                             "' est incorrect, inexistant ou ne correspond pas à un dossier "
                                             "de comptes"});
        QCOMPARE(env_->boites.first().genre, GenreBoite::Erreur);
        QVERIFY(!ouvertPendantLeMessage);
        QVERIFY(!dmDossier);
        QCOMPARE(fenetre_->windowTitle(), NomApplication());
    }

    // Activating a child shows exactly the actions of its kind; the global actions and those kept
    // out of the rule are left alone; an action whose slot the child lacks is disabled.
    void kindRule() {
        Montre();
        fenetre_->OuvreDossier(dossier_);
        for (QAction* action : fenetre_->alMain())
            if (EstGenreFenetre(GenreAction(action)))
                QVERIFY2(!action->isVisible(), qPrintable(action->objectName()));
        QHash<QAction*, bool> autres;
        for (QAction* action : fenetre_->alMain())
            if (!EstGenreFenetre(GenreAction(action)))
                autres.insert(action, action->isVisible());

        Enfant(GenreFenetre::AideMemoire);
        for (QAction* action : fenetre_->alMain()) {
            const GenreFenetre genre = GenreAction(action);
            if (EstGenreFenetre(genre))
                QVERIFY2(action->isVisible() == (genre == GenreFenetre::AideMemoire),
                         qPrintable(action->objectName()));
            else
                QCOMPARE(action->isVisible(), autres.value(action));
        }
        QVERIFY(fenetre_->Action("aAideMemTraiter")->isEnabled());
        QVERIFY(!fenetre_->Action("aAideMemAjouter")->isEnabled());
        QVERIFY(fenetre_->Action("aAffichageAideMemoire")->isChecked());
        fenetre_->Action("aAideMemTraiter")->trigger();
        auto* notes = qobject_cast<TfEnfantEssai*>(fenetre_->EnfantActif());
        QCOMPARE(notes->appels, QStringList{"MenuEditionTraiter"});

        // Another kind in front: its actions instead; the last child gone: none.
        TfEnfantEssai* budget = Enfant(GenreFenetre::Budget);
        QVERIFY(fenetre_->Action("aBudgetCopier")->isVisible());
        QVERIFY(!fenetre_->Action("aAideMemTraiter")->isVisible());
        delete budget->SousFenetre();
        delete notes->SousFenetre();
        QVERIFY(ActionsDeGenre(*fenetre_, GenreFenetre::Budget).first()->isVisible() == false);
    }

    // A shortcut shared by a global action and a context action goes to the context action while
    // its kind is active, and back to the global one when no child is left.
    void sharedShortcut() {
        int classes = 0;
        FenetresVoisines().ListeClasse = [&classes](QWidget*) {
            ++classes;
            return false;
        };
        Montre();
        fenetre_->OuvreDossier(dossier_);
        Active();
        QTest::keyClick(fenetre_->mdiClient, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(classes, 1);

        TfEnfantEssai* budget = Enfant(GenreFenetre::Budget);
        budget->setFocus();
        QTest::keyClick(budget, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(budget->appels, QStringList{"CopieMontant"});
        QCOMPARE(classes, 1);

        delete budget->SousFenetre();
        QTest::keyClick(fenetre_->mdiClient, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(classes, 2);
    }

    // Enter and Del act on the grid of the child, not on a text being typed in it.
    void gridKeysLeaveTextAlone() {
        Montre();
        fenetre_->OuvreDossier(dossier_);
        Active();
        TfEnfantEssai* gestionnaire = Enfant(GenreFenetre::GestCpte);
        gestionnaire->saisie->setFocus();
        QTRY_VERIFY(gestionnaire->saisie->hasFocus());
        gestionnaire->saisie->setText(QStringLiteral("abc"));
        gestionnaire->saisie->setCursorPosition(0);
        QTest::keyClick(gestionnaire->saisie, Qt::Key_Delete);
        QTest::keyClick(gestionnaire->saisie, Qt::Key_Return);
        QCOMPARE(gestionnaire->saisie->text(), QStringLiteral("bc"));
        QVERIFY(gestionnaire->appels.isEmpty());

        gestionnaire->saisie->setReadOnly(true);
        QTest::keyClick(gestionnaire->saisie, Qt::Key_Return);
        QTest::keyClick(gestionnaire->saisie, Qt::Key_Delete);
        QCOMPARE(gestionnaire->appels, (QStringList{"MenuEditionOuvrir", "MenuEditionSupprimer"}));
    }

    // Typed zoom texts: "%" added, blanks removed, the number kept within 25 and 300.
    void zoomText_data() {
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<int>("pourcentage"); // 0: refused
        QTest::addColumn<QString>("texte");
        QTest::newRow("chiffres espacés") << "4 0 0" << 300 << "300%";
        QTest::newRow("avec %") << "150%" << 150 << "150%";
        QTest::newRow("sans %") << "75" << 75 << "75%";
        QTest::newRow("blancs et %") << " 1 1 0 %" << 110 << "110%";
        QTest::newRow("sous le minimum") << "10" << 25 << "25%";
        QTest::newRow("négatif") << "-5" << 25 << "25%";
        QTest::newRow("bornes") << "25%" << 25 << "25%";
        QTest::newRow("lettres") << "abc" << 0 << "abc";
        QTest::newRow("vide") << "" << 0 << "";
        QTest::newRow("décimal") << "12,5" << 0 << "12,5";
        QTest::newRow("% au milieu") << "1%50" << 0 << "1%50";
    }
    void zoomText() {
        QFETCH(QString, saisi);
        QFETCH(int, pourcentage);
        QFETCH(QString, texte);
        QString t = saisi;
        const std::optional<int> lu = LitTexteZoom(t);
        QCOMPARE(lu.value_or(0), pourcentage);
        QCOMPARE(t, texte);
    }

    // The reports window: created on the initial report with the report manager opened, then only
    // brought forward; the zoom lists give the typed zoom to it and follow each other.
    void reportWindowAndZoomLists() {
        QStringList etats;
        TfEnfantEssai* apercu = nullptr;
        FenetresVoisines().EtatApercu = [&](QMdiArea* zone, const QString& etat) -> TfAncMDI* {
            etats << etat;
            apercu = new TfEnfantEssai(zone, GenreFenetre::EtatApercu);
            return apercu;
        };
        FenetresVoisines().ZoomApercu = [](TfAncMDI*) { return 1.25; };
        Montre();
        fenetre_->OuvreDossier(dossier_);
        fenetre_->Action("aAffichageEtats")->trigger();
        QCOMPARE(etats, QStringList{"Balance des comptes.rpt"});
        QVERIFY(apercu);
        QCOMPARE(apercu->appels, QStringList{"GestionEtats"});
        Enfant(GenreFenetre::AideMemoire);
        fenetre_->Action("aAffichageEtats")->trigger();
        QCOMPARE(etats.size(), 1);
        QCOMPARE(fenetre_->EnfantActif(), apercu);
        QCOMPARE(apercu->appels.size(), 1);

        QComboBox* liste = fenetre_->tbiTBEtatsZoomPersonnalise;
        QVERIFY(liste->isEnabled());
        QCOMPARE(liste->count(), 8);
        liste->setEditText(QStringLiteral("4 0 0"));
        emit liste->lineEdit()->returnPressed();
        QCOMPARE(apercu->zooms, QList<int>{300});
        QCOMPARE(liste->currentText(), QStringLiteral("300%"));
        QCOMPARE(fenetre_->tbiEtatsZoomPersonnalise->currentText(), QStringLiteral("300%"));
        liste->setEditText(QStringLiteral("abc"));
        emit liste->lineEdit()->returnPressed();
        QCOMPARE(liste->currentText(), QStringLiteral("300%"));
        QCOMPARE(apercu->zooms.size(), 1);
        fenetre_->MajZoomPersonnalise();
        QCOMPARE(fenetre_->tbiEtatsZoomPersonnalise->currentText(), QStringLiteral("125%"));
    }

    // The reminder comes once the number of days has passed since the last backup, or since the
    // creation when there was none, to the minute.
    void backupReminderBoundary_data() {
        QTest::addColumn<int>("minutesSvg"); // minutes before now; -1: never backed up
        QTest::addColumn<int>("minutesCreat");
        QTest::addColumn<int>("jours");
        QTest::addColumn<bool>("du");
        const int jour = 24 * 60;
        QTest::newRow("création, exactement") << -1 << 30 * jour << 30 << true;
        QTest::newRow("création, une minute de moins") << -1 << 30 * jour - 1 << 30 << false;
        QTest::newRow("sauvegarde, exactement") << 30 * jour << 90 * jour << 30 << true;
        QTest::newRow("sauvegarde récente, création ancienne") << 30 * jour - 60 << 90 * jour << 30 << false;
        QTest::newRow("zéro jour") << 0 << 0 << 0 << true;
    }
    void backupReminderBoundary() {
        QFETCH(int, minutesSvg);
        QFETCH(int, minutesCreat);
        QFETCH(int, jours);
        QFETCH(bool, du);
        const QDateTime maintenant(QDate(2025, 3, 30), QTime(10, 0)); // a change of time in the period
        const QDateTime svg = minutesSvg < 0 ? QDateTime() : maintenant.addSecs(-60LL * minutesSvg);
        QCOMPARE(RappelSauvegardeDu(svg, maintenant.addSecs(-60LL * minutesCreat), jours, maintenant), du);
    }

    // Closing a dossier due for a backup shows the reminder; its box switches the reminder off.
    void backupReminderAtClose() {
        const QDateTime maintenant(QDate(2025, 6, 1), QTime(9, 0));
        w_OuvreDossier(dossier_, true);
        dmDossier->tDossier.First();
        const QDateTime creation = dmDossier->tDossier.DtCreat->AsDateTime();
        w_FermeDossier();
        DefinitHorlogeDossier([&] { return creation.addDays(45); });
        Montre();
        fenetre_->OuvreDossier(dossier_);
        QString message;
        bool sauvegardePossible = true;
        surProchaineModale<TfSvgRappel>([&](TfSvgRappel* rappel) {
            message = rappel->Label1->text();
            sauvegardePossible = rappel->bSauvegarder->isEnabled();
            rappel->cbPlusRappeler->setChecked(true);
            rappel->bContinuer->click();
        });
        fenetre_->FermeDossier(true);
        QCOMPARE(message, "Aucune sauvegarde de ce dossier n'a encore été effectuée\ndepuis sa création le " +
                              creation.toString("dd/MM/yyyy") + ".");
        QVERIFY(!sauvegardePossible);
        w_OuvreDossier(dossier_, true);
        QVERIFY(!dmDossier->Prefs->SvgRappelAuto);
        Q_UNUSED(maintenant);
    }

    void backupReminderMessage() {
        const QDateTime svg(QDate(2025, 1, 2), QTime(9, 5, 33));
        QCOMPARE(TfSvgRappel::Message(svg, {}, svg.addDays(40).addSecs(-1)),
                 QStringLiteral(
                     "La dernière sauvegarde de ce dossier date du 02/01/2025\r\nà 09:05 soit depuis 39 "
                     "jours."));
    }

    // The register of the default account, else of the account under the manager's cursor; nothing
    // with an empty account list.
    void registerOfTheAccount() {
        int nbComptes = 0;
        QList<int> ouverts;
        TFenetresVoisines& voisins = FenetresVoisines();
        EnregistreEssai(GenreFenetre::GestCpte,
                        [](QMdiArea* zone) { return new TfEnfantEssai(zone, GenreFenetre::GestCpte); });
        voisins.NbComptes = [&nbComptes](TfAncMDI*) { return nbComptes; };
        voisins.CodeCpteCourant = [](TfAncMDI*) { return 7; };
        voisins.OuvreLivreCpte = [&ouverts](int code) { ouverts << code; };
        Montre();
        fenetre_->OuvreDossier(dossier_);
        QAction* livre = fenetre_->Action("aAffichageLivreCptes");
        QVERIFY(livre->isEnabled());
        livre->trigger();
        QVERIFY(ouverts.isEmpty());
        nbComptes = 2;
        livre->trigger();
        QCOMPARE(ouverts, QList<int>{7});
    }

    // Previous and next window do nothing in full screen.
    void windowCyclingInFullScreen() {
        Montre();
        fenetre_->OuvreDossier(dossier_);
        Enfant(GenreFenetre::AideMemoire);
        TfEnfantEssai* budget = Enfant(GenreFenetre::Budget);
        fenetre_->BasculePleinEcran();
        fenetre_->Action("aFenetreSuivante")->trigger();
        fenetre_->Action("aFenetrePrecedente")->trigger();
        QCOMPARE(fenetre_->EnfantActif(), budget);
        fenetre_->BasculePleinEcran();
        fenetre_->Action("aFenetreSuivante")->trigger();
        QVERIFY(fenetre_->EnfantActif() != budget);
    }

    // Entering and leaving full screen twice gives back exactly the bars shown before; a close request
    // in full screen only leaves it, also without the report preview; closing the preview leaves it.
    void fullScreen() {
        TfEnfantEssai* apercu = nullptr;
        FenetresVoisines().EtatApercu = [&](QMdiArea* zone, const QString&) -> TfAncMDI* {
            apercu = new TfEnfantEssai(zone, GenreFenetre::EtatApercu);
            return apercu;
        };
        Montre();
        fenetre_->OuvreDossier(dossier_);
        fenetre_->tbtFenetre->hide();
        fenetre_->tbtNavigateurReduit->show();
        const auto visibles = [this] {
            QStringList noms;
            for (QToolBar* barre : fenetre_->findChildren<QToolBar*>())
                if (barre->isVisible())
                    noms << barre->objectName();
            if (fenetre_->tbtMainMenu->isVisible())
                noms << "tbtMainMenu";
            noms.sort();
            return noms;
        };
        const QStringList avant = visibles();
        for (int fois = 0; fois < 2; ++fois) {
            fenetre_->BasculePleinEcran();
            QCOMPARE(visibles(), QStringList{"tbtEdition"});
            QVERIFY(fenetre_->tbiTBEtatsFermerPleinEcran->isVisible());
            QVERIFY(!fenetre_->createPopupMenu());
            fenetre_->BasculePleinEcran();
            QCOMPARE(visibles(), avant);
            QVERIFY(!fenetre_->tbiTBEtatsFermerPleinEcran->isVisible());
        }

        fenetre_->BasculePleinEcran();
        QVERIFY(!fenetre_->close());
        QVERIFY(!fenetre_->PleinEcran());
        QVERIFY(dmDossier);

        fenetre_->Action("aAffichageEtats")->trigger();
        QVERIFY(apercu);
        fenetre_->Action("aEtatsPleinEcran")->trigger();
        QVERIFY(fenetre_->PleinEcran());
        QVERIFY(!fenetre_->close());
        QVERIFY(!fenetre_->PleinEcran());
        QVERIFY(apercu->appels.contains("BasculePleinEcran"));
        fenetre_->Action("aEtatsPleinEcran")->trigger();
        QVERIFY(fenetre_->PleinEcran());
        delete apercu->SousFenetre();
        QVERIFY(!fenetre_->PleinEcran());
        QCOMPARE(visibles(), avant);
    }
};

QTEST_MAIN(TestMainWindowActions)
#include "TestMainWindowActions.moc"
