#pragma once

#include "Anc.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The options of a backup of the open dossier. Accepted, the option values are set and the
// destination is first in the recent destination folders of the dossier's desktop file.
class TfSvgParam : public TfAncModale {
    Q_OBJECT
public:
    explicit TfSvgParam(QWidget* parent = nullptr);

    QLabel* lDossier;
    QLabel* lNoSvg;
    QComboBox* cbRepDest;
    QPushButton* bParcourir;
    QLineEdit* eNomFic;
    QLineEdit* eLib;
    QCheckBox* cbComp;
    QCheckBox* cbMotPasse;
    QCheckBox* cbSousRep;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    QString RepDest;
    QString NomFic;
    QString Libelle;
    int Compression = 9;
    bool GarderMotPasse = true;
    bool SousRep = true;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void FormShow();
    void eNomFicExit();
    void bParcourirClick();
    void bOKClick();
    // The destination checks; false, with the message shown and the focus placed, on a refusal.
    bool VerifieDestination(const QString& dest);
};
