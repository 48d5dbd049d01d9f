#pragma once

#include "Anc.h"
#include "data/TablesDossier.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TKlevNumericEdit;

// "Propriétés du compte" / "Nouveau compte": every property of one bank account on five pages. OK
// checks the entries in a fixed order (a refusal shows its page and field and keeps the dialog
// open), then saves the row in one transaction, the balances moved by the change of the opening
// balance, and adds a bank that the bank list does not know.
class TfPropCpte : public TfAncModale {
    Q_OBJECT
public:
    explicit TfPropCpte(QWidget* parent = nullptr);
    ~TfPropCpte() override;

    // The account (0: a new one), set before showing; the saved account's code after OK.
    int Code = 0;

    virtual QString TitreNouveau() const;
    virtual QString TitreProprietes() const;

    enum Page { tsGeneral, tsDomiciliation, tsCheques, tsDetails, tsNotes };

    QTabWidget* pcComptes;
    QLineEdit* dbeLib;
    QLineEdit* dbeAbrev;
    QComboBox* cbPaimnt;
    QComboBox* cbDvse;
    QComboBox* cbClasseur;
    QRadioButton* rbDebitImmediat;
    QRadioButton* rbDebitDiffere;
    QLineEdit* dbeJourDebit;
    TKlevNumericEdit* dbeSoldeInit;
    TKlevNumericEdit* dbeSoldeMin;
    TKlevNumericEdit* dbeSoldeMax;
    QLabel* lSoldeReel;
    QLabel* lSoldeBqe;
    QLabel* lSoldeDiff;
    QLineEdit* dbeIntitule;
    QLineEdit* dbeAdr1;
    QLineEdit* dbeAdr2;
    QLineEdit* dbeAdr3;
    QLineEdit* dbeCp;
    QLineEdit* dbeVille;
    QComboBox* dbcbNombqe;
    QLineEdit* dbeCodebqe;
    QLineEdit* dbeGuichetbqe;
    QLineEdit* dbeNum;
    QLineEdit* dbeClerib;
    QLineEdit* dbeIBAN;
    QLineEdit* dbeSWIFT;
    QLineEdit* dbeNumchq1;
    QLineEdit* dbeNumchq2;
    QPushButton* bFormatChq;
    QLabel* lNboper;
    QLabel* lNboperarch;
    QLabel* lNboperactiv;
    QLabel* lDtcreat;
    QLabel* lDtmodif;
    QLabel* lDtpoint;
    QCheckBox* dbcbVerrouille;
    QPlainTextEdit* dbmRmq;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    void accept() override;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QWidget* construitGeneral();
    QWidget* construitDomiciliation();
    QWidget* construitCheques();
    QWidget* construitDetails();
    void chargeListes();
    void chargeLigne();
    void dbrDebitDiffChange();
    void dbcbNombqeExit();
    void dbeNumExit();
    void cbDvseExit();
    void cbClasseurExit();
    void cbPaimntExit();
    // The checks of OK in their order: false after a refusal (its page and field shown).
    bool verifie();
    // A refusal: the warning, its page (none: -1) and its field.
    bool refuse(const QString& Message, int Onglet, QWidget* Champ);
    void enregistre();
    void ajouteBanque();

    TableCompte tCpte;
    QString libInitial_;
    QString abrevInitial_;
    double soldeInitial_ = 0;
    QString libDeviseInitial_;
    QString devise_;
    int classeur_ = 0;
};

// Opens the dialog on the account (0: a new account), modally.
void OuvrePropCpte(int Code);
