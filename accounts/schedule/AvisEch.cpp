/*
 * Builds the modal notices of due operations and hands the main window the functions that open
 * them. The base constructor lays out a picture beside a column of texts; each derived constructor
 * fills that column and ends with TermineBoutons, which puts the separator and the buttons below
 * it. The two announcements share Annonce and give no answer back. The reminder instead reads the
 * preferences each time it is shown, and writes its choice and its on/off flag back to them as it
 * closes.
 */
#include "AvisEch.h"

#include "Boutons.h"
#include "Sons.h"
#include "Voisins.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSonValider = 1;
const QString kAppuyezOK = QStringLiteral("Appuyez sur le bouton 'OK' pour continuer.");
const QString kSoldeDebiteur =
    QStringLiteral("Assurez-vous qu'aucun de vos comptes n'a un solde débiteur après\n"
                   "l'enregistrement de ces opérations.");

// Null while no dossier module exists, so each caller tests the result before using it. The
// pointer is borrowed from dmDossier and is fetched again at each use rather than kept.
TPrefDossier* Preferences() {
    return dmDossier ? dmDossier->Prefs.get() : nullptr;
}

} // namespace

// Only the file name of the picture is kept here; showEvent loads it. OK and Aide are created now
// but enter a layout only in TermineBoutons, so a derived constructor can connect them or add
// buttons of its own first.
TfAvisEch::TfAvisEch(QWidget* parent, const QString& Titre, const QString& Image)
    : TfAncModale(parent), image_(Image) {
    setWindowTitle(Titre);
    auto* principal = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    haut->addWidget(Image1, 0, Qt::AlignTop);
    textes_ = new QVBoxLayout;
    haut->addLayout(textes_, 1);
    principal->addLayout(haut, 1);
    bOK = Bouton(this, "bOK", QStringLiteral("OK"));
    bOK->setDefault(true);
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
}

// The label belongs to the dialog. The result lets a caller change the text later, as the reminder
// does with its number of days.
QLabel* TfAvisEch::AjouteTexte(const QString& Texte, bool Gras) {
    auto* texte = new QLabel(Texte, this);
    if (Gras) {
        QFont police = texte->font();
        police.setBold(true);
        texte->setFont(police);
    }
    textes_->addWidget(texte);
    return texte;
}

// Call it once, after the last text: the stretch added here pushes the texts to the top, and
// anything added to textes_ later would land below that gap. The cast relies on the constructor
// having installed a QVBoxLayout as the dialog's main layout.
void TfAvisEch::TermineBoutons(std::initializer_list<QPushButton*> Boutons) {
    textes_->addStretch();
    auto* ligne = new QFrame(this);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setFrameShadow(QFrame::Sunken);
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->addWidget(ligne);
    principal->addLayout(LigneBoutons(Boutons));
}

void TfAvisEch::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // A file that cannot be loaded gives a null pixmap: the notice then opens without its picture
    // and reports no error.
    QPixmap image(RepApplication() + u'/' + image_);
    Image1->setPixmap(image);
    QApplication::beep();
}

void TfAvisEch::Annonce(const QString& Titre, const QString& Texte, const QString& Aide) {
    AjouteTexte(Titre, true);
    AjouteTexte(Texte);
    AjouteTexte(kSoldeDebiteur);
    AjouteTexte(kAppuyezOK);
    TermineBoutons({bOK, bAide});
    // OK, Escape or closing the window all let the announced work follow.
    connect(bOK, &QPushButton::clicked, this, [this] {
        // The sound goes with the click on OK alone; the other ways of closing do not pass through
        // here.
        w_JoueSon(kSonValider);
        accept();
    });
    setHelpPage(bAide, Aide);
}

TfOperDiffEch::TfOperDiffEch(QWidget* parent)
    : TfAvisEch(parent, QStringLiteral("Opérations différées"), QStringLiteral("picwiz2.bin")) {
    setObjectName(QStringLiteral("fOperDiffEch"));
    resize(496, 293);
    Annonce(QStringLiteral("Des opérations bancaires différées sont arrivées à échéance."),
            QStringLiteral("Le programme va maintenant enregistrer ces opérations bancaires dans leurs\n"
                           "comptes respectifs."),
            QStringLiteral("Ecri_differee"));
}

TfEchAutoSai::TfEchAutoSai(QWidget* parent)
    : TfAvisEch(parent, QStringLiteral("Paiements planifiés à saisie automatique"),
                QStringLiteral("picwiz2.bin")) {
    setObjectName(QStringLiteral("fEchAutoSai"));
    resize(496, 293);
    Annonce(QStringLiteral("Des paiements planifiés à saisie automatique sont arrivés à\néchéance."),
            QStringLiteral("Le programme va maintenant enregistrer ces paiements planifiés dans leurs\n"
                           "comptes respectifs et calculer les prochaines échéances de ces paiements."),
            QStringLiteral("Ecri_echsaiauto"));
}

TfRappelEch::TfRappelEch(QWidget* parent)
    : TfAvisEch(parent, QStringLiteral("Opérations planifiées"), QStringLiteral("picwiz3.bin")) {
    setObjectName(QStringLiteral("fRappelEch"));
    resize(495, 289);
    AjouteTexte(QStringLiteral("Des opérations planifiées arrivent à échéance dans"), true);
    // Left empty because the number of days comes from the preferences, which showEvent reads.
    lNbJours = AjouteTexte(QString(), true);
    lNbJours->setObjectName(QStringLiteral("lNbJours"));
    AjouteTexte(QStringLiteral("Vous pouvez saisir immédiatement ces opérations arrivées à échéance\n"
                               "dans vos comptes, accéder à l'échéancier ou saisir ces opérations\n"
                               "ultérieurement."));
    auto* groupe = new QGroupBox(QStringLiteral("Voulez vous..."), this);
    auto* choix = new QVBoxLayout(groupe);
    // The button is passed as a reference to the pointer so that the member itself is set. Sharing
    // the group box as parent is what makes the three options mutually exclusive.
    auto option = [groupe, choix](QRadioButton*& bouton, const char* nom, const QString& texte) {
        bouton = new QRadioButton(texte, groupe);
        bouton->setObjectName(QLatin1String(nom));
        bouton->setAccessibleName(texte);
        choix->addWidget(bouton);
    };
    option(rbSaisir, "rbSaisir", QStringLiteral("Saisir ces opérations arrivées à échéance immédiatement"));
    option(rbEcheancier, "rbEcheancier",
           QStringLiteral("Ouvrir l'échéancier pour consulter les opérations à échéance"));
    option(rbAnnuler, "rbAnnuler", QStringLiteral("Saisir ces opérations ultérieurement"));
    rbSaisir->setChecked(true);
    textes_->addWidget(groupe);
    cbPlusRappel = new QCheckBox(QStringLiteral("Ne plus afficher ce message la prochaine fois"), this);
    cbPlusRappel->setObjectName(QStringLiteral("cbPlusRappel"));
    cbPlusRappel->setAccessibleName(cbPlusRappel->text());
    textes_->addWidget(cbPlusRappel);
    bAnnuler = Bouton(this, "bAnnuler", QStringLiteral("Annuler"));
    TermineBoutons({bOK, bAnnuler, bAide});
    // The choice is stored before accept, while Annuler goes straight to reject and leaves the
    // previous choice in place.
    connect(bOK, &QPushButton::clicked, this, [this] {
        if (TPrefDossier* prefs = Preferences())
            prefs->EcheancRappelOpt = ChoixUtilisateur();
        accept();
    });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Its "Aide" has no page of its own: F1 shows the help contents.
    bAide->setAccessibleName(QStringLiteral("Aide"));
}

// The options exclude one another, so when neither of the first two is checked the answer is 2.
// The numbers must match those showEvent turns back into a checked button, since they are what the
// preference holds.
int TfRappelEch::ChoixUtilisateur() const {
    if (rbSaisir->isChecked())
        return 0;
    return rbEcheancier->isChecked() ? 1 : 2;
}

void TfRappelEch::showEvent(QShowEvent* evenement) {
    TfAvisEch::showEvent(evenement);
    const TPrefDossier* prefs = Preferences();
    const int jours = prefs ? prefs->EcheancNbJours : 0;
    // With 7 days the text reads "les 7 prochains jours."; with 0, a negative value or no
    // preferences the number is left out.
    lNbJours->setText(jours >= 1 ? QStringLiteral("les %1 prochains jours.").arg(jours)
                                 : QStringLiteral("les prochains jours."));
    // A stored value other than 1 or 2 falls back to immediate entry, as does a missing dossier.
    const int option = prefs ? prefs->EcheancRappelOpt : 0;
    if (option == 1)
        rbEcheancier->setChecked(true);
    else if (option == 2)
        rbAnnuler->setChecked(true);
    else
        rbSaisir->setChecked(true);
}

// Both accept and reject end in done, so the check box counts even after Annuler. An unticked box
// leaves the flag as it was; nothing here turns the reminder on again.
void TfRappelEch::done(int r) {
    // However it closes; written with the other preferences.
    if (cbPlusRappel->isChecked())
        if (TPrefDossier* prefs = Preferences())
            prefs->EcheancRappel = false;
    TfAvisEch::done(r);
}

void EnregistreAvisEch(TFenetresVoisines& registre) {
    registre.OperDiffEch = [](QWidget* proprietaire) {
        TfOperDiffEch avis(proprietaire);
        avis.exec();
    };
    registre.EchAutoSai = [](QWidget* proprietaire) {
        TfEchAutoSai avis(proprietaire);
        avis.exec();
    };
    // An empty result means the reminder was cancelled, which differs from 2, the explicit choice
    // to enter the operations later. The choice is read while the dialog still exists on the
    // stack.
    registre.RappelEch = [](QWidget* proprietaire) -> std::optional<int> {
        TfRappelEch rappel(proprietaire);
        if (rappel.exec() != QDialog::Accepted)
            return std::nullopt;
        return rappel.ChoixUtilisateur();
    };
}
