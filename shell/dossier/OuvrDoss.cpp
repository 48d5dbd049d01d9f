/*
 * Lets the user pick a dossier from the root folder and gives its full path back in CheminChoisi.
 * Each showing reads the default dossier and then fills the list, and from there the selection
 * drives the rest: it enables OK and the start-up box, and ticks that box when the selected name
 * is the default one. Browsing to another root changes the application's root folder, stores it
 * and fills the list again. The path is built from that same root, so list and root must change
 * together.
 */
#include "OuvrDoss.h"

#include "Boutons.h"
#include "ChoixRep.h"
#include "LdgrRes.h"
#include "SignaleErreurs.h"
#include "db/FrenchText.h"
#include "dossier/DmDossier.h"
#include "services/Globals.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kImageDossier = 1;

QIcon ImageDossier() {
    // Without the resources the list still works, its entries merely having no picture.
    const TdmLdgrRes* ressources = dmLdgrRes();
    return ressources ? ressources->ilBoutons.value(kImageDossier) : QIcon();
}

} // namespace

TfOuvrDoss::TfOuvrDoss(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fOuvrDoss"));
    setWindowTitle(QStringLiteral("Ouvrir un dossier"));

    Label1 = new QLabel(QStringLiteral("Répertoire des dossiers de comptes:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lRepDossier = new QLabel(this);
    lRepDossier->setObjectName(QStringLiteral("lRepDossier"));
    lRepDossier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bParcourir = new QPushButton(QStringLiteral("&Parcourir..."), this);
    bParcourir->setObjectName(QStringLiteral("bParcourir"));
    bParcourir->setToolTip(QStringLiteral("Changer de répertoire"));

    lvDossiers = new QListWidget(this);
    lvDossiers->setObjectName(QStringLiteral("lvDossiers"));
    lvDossiers->setViewMode(QListView::IconMode);
    lvDossiers->setIconSize(QSize(32, 32));
    lvDossiers->setGridSize(QSize(150, 96));
    // Long names wrap inside the fixed grid cell set above; a name too long even for that can be
    // read in its tooltip.
    lvDossiers->setWordWrap(true);
    // The icons cannot be dragged about, and Adjust lays them out again when the window is
    // resized.
    lvDossiers->setMovement(QListView::Static);
    lvDossiers->setResizeMode(QListView::Adjust);
    lvDossiers->setWrapping(true);
    lvDossiers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDossiers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDossiers->setMinimumSize(480, 230);

    cbOuvrirAuto = new QCheckBox(
        QStringLiteral(
            "Ouvrir ce dossier automatiquement au lancement de l'application (dossier par défaut)"),
        this);
    cbOuvrirAuto->setObjectName(QStringLiteral("cbOuvrirAuto"));
    // Disabled, like OK below, until a dossier is selected; lvDossiersSelectItem enables both.
    cbOuvrirAuto->setEnabled(false);

    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    bOK->setEnabled(false);
    setHelpPage(bAide, QStringLiteral("Doss_ouvr"));

    auto* ligneRep = new QHBoxLayout;
    ligneRep->addWidget(lRepDossier, 1);
    ligneRep->addWidget(bParcourir);

    QHBoxLayout* boutons = LigneBoutons({bOK, bAnnuler, bAide});

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Label1);
    disposition->addLayout(ligneRep);
    disposition->addWidget(lvDossiers, 1);
    disposition->addWidget(cbOuvrirAuto);
    disposition->addLayout(boutons);

    setTabOrder(bParcourir, lvDossiers);
    setTabOrder(lvDossiers, cbOuvrirAuto);
    setTabOrder(cbOuvrirAuto, bOK);
    setTabOrder(bOK, bAnnuler);
    setTabOrder(bAnnuler, bAide);

    connect(lvDossiers, &QListWidget::itemSelectionChanged, this, &TfOuvrDoss::lvDossiersSelectItem);
    connect(lvDossiers, &QListWidget::itemDoubleClicked, this, &TfOuvrDoss::bOKClick);
    // Connected to clicked, not toggled: lvDossiersSelectItem also sets the tick, and with toggled
    // the mere selection of another dossier would rewrite the stored default.
    connect(cbOuvrirAuto, &QCheckBox::clicked, this,
            [this] { SignaleErreurs(this, [this] { cbOuvrirAutoClick(); }); });
    connect(bOK, &QPushButton::clicked, this, &TfOuvrDoss::bOKClick);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bParcourir, &QPushButton::clicked, this,
            [this] { SignaleErreurs(this, [this] { bParcourirClick(); }); });
}

// A failure while reading the folder is reported but does not close the window, so the user can
// still browse to another one.
void TfOuvrDoss::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (evenement->spontaneous())
        return;
    SignaleErreurs(this, [this] {
        // Read before the list is filled, because each selection is compared with it.
        DossierDefaut = w_DossierDefaut();
        lRepDossier->setText(RepDossiers());
        RemplitListe(RepDossiers());
    });
}

// Can be called again at will: it empties the list first. Rep should be the current root folder,
// since bOKClick builds the path from RepDossiers() and not from the folder given here.
void TfOuvrDoss::RemplitListe(const QString& Rep) {
    lvDossiers->clear();
    QStringList dossiers;
    w_ListeDossiers(Rep, dossiers, true);
    // The list widget does not sort by itself, so the order of insertion is the order shown.
    std::sort(dossiers.begin(), dossiers.end(),
              [](const QString& a, const QString& b) { return db::FrenchCompare(a, b, false) < 0; });
    const QIcon image = ImageDossier();
    for (const QString& dossier : dossiers) {
        // Giving the list as parent both adds the item and hands over its ownership; clear()
        // deletes it.
        auto* element = new QListWidgetItem(image, dossier, lvDossiers);
        element->setToolTip(dossier);
    }
    lvDossiers->setFocus();
}

// The item's text serves as the folder name, so anything added to the displayed text would end up
// in the path and in the stored default. Returns an empty string when nothing is selected, which
// the callers test.
QString TfOuvrDoss::DossierSelectionne() const {
    const QList<QListWidgetItem*> selection = lvDossiers->selectedItems();
    return selection.isEmpty() ? QString() : selection.first()->text();
}

void TfOuvrDoss::lvDossiersSelectItem() {
    const QString dossier = DossierSelectionne();
    bOK->setEnabled(!dossier.isEmpty());
    cbOuvrirAuto->setEnabled(!dossier.isEmpty());
    // The first test matters when no default is stored: both names are then empty and would
    // compare equal, ticking the box with nothing selected.
    cbOuvrirAuto->setChecked(!dossier.isEmpty() && dossier == DossierDefaut);
}

// Stores the choice at once, so cancelling the window does not undo it.
void TfOuvrDoss::cbOuvrirAutoClick() {
    const QString dossier = DossierSelectionne();
    if (dossier.isEmpty())
        return;
    // Only one dossier can be the default: ticking replaces the former name, unticking stores an
    // empty one. The field is kept in step so that coming back to this dossier shows the right
    // tick.
    DossierDefaut = cbOuvrirAuto->isChecked() ? dossier : QString();
    w_EcritDossierDefaut(DossierDefaut);
}

void TfOuvrDoss::bOKClick() {
    const QString dossier = DossierSelectionne();
    // A double click arrives here too, without passing through the OK button and its enabled
    // state.
    if (dossier.isEmpty())
        return;
    // With the root "/data" and the entry "X" selected, the result is "/data/X". It must be set
    // before accept(), after which the caller reads it.
    CheminChoisi = RepDossiers() + QLatin1Char('/') + dossier;
    accept();
}

void TfOuvrDoss::bParcourirClick() {
    // The false leaves dossier folders out of the tree, as the user is choosing the folder that
    // contains them. An empty answer is a cancel and changes nothing.
    const QString rep = ChoisitRepertoire(lRepDossier->text(), false);
    if (rep.isEmpty())
        return;
    // The root in memory changes first, because bOKClick will build the chosen path from it; the
    // label, the stored setting and the list then follow.
    DefinitRepDossiers(rep);
    lRepDossier->setText(rep);
    w_EcritRepDossiers(rep);
    RemplitListe(rep);
}
