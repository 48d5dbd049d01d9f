/*
 * Collects and checks the options of a backup. Each show of the window refills the fields from the
 * open dossier through FormShow; bOKClick then tidies them, checks the file name and the
 * destination, and only after that copies them into the public option values. The caller reads
 * those values once exec() has returned Accepted. The destination folders used before are kept per
 * dossier, read by FormShow and added to by bOKClick.
 */
#include "SvgParam.h"

#include "Boutons.h"
#include "ChoixRep.h"
#include "dossier/DmDossier.h"
#include "dossier/RecentsDossier.h"
#include "dossier/Sauvegarde.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("SvgParam");
// Shared by the read in FormShow and the write in bOKClick; the two must name the same section or
// the recent folders are lost from the list.
const QString kSectionRecents = QStringLiteral("BackupDir");

// Boxes start ticked, in line with the initial values of Compression, GarderMotPasse and SousRep.
QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setChecked(true);
    return c;
}

// The "&" shortcut of a label works only through its buddy: Qt moves the focus to that field.
// Labels without a shortcut leave copain null.
QLabel* Etiquette(QWidget* parent, const QString& texte, QWidget* copain = nullptr) {
    auto* l = new QLabel(texte, parent);
    if (copain)
        l->setBuddy(copain);
    return l;
}

} // namespace

TfSvgParam::TfSvgParam(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fSvgParam"));
    setWindowTitle(QStringLiteral("Sauvegarde du dossier"));

    auto* explication =
        new QLabel(QStringLiteral("La sauvegarde de dossier permet d'effectuer une copie de secours \n"
                                  "du dossier afin de la restaurer en cas de problème sur votre \n"
                                  "ordinateur."),
                   this);
    lDossier = new QLabel(this);
    lDossier->setObjectName(QStringLiteral("lDossier"));
    lNoSvg = new QLabel(this);
    lNoSvg->setObjectName(QStringLiteral("lNoSvg"));
    cbRepDest = new QComboBox(this);
    cbRepDest->setObjectName(QStringLiteral("cbRepDest"));
    cbRepDest->setEditable(true);
    cbRepDest->setMinimumWidth(320);
    bParcourir = Bouton(this, "bParcourir", QStringLiteral("&Parcourir..."));
    bParcourir->setToolTip(QStringLiteral("Parcourir les répertoires"));
    bParcourir->setAccessibleName(QStringLiteral("Parcourir les répertoires"));
    eNomFic = new QLineEdit(this);
    eNomFic->setObjectName(QStringLiteral("eNomFic"));
    eLib = new QLineEdit(this);
    eLib->setObjectName(QStringLiteral("eLib"));
    cbComp = Case(this, "cbComp", QStringLiteral("&Compresser les données (recommandé)"));
    cbMotPasse = Case(this, "cbMotPasse", QStringLiteral("Conserver le &mot de passe du dossier"));
    cbSousRep = Case(this, "cbSousRep", QStringLiteral("Archiver les sous répertoires"));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    setHelpPage(bAide, QStringLiteral("Doss_Svgde"));

    auto* formulaire = new QFormLayout;
    formulaire->addRow(Etiquette(this, QStringLiteral("Dossier:")), lDossier);
    formulaire->addRow(Etiquette(this, QStringLiteral("Sauvegarde n°:")), lNoSvg);
    auto* ligneRep = new QHBoxLayout;
    ligneRep->addWidget(cbRepDest, 1);
    ligneRep->addWidget(bParcourir);
    formulaire->addRow(Etiquette(this, QStringLiteral("&Répertoire de destination:"), cbRepDest), ligneRep);
    formulaire->addRow(Etiquette(this, QStringLiteral("&Nom de fichier:"), eNomFic), eNomFic);
    formulaire->addRow(Etiquette(this, QStringLiteral("&Libellé de la sauvegarde:"), eLib), eLib);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(explication);
    disposition->addLayout(formulaire);
    disposition->addWidget(cbComp);
    disposition->addWidget(cbMotPasse);
    disposition->addWidget(cbSousRep);
    disposition->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    // Completes the file name as soon as the user leaves the field, so the extension is visible
    // before OK.
    addExitCheck(eNomFic, [this] { eNomFicExit(); });
    connect(bParcourir, &QPushButton::clicked, this, &TfSvgParam::bParcourirClick);
    connect(bOK, &QPushButton::clicked, this, &TfSvgParam::bOKClick);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSvgParam::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // Refilling on a system show event would wipe out what the user has typed.
    if (!evenement->spontaneous())
        FormShow();
}

// Proposes values for the next backup of the open dossier, replacing whatever the fields held.
void TfSvgParam::FormShow() {
    Sablier(true);
    // Restores the cursor even if reading the dossier throws.
    const auto fin = qScopeGuard([] { Sablier(false); });
    TdmDossier& dossier = DossierOuvert(kModule, QStringLiteral("FormShow"));
    cbRepDest->clear();
    cbRepDest->addItems(w_LitRecentsDossier(dossier.CheminDossier, kSectionRecents));
    // The first recent folder is proposed; a dossier with none yet starts from the user's home
    // folder.
    if (cbRepDest->count() > 0)
        cbRepDest->setCurrentIndex(0);
    else
        cbRepDest->setEditText(QDir::homePath());
    const QString prenom = dossier.tDossier.Prenom->AsString();
    const QString nom = dossier.tDossier.Nom->AsString();
    // The count holds the backups already made, so this one is numbered one higher: 11 gives 12,
    // shown as 0012 in the label above the fields but as plain 12 in the proposed description.
    const int no = dossier.tDossier.NbSvg->AsInteger() + 1;
    lDossier->setText(prenom + QLatin1Char(' ') + nom);
    lNoSvg->setText(QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0')));
    eNomFic->setText(w_NomFicSauvegarde(prenom, nom, no));
    eLib->setText(QStringLiteral("Dossier %1 %2 - Sauvegarde n°%3 du %4")
                      .arg(prenom, nom)
                      .arg(no)
                      .arg(MaintenantDossier().date().toString(QStringLiteral("dd/MM/yyyy"))));
}

// Adds the backup extension only to a name without a dot: "durand" gets it, "durand.old" stays as
// typed. An empty name stays empty, so that bOKClick can report it.
void TfSvgParam::eNomFicExit() {
    QString nom = eNomFic->text().trimmed();
    if (!nom.isEmpty() && !nom.contains(QLatin1Char('.')))
        nom += ExtensionSauvegarde;
    eNomFic->setText(nom);
}

void TfSvgParam::bParcourirClick() {
    // The second argument lets the chooser list dossier folders as well.
    const QString choisi = ChoisitRepertoire(cbRepDest->currentText().trimmed(), true);
    // An empty result means the chooser was cancelled; the typed folder is then kept.
    if (!choisi.isEmpty())
        cbRepDest->setEditText(choisi);
}

// The checks go from the path's form to the disk: absolute, outside the dossiers root, then
// existing. A folder is created only after the first two have passed, so a refused path leaves
// nothing behind.
bool TfSvgParam::VerifieDestination(const QString& dest) {
    const auto refus = [this](const QString& message) {
        MsgErreur(this, message);
        cbRepDest->setFocus();
        return false;
    };
    if (!QDir::isAbsolutePath(dest))
        return refus(
            QStringLiteral("Le répertoire de destination doit être un chemin complet, commençant par /"));
    if (w_RepertoireDans(dest, RepDossiers()))
        return refus(
            QStringLiteral("Vous ne pouvez pas effectuer votre sauvegarde dans le répertoire des dossiers "
                           "ou un de ses sous répertoires. Choisissez un autre emplacement."));
    if (QFileInfo(dest).isDir())
        return true;
    if (MsgQuestion(this,
                    QStringLiteral("Le répertoire '%1' n'existe pas. Voulez-vous le créer ?").arg(dest)) !=
        IDYES) {
        cbRepDest->setFocus();
        return false;
    }
    // mkpath also creates the missing parents: for "/media/disk/a/b" both "a" and "b" are made if
    // needed.
    if (!QDir().mkpath(dest))
        return refus(QStringLiteral("Impossible de créer le répertoire '%1'").arg(dest));
    return true;
}

void TfSvgParam::bOKClick() {
    if (!validateFocusedField())
        return;
    // Applied again so that the checks below work on the trimmed name with its extension.
    eNomFicExit();
    const QString dest = cbRepDest->currentText().trimmed();
    cbRepDest->setEditText(dest);
    eLib->setText(eLib->text().trimmed());
    if (dest.isEmpty()) {
        MsgErreur(this, QStringLiteral("Vous devez indiquer le répertoire de destination de la sauvegarde"));
        cbRepDest->setFocus();
        return;
    }
    // A "/" would take the file out of the chosen folder. A name such as ".svg" already has its
    // dot, so it gets no extension and is refused here.
    if (eNomFic->text().isEmpty() || eNomFic->text().contains(QLatin1Char('/')) ||
        eNomFic->text().startsWith(QLatin1Char('.'))) {
        MsgErreur(this, eNomFic->text().isEmpty()
                            ? QStringLiteral("Vous devez indiquer le nom du fichier de sauvegarde")
                            : QStringLiteral("Le nom du fichier de sauvegarde ne peut pas contenir de / ni "
                                             "commencer par un point"));
        eNomFic->setFocus();
        return;
    }
    // Comes last because it may create the folder, which should not happen for a form that is
    // refused for another reason.
    if (!VerifieDestination(dest))
        return;

    Sablier(true);
    const auto fin = qScopeGuard([] { Sablier(false); });
    // Removes doubled and trailing separators: "/media//disk/" becomes "/media/disk".
    RepDest = QDir::cleanPath(dest);
    NomFic = eNomFic->text();
    Libelle = eLib->text();
    // The tick box gives one of two levels, 9 when ticked and 0 when not.
    Compression = cbComp->isChecked() ? 9 : 0;
    GarderMotPasse = cbMotPasse->isChecked();
    SousRep = cbSousRep->isChecked();
    // The recent list receives the folder as typed, not the cleaned path kept in RepDest.
    w_AjouteRecentDossier(DossierOuvert(kModule, QStringLiteral("bOKClick")).CheminDossier, kSectionRecents,
                          dest);
    accept();
}
