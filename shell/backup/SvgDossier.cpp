/*
 * Runs a backup on the window's own thread while keeping the window alive. The show handler fills
 * the labels and posts WM_POSTSHOW, event() starts Sauvegarde, and the backup reports back through
 * callbacks that end in Progression. Progression lets pending events through, which is how a click
 * on Annuler gets handled during the run. Cancelling is cooperative: reject() only raises annule_,
 * and the next check in Progression turns it into an EAbort that unwinds the backup.
 */
#include "SvgDossier.h"

#include "Boutons.h"
#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "ui/UserMessage.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("SvgDossier");

QLabel* Valeur(QWidget* parent, const char* nom) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

} // namespace

TfSvgDossier::TfSvgDossier(const TOptionsSauvegarde& options, QWidget* parent)
    : TfAncModale(parent), options_(options) {
    setObjectName(QStringLiteral("fSvgDossier"));
    setWindowTitle(QStringLiteral("Sauvegarde du dossier"));

    auto* explication =
        new QLabel(QStringLiteral("Veuillez patienter pendant la sauvegarde du dossier. \n"
                                  "Appuyer sur le bouton 'Annuler' pour interrompre\nl'opération."),
                   this);
    lDossier = Valeur(this, "lDossier");
    lRepSrce = Valeur(this, "lRepSrce");
    lRepDest = Valeur(this, "lRepDest");
    lInfoSvg = Valeur(this, "lInfoSvg");
    lFichier = Valeur(this, "lFichier");
    lPourcent = Valeur(this, "lPourcent");
    lPourcent->setText(QStringLiteral("Préparation de la sauvegarde..."));
    pbTotal = new QProgressBar(this);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    pbTotal->setRange(0, 100);
    pbTotal->setValue(0);
    pbTotal->setAccessibleName(QStringLiteral("Progression de la sauvegarde"));
    bAnnuler = Bouton(this, "bAnnuler", QStringLiteral("Annuler"));

    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Dossier:"), lDossier);
    formulaire->addRow(QStringLiteral("De:"), lRepSrce);
    formulaire->addRow(QStringLiteral("Vers:"), lRepDest);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(explication);
    disposition->addLayout(formulaire);
    disposition->addWidget(lInfoSvg);
    auto* fichier = new QFormLayout;
    fichier->addRow(QStringLiteral("Archivage de:"), lFichier);
    disposition->addLayout(fichier);
    disposition->addWidget(lPourcent);
    disposition->addWidget(pbTotal);
    disposition->addLayout(LigneBoutons({bAnnuler}));
    setMinimumWidth(440);

    // Bound to the override below, which asks first while a backup is running, and not to the
    // plain QDialog::reject.
    connect(bAnnuler, &QPushButton::clicked, this, &TfSvgDossier::reject);
}

void TfSvgDossier::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A window merely shown again by the system must not start a second backup.
    if (evenement->spontaneous())
        return;
    const TdmDossier& dossier = DossierOuvert(kModule, QStringLiteral("FormShow"));
    lDossier->setText(dossier.tDossier.Prenom->AsString() + QLatin1Char(' ') +
                      dossier.tDossier.Nom->AsString());
    lRepSrce->setText(dossier.CheminDossier);
    lRepDest->setText(options_.Archive());
    // The backup about to be made takes the next number: with a count of 11 the label reads 0012.
    lInfoSvg->setText(QStringLiteral("Sauvegarde n°%1 du %2 à %3")
                          .arg(dossier.tDossier.NbSvg->AsInteger() + 1, 4, 10, QLatin1Char('0'))
                          .arg(options_.DateSvg.date().toString(QStringLiteral("dd/MM/yyyy")),
                               options_.DateSvg.time().toString(QStringLiteral("hh:mm:ss"))));
    ui::PostUserMessage(this, ui::WM_POSTSHOW);
}

bool TfSvgDossier::event(QEvent* evenement) {
    if (ui::IsUserMessage(evenement, ui::WM_POSTSHOW)) {
        Sauvegarde();
        return true;
    }
    return TfAncModale::event(evenement);
}

// Shows the percentage and gives Annuler its chance. It throws EAbort once annule_ is set, so it
// must only be called from inside the try block of Sauvegarde.
void TfSvgDossier::Progression(int pourcent) {
    pbTotal->setValue(pourcent);
    lPourcent->setText(QStringLiteral("%1 % réalisé").arg(pourcent));
    // The window stays responsive, so that Annuler can act.
    QApplication::processEvents();
    if (annule_)
        throw base::EAbort();
}

// Runs the whole backup and closes the window with its outcome. Exceptions of the types caught
// below stop here and do not reach Qt's event handling.
void TfSvgDossier::Sauvegarde() {
    QApplication::processEvents();
    // From here until it is cleared, reject() asks for confirmation and leaves the window open.
    enCours_ = true;
    bool reussi = false;
    try {
        TSuiviSauvegarde suivi;
        suivi.Progression = [this](int pourcent) { Progression(pourcent); };
        suivi.Fichier = [this](const QString& nom) {
            // Only the first letter is kept as a capital: "NOTES.TXT" shows as "Notes.txt".
            lFichier->setText(nom.left(1).toUpper() + nom.mid(1).toLower());
            // Reports the unchanged percentage again, so that a cancellation is also noticed at
            // each new file and not only when the figure moves.
            Progression(pbTotal->value());
        };
        w_SauvegardeDossierOuvert(options_, suivi);
        // Reached only if the backup returned without throwing.
        reussi = true;
    } catch (const base::EAbort&) {
    } catch (const base::Exception& erreur) {
        Erreur = erreur.message();
    } catch (const std::exception& erreur) {
        Erreur = QString::fromUtf8(erreur.what());
    }
    enCours_ = false;
    if (reussi)
        accept();
    else
        TfAncModale::reject();
}

// Closes at once when no backup is running. Otherwise it asks, and a yes only sets annule_: the
// window has to outlive the backup, whose callbacks still write to its labels.
void TfSvgDossier::reject() {
    if (!enCours_) {
        TfAncModale::reject();
        return;
    }
    // When the click came in through Progression, the backup stands still until this question is
    // answered; after a no it simply goes on.
    if (MsgQuestion(this,
                    QStringLiteral("Confirmez-vous l'annulation de la sauvegarde en cours ? Cette sauvegarde "
                                   "sera inutilisable si elle est annulée.")) == IDYES)
        annule_ = true;
}
