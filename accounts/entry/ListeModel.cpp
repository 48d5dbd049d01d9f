/*
 * Lists the operation models and runs their creation, editing and deletion; TfChoixModel reuses
 * the list to pick one. Buttons, context menu and double click lead to the same methods, and
 * Modifie and Supprime work on the current row of tModele. Once done, they call Relit, which runs
 * the query again, restores the position when given a code and updates the buttons. Those button
 * states also serve as the guards that the methods test on entry.
 */
#include "ListeModel.h"

#include "Boutons.h"
#include "EcriModel.h"
#include "SignaleErreurs.h"
#include "data/Codes.h"
#include "data/DataModule.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriModel.h"
#include "grid/KlevDBGrid.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfListeModel::TfListeModel(QWidget* parent) : TfAncModale(parent) {
    setWindowTitle(QStringLiteral("Modèles d'opérations bancaires"));
    DefinitRequete(tModele, {QStringLiteral("select Code, Lib, Abrev, Ecri from Modele order by Lib")});
    auto* principal = new QHBoxLayout(this);
    sdbgModel = new TKlevDBGrid(this);
    sdbgModel->setObjectName(QStringLiteral("sdbgModel"));
    sdbgModel->setAccessibleName(QStringLiteral("Modèles"));
    sdbgModel->SetOptions(TKlevDBGrid::dgRowSelect | TKlevDBGrid::dgRowLines);
    sdbgModel->SetRowColor2(QColor(0xF0, 0xF0, 0xF0));
    sdbgModel->SetDataSet(&tModele);
    sdbgModel->AddColumn(QStringLiteral("Lib"), QString(), 300);
    sdbgModel->setMinimumSize(320, 240);
    principal->addWidget(sdbgModel, 1);

    auto* colonne = new QVBoxLayout;
    bAjouter = Bouton(this, "bAjouter", QStringLiteral("&Ajouter..."));
    bModifier = Bouton(this, "bModifier", QStringLiteral("&Modifier..."));
    bSupprimer = Bouton(this, "bSupprimer", QStringLiteral("&Supprimer"));
    bFermer = Bouton(this, "bAnnuler", QStringLiteral("Fermer"));
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
    for (QPushButton* b : {bAjouter, bModifier, bSupprimer})
        colonne->addWidget(b);
    colonne->addStretch();
    // This row stays empty in the plain list; TfChoixModel puts its OK button there, above the
    // closing button.
    boutons = new QHBoxLayout;
    colonne->addLayout(boutons);
    colonne->addWidget(bFermer);
    colonne->addWidget(bAide);
    principal->addLayout(colonne);

    pmModel = new QMenu(this);
    QAction* aModifier = pmModel->addAction(QStringLiteral("&Modifier le modèle..."));
    pmModel->setDefaultAction(aModifier);
    QAction* aNouvOper = pmModel->addAction(QStringLiteral("&Nouveau modèle d'opération..."));
    QAction* aNouvVir = pmModel->addAction(QStringLiteral("&Nouveau modèle de virement..."));
    QAction* aSupprimer = pmModel->addAction(QStringLiteral("&Supprimer le modèle"));
    sdbgModel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu takes its enabled states from the buttons each time it opens, so MajBoutons has
    // only the buttons to keep up to date. The point received is relative to the viewport, hence
    // the conversion through it.
    connect(sdbgModel, &QWidget::customContextMenuRequested, this,
            [this, aModifier, aSupprimer](const QPoint& p) {
                aModifier->setEnabled(bModifier->isEnabled());
                aSupprimer->setEnabled(bSupprimer->isEnabled());
                pmModel->popup(sdbgModel->viewport()->mapToGlobal(p));
            });
    // Wraps an action so that it runs inside SignaleErreurs, as an exception must not escape into
    // Qt's event loop. The action is captured by copy because the connections outlive this
    // constructor.
    const auto garde = [this](std::function<void()> travail) {
        return [this, travail] { SignaleErreurs(this, travail); };
    };
    connect(bAjouter, &QPushButton::clicked, this, garde([this] { Ajoute(kTypeNormal); }));
    connect(aNouvOper, &QAction::triggered, this, garde([this] { Ajoute(kTypeNormal); }));
    connect(aNouvVir, &QAction::triggered, this, garde([this] { Ajoute(kTypeVirement); }));
    connect(bModifier, &QPushButton::clicked, this, garde([this] { Modifie(); }));
    connect(aModifier, &QAction::triggered, this, garde([this] { Modifie(); }));
    connect(bSupprimer, &QPushButton::clicked, this, garde([this] { Supprime(); }));
    connect(aSupprimer, &QAction::triggered, this, garde([this] { Supprime(); }));
    connect(sdbgModel, &QAbstractItemView::doubleClicked, this, garde([this] { Modifie(); }));
    connect(bFermer, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Model_liste"));
}

void TfListeModel::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // The exchange returns the old value, so only the first showing reads the list; showing the
    // window again keeps its rows and position. Waiting until then also means that a derived
    // constructor has finished, and that TfChoixModel has its bOK.
    if (std::exchange(affiche_, true))
        return;
    SignaleErreurs(this, [this] {
        Relit();
        sdbgModel->setFocus();
    });
}

// Closing and reopening is what makes the query see added, changed or deleted models. The cursor
// is placed before the grid reloads, and without a positive code no record is searched for.
void TfListeModel::Relit(int Code) {
    tModele.Close();
    tModele.Open();
    if (Code > 0)
        tModele.Locate(QStringLiteral("Code"), {Code});
    sdbgModel->Reload();
    MajBoutons();
}

void TfListeModel::MajBoutons() {
    const bool lignes = tModele.Active() && !tModele.IsEmpty();
    bModifier->setEnabled(lignes);
    bSupprimer->setEnabled(bModifier->isEnabled());
}

void TfListeModel::Ajoute(const QString& TypeEcri) {
    TfEcriModel modele(FenetrePrincipale());
    modele.TypeEcri = TypeEcri;
    modele.exec();
    // Ecri is still null if the editor never got as far as preparing its operation; 0 is then
    // passed, as after a cancelled entry, and no row is looked for.
    Relit(modele.Ecri ? modele.CodeModeleEnreg() : 0);
}

void TfListeModel::Modifie() {
    // A double click arrives here without passing through the button, so its state is tested
    // again; on an empty list there is no code to read.
    if (!bModifier->isEnabled())
        return;
    // The code is kept from before the dialog, so that Relit can return to the same model even if
    // a new label has moved it in the sort order.
    const int code = tModele.FieldByName(QStringLiteral("Code")).AsInteger();
    TfEcriModel modele(FenetrePrincipale());
    modele.CodeModele = code;
    modele.exec();
    Relit(code);
}

void TfListeModel::Supprime() {
    if (!bSupprimer->isEnabled())
        return;
    const int code = tModele.FieldByName(QStringLiteral("Code")).AsInteger();
    // The question is asked only when the SaiConfSuppr preference is on; otherwise the deletion
    // goes ahead at once. An answer other than yes leaves the list untouched.
    if (dmDossier->Prefs->SaiConfSuppr &&
        MsgQuestionFmt(this,
                       QStringLiteral("Confirmez-vous la suppression du modèle d'opération bancaire '%s' ?"),
                       {tModele.FieldByName(QStringLiteral("Lib")).AsString()}) != IDYES)
        return;
    TEcriModel modele(code);
    modele.Supprime();
    Relit();
}

TfChoixModel::TfChoixModel(QWidget* parent) : TfListeModel(parent) {
    setWindowTitle(QStringLiteral("Sélectionner un modèle"));
    bFermer->setText(QStringLiteral("Annuler"));
    bFermer->setAccessibleName(bFermer->text());
    bOK = Bouton(this, "bOK", QStringLiteral("OK"));
    bOK->setDefault(true);
    boutons->addWidget(bOK);
    // The base constructor has tied the double click to Modifie. Without this disconnection, one
    // double click would both open the editor and choose the model.
    disconnect(sdbgModel, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(sdbgModel, &QAbstractItemView::doubleClicked, this, [this] { bOKClick(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
}

void TfChoixModel::MajBoutons() {
    TfListeModel::MajBoutons();
    bOK->setEnabled(tModele.Active() && !tModele.IsEmpty());
}

void TfChoixModel::bOKClick() {
    if (!bOK->isEnabled())
        return;
    // The choice is copied out before accept, so the caller can read it without depending on the
    // table's position. The guard above matters for the double click, which does not go through
    // the button.
    CodeChoisi = tModele.FieldByName(QStringLiteral("Code")).AsInteger();
    LibChoisi = tModele.FieldByName(QStringLiteral("Lib")).AsString();
    accept();
}
