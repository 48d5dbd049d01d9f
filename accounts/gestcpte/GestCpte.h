#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QWidget;
class TKlevDBGrid;

// The account manager: the bank accounts of the open dossier by label, with their balances in
// their own or the dossier's currency, the totals of the listed accounts and a tab per binder.
// Closing it means closing the dossier: it asks, and on Yes runs FermeDossier once its close handler
// has returned; it never closes on its own.
class TfGestCpte final : public TfAncMDI {
    Q_OBJECT
public:
    // Shown at once: the main window must be visible for its accounts to be read.
    explicit TfGestCpte(QMdiArea* Zone);
    ~TfGestCpte() override;

    TableCompte tCpte;             // the listed accounts
    Champ& tCpteCode = tCpte.Code; // code of the account under the cursor
    TKlevDBGrid* sdbgCpte;
    QMenu* tbpmGestCpte;
    QTabBar* tsClasseur;
    QMenu* tbpmClasseur;
    QWidget* pTotaux;
    QLabel* lTotReel;
    QLabel* lTotReelEuros;
    QLabel* lTotBqe;
    QLabel* lTotBqeEuros;
    QLabel* lSoldesDiff;
    QLabel* lTotDiff;
    QLabel* lTotDiffEuros;
    QLabel* lNbOper;

    // The main window's "&Fermer le dossier".
    std::function<void()> FermeDossier;

    // Rebuilds the binder tabs (" Tous " first) and lists the accounts of the first.
    void ChargeClasseurs();
    // Lists the bank accounts of the selected binder, the locked ones only when the preferences show
    // them.
    void FiltreComptes();
    void AfficheTotaux();
    void MajActions();

    void AppliqueOptionsAff() override;
    void ActualiseFenetre() override;
    TKlevDBGrid* GetGrille(int i) const override;

public slots:
    void MenuEditionOuvrir();
    void MenuEditionNouveau();
    void MenuEditionProprietes();
    void MenuEditionSupprimer();
    void MenuEditionVerrouiller();
    void MenuEditionCpteDefaut();
    void MenuEditionPointageAuto();
    // "Nouvelles opérations..." and "Nouveau virement...": on the current account unless it is locked.
    void MenuEditionNouvOper();
    void MenuEditionVirement();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void ChargeFormats();
    void tCpteCalcFields();
    // Rates read once per refresh: from the currency to the dossier's and the counter-value's.
    std::optional<double> taux(const QString& De, const QString& A);
    QString symbole(const QString& Devise);
    int codeCourant();

    QList<int> classeurs_; // binder codes of the tabs after " Tous "
    bool chargementOnglets_ = false;
    QString deviseDossier_;
    QDate jour_;
    QHash<QString, std::optional<double>> taux_;
    QHash<QString, QString> symboles_;
};

// The account manager of the open dossier; nullptr when none.
inline TfGestCpte* fGestCpte = nullptr;
