/*
 * Builds a dialog around a list of tickable lines, worded by a TDefChoix, that ends accepted or
 * rejected. The constructor creates the widgets with an empty list; Remplit must supply the lines
 * before Coche or Valeur is asked about one. The ticks and values live in the list items alone, so
 * nothing else has to be kept in step with them.
 */
#include "SavChoix.h"

#include "Bouton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfSavChoix::TfSavChoix(QWidget* parent, const TDefChoix& d) : TfAncModale(parent) {
    setWindowTitle(d.titre);
    auto* explication = new QLabel(d.explication, this);
    explication->setObjectName(QStringLiteral("Label1"));
    auto* libelle = new QLabel(d.libelleListe, this);
    Liste = new QListWidget(this);
    Liste->setObjectName(d.nomListe);
    // The mnemonic mark and the colon are dropped for screen readers: "&Tables à réindexer:"
    // becomes "Tables à réindexer".
    Liste->setAccessibleName(QString(d.libelleListe).remove(u'&').remove(u':'));
    libelle->setBuddy(Liste);

    bTous = Bouton(this, d.nomTous, d.texteTous);
    bTous->setToolTip(d.bulleTous);
    bAucun = Bouton(this, d.nomAucun, d.texteAucun);
    bAucun->setToolTip(d.bulleAucun);
    bOK = Bouton(this, QStringLiteral("bOK"), QStringLiteral("OK"));
    bOK->setDefault(true);
    bAnnuler = Bouton(this, QStringLiteral("bAnnuler"), QStringLiteral("Annuler"));
    connect(bTous, &QPushButton::clicked, this, [this] { bToutesClick(true); });
    connect(bAucun, &QPushButton::clicked, this, [this] { bToutesClick(false); });
    connect(bOK, &QPushButton::clicked, this, &TfSavChoix::accept);
    connect(bAnnuler, &QPushButton::clicked, this, &TfSavChoix::reject);

    auto* cotes = new QVBoxLayout;
    cotes->addWidget(bTous);
    cotes->addWidget(bAucun);
    cotes->addStretch();
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(Liste, 1);
    milieu->addLayout(cotes);
    // Placed in the column while still empty: whatever a derived class adds later appears between
    // the list and the OK row.
    options_ = new QVBoxLayout;
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(bOK);
    bas->addWidget(bAnnuler);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(explication);
    colonne->addWidget(libelle);
    colonne->addLayout(milieu, 1);
    colonne->addLayout(options_);
    colonne->addLayout(bas);
    resize(560, 480);
}

void TfSavChoix::Remplit(const QStringList& lignes, const QList<QVariant>& valeurs) {
    Liste->clear();
    for (int i = 0; i < lignes.size(); ++i) {
        auto* ligne = new QListWidgetItem(lignes.at(i), Liste);
        ligne->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        ligne->setCheckState(Qt::Checked);
        // valeurs may be shorter than lignes; a line beyond its end gets no data, and Valeur then
        // returns an invalid QVariant.
        if (i < valeurs.size())
            ligne->setData(Qt::UserRole, valeurs.at(i));
    }
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
}

// i must lie from 0 to NbLignes() - 1: item() returns null outside that range and is dereferenced
// here and in Valeur.
bool TfSavChoix::Coche(int i) const {
    return Liste->item(i)->checkState() == Qt::Checked;
}

QVariant TfSavChoix::Valeur(int i) const {
    return Liste->item(i)->data(Qt::UserRole);
}

int TfSavChoix::NbLignes() const {
    return Liste->count();
}

void TfSavChoix::bToutesClick(bool tous) {
    for (int i = 0; i < Liste->count(); ++i)
        Liste->item(i)->setCheckState(tous ? Qt::Checked : Qt::Unchecked);
}
