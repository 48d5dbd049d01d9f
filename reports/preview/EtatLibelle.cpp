/*
 * Collects the categories already in use from the report definitions and runs the dialog base in
 * which a label and a category are typed. The caller fills LibEtat and Categorie before showing
 * the dialog; showEvent copies them into the fields, typing filters the label, and accept copies
 * the trimmed texts back only once the checks pass. After a cancel the two strings therefore still
 * hold what the caller put in. A derived class takes part through FichierCible, which tells which
 * file the label would overwrite.
 */
#include "EtatLibelle.h"

#include "Bouton.h"
#include "dossier/DmDossier.h"
#include "ini/IniFile.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kInterdits = QStringLiteral("\"*/:<>?\\|");

bool Interdit(QChar c) {
    return kInterdits.contains(c) || c.category() == QChar::Other_Control;
}

// The first spelling met wins: with "Ventes" in the list, "ventes" from a later file is dropped. A
// definition without a category adds nothing.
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
    // "." and ".." contain no refused character, yet as names they mean folders, so they are
    // tested apart.
    if (Libelle.isEmpty() || Libelle == u"." || Libelle == u"..")
        return false;
    return std::none_of(Libelle.begin(), Libelle.end(), Interdit);
}

TfEtatLibelleCategorie::TfEtatLibelleCategorie(QWidget* Proprietaire, const QString& TexteCategorie,
                                               const QString& PageAide)
    : TfAncModale(Proprietaire) {
    eLib = new QLineEdit;
    eLib->setObjectName(QStringLiteral("eLib"));
    cbCategorie = new QComboBox;
    cbCategorie->setObjectName(QStringLiteral("cbCategorie"));
    cbCategorie->setEditable(true);
    lLib = new QLabel(QStringLiteral("&Libellé:"));
    lLib->setBuddy(eLib);
    lCategorie = new QLabel(TexteCategorie);
    lCategorie->setBuddy(cbCategorie);
    bOK = Bouton(nullptr, QStringLiteral("bOK"), QStringLiteral("OK"));
    bOK->setDefault(true);
    bAnnuler = Bouton(nullptr, QStringLiteral("bAnnuler"), QStringLiteral("Annuler"));
    bAide = Bouton(nullptr, QStringLiteral("bAide"), QStringLiteral("Aide"));
    connect(bOK, &QPushButton::clicked, this, &TfEtatLibelleCategorie::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setHelpPage(bAide, PageAide);
    // A character a file name cannot hold is refused with a beep.
    connect(eLib, &QLineEdit::textEdited, this, [this](const QString& texte) {
        QString propre;
        for (const QChar c : texte)
            if (!Interdit(c))
                propre += c;
        if (propre != texte) {
            QApplication::beep();
            // setText puts the cursor at the end, so its place is worked out first: a ":" typed
            // between "a" and "b" gives "a:b" with the cursor at 2, and 2 - (3 - 2) puts it back
            // at 1.
            const int position = eLib->cursorPosition() - static_cast<int>(texte.size() - propre.size());
            eLib->setText(propre);
            eLib->setCursorPosition(position);
        }
        majOK();
    });
    connect(cbCategorie, &QComboBox::editTextChanged, this, &TfEtatLibelleCategorie::majOK);
}

QHBoxLayout* TfEtatLibelleCategorie::LigneBoutons() const {
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton* b : {bOK, bAnnuler, bAide})
        boutons->addWidget(b);
    return boutons;
}

void TfEtatLibelleCategorie::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    NouvelleCategorie = false;
    cbCategorie->clear();
    QStringList categories = CategoriesEtats();
    categories.sort(Qt::CaseInsensitive);
    cbCategorie->addItems(categories);
    eLib->setText(LibEtat.trimmed());
    // Comes after addItems, since filling an empty editable combo selects its first entry and
    // writes it in the edit.
    cbCategorie->setEditText(Categorie.trimmed());
    // setText does not emit textEdited, so the OK button is brought up to date by hand.
    majOK();
}

void TfEtatLibelleCategorie::majOK() {
    bOK->setEnabled(!eLib->text().trimmed().isEmpty() && !cbCategorie->currentText().trimmed().isEmpty());
}

void TfEtatLibelleCategorie::accept() {
    bOK->setFocus();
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
    // LibEtat still holds the old label at this point, and a derived FichierCible may compare with
    // it.
    const QString cible = FichierCible(libelle);
    if (!cible.isEmpty() && QFileInfo::exists(cible) &&
        MsgQuestion(this,
                    QStringLiteral("Le libellé a déjà été utilisé pour un autre état favori. Voulez-vous "
                                   "remplacer cet état par celui-ci ?")) != IDYES) {
        eLib->setFocus();
        return;
    }
    LibEtat = libelle;
    Categorie = categorie;
    // Case is ignored, so "ventes" finds an existing "Ventes" and does not count as a new
    // category.
    NouvelleCategorie = cbCategorie->findText(categorie, Qt::MatchFixedString) < 0;
    TfAncModale::accept();
}
