/*
 * Tells the user that a backup has ended well and repeats what was made: the dossier, the number
 * and date, the label and the archive path. All of it is put in place by the constructor from the
 * options and the open dossier, so the show handler has only the sound to add.
 */
#include "SvgFin.h"

#include "Boutons.h"
#include "dossier/DmDossier.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Needs an open dossier, as the first name and surname are read from it here; the rest comes from
// the options and NoSvg.
TfSvgFin::TfSvgFin(const TOptionsSauvegarde& options, int NoSvg, QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fSvgFin"));
    setWindowTitle(QStringLiteral("Sauvegarde de dossier"));
    const TdmDossier& dossier = DossierOuvert(QStringLiteral("SvgFin"), QStringLiteral("Create"));

    lDossier = new QLabel(
        dossier.tDossier.Prenom->AsString() + QLatin1Char(' ') + dossier.tDossier.Nom->AsString(), this);
    lDossier->setObjectName(QStringLiteral("lDossier"));
    // NoSvg is printed as received, padded to four digits: 12 gives 0012. The caller must pass the
    // number already reached, not the one before it.
    lInfosvg = new QLabel(QStringLiteral("Sauvegarde n°%1 du %2 à %3")
                              .arg(NoSvg, 4, 10, QLatin1Char('0'))
                              .arg(options.DateSvg.date().toString(QStringLiteral("dd/MM/yyyy")),
                                   options.DateSvg.time().toString(QStringLiteral("hh:mm:ss"))),
                          this);
    lInfosvg->setObjectName(QStringLiteral("lInfosvg"));
    lLibsvg = new QLabel(options.Libelle, this);
    lLibsvg->setObjectName(QStringLiteral("lLibsvg"));
    // The same Archive() path that the progress window showed as its destination.
    lRepdest = new QLabel(options.Archive(), this);
    lRepdest->setObjectName(QStringLiteral("lRepdest"));
    bOK = Bouton(this, "bOK", QStringLiteral("OK"));
    bOK->setDefault(true);
    bAide = Bouton(this, "bAide", QStringLiteral("Aide"));
    setHelpPage(bAide, QStringLiteral("Doss_restaur"));

    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Dossier:"), lDossier);
    formulaire->addRow(QStringLiteral("Sauvegarde:"), lInfosvg);
    formulaire->addRow(QStringLiteral("Libellé:"), lLibsvg);
    formulaire->addRow(QStringLiteral("Fichier:"), lRepdest);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(new QLabel(
        QStringLiteral("La sauvegarde du dossier est terminée et s'est déroulée correctement."), this));
    disposition->addLayout(formulaire);
    disposition->addWidget(
        new QLabel(QStringLiteral("Pensez à effectuer régulièrement des sauvegardes de votre "
                                  "dossier, au\nmoins une fois par mois sur un disque différent "
                                  "de votre disque de travail."),
                   this));
    disposition->addLayout(LigneBoutons({bOK, bAide}));
    // The window takes the size its texts need, so a long archive path widens it.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfSvgFin::showEvent(QShowEvent* evenement) {
    TfAncModale::showEvent(evenement);
    // Sounds once for the program's own show, not when the system brings the window back.
    if (!evenement->spontaneous())
        QApplication::beep();
}
