#pragma once

#include "AncMDI.h"
#include "data/TablesDossier.h"
#include "ofx/OFXReader.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// "Banque en ligne": the statement lines of one bank account staged for online banking (kind "T"),
// matched with the register at each change of account, marked, and validated.
class TfTelematique : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfTelematique(QMdiArea* Zone);

    QComboBox* cbCpte;
    QLabel* iVerrouille;
    QLabel* lDevCpte;
    TKlevDBGrid* sdbgImpoper;
    QMenu* tbpmTelematique;
    TableImpoper tImpoper; // the shown account's rows, index I_Typimportdt

    int CodeCpte = 0;
    bool CpteVerrouille = false;
    QString FormatMontant;

    void cbCpteExit();
    void ChangeCpte(int Code);
    void OuvreImpoper();
    void ChargeFormatsDevise();
    void RechargeListeCpte();
    void MajActions();

    void MenuEditionImporter();
    void MenuEditionSuppr();
    void MenuEditionSupprTout();
    void MenuEditionEnAttente();
    void MenuEditionASaisir();
    void MenuEditionRechCorresp();
    void MenuEditionVoirCorresp();
    void MenuEditionValiderRappr();

    void ActualiseFenetre() override;
    int NbGrilles() const override { return 1; }
    TKlevDBGrid* GetGrille(int i) const override;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;

private:
    void tImpoperCalcFields();
    void MarqueLigne(const QString& Flag);
    bool ALignes() const;
    QHash<QString, QString> libDevises_;
};

extern TfTelematique* fTelematique;

// "Importer un fichier QIF ou OFX de la banque": stages a file's lines for the online banking window.
class TfTelematiqueImport : public TfAncModale {
    Q_OBJECT
public:
    explicit TfTelematiqueImport(QWidget* parent = nullptr);

    int CodeCpte = 0;
    bool FichierOFX = false;
    QLabel* lCpte;
    QLineEdit* eNomfic;
    QPushButton* bParcourir;
    QGroupBox* gbFormatQIF;
    QComboBox* cbDvse;
    QComboBox* cbSeparDec;
    QComboBox* cbSeparMilliers;
    QComboBox* cbFormatDate;
    QCheckBox* cbControleFormat;
    QGroupBox* gbFormatOFX;
    QComboBox* cbCpteSrce;
    ofx::TOFXReader ofxrImport;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    void FormShow();
    void eNomficChange();
    void ListeCpteOFX();
    void bOKClick();
    int ImporteFichier();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    bool verifieOFX();
    bool verifieQIF();
    QString devise_;
    QString codeBqe_;
    QString guichet_;
    QString num_;
    bool montre_ = false;
};

// "Validation du rapprochement": asks before the matched lines are validated.
class TfTelematiqueConfValid : public TfAncModale {
    Q_OBJECT
public:
    explicit TfTelematiqueConfValid(QWidget* parent = nullptr);
};
