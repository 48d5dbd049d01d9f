#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QWidget;
class TKlevDBGrid;
class TKlevDateEdit;
class TKlevNumericEdit;

// The conditions of the selection panel, each one optional.
struct TFiltreLivre {
    bool Rapprochees = false;
    bool NonRapprochees = false;
    bool Annulees = false;
    bool Differees = false;
    bool Debits = false;
    bool Credits = false;
    QDate DtDeb, DtFin;
    std::optional<double> MtDeb, MtFin;
    QString Tiers, Paimnt; // prefixes, matched literally
};

// The filter expression of the account's register operations; with a filter, its conditions too.
// Typed text enters only as quoted literals, bound by the dataset layer.
QString ExpressionFiltreLivre(int Cpte, const TFiltreLivre* Filtre);

// The account's balances after the rows of the expression that come later than (Dt, Nr), taken off
// the account's balances by one aggregate query.
struct TSoldesLivre {
    double Reel = 0;
    double Bqe = 0;
    double Diff = 0;
    int NbOper = 0;
};
TSoldesLivre SoldesProgressifs(const QString& Expression, double SoldeReel, double SoldeBqe, double SoldeDiff,
                               int NbOper, int Nr, const QDate& Dt);

// "Livre de comptes": the register operations of one account, with its balances, a selection panel
// and the progressive balances as of the current row.
class TfLivreCpte final : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfLivreCpte(QMdiArea* Zone);
    ~TfLivreCpte() override;

    int CodeCpte = 0;
    QString TypeCpte;
    bool Verrouille = false;
    QString FormatMontant;
    QString SymbDevise;
    QString SymbContrevaleur;

    TableCompte tCpte;
    TableEcri tEcri;
    TableVentil tVentil;

    QComboBox* cbCpte;
    QLabel* iVerrouille;
    QLabel* lDevCpte;
    TKlevDBGrid* sdbgEcri;
    QMenu* tbpmLivrecpte;
    QWidget* pBasBanque;
    QLabel* lTotReel;
    QLabel* lTotReelEuros;
    QLabel* lTotBqe;
    QLabel* lTotBqeEuros;
    QLabel* lSoldeDiffLib;
    QLabel* lTotDiff;
    QLabel* lTotDiffEuros;
    QLabel* lNbOper;

    QWidget* pFiltreOper;
    QCheckBox* cbFiltreRappr;
    QCheckBox* cbFiltreNonRappr;
    QCheckBox* cbFiltreAnnulees;
    QCheckBox* cbFiltreDifferees;
    QCheckBox* cbFiltreDebits;
    QCheckBox* cbFiltreCredits;
    TKlevDateEdit* sdeFiltreDeb;
    TKlevDateEdit* sdeFiltreFin;
    TKlevNumericEdit* sneFiltreDeb;
    TKlevNumericEdit* sneFiltreFin;
    QLineEdit* eFiltreTiers;
    QLineEdit* eFiltrePaimnt;
    QPushButton* bFiltreAppliquer = nullptr; // the panel's fields are built when first shown

    QWidget* pSoldesProgr;
    QLabel* lSoldesProgrDate;
    QLabel* lSoldesProgrReel;
    QLabel* lSoldesProgrBqe;
    QLabel* lSoldesProgrDiff;
    QLabel* lSoldesProgrReelEuros;
    QLabel* lSoldesProgrBqeEuros;
    QLabel* lSoldesProgrDiffEuros;
    QLabel* lSoldesProgrNbOper = nullptr; // the panel's fields are built when first shown

    void ChangeCpte(int Code);
    void AppliqueFiltre();
    void MajActions();
    void AfficheSoldes();
    void CalculeSoldesProgr(int Nr, const QDate& Dt);
    void RechargeCompte();
    // The selection panel's conditions as typed.
    TFiltreLivre FiltreSaisi();

    void AppliqueOptionsAff() override;
    void ActualiseFenetre() override;
    QString NomSection() const override;
    TKlevDBGrid* GetGrille(int i) const override;

public slots:
    void MenuEditionOper();
    void MenuEditionVirement();
    void MenuEditionProprietes();
    void MenuEditionCopier();
    void MenuEditionSupprimer();
    void MenuEditionRapprocher();
    void MenuEditionAnnuler();
    void MenuEditionPlanifier();
    void MenuEditionEnregistrer();
    void MenuEditionSoldesProgr();
    void MenuEditionFiltrer();
    void MenuEditionRechercher();
    void MenuEditionVentiler();
    void MenuEditionChargerModele();
    void MenuEditionProprietesCpte();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void construitFiltre(QWidget* parent);
    void construitSoldesProgr(QWidget* parent);
    void construitSoldes(QWidget* parent);
    void chargeFormatsDevise();
    // Forgets the rates and category labels read for the calculated columns.
    void oublieValeursLues();
    std::optional<double> tauxContrevaleur(const QDate& Dt);
    QString libelleRubrique(int Code);
    void chargeListeComptes();
    void cbCpteExit();
    void tEcriCalcFields();
    void tEcriAfterScroll();
    void ligneDifferee();
    // A balance and its counter-value in two labels, red at the account's bounds.
    void afficheSolde(double Solde, QLabel* Montant, QLabel* Contrevaleur, std::optional<double> Taux);
    static QString texteNbOper(int n);
    void repositionne();
    // After a write that leaves the account's currency and formats as they were: the balances and
    // the rows' values are read again.
    void relitValeurs();
    void montreLigneCourante();
    // The same once the grid has read its rows (after the current handler).
    void montreLigneCouranteEnsuite();
    // Runs the dialog; its refresh has run when it returns.
    void saisit(class TfAncEcri& Dialogue);
    void rafraichitAutres();

    QString expression_;
    QDate jour_;
    db::Field* deb_ = nullptr;
    db::Field* cred_ = nullptr;
    db::Field* libRub_ = nullptr;
    db::Field* ligneNature_ = nullptr;
    db::Field* imageEtat_ = nullptr;
    db::Field* euros_ = nullptr;
    // Read once per refresh: the counter-value rate by date, the category label by code.
    QHash<QDate, std::optional<double>> taux_;
    QHash<int, QString> rubriques_;
};

// Opens or brings forward a register of the account (0: none), by the dossier preferences.
void OuvreLivreCpte(int Code);
// Every open register reloads its account.
void RechargeRegistres();
// Closes every register of the account.
void FermeLivresCpte(int Code);

// The register created when none was open; nullptr once it is gone.
inline TfLivreCpte* fLivreCpte = nullptr;
