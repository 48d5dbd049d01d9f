/*
 * Edits the label and category of an existing report and lets the user pick a category's picture.
 * Both dialogs work through public fields: the caller sets them before exec, showEvent puts them
 * on screen, and accept writes the result back. The properties dialog leaves the checks to its
 * base class and only adds the kind of report and the rule for a name already taken. Neither
 * dialog changes a definition file; renaming and writing are left to the caller.
 */
#include "EtatProp.h"

#include "Bouton.h"
#include "LdgrRes.h"
#include "dossier/DmDossier.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Another kind gives an empty text, which also serves a caller that wants to blank the display.
QString w_LibTypeEtat(const QString& TypeEtat) {
    if (TypeEtat == u"S")
        return QStringLiteral("Etat standard");
    if (TypeEtat == u"F")
        return QStringLiteral("Etat favori");
    if (TypeEtat == u"U")
        return QStringLiteral("Etat utilisateur");
    return {};
}

TfEtatProprietes::TfEtatProprietes(QWidget* Proprietaire)
    : TfEtatLibelleCategorie(Proprietaire, QStringLiteral("&Catégorie:"),
                             QStringLiteral("Etat_gestionnaire")) {
    setObjectName(QStringLiteral("fEtatProprietes"));
    setWindowTitle(QStringLiteral("Propriété de l'état ou du favori"));
    lTypeEtat = new QLabel;
    lTypeEtat->setObjectName(QStringLiteral("lTypeEtat"));
    auto* disposition = new QVBoxLayout(this);
    auto* forme = new QFormLayout;
    forme->addRow(lLib, eLib);
    forme->addRow(lCategorie, cbCategorie);
    forme->addRow(new QLabel(QStringLiteral("Type état:")), lTypeEtat);
    disposition->addLayout(forme);
    disposition->addWidget(new QLabel(QStringLiteral(
        "Vous pouvez modifier le libellé de l'état. Pour changer la catégorie de l'état, choisissez\n"
        "celle-ci dans la liste ou entrez un nouveau nom pour en créer une nouvelle.")));
    disposition->addLayout(LigneBoutons());
}

void TfEtatProprietes::showEvent(QShowEvent* evenement) {
    // TypeEtat has to be set before the dialog is shown: it is read here, and again by
    // FichierCible for the extension.
    TfEtatLibelleCategorie::showEvent(evenement);
    lTypeEtat->setText(w_LibTypeEtat(TypeEtat));
}

QString TfEtatProprietes::FichierCible(const QString& Libelle) const {
    // LibEtat still holds the label the dialog opened with, because accept replaces it only after
    // this call. With "Achats" left as it was the result is empty and no question is asked;
    // "Ventes" typed for a favourite gives "Ventes.rpf" in the dossier folder.
    if (!dmDossier || Libelle == LibEtat.trimmed())
        return {};
    const QString extension = TypeEtat == u"F" ? QStringLiteral(".rpf") : QStringLiteral(".rpt");
    return QDir(dmDossier->CheminDossier).filePath(Libelle + extension);
}

TfEtatIconeCateg::TfEtatIconeCateg(QWidget* Proprietaire) : TfAncModale(Proprietaire) {
    setObjectName(QStringLiteral("fEtatIconeCateg"));
    setWindowTitle(QStringLiteral("Icône de catégorie"));
    lCategorie = new QLabel;
    lCategorie->setObjectName(QStringLiteral("lCategorie"));
    // A category name is free text; shown as plain text, a "<b>" in it is not taken as markup.
    lCategorie->setTextFormat(Qt::PlainText);
    lvIcones = new QListWidget;
    lvIcones->setObjectName(QStringLiteral("lvIcones"));
    lvIcones->setAccessibleName(QStringLiteral("Icônes"));
    lvIcones->setViewMode(QListView::IconMode);
    lvIcones->setIconSize(QSize(32, 32));
    lvIcones->setMovement(QListView::Static);
    lvIcones->setResizeMode(QListView::Adjust);
    lvIcones->setWordWrap(false);
    lvIcones->setGridSize(QSize(56, 56));
    auto* lChoix = new QLabel(
        QStringLiteral("Choisissez une icône dans la liste ci dessous pour la catégorie d'état :"));
    lChoix->setBuddy(lvIcones);
    bOK = Bouton(nullptr, QStringLiteral("bOK"), QStringLiteral("OK"));
    bOK->setDefault(true);
    QPushButton* bAnnuler = Bouton(nullptr, QStringLiteral("bAnnuler"), QStringLiteral("Annuler"));
    QPushButton* bAide = Bouton(nullptr, QStringLiteral("bAide"), QStringLiteral("Aide"));
    connect(bOK, &QPushButton::clicked, this, &TfEtatIconeCateg::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Etat_favoris"));
    connect(lvIcones, &QListWidget::itemSelectionChanged, this,
            [this] { bOK->setEnabled(!lvIcones->selectedItems().isEmpty()); });
    // A double-click goes straight to accept, which tests the selection itself.
    connect(lvIcones, &QListWidget::itemDoubleClicked, this, &TfEtatIconeCateg::accept);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(lChoix);
    disposition->addWidget(lCategorie);
    disposition->addWidget(lvIcones);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton* b : {bOK, bAnnuler, bAide})
        boutons->addWidget(b);
    disposition->addLayout(boutons);
    resize(420, 300);
}

void TfEtatIconeCateg::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    lCategorie->setText(Categorie);
    lvIcones->clear();
    const QList<QIcon> icones = dmLdgrRes() ? dmLdgrRes()->ilEtatsCategories : QList<QIcon>();
    // Row i holds picture i but is numbered from 1 for the user: the fourth reads "4" and its row
    // is 3. accept returns the row as the picture number, so the list must stay unsorted.
    for (int i = 0; i < icones.size(); ++i)
        new QListWidgetItem(icones[i], QString::number(i + 1), lvIcones);
    // item() returns null for an Icone outside the list, which leaves nothing selected and OK
    // disabled.
    if (QListWidgetItem* item = lvIcones->item(Icone)) {
        lvIcones->setCurrentItem(item);
        item->setSelected(true);
    }
    bOK->setEnabled(!lvIcones->selectedItems().isEmpty());
}

void TfEtatIconeCateg::accept() {
    const QList<QListWidgetItem*> choix = lvIcones->selectedItems();
    if (choix.isEmpty())
        return;
    Icone = lvIcones->row(choix.first());
    TfAncModale::accept();
}
