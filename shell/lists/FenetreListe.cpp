/*
 * Builds the common frame of the reference list windows and drives it through a TRegleFiche, which
 * handles saving, cancelling, deleting and the pending-change question. A derived constructor
 * first makes its detail controls, then calls LieTable, which creates the rule and connects the
 * buttons. The table is opened only at the first show, through FormShow. In chooser mode the
 * window also switches between a narrow list and a wide list with details, and the table's post
 * and cancel events bring it back to the narrow form.
 */
#include "FenetreListe.h"

#include "Aide.h"
#include "Boutons.h"
#include "Sons.h"
#include "base/Errors.h"
#include "db/DataSet.h"
#include "dbui/DBControls.h"
#include "grid/KlevDBGrid.h"
#include "services/MsgDlg.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kSonChangementPage = 3;

} // namespace

TfListeFiche::TfListeFiche(QWidget* parent, bool ModeChoix, const QString& Titre, const QString& PageAide,
                           bool AvecGrille)
    : TfAncModale(parent), modeChoix_(ModeChoix), pageAide_(PageAide) {
    setWindowTitle(Titre);
    auto* racine = new QVBoxLayout(this);
    corps_ = new QHBoxLayout;
    racine->addLayout(corps_, 1);
    if (AvecGrille) {
        Grille = new TKlevDBGrid(this);
        Grille->SetOptions(TKlevDBGrid::dgColLines | TKlevDBGrid::dgRowSelect);
        Grille->horizontalHeader()->setStretchLastSection(true);
        Grille->setMinimumWidth(220);
        corps_->addWidget(Grille, 1);
    }
    pDetail = new QWidget(this);
    pDetail->setObjectName(QStringLiteral("pDetail"));
    pDetail->setMinimumWidth(400);
    new QVBoxLayout(pDetail);
    pDetail->layout()->setContentsMargins(0, 0, 0, 0);
    corps_->addWidget(pDetail, 2);

    // These six buttons exist in both modes, whereas bDetail and bSelectionner stay null outside
    // chooser mode, so code touching them must test the mode first.
    bAjouter = Bouton(this, "bAjouter", QStringLiteral("&Ajouter"));
    bSupprimer = Bouton(this, "bSupprimer", QStringLiteral("&Supprimer"));
    bOK = Bouton(this, "bOK", QStringLiteral("OK"));
    bAnnuler = Bouton(this, "bAnnuler", QStringLiteral("Annuler"));
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
    bFermer = Bouton(this, "bFermer", QStringLiteral("Fermer"));
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(bAjouter);
    ligne->addWidget(bSupprimer);
    if (modeChoix_) {
        bDetail = Bouton(this, "bDetail", QStringLiteral("Détails >"));
        ligne->addWidget(bDetail);
        bSupprimer->hide();
    }
    ligne->addStretch();
    ligne->addWidget(bOK);
    ligne->addWidget(bAnnuler);
    ligne->addWidget(bAide);
    if (modeChoix_) {
        bSelectionner = Bouton(this, "bSelectionner", QStringLiteral("Sélectionner"));
        ligne->addWidget(bSelectionner);
    }
    ligne->addWidget(bFermer);
    racine->addLayout(ligne);
    // No record is being changed yet, so there is nothing to save or cancel. LieTable later hands
    // both buttons to the rule.
    bOK->setEnabled(false);
    bAnnuler->setEnabled(false);
    (modeChoix_ ? bSelectionner : bOK)->setDefault(true);
    setHelpPage(bAide, pageAide_);
}

TfListeFiche::~TfListeFiche() = default;

void TfListeFiche::Protege(const std::function<void()>& action) {
    ExecuteAction(*this, action);
}

// Call this once, at the end of the detail's construction: regle_ is null until here, and Regle(),
// ConfirmeModif(), FormShow() and SurveilleListe() dereference it without a test. The button
// handlers are connected after the rule is made for the same reason.
void TfListeFiche::LieTable(db::DataSet& Table, const QString& NomGrille, const QString& ChampGrille,
                            QWidget* ControleLibelle, const QString& TitreGrille) {
    controleLibelle_ = ControleLibelle;
    if (NomGrille.isEmpty()) {
        // The exchange sets Grille to null before the widget goes, so the test further down, and
        // derived windows, see that there is no grid instead of a dangling pointer.
        delete std::exchange(Grille, nullptr);
    } else {
        Grille->setObjectName(NomGrille);
        Grille->setAccessibleName(windowTitle());
        Grille->SetDataSet(&Table);
        Grille->AddColumn(ChampGrille, TitreGrille, 200);
    }
    dsFiche.SetDataSet(&Table);
    regle_ = std::make_unique<TRegleFiche>(*this, Table);
    regle_->DefinitBoutons(bOK, bAnnuler);
    regle_->DefinitSource(&dsFiche);
    regle_->ControleLibelle = ControleLibelle;
    regle_->MontrePageGenerale = [this] { MontrePageGenerale(); };
    regle_->EditionInterdite = modeChoix_;
    if (Grille)
        regle_->SurveilleListe(Grille);
    // Both ends of an edit lead to the virtual ApresFinModif, whether they came from a button,
    // Escape or the pending-change question.
    Table.AfterCancel = [this](db::DataSet&) { ApresFinModif(); };
    Table.AfterPost = [this](db::DataSet&) { ApresFinModif(); };

    connect(bAjouter, &QPushButton::clicked, this, [this] { Protege([this] { Ajoute(); }); });
    connect(bSupprimer, &QPushButton::clicked, this, [this] { Protege([this] { regle_->Supprime(); }); });
    connect(bOK, &QPushButton::clicked, this, [this] {
        // The field being typed in is checked first, and if it is refused nothing is saved and the
        // record stays as it was.
        if (validateFocusedField())
            Protege([this] { regle_->Enregistre(); });
    });
    connect(bAnnuler, &QPushButton::clicked, this, [this] { Protege([this] { regle_->Annule(); }); });
    connect(bFermer, &QPushButton::clicked, this, [this] { close(); });
    if (modeChoix_) {
        connect(bDetail, &QPushButton::clicked, this, [this] {
            Protege([this] {
                // With a change pending, the button only asks the question; if that posts or
                // cancels the record, ApresFinModif does the narrowing. Otherwise it toggles:
                // largeurEtroite_ is -1 while the window is wide, which no real width equals, so
                // the click narrows it.
                if (regle_->ModifEnCours())
                    regle_->ConfirmeModif();
                else
                    Elargit(width() == largeurEtroite_);
            });
        });
        connect(bSelectionner, &QPushButton::clicked, this, [this] {
            Protege([this] {
                if (regle_->ConfirmeModif())
                    Selectionne();
            });
        });
    }
}

QWidget* TfListeFiche::AjoutePage(const char* Nom, const QString& Titre) {
    // The tab widget is made with the first page, so a window that uses plain groups keeps
    // pcDetail null and MontrePageGenerale does nothing for it.
    if (!pcDetail) {
        pcDetail = new QTabWidget(pDetail);
        pcDetail->setObjectName(QStringLiteral("pcDetail"));
        pDetail->layout()->addWidget(pcDetail);
        connect(pcDetail, &QTabWidget::currentChanged, this, [] { w_JoueSon(kSonChangementPage); });
    }
    auto* page = new QWidget(pcDetail);
    page->setObjectName(QString::fromLatin1(Nom));
    new QVBoxLayout(page);
    pcDetail->addTab(page, Titre);
    return page;
}

// The form comes back through the reference, replacing the caller's pointer: fields added
// afterwards with the same variable go into the new group.
QGroupBox* TfListeFiche::Groupe(QBoxLayout* dans, const QString& Titre, QFormLayout*& formulaire) {
    auto* groupe = new QGroupBox(Titre);
    formulaire = new QFormLayout(groupe);
    formulaire->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    dans->addWidget(groupe);
    return groupe;
}

TDBEdit* TfListeFiche::Saisie(QFormLayout* formulaire, const char* Nom, const QString& Libelle,
                              const QString& Champ, bool Majuscules) {
    auto* saisie = new TDBEdit;
    saisie->setObjectName(QString::fromLatin1(Nom));
    saisie->SetDataSource(&dsFiche);
    saisie->SetDataField(Champ);
    saisie->SetUpperCase(Majuscules);
    auto* etiquette = new QLabel(Libelle);
    etiquette->setBuddy(saisie);
    // Strips the mnemonic and the colon, so "&Nom:" is announced as "Nom". An empty label gives an
    // empty name, and the caller then has to set one itself.
    saisie->setAccessibleName(QString(Libelle).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    formulaire->addRow(etiquette, saisie);
    return saisie;
}

TDBMemo* TfListeFiche::Memo(QBoxLayout* dans, const char* Nom, const QString& Champ) {
    auto* memo = new TDBMemo;
    memo->setObjectName(QString::fromLatin1(Nom));
    memo->SetDataSource(&dsFiche);
    memo->SetDataField(Champ);
    memo->setAccessibleName(QStringLiteral("Notes"));
    dans->addWidget(memo);
    return memo;
}

void TfListeFiche::FormShow() {
    regle_->Table().Open();
    MontrePageGenerale();
}

// The order matters. The question may post or cancel the previous record, which narrows a chooser,
// so widening has to come after it; and the detail has to be visible before its label control can
// take the focus.
void TfListeFiche::Ajoute() {
    if (!regle_->ConfirmeModif())
        return;
    if (modeChoix_)
        Elargit(true);
    regle_->Table().Append();
    MontrePageGenerale();
    if (controleLibelle_)
        controleLibelle_->setFocus();
}

bool TfListeFiche::DetailVisible() const {
    // isHidden looks only at whether the panel itself was hidden, so the answer is also right
    // while the window is not yet on screen, where isVisible would be false.
    return !pDetail->isHidden();
}

void TfListeFiche::LargeursChoix(int Liste, int Detail, bool GardeSurEcran) {
    largeurListe_ = Liste;
    largeurDetail_ = Detail;
    gardeSurEcran_ = GardeSurEcran;
}

// Does nothing outside chooser mode, where bDetail is null.
void TfListeFiche::Elargit(bool large) {
    if (!modeChoix_)
        return;
    pDetail->setVisible(large);
    bOK->setVisible(large);
    bAnnuler->setVisible(large);
    bAide->setVisible(large);
    bDetail->setText(large ? QStringLiteral("< Liste") : QStringLiteral("Détails >"));
    bDetail->setAccessibleName(bDetail->text());
    // Drops any earlier minimum and recomputes the layout at once, so that the size hint below
    // counts only the controls now visible.
    setMinimumWidth(0);
    layout()->activate();
    const int minimum = minimumSizeHint().width();
    // The configured width is a wish and the layout's minimum wins: with 500 asked and 620 needed
    // the window gets 620, and a width of 0 simply means the minimum.
    resize(qMax(large ? largeurDetail_ : largeurListe_, minimum), height());
    if (!large) {
        // Read back after the resize, because bDetail later compares the window's width with the
        // one really obtained, not the one asked for.
        largeurEtroite_ = width();
        return;
    }
    largeurEtroite_ = -1;
    if (const QScreen* ecran = screen(); ecran && gardeSurEcran_) {
        const QRect zone = ecran->availableGeometry();
        // Slides the window left just enough. On a zone from 0 to 1919, a frame 700 wide moves to
        // x = 1219. A frame wider than the zone is put at its left edge, so its start stays
        // reachable.
        if (frameGeometry().right() > zone.right())
            move(qMax(zone.left(), zone.right() - frameGeometry().width()), y());
    }
}

void TfListeFiche::ApresFinModif() {
    if (modeChoix_ && !regle_->ModifEnCours())
        Elargit(false);
}

void TfListeFiche::MontrePageGenerale() {
    if (pcDetail)
        pcDetail->setCurrentIndex(0);
}

void TfListeFiche::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    if (montree_)
        return;
    // Set before the opening runs, so a window that is hidden and shown again, or whose opening
    // failed, does not go through FormShow twice.
    montree_ = true;
    Protege([this] {
        FormShow();
        if (modeChoix_)
            Elargit(false);
    });
}

void TfListeFiche::closeEvent(QCloseEvent* evenement) {
    // Without a rule there is nothing to ask and the window may close. Otherwise the flag starts
    // false and becomes true only when ConfirmeModif returns true, so an error caught by Protege
    // keeps the window open with its record.
    bool fermer = !regle_;
    if (!fermer)
        Protege([this, &fermer] { fermer = regle_->ConfirmeModif(); });
    if (fermer)
        TfAncModale::closeEvent(evenement);
    else
        evenement->ignore();
}

// Escape cancels a pending change (bAnnuler is the cancel key); with none it closes the window.
void TfListeFiche::reject() {
    if (regle_ && regle_->ModifEnCours()) {
        Protege([this] { regle_->Annule(); });
        return;
    }
    TfAncModale::reject();
}

void TfListeFiche::SurveilleListe(QAbstractItemView* vue) {
    regle_->SurveilleListe(vue);
}
