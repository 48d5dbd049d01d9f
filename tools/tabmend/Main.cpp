/*
 * Offers a maintenance window that applies one chosen treatment to the data files of an accounts
 * folder. The search root comes from the settings or from the browse button, and RemplitDossiers
 * lists the folders found there. bDemarrerClick then checks the selection, adds the password,
 * locks the folder and passes its files to TraiteDossier, which gathers the failures for a closing
 * message. Events are still processed during a run, so the controls are disabled and enCours_
 * blocks closing until it ends.
 */
#include "Main.h"

#include "ChoixRep.h"
#include "SignaleErreurs.h"
#include "base/Errors.h"
#include "data/TablePasswords.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "dossier/Compression.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The session's passwords for the length of a run, also when it fails.
class MotsDePasseSession {
public:
    MotsDePasseSession() { db::Session::instance().AddPassword(MotPasseTables1()); }
    // Removes all the session's passwords, not just the one added above, so nothing else may count
    // on its own password outliving a run.
    ~MotsDePasseSession() { db::Session::instance().RemoveAllPasswords(); }
    MotsDePasseSession(const MotsDePasseSession&) = delete;
    MotsDePasseSession& operator=(const MotsDePasseSession&) = delete;
};

QLabel* Texte(QWidget* parent, const char* nom, const QString& texte) {
    auto* etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(QLatin1String(nom));
    etiquette->setWordWrap(true);
    return etiquette;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TfAnc(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ledgora - Outil de maintenance avancé des dossiers"));

    auto* icone = new QLabel(this);
    icone->setObjectName(QStringLiteral("Image1"));
    icone->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    QLabel* presentation =
        Texte(this, "Label1",
              QStringLiteral(
                  "Cet utilitaire permet de modifier les propriétés des fichiers de données des dossiers "
                  "de comptes de Ledgora, version 5.0 et suivantes."));
    QLabel* avertissement =
        Texte(this, "Label2",
              QStringLiteral(
                  "Attention : n'utilisez cet outil que sur les recommandations du support technique, et "
                  "après avoir effectué une sauvegarde de votre dossier de comptes."));

    eRepDossiers = new QLineEdit(this);
    eRepDossiers->setObjectName(QStringLiteral("eRepDossiers"));
    // The path changes through bParcourir alone, which keeps the text in step with RepDossiers_
    // and the folder list.
    eRepDossiers->setReadOnly(true);
    auto* lRepDossiers = new QLabel(QStringLiteral("&Répertoire de recherche des dossiers:"), this);
    lRepDossiers->setObjectName(QStringLiteral("Label3"));
    lRepDossiers->setBuddy(eRepDossiers);
    bParcourir = new QPushButton(QStringLiteral("&Parcourir..."), this);
    bParcourir->setObjectName(QStringLiteral("bParcourir"));

    cbRepDossier = new QComboBox(this);
    cbRepDossier->setObjectName(QStringLiteral("cbRepDossier"));
    cbRepDossier->setInsertPolicy(QComboBox::InsertAlphabetically);
    auto* lRepDossier = new QLabel(QStringLiteral("&Dossier de comptes:"), this);
    lRepDossier->setObjectName(QStringLiteral("Label4"));
    lRepDossier->setBuddy(cbRepDossier);

    rgTraitement = new QGroupBox(QStringLiteral("Type de traitement"), this);
    rgTraitement->setObjectName(QStringLiteral("rgTraitement"));
    choixTraitement = new QButtonGroup(this);
    auto* choix = new QVBoxLayout(rgTraitement);
    const QStringList libelles = {
        QStringLiteral("Reconstruction des fichiers au format de données actuel (VACUUM)"),
        QStringLiteral("Réindexation des tables selon l'ordre alphabétique français (REINDEX)"),
        QStringLiteral("Modification de la taille des pages à %1 octets, avec reconstruction")
            .arg(kTaillePage),
    };
    for (int i = 0; i < libelles.size(); ++i) {
        auto* bouton = new QRadioButton(libelles[i], rgTraitement);
        bouton->setObjectName(QStringLiteral("rgTraitement%1").arg(i));
        // The index becomes the button's id, which bDemarrerClick casts to TTraitement. The order
        // of the labels must therefore follow the values of that enumeration.
        choixTraitement->addButton(bouton, i);
        choix->addWidget(bouton);
    }
    // With one button checked from the start, checkedId() does not return -1.
    choixTraitement->button(0)->setChecked(true);

    lTravail = new QLabel(this);
    lTravail->setObjectName(QStringLiteral("lTravail"));
    lTravail->hide();
    pbMain = new QProgressBar(this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pbMain->setAccessibleName(QStringLiteral("Progression du traitement"));
    pbMain->setValue(0);
    lTravail->setBuddy(pbMain);

    bDemarrer = new QPushButton(QStringLiteral("Démarrer"), this);
    bDemarrer->setObjectName(QStringLiteral("bDemarrer"));
    bDemarrer->setDefault(true);
    bFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));

    auto* entete = new QGridLayout;
    entete->addWidget(icone, 0, 0, 2, 1, Qt::AlignTop);
    entete->addWidget(presentation, 0, 1);
    entete->addWidget(avertissement, 1, 1);
    entete->setColumnStretch(1, 1);

    auto* ligneRep = new QHBoxLayout;
    ligneRep->addWidget(eRepDossiers, 1);
    ligneRep->addWidget(bParcourir);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bDemarrer);
    boutons->addWidget(bFermer);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(entete);
    disposition->addSpacing(8);
    disposition->addWidget(lRepDossiers);
    disposition->addLayout(ligneRep);
    disposition->addWidget(lRepDossier);
    disposition->addWidget(cbRepDossier);
    disposition->addWidget(rgTraitement);
    disposition->addWidget(lTravail);
    disposition->addWidget(pbMain);
    disposition->addStretch();
    disposition->addLayout(boutons);
    resize(501, 396);

    // Both handlers run inside SignaleErreurs, so an exception that bDemarrerClick passes on
    // arrives there before it could reach Qt's signal dispatch.
    connect(bParcourir, &QPushButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { bParcourirClick(); }); });
    connect(bDemarrer, &QPushButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { bDemarrerClick(); }); });
    connect(bFermer, &QPushButton::clicked, this, &QWidget::close);

    // Comes last because it fills widgets created above.
    RemplitDossiers(RacineReglee());
}

// Gives an empty string when no folder has been saved, or when the saved one is only blanks.
QString TForm1::RacineReglee() {
    return ui::RegReadString(ui::ProgramKey(), QStringLiteral("FolderPath"), QString()).trimmed();
}

// RepDossiers_ and the list must change together, because bDemarrerClick joins the selected name
// to this root. The field shows native separators while the member keeps the path as received.
void TForm1::RemplitDossiers(const QString& racine) {
    RepDossiers_ = racine;
    eRepDossiers->setText(QDir::toNativeSeparators(racine));
    cbRepDossier->clear();
    cbRepDossier->addItems(DossiersDe(racine));
    // Qt selects the first item added to an empty combo box. Resetting to -1 makes the user choose
    // a folder, and bDemarrerClick tests for that value.
    cbRepDossier->setCurrentIndex(-1);
}

void TForm1::bParcourirClick() {
    const QString choisi = ChoisitRepertoire(RepDossiers_, false);
    // An empty result leaves the current root and list untouched.
    if (!choisi.isEmpty())
        RemplitDossiers(choisi);
}

// bFermer is not in the list; closeEvent turns a close request down during a run. The casts give
// the braced list a single element type.
void TForm1::ActiveControles(bool actifs) {
    for (QWidget* controle : {static_cast<QWidget*>(bDemarrer), static_cast<QWidget*>(bParcourir),
                              static_cast<QWidget*>(cbRepDossier), static_cast<QWidget*>(rgTraitement)})
        controle->setEnabled(actifs);
}

// A database error on one file is noted and the loop goes on, while any other exception leaves the
// method and ends the run. The bar also advances on a failure: four files with one failing end at
// 4 of 4 with one line in echecs. The list must not be empty, since a range of 0 to 0 turns the
// bar into a busy indicator.
QStringList TForm1::TraiteDossier(const QStringList& fichiers, TTraitement traitement) {
    QStringList echecs;
    pbMain->setRange(0, int(fichiers.size()));
    pbMain->setValue(0);
    for (const QString& fichier : fichiers) {
        // Keeps the window painted between files. It also delivers clicks and close requests,
        // which is why the controls are disabled beforehand.
        QCoreApplication::processEvents();
        try {
            TraiteFichier(fichier, traitement);
        } catch (const db::EDBEngineError& e) {
            echecs << QStringLiteral("%1 : %2").arg(QFileInfo(fichier).fileName(), e.message());
        }
        pbMain->setValue(pbMain->value() + 1);
    }
    return echecs;
}

void TForm1::bDemarrerClick() {
    if (cbRepDossier->currentIndex() < 0) {
        MsgErreur(this, QStringLiteral("Vous devez sélectionner un dossier de comptes"));
        cbRepDossier->setFocus();
        return;
    }
    lTravail->setText(QStringLiteral("Traitement en cours, veuillez patienter..."));
    lTravail->show();
    ActiveControles(false);
    enCours_ = true;
    // Declared before the other guards, so it is destroyed after them. On return or exception the
    // lock goes first, then the passwords and sablier, and only then can the user start another
    // run.
    const auto fin = qScopeGuard([this] {
        enCours_ = false;
        ActiveControles(true);
    });
    const SablierActif sablier;
    const QString dossier = QDir(RepDossiers_).filePath(cbRepDossier->currentText());
    const QStringList fichiers = FichiersDe(dossier);
    // Returning here is enough to restore the controls, since fin does it.
    if (fichiers.isEmpty()) {
        lTravail->hide();
        MsgErreur(this, QStringLiteral("Le dossier sélectionné ne correspond pas à un dossier de comptes"));
        return;
    }
    // Stands before verrou so that the lock is released before the passwords are removed.
    const MotsDePasseSession motsDePasse;
    std::unique_ptr<TVerrouDossier> verrou; // held alone until the treatment is over
    // If the folder cannot be locked or is not free, no file is treated. The progress text is
    // hidden and the exception goes on to SignaleErreurs.
    try {
        verrou = VerrouilleDossier(dossier);
        VerifieDossierLibre(dossier);
    } catch (...) {
        lTravail->hide();
        throw;
    }
    // The ids 0, 1 and 2 were given to the radio buttons in the constructor.
    const QStringList echecs = TraiteDossier(fichiers, TTraitement(choixTraitement->checkedId()));
    lTravail->setText(QStringLiteral("Traitement terminé."));
    if (!echecs.isEmpty())
        MsgErreur(this,
                  QStringLiteral("Les fichiers suivants n'ont pas pu être traités ; ils sont restés tels "
                                 "qu'ils étaient :\n\n") +
                      echecs.join(u'\n'));
}

void TForm1::closeEvent(QCloseEvent* evenement) {
    // TraiteDossier processes events between files, so a close request can arrive in the middle of
    // a run. Accepting it could close the window while its own method is still working on the
    // folder.
    if (enCours_) {
        evenement->ignore();
        return;
    }
    TfAnc::closeEvent(evenement);
}
