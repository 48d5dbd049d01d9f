#pragma once

#include "FenetreListe.h"
#include "dossier/DmDossier.h"

#include <QDate>

class QGroupBox;
class TDBCheckBox;
class TKlevDateEdit;
class TKlevNumericEdit;

// The currency list: the dossier's currencies with their zone, display and latest rate against the
// local currency. The code and the first rate are typed only for a new currency, whose rates are
// stored with it; later rates are kept in the rate history.
class TfListeDvse : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeDvse(QWidget* parent = nullptr);
    ~TfListeDvse() override;

    TableDevise tDevise;
    TDBEdit* dbeCode;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    TDBEdit* dbeSymb;
    TDBCheckBox* dbcbZoneuro;
    QGroupBox* gbTauxEuro;
    TKlevDateEdit* sdeDtTx;
    TKlevNumericEdit* sneTxDvseEuro;
    TKlevNumericEdit* sneTxEuroDvse;
    QLabel* lDvseEuro;
    QLabel* lEuroDvse;
    QPushButton* bHistoTx;
    QLabel* Label9;

protected:
    void FormShow() override;
    void ApresFinModif() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void AfficheLibTaux();
    void AfficheTaux();
    void AfficheDevise();
    void SaisieTaux(bool permise);
    void HistoTx();
    void SupprimeAvecTaux();

    QString symbLocale_;
    // The rates of a new currency as they were when its save began.
    struct {
        QDate date;
        double dvseEuro = 0;
        double euroDvse = 0;
    } tauxSaisis_;
};
