/*
 * Drives the restore of a backup archive from one modal window. Showing it posts WM_POSTSHOW, and
 * event() answers by calling LitSauvegarde, which builds the TRestauration kept in restauration_
 * and fills the labels from its control data. OK runs bOKClick, which checks the folder name, gets
 * the user's agreement through ConfirmeCible and calls Installe on that same object. RepRestaure
 * is filled only by that last step, and w_RestaureDossier hands it back once the window has been
 * accepted.
 */
#include "RestParam.h"

#include "Boutons.h"
#include "SignaleErreurs.h"
#include "base/Errors.h"
#include "dossier/DmDossier.h"
#include "dossier/Restauration.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"
#include "ui/UserMessage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The text can be selected with the mouse, so the user can copy a path or a label out of the
// window.
QLabel* Valeur(QWidget* parent, const char* nom) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// Only builds the widgets and keeps the archive path; the archive itself is not opened until the
// window is on screen.
TfRestParam::TfRestParam(const QString& fichierSvg, QWidget* parent)
    : TfAncModale(parent), FichierSvg(fichierSvg) {
    setObjectName(QStringLiteral("fRestParam"));
    setWindowTitle(QStringLiteral("Restaurer une sauvegarde de dossier"));

    lNomFic = Valeur(this, "lNomFic");
    lDossier = Valeur(this, "lDossier");
    lLibSvg = Valeur(this, "lLibSvg");
    lDtHeure = Valeur(this, "lDtHeure");
    lNoSvg = Valeur(this, "lNoSvg");
    eNomDossier = new QLineEdit(this);
    eNomDossier->setObjectName(QStringLiteral("eNomDossier"));
    eNomDossier->setMinimumWidth(300);
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_restaur"));

    auto* fichier = new QFormLayout;
    fichier->addRow(QStringLiteral("Fichier de sauvegarde:"), lNomFic);
    auto* infos = new QGroupBox(QStringLiteral("Informations sur la sauvegarde"), this);
    auto* formInfos = new QFormLayout(infos);
    formInfos->addRow(QStringLiteral("Dossier:"), lDossier);
    formInfos->addRow(QStringLiteral("Libellé:"), lLibSvg);
    formInfos->addRow(QStringLiteral("Date et heure:"), lDtHeure);
    formInfos->addRow(QStringLiteral("N° sauvegarde:"), lNoSvg);
    auto* cible = new QGroupBox(QStringLiteral("Répertoire de restauration"), this);
    auto* dispCible = new QVBoxLayout(cible);
    dispCible->addWidget(new QLabel(
        QStringLiteral("Modifier ci dessous si nécessaire le nom du répertoire du dossier."), cible));
    dispCible->addWidget(
        new QLabel(QStringLiteral("Il n'est pas recommandé de modifier ce nom de dossier."), cible));
    auto* formCible = new QFormLayout;
    auto* lNom = new QLabel(QStringLiteral("&Nom du répertoire du dossier"), cible);
    lNom->setBuddy(eNomDossier);
    formCible->addRow(lNom, eNomDossier);
    dispCible->addLayout(formCible);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(fichier);
    disposition->addWidget(infos);
    disposition->addWidget(cible);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    // The window follows its layout's size and cannot be resized by hand, so it adapts when
    // LitSauvegarde fills the labels.
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    connect(bOK, &QPushButton::clicked, this, &TfRestParam::bOKClick);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

TfRestParam::~TfRestParam() {
    // The reset is done here by hand so that it runs under the hourglass; left to the member's own
    // destruction it would happen after Sablier(false).
    Sablier(true);
    restauration_.reset(); // deletes the unpacked folder unless installed
    Sablier(false);
}

void TfRestParam::showEvent(QShowEvent* evenement) {
    // No opening sound for this window: the base's show handler is skipped on purpose.
    QDialog::showEvent(evenement);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Without this test the archive would be read again each time.
    if (evenement->spontaneous())
        return;
    lNomFic->setText(FichierSvg);
    // Posted rather than called, so that the show finishes before the long read begins.
    ui::PostUserMessage(this, ui::WM_POSTSHOW);
}

bool TfRestParam::event(QEvent* evenement) {
    if (ui::IsUserMessage(evenement, ui::WM_POSTSHOW)) {
        LitSauvegarde();
        return true;
    }
    return TfAncModale::event(evenement);
}

// Builds restauration_ from the archive and shows its control data. A failed read closes the
// window as a cancel.
void TfRestParam::LitSauvegarde() {
    // Lets the window paint itself before the read occupies the thread.
    QApplication::processEvents();
    bool lu = false;
    {
        Sablier(true);
        OuvreWaitDlg(NomApplication(), QStringLiteral("Lecture de la sauvegarde en cours..."), 100);
        MessageWaitDlg(QStringLiteral("Préparation de la restauration..."));
        // Closes the wait box and restores the cursor however the block ends. The enclosing braces
        // make this happen before the window is rejected or filled in.
        const auto fin = qScopeGuard([] {
            FermeWaitDlg();
            Sablier(false);
        });
        // If the constructor throws, the assignment never takes place and restauration_ stays
        // null, which is what bOKClick tests for.
        lu = SignaleErreurs(this, [this] {
            restauration_ = std::make_unique<TRestauration>(FichierSvg, RepDossiers(), MaintenantDossier());
        });
    }
    if (!lu) {
        reject();
        return;
    }
    const TControleSauvegarde& controle = restauration_->Controle();
    lDossier->setText(controle.Dossier);
    lLibSvg->setText(controle.Libelle);
    lDtHeure->setText(controle.DateHeure);
    // Padded with zeros to four digits: backup 7 shows as 0007.
    lNoSvg->setText(QStringLiteral("%1").arg(controle.NoSvg, 4, 10, QLatin1Char('0')));
    eNomDossier->setText(controle.NomRepertoire);
    eNomDossier->setFocus();
}

// Chooses the question from what the target folder already holds. With no dossier record there, a
// plain confirmation is enough; with one, its ID decides first and its backup count second.
// bOKClick calls this through SignaleErreurs, as reading the record may fail.
bool TfRestParam::ConfirmeCible(const QString& cible) {
    const TControleSauvegarde& controle = restauration_->Controle();
    const std::optional<TFicheRestauree> fiche = w_LitFicheDossier(cible);
    if (!fiche)
        return MsgQuestion(
                   this, QStringLiteral("Confirmez vous la restauration du dossier dans le répertoire '%1' ?")
                             .arg(cible)) == IDYES;
    // A different ID means another dossier lives in this folder, so the answer is no without
    // asking: the user cannot override this case.
    if (fiche->ID != controle.IdSvg) {
        MsgErreur(this, QStringLiteral(
                            "Le répertoire '%1' correspond à un autre dossier (%2).\r\nLa restauration d'un "
                            "dossier n'est pas possible dans un répertoire correspondant à un autre dossier.")
                            .arg(cible, fiche->Prenom + QLatin1Char(' ') + fiche->Nom));
        return false;
    }
    // With backup 5 in the archive and a count of 8 in the folder, the user is warned that 0005 is
    // older than 0008. With a count of 5 or less, the ordinary question below is asked.
    if (fiche->NbSvg > controle.NoSvg)
        return MsgQuestion(this,
                           QStringLiteral(
                               "La sauvegarde à restaurer (n°%1) est antérieure à la dernière sauvegarde du "
                               "dossier contenu dans ce répertoire (n°%2). Voulez-vous continuer ?\r\r\n"
                               "Attention, le dossier contenu dans ce répertoire sera écrasé par cette "
                               "sauvegarde.")
                               .arg(controle.NoSvg, 4, 10, QLatin1Char('0'))
                               .arg(fiche->NbSvg, 4, 10, QLatin1Char('0'))) == IDYES;
    return MsgQuestion(this, QStringLiteral(
                                 "Confirmez-vous la restauration de la sauvegarde dans le répertoire '%1' ?")
                                 .arg(cible)) == IDYES;
}

void TfRestParam::bOKClick() {
    // A click can arrive while LitSauvegarde is still letting events through, before restauration_
    // exists.
    if (!restauration_ || !validateFocusedField())
        return;
    // Trailing separators of both kinds are dropped, so "Durand/\" becomes "Durand". The cleaned
    // name goes back into the field, so the user sees what is checked and installed.
    QString nom = eNomDossier->text().trimmed();
    while (nom.endsWith(QLatin1Char('/')) || nom.endsWith(QLatin1Char('\\')))
        nom.chop(1);
    eNomDossier->setText(nom);
    const QString faute = w_VerifieNomRestauration(nom);
    if (!faute.isEmpty()) {
        MsgErreur(this, faute);
        eNomDossier->setFocus();
        return;
    }
    const QString cible = RepDossiers() + QLatin1Char('/') + nom;
    bool confirme = false;
    // An error and a refusal end the same way: the window stays open with the focus on the name,
    // and nothing is installed.
    if (!SignaleErreurs(this, [&] { confirme = ConfirmeCible(cible); }) || !confirme) {
        eNomDossier->setFocus();
        return;
    }
    Sablier(true);
    // RepRestaure is assigned only if Installe returns, so a failure leaves it as it was and the
    // window open.
    const bool installe = SignaleErreurs(this, [&] { RepRestaure = restauration_->Installe(nom); });
    Sablier(false);
    if (installe)
        accept();
    else
        eNomDossier->setFocus();
}

QString w_RestaureDossier(const QString& FichierSvg) {
    TfRestParam fenetre(FichierSvg, FenetrePrincipale());
    // The folder is copied into the result before the window is destroyed.
    return fenetre.exec() == QDialog::Accepted ? fenetre.RepRestaure : QString();
}
