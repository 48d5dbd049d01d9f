#pragma once

#include "Anc.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The dialog in which the user picks the dossier to open in the dossiers root folder, may change
// that folder, and may make the selected dossier the one opened at start-up. The folder change and
// the start-up choice are stored at once, whatever the dialog's result.
class TfOuvrDoss : public TfAncModale {
    Q_OBJECT
public:
    explicit TfOuvrDoss(QWidget* parent = nullptr);

    // Fills the list with the dossiers of Rep, compressed ones included.
    void RemplitListe(const QString& Rep);

    // The chosen dossier's folder, set when the dialog closes with OK.
    QString CheminChoisi;

    QLabel* Label1;
    QLabel* lRepDossier;
    QPushButton* bParcourir;
    QListWidget* lvDossiers;
    QCheckBox* cbOuvrirAuto;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void lvDossiersSelectItem();
    void cbOuvrirAutoClick();
    void bOKClick();
    void bParcourirClick();
    QString DossierSelectionne() const;

    QString DossierDefaut;
};
