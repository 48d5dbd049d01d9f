#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"

#include <functional>

class QMdiArea;
class TKlevDBGrid;

// The account manager: the bank accounts of the open dossier by label, with their balances in the
// dossier's currency. Closing it means closing the dossier: it asks, and on Yes runs FermeDossier
// once its close handler has returned; it never closes on its own.
class TfGestCpte final : public TfAncMDI {
    Q_OBJECT
public:
    // Shown at once: the main window must be visible for its accounts to be read.
    explicit TfGestCpte(QMdiArea* Zone);
    ~TfGestCpte() override;

    TableCompte tCpte;             // the listed accounts, with their balances in the dossier's currency
    Champ& tCpteCode = tCpte.Code; // code of the account under the cursor
    TKlevDBGrid* sdbgCpte;

    // The main window's "&Fermer le dossier".
    std::function<void()> FermeDossier;

    // Lists the bank accounts, the locked ones only when the preferences show them.
    void FiltreComptes();

    void ActualiseFenetre() override;

public slots:
    // The main window's "Nouvelles opérations..." and "Nouveau virement...": on the current account
    // unless it is locked.
    void MenuEditionNouvOper();
    void MenuEditionVirement();

public:
    TKlevDBGrid* GetGrille(int i) const override;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void ChargeFormats();
    void tCpteCalcFields();

    QString deviseDossier_;
    QDate jour_;
};

// The account manager of the open dossier; nullptr when none.
inline TfGestCpte* fGestCpte = nullptr;
