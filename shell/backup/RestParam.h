#pragma once

#include "Anc.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TRestauration;

// Restores a backup archive: unpacks it once shown (closing with cancel when it cannot be read),
// shows what its control file says, and on OK installs it under the dossiers root in the folder
// named in eNomDossier.
class TfRestParam : public TfAncModale {
    Q_OBJECT
public:
    TfRestParam(const QString& FichierSvg, QWidget* parent = nullptr);
    ~TfRestParam() override;

    QLabel* lNomFic;
    QLabel* lDossier;
    QLabel* lLibSvg;
    QLabel* lDtHeure;
    QLabel* lNoSvg;
    QLineEdit* eNomDossier;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    // The restored dossier folder once accepted.
    QString RepRestaure;

protected:
    void showEvent(QShowEvent* evenement) override;
    bool event(QEvent* evenement) override;

private:
    void LitSauvegarde();
    void bOKClick();
    // The confirmations for the target folder; false when refused.
    bool ConfirmeCible(const QString& cible);

    QString FichierSvg;
    std::unique_ptr<TRestauration> restauration_;
};

// Shows the restore window for the archive; the restored dossier folder, empty when cancelled or
// failed.
QString w_RestaureDossier(const QString& FichierSvg);
