/*
 * Asks whether a new dossier should take over some lists of an existing one, from which dossier,
 * and which lists. The caller fills ListeDossiers before showing the window; each showing rebuilds
 * the combo box from it and ticks cbRecopier again. That box governs the rest: unticked, it greys
 * the choices and makes OK return an empty source with every copy flag false. The result fields
 * change only when OK accepts, so they mean nothing after a cancel.
 */
#include "CreeDossOpt.h"

#include "Boutons.h"
#include "db/FrenchText.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QCheckBox* CaseACocher(QWidget* parent, const char* nom, const QString& texte, bool cochee) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setChecked(cochee);
    return c;
}

} // namespace

TfCreeDossOpt::TfCreeDossOpt(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fCreeDossOpt"));
    setWindowTitle(QStringLiteral("Options de création de dossier"));

    Label1 = new QLabel(
        QStringLiteral(
            "Vous pouvez utiliser certaines informations d'un dossier existant et\nles recopier dans le "
            "dossier créé. Vous disposez ainsi d'un nouveau\ndossier utilisant les mêmes rubriques, tiers ou "
            "banques d'un autre\ndossier existant.\n\nSélectionnez pour cela le dossier de référence et les "
            "paramètres à\nrecopier ci dessous. Si vous voulez un dossier vierge, décochez la\ncase 'Copier "
            "les paramètres d'un autre dossier' ci dessous.\n\nNote: Le dossier de référence ne doit pas "
            "être "
            "compressé. Seuls les \ndossiers non compressés apparaissent dans la liste ci dessous."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // Built ticked, which matches the enabled state the widgets below start in; the toggled signal
    // is not connected until the end of the constructor.
    cbRecopier =
        CaseACocher(this, "cbRecopier", QStringLiteral("Copier les paramètres d'un autre dossier"), true);

    GroupBox1 = new QGroupBox(QStringLiteral("Options de copie"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2 = new QLabel(QStringLiteral("&Dossier de référence:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    cbDoss = new QComboBox(GroupBox1);
    cbDoss->setObjectName(QStringLiteral("cbDoss"));
    cbDoss->setEditable(false);
    cbDoss->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The "&" of Label2 is a shortcut only through its buddy: Alt+D then moves the focus to the
    // combo box.
    Label2->setBuddy(cbDoss);
    cbRub = CaseACocher(GroupBox1, "cbRub", QStringLiteral("Liste des rubriques"), true);
    cbTiers = CaseACocher(GroupBox1, "cbTiers", QStringLiteral("Liste des tiers"), false);
    cbBqe = CaseACocher(GroupBox1, "cbBqe", QStringLiteral("Liste des banques"), false);
    cbDvse =
        CaseACocher(GroupBox1, "cbDvse", QStringLiteral("Listes des devises et taux de conversion"), false);
    cbPaimnt = CaseACocher(GroupBox1, "cbPaimnt", QStringLiteral("Liste des modes de paiement"), true);
    cbClasse = CaseACocher(GroupBox1, "cbClasse", QStringLiteral("Liste des classes"), true);
    cbClasseur = CaseACocher(GroupBox1, "cbClasseur",
                             QStringLiteral("Liste des classeurs du gestionnaire de comptes"), false);

    auto* grille = new QGridLayout(GroupBox1);
    grille->addWidget(Label2, 0, 0);
    grille->addWidget(cbDoss, 0, 1, 1, 2);
    QCheckBox* const listes[] = {cbRub, cbTiers, cbBqe, cbDvse, cbPaimnt, cbClasse, cbClasseur};
    // Row 0 holds the reference dossier, so the boxes start at row 1 and fill columns of four. For
    // i = 5 (cbClasse) the row is 1 + 5 % 4 = 2 and the column 5 / 4 = 1. An eighth box would
    // still fit in the second column.
    for (int i = 0; i < int(std::size(listes)); ++i)
        grille->addWidget(listes[i], 1 + i % 4, i / 4);
    grille->setColumnStretch(2, 1);

    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    // The window has no help page of its own: its help is the new dossier's.
    setHelpPage(bAide, QStringLiteral("Doss_creation"));

    QHBoxLayout* boutons = LigneBoutons({bOK, bAnnuler, bAide});

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(Label1);
    disposition->addWidget(cbRecopier);
    disposition->addWidget(GroupBox1);
    disposition->addLayout(boutons);
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    // The order of the keyboard path: the master box first, then the source, the lists column by
    // column, and the buttons. A widget added to the window needs a place here too.
    QWidget* ordre[] = {cbRecopier, cbDoss,   cbRub,      cbTiers, cbBqe,    cbDvse,
                        cbPaimnt,   cbClasse, cbClasseur, bOK,     bAnnuler, bAide};
    for (size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);

    connect(cbRecopier, &QCheckBox::toggled, this, &TfCreeDossOpt::cbRecopierClick);
    connect(bOK, &QPushButton::clicked, this, &TfCreeDossOpt::bOKClick);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Only remembers the place; showEvent applies it once and forgets it, so it must be called before
// each showing that needs it.
void TfCreeDossOpt::PlaceA(const QPoint& position) {
    position_ = position;
}

void TfCreeDossOpt::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The move comes after the base class has handled the event, so that this position is the one
    // that lasts over the base class's own placing.
    if (position_) {
        move(*position_);
        position_.reset();
    }
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Refilling then would throw away what the user has already chosen.
    if (evenement->spontaneous())
        return;
    // Sorts a copy, so the caller's list keeps its order. The comparison is the French one, since
    // plain code order would put accented names after "z".
    QStringList dossiers = ListeDossiers;
    std::sort(dossiers.begin(), dossiers.end(),
              [](const QString& a, const QString& b) { return db::FrenchCompare(a, b, false) < 0; });
    cbDoss->clear();
    cbDoss->addItems(dossiers);
    // Index -1 leaves the combo box without a selection when no dossier is offered; otherwise the
    // first name in sorted order is proposed.
    cbDoss->setCurrentIndex(dossiers.isEmpty() ? -1 : 0);
    cbRecopier->setChecked(true);
    // Called directly because setChecked emits toggled only on a change: a box that was already
    // ticked would not refresh the enabled state.
    cbRecopierClick();
}

// Greys the choices without unticking them, so ticking cbRecopier again brings the earlier
// selection back.
void TfCreeDossOpt::cbRecopierClick() {
    const bool copie = cbRecopier->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, cbDoss, cbRub, cbTiers, cbBqe, cbDvse, cbPaimnt,
                                                      cbClasse, cbClasseur})
        w->setEnabled(copie);
}

void TfCreeDossOpt::bOKClick() {
    const bool copie = cbRecopier->isChecked();
    // A copy needs at least one of these four lists. The window stays open on a refusal, and the
    // result fields are left untouched.
    if (copie && !cbRub->isChecked() && !cbTiers->isChecked() && !cbBqe->isChecked() &&
        !cbDvse->isChecked()) {
        MsgErreur(this, QStringLiteral("Vous devez sélectionner au moins une option de recopie : rubriques, "
                                       "tiers ou banques"));
        return;
    }
    // The combo box shows bare folder names, so the root folder is put back in front: with the
    // root "/data" and the name "X", the source is "/data/X".
    DossierSource = copie ? RepDossiers() + QLatin1Char('/') + cbDoss->currentText() : QString();
    // Each flag is tied to copie because a greyed box keeps its tick: cbRub may still be checked
    // when no copy is wanted.
    CopieRub = copie && cbRub->isChecked();
    CopieTiers = copie && cbTiers->isChecked();
    CopieBqe = copie && cbBqe->isChecked();
    CopieDvse = copie && cbDvse->isChecked();
    CopiePaimnt = copie && cbPaimnt->isChecked();
    CopieClasse = copie && cbClasse->isChecked();
    CopieClasseur = copie && cbClasseur->isChecked();
    accept();
}
