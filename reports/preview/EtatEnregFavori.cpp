#include "EtatEnregFavori.h"

#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kInterdits = QStringLiteral("\"*/:<>?\\|");

void AjouteCategories(QStringList& Categories, const QString& Dossier, const QString& Extension) {
    const QDir dossier(Dossier);
    for (const QString& fichier :
         dossier.entryList({u'*' + Extension}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString categorie =
            ini::IniFile(dossier.filePath(fichier))
                .ReadString(QStringLiteral("Specifications"), QStringLiteral("Categorie"), QString())
                .trimmed();
        if (!categorie.isEmpty() && !Categories.contains(categorie, Qt::CaseInsensitive))
            Categories << categorie;
    }
}

} // namespace

QStringList CategoriesEtats() {
    QStringList categories;
    AjouteCategories(categories, QDir(RepApplication()).filePath(QStringLiteral("Etats")),
                     QStringLiteral(".rpt"));
    if (dmDossier) {
        AjouteCategories(categories, dmDossier->CheminDossier, QStringLiteral(".rpt"));
        AjouteCategories(categories, dmDossier->CheminDossier, QStringLiteral(".rpf"));
    }
    return categories;
}

bool LibelleFavoriValide(const QString& Libelle) {
    if (Libelle.isEmpty() || Libelle == u"." || Libelle == u"..")
        return false;
    for (const QChar c : Libelle)
        if (kInterdits.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}

TfEtatEnregFavori::TfEtatEnregFavori(QWidget* Proprietaire) : TfAncModale(Proprietaire) {
    setObjectName(QStringLiteral("fEtatEnregFavori"));
    setWindowTitle(QStringLiteral("Enregistrer l'état comme favori"));
    eLib = new QLineEdit;
    eLib->setObjectName(QStringLiteral("eLib"));
    cbCategorie = new QComboBox;
    cbCategorie->setObjectName(QStringLiteral("cbCategorie"));
    cbCategorie->setEditable(true);
    auto* lLib = new QLabel(QStringLiteral("&Libellé:"));
    lLib->setBuddy(eLib);
    auto* lCategorie = new QLabel(QStringLiteral("&Catégorie"));
    lCategorie->setBuddy(cbCategorie);
    const auto bouton = [](const QString& texte, const QString& nom) {
        auto* b = new QPushButton(texte);
        b->setObjectName(nom);
        b->setAccessibleName(texte);
        return b;
    };
    bOK = bouton(QStringLiteral("OK"), QStringLiteral("bOK"));
    bOK->setDefault(true);
    QPushButton* bAnnuler = bouton(QStringLiteral("Annuler"), QStringLiteral("bAnnuler"));
    QPushButton* bAide = bouton(QStringLiteral("Aide"), QStringLiteral("bAide"));
    connect(bOK, &QPushButton::clicked, this, &TfEtatEnregFavori::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, QStringLiteral("Etat_favoris"));
    // A character a file name cannot hold is refused with a beep.
    connect(eLib, &QLineEdit::textEdited, this, [this](const QString& texte) {
        QString propre;
        for (const QChar c : texte)
            if (!kInterdits.contains(c) && c.category() != QChar::Other_Control)
                propre += c;
        if (propre != texte) {
            QApplication::beep();
            const int position = eLib->cursorPosition() - static_cast<int>(texte.size() - propre.size());
            eLib->setText(propre);
            eLib->setCursorPosition(position);
        }
        majOK();
    });
    connect(cbCategorie, &QComboBox::editTextChanged, this, &TfEtatEnregFavori::majOK);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(new QLabel(QStringLiteral(
        "Un état favori conserve la sélection des données et les critères de tri définis. Vous \n"
        "pouvez ainsi vous constituer des états types que vous utilisez souvent sans devoir\n"
        "resaisir à chaque utilisation les critères de sélection.")));
    auto* forme = new QFormLayout;
    forme->addRow(lLib, eLib);
    forme->addRow(lCategorie, cbCategorie);
    disposition->addLayout(forme);
    disposition->addWidget(new QLabel(QStringLiteral(
        "La catégorie permet de classer vos états dans des dossiers permettant ainsi de les\n"
        "retrouver plus rapidement dans le gestionnaire d'états. Sélectionnez une catégorie\n"
        "dans la liste ou saisissez un autre nom de catégorie pour en créer une nouvelle.\n"
        "Vous pourrez modifier ces informations ultérieurement à partir du gestionnaire d'états.")));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton* b : {bOK, bAnnuler, bAide})
        boutons->addWidget(b);
    disposition->addLayout(boutons);
}

void TfEtatEnregFavori::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    NouvelleCategorie = false;
    cbCategorie->clear();
    QStringList categories = CategoriesEtats();
    categories.sort(Qt::CaseInsensitive);
    cbCategorie->addItems(categories);
    eLib->setText(LibEtat.trimmed());
    cbCategorie->setEditText(Categorie.trimmed());
    majOK();
}

void TfEtatEnregFavori::majOK() {
    bOK->setEnabled(!eLib->text().trimmed().isEmpty() && !cbCategorie->currentText().trimmed().isEmpty());
}

void TfEtatEnregFavori::accept() {
    const QString libelle = eLib->text().trimmed();
    const QString categorie = cbCategorie->currentText().trimmed();
    eLib->setText(libelle);
    cbCategorie->setEditText(categorie);
    // The label is checked whole: a pasted text may hold what typing refuses.
    if (!LibelleFavoriValide(libelle) || categorie.isEmpty() || !dmDossier) {
        QApplication::beep();
        eLib->setFocus();
        return;
    }
    if (QFileInfo::exists(QDir(dmDossier->CheminDossier).filePath(libelle + QStringLiteral(".rpf"))) &&
        MsgQuestion(this,
                    QStringLiteral("Le libellé a déjà été utilisé pour un autre état favori. Voulez-vous "
                                   "remplacer cet état par celui-ci ?")) != IDYES) {
        eLib->setFocus();
        return;
    }
    LibEtat = libelle;
    Categorie = categorie;
    NouvelleCategorie = cbCategorie->findText(categorie, Qt::MatchFixedString) < 0;
    TfAncModale::accept();
}
