/*
 * Turns a label into the path of a favourite in the open dossier's folder and lays out the dialog
 * that asks for it. The base class creates the fields, checks them and, on OK, calls FichierCible
 * to learn which file would be replaced.
 */
#include "EtatEnregFavori.h"

#include "dossier/DmDossier.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The base class makes its widgets without a parent; placing them in this layout is what gives
// them to the dialog, which then shows and deletes them.
TfEtatEnregFavori::TfEtatEnregFavori(QWidget* Proprietaire)
    : TfEtatLibelleCategorie(Proprietaire, QStringLiteral("&Catégorie"), QStringLiteral("Etat_favoris")) {
    setObjectName(QStringLiteral("fEtatEnregFavori"));
    setWindowTitle(QStringLiteral("Enregistrer l'état comme favori"));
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
    disposition->addLayout(LigneBoutons());
}

QString TfEtatEnregFavori::FichierCible(const QString& Libelle) const {
    // "Stock mensuel" gives "Stock mensuel.rpf" in the dossier folder. With no dossier open the
    // path is empty, which accept takes as nothing to check.
    return dmDossier ? QDir(dmDossier->CheminDossier).filePath(Libelle + QStringLiteral(".rpf")) : QString();
}
