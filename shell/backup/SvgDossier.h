#pragma once

#include "Anc.h"
#include "dossier/Sauvegarde.h"

class QLabel;
class QProgressBar;
class QPushButton;

// Runs the backup of the open dossier once the window is shown, with its progress; Annuler asks,
// then stops it. Accepted when the archive was written, rejected otherwise (Erreur then says why,
// empty after a cancellation).
class TfSvgDossier : public TfAncModale {
    Q_OBJECT
public:
    TfSvgDossier(const TOptionsSauvegarde& options, QWidget* parent = nullptr);

    QLabel* lDossier;
    QLabel* lRepSrce;
    QLabel* lRepDest;
    QLabel* lInfoSvg;
    QLabel* lFichier;
    QLabel* lPourcent;
    QProgressBar* pbTotal;
    QPushButton* bAnnuler;

    QString Erreur;

    void reject() override;

protected:
    void showEvent(QShowEvent* evenement) override;
    bool event(QEvent* evenement) override;

private:
    void Sauvegarde();
    void Progression(int pourcent);

    TOptionsSauvegarde options_;
    bool enCours_ = false;
    bool annule_ = false;
};
