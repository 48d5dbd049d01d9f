#pragma once

#include "AncMDI.h"
#include "budget/CalcBudg.h"
#include "data/TablesDossier.h"

#include <QString>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QFrame;
class TKlevDBGrid;

// The budget window: one budget of the open dossier at a time, its lines in two grids on one cursor
// (labels and totals on the left, the twelve months on the right, scrolling together), the detail
// of the current line, and a chart page. Month amounts of category and manual lines are edited in
// the month grid; every change of structure and every computation goes through the budget library.
class TfBudget final : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfBudget(QMdiArea* Zone);
    ~TfBudget() override;

    // The commands of the main window's budget menu.
    void NouveauBudget();
    void ProprietesBudget();
    void SupprimeBudget();
    void CoupeMontant();
    void CopieMontant();
    void ColleMontant();
    void RepartitMontant();
    void SupprimeLigne();
    void RenommeLigne();
    void RecalculeBudget();
    void DetailRubrique();
    void DerouleTout();
    void EnrouleTout();

    // Makes the budget current.
    void ChangeBudget(int Code);
    int BudgetCourant = 0;

    void AppliqueOptionsAff() override;
    void ActualiseFenetre() override;
    int NbGrilles() const override { return 2; }
    TKlevDBGrid* GetGrille(int i) const override;

    TableBudget tBudget;
    TableBudetail tBudetail;

    QComboBox* cbBudget;
    QLabel* lDevBudget;
    QStackedWidget* nbBudgets;
    QTabBar* tsBudget;
    TKlevDBGrid* sdbgBudgetEnt;
    TKlevDBGrid* sdbgBudget;
    QLabel* lLib;
    QLabel* iCateg;
    QLabel* lCateg;
    QFrame* pTotaux;
    QLabel* lMontantTot;
    QLabel* lMontantTotEuros;
    QLabel* lMontantMoy;
    QLabel* lMontantMoyEuros;
    QChartView* cBudget;
    QComboBox* cbGraphique;
    QMenu* tbpmBudget;

    // Edits the current month cell as typed (the month grid's editor), then posts.
    void EditeMois(int Mois, double Valeur);
    // The month (1..12) of the month grid's current column.
    int MoisCourant() const;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void InitActions();
    void InitDevises();
    void AfficheDetail();
    void InitEditionGrille();
    void InitGraphique();
    void cbBudgetExit();
    void cbGraphiqueChange();
    void ChargeListeBudgets();
    void PosteEdition();
    void Actualise();
    bool LigneEditable();
    QString TypeLigne();
    void OuvreEditeur(const QString& texte);
    void FermeEditeur(bool valider);
    void tBudetailBeforeEdit();
    void tBudetailBeforePost();
    void tBudetailAfterPost();

    TValMois ValeursAvantModif{};
    TValMois DeltaPoste{};
    bool ActualisationEnAttente = false;
    QString SymboleDevise;
    QString SymboleContrevaleur;
    QString FormatMontant;
    QString DeviseBudget;
    int LargeurTotaux = 0;
    bool EditionPossible = false;
    QLineEdit* editeur_ = nullptr;
    int colonneMois_ = 0; // the month grid's column, kept across reloads
    bool rechargement_ = false;
    QChart* graphique_ = nullptr;
};

// The budget window of the open dossier; nullptr when none.
inline TfBudget* fBudget = nullptr;
