#pragma once

#include "Anc.h"
#include "dossier/Sauvegarde.h"

class QLabel;
class QPushButton;

// The result of a backup that succeeded.
class TfSvgFin : public TfAncModale {
    Q_OBJECT
public:
    // NoSvg: the number of the backup made.
    TfSvgFin(const TOptionsSauvegarde& options, int NoSvg, QWidget* parent = nullptr);

    QLabel* lDossier;
    QLabel* lInfosvg;
    QLabel* lLibsvg;
    QLabel* lRepdest;
    QPushButton* bOK;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;
};
