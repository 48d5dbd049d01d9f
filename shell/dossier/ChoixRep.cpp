/*
 * Lets the user pick a folder in a tree, or create one on the way. ChoisitRepertoire sets the
 * window up, runs it and returns the chosen path without its trailing separator, or an empty
 * string on cancel. The tree calls back twice: DirTree1AddDir decides whether a folder is listed,
 * and DirTree1Change copies the selection into the label. The tree's current directory is the only
 * record of the choice, and the label, OK and the result all read it from there.
 */
#include "ChoixRep.h"

#include "Aide.h"
#include "Boutons.h"
#include "SignaleErreurs.h"
#include "foldview/DirTree.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kExtensionDossier = QStringLiteral(".vqw");

// The last level of a folder path given with a trailing "/".
QString NomDuRepertoire(const QString& chemin) {
    // QFileInfo gives an empty file name for a path ending in "/", so the separator goes first:
    // "/home/Durand.vqw/" gives "Durand.vqw".
    return QFileInfo(SansAntislashFinal(chemin)).fileName();
}

} // namespace

TfChoixRep::TfChoixRep(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fChoixRep"));
    setWindowTitle(QStringLiteral("Sélection d'un répertoire"));

    auto* consigne =
        new QLabel(QStringLiteral("Sélectionner un répertoire dans la liste ci dessous et appuyer\nsur le "
                                  "bouton 'OK' pour valider."),
                   this);
    consigne->setObjectName(QStringLiteral("Label1"));

    DirTree1 = new TDirTree(this);
    DirTree1->setObjectName(QStringLiteral("DirTree1"));
    DirTree1->SetDirType(TDirType(dtReadOnly) | dtNormal | dtAll);
    DirTree1->SetAllowNetwork(true);
    DirTree1->SetGoBelowRecycleBin(true);
    DirTree1->SetReadOnStart(true);
    DirTree1->SetFastLoad(true);
    DirTree1->setMinimumSize(360, 300);
    // The callbacks hold this window's pointer, which is sound because the tree is its child and
    // is destroyed with it. They are set here, before ChoisitRepertoire gives the tree its first
    // directory.
    DirTree1->OnAddDir = [this](const QString& chemin, bool& ajoute) { DirTree1AddDir(chemin, ajoute); };
    DirTree1->OnChange = [this](QTreeWidgetItem*) { DirTree1Change(); };

    auto* titreRep = new QLabel(QStringLiteral("Répertoire:"), this);
    titreRep->setObjectName(QStringLiteral("Label2"));
    lRep = new QLabel(this);
    lRep->setObjectName(QStringLiteral("lRep"));
    lRep->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The window keeps its size: a long path goes on over the next line.
    lRep->setWordWrap(true);
    // The label's width is left out of the layout's reckoning, so a long path cannot widen the
    // window.
    lRep->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for two lines is reserved from the start, so the layout does not jump when a path
    // wraps.
    lRep->setMinimumHeight(2 * lRep->fontMetrics().lineSpacing());

    bOK = Bouton(this, "bOK", QStringLiteral("OK"));
    bOK->setDefault(true);
    bAnnuler = Bouton(this, "bAnnuler", QStringLiteral("Annuler"));
    Button3 = Bouton(this, "Button3", QStringLiteral("Aide"));
    bCreer = Bouton(this, "bCreer", QStringLiteral("Créer..."));
    bCreer->setToolTip(QStringLiteral("Créer un nouveau répertoire"));

    auto* boutons = new QVBoxLayout;
    for (QPushButton* bouton : {bOK, bAnnuler, Button3})
        boutons->addWidget(bouton);
    boutons->addStretch();
    boutons->addWidget(bCreer);

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(DirTree1, 1);
    milieu->addLayout(boutons);

    auto* ligneRep = new QHBoxLayout;
    ligneRep->addWidget(titreRep);
    ligneRep->addWidget(lRep, 1);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(consigne);
    disposition->addLayout(milieu, 1);
    disposition->addLayout(ligneRep);
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(DirTree1, bOK);
    setTabOrder(bOK, bAnnuler);
    setTabOrder(bAnnuler, Button3);
    setTabOrder(Button3, bCreer);

    // OK and Créer run through SignaleErreurs, so an error raised while handling the click is
    // reported over this window.
    connect(bOK, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { bOKClick(); }); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // The button has no page of its own: it opens the help contents, as F1 does in this window.
    connect(Button3, &QPushButton::clicked, this, [] { AfficheAideSommaire(); });
    connect(bCreer, &QPushButton::clicked, this, [this] { SignaleErreurs(this, [this] { bCreerClick(); }); });
}

// To be called before the tree is given a directory, since the filter applies as folders are added
// and this call does not reload the tree.
void TfChoixRep::DefinitAvecDossiers(bool avecDossiers) {
    AvecDossiers = avecDossiers;
}

void TfChoixRep::DecaleAffichage() {
    decale_ = true;
}

void TfChoixRep::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The shift applies to one show only. It comes after the base handler, so it starts from the
    // position the window has by then: (200, 100) becomes (250, 150).
    if (decale_) {
        decale_ = false;
        move(pos() + QPoint(50, 50));
    }
}

// Used for both the label and the final result, so the user sees exactly the path that will be
// returned.
QString TfChoixRep::RepertoireChoisi() const {
    return SansAntislashFinal(DirTree1->Directory());
}

void TfChoixRep::DirTree1Change() {
    lRep->setText(RepertoireChoisi());
}

// The extension is looked for anywhere in the name and in either case, so "Durand.VQW" and
// "Durand.vqw.old" are both left out. It only ever clears ajoute; otherwise the tree's own
// decision stands.
void TfChoixRep::DirTree1AddDir(const QString& chemin, bool& ajoute) const {
    if (!AvecDossiers && NomDuRepertoire(chemin).contains(kExtensionDossier, Qt::CaseInsensitive))
        ajoute = false;
}

void TfChoixRep::bOKClick() {
    const QString repertoire = DirTree1->Directory();
    // The folder may have been removed since the tree read it, so the disk is asked again; on
    // failure the window stays open for another choice.
    if (!QFileInfo(repertoire).isDir()) {
        MsgErreurFmt(this, QStringLiteral("Le répertoire '%s' n'existe pas"), {repertoire});
        return;
    }
    accept();
}

namespace {

// The input box's field wide enough for the whole text it offers, the box within the screen it shows
// on. The box's layout sets its size from its fields, so the width goes to the field.
void LargeurPourLeTexte(QInputDialog& saisie) {
    constexpr int kLargeurMin = 400;
    // The field's frame and inner margins around the text, and the box's margins around the field.
    constexpr int kCadreChamp = 16, kMargesBoite = 60;
    // The box keeps its field as a child widget; when none is found the width is simply left
    // alone.
    auto* champ = saisie.findChild<QLineEdit*>();
    if (!champ)
        return;
    // Measures the text the box holds at this moment, so the value has to be set before the call.
    const int texte = champ->fontMetrics().horizontalAdvance(saisie.textValue()) + kCadreChamp;
    const QScreen* ecran = saisie.screen() ? saisie.screen() : QGuiApplication::primaryScreen();
    const int maximum = ecran ? ecran->availableGeometry().width() - kMargesBoite : kLargeurMin;
    // On a screen 1920 wide the limit is 1860: a text of 700 gives 716, one of 2500 is cut to 1860
    // and one of 100 is raised to 400. The minimum wins even where the screen allows less.
    champ->setMinimumWidth(qMax(kLargeurMin, qMin(texte, maximum)));
}

} // namespace

// Asks for a path, creates it and selects it in the tree. The window stays open, so the new folder
// still has to be confirmed with OK.
void TfChoixRep::bCreerClick() {
    QInputDialog saisie(this);
    saisie.setObjectName(QStringLiteral("InputQuery"));
    saisie.setWindowTitle(QStringLiteral("Créer un répertoire"));
    saisie.setLabelText(QStringLiteral("&Répertoire à créer:"));
    saisie.setOkButtonText(QStringLiteral("OK"));
    saisie.setCancelButtonText(QStringLiteral("Annuler"));
    const QString courant = DirTree1->Directory();
    // The selected folder is offered as a starting point to extend; if it no longer exists the
    // field starts empty.
    saisie.setTextValue(QFileInfo(courant).isDir() ? courant : QString());
    LargeurPourLeTexte(saisie);
    if (saisie.exec() != QDialog::Accepted)
        return;
    const QString aCreer = saisie.textValue();
    // A relative path would land wherever the program happens to run.
    if (!QDir::isAbsolutePath(aCreer) || !QDir().mkpath(aCreer)) {
        MsgErreurFmt(this, QStringLiteral("Impossible de créer le répertoire '%s'"), {aCreer});
        return;
    }
    // The tree is read again first, so that the new folder is there to be selected.
    DirTree1->ReLoad();
    DirTree1->SetDirectory(aCreer);
}

// The filter is set before the directory, so the first load already respects it. An empty Initial
// starts from the current directory.
QString ChoisitRepertoire(const QString& Initial, bool AvecDossiers) {
    TfChoixRep fenetre(FenetrePrincipale());
    fenetre.DefinitAvecDossiers(AvecDossiers);
    fenetre.DirTree1->SetDirectory(Initial.isEmpty() ? QDir::currentPath() : Initial);
    fenetre.DecaleAffichage();
    if (fenetre.exec() != QDialog::Accepted)
        return QString();
    return fenetre.RepertoireChoisi();
}
