#pragma once

#include "Anc.h"
#include "dossier/PrefDossier.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QButtonGroup;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// The cheque format of the radio item and box (items 0 to 3 give 7, 4, 3 and 1 digits; no item: 1),
// negative with the "Chèque" heading; and the item that shows a format's size (-1 for none).
int FormatChequeDeChoix(int Item, bool Intitule);
int ChoixDeFormatCheque(int Format);

// The options of the open dossier: its preferences, its counter-value currency and the recent
// import folders of its desktop file. Nothing is written before OK, which writes the preferences
// and the currency in one transaction.
class TfPrefDossier : public TfAncModale {
    Q_OBJECT
public:
    explicit TfPrefDossier(QWidget* parent = nullptr);

    // Set before showing: only the page "Chèques" is shown.
    bool ChequesSeuls = false;

    QTabWidget* Pages;
    QCheckBox *cbListeRubAffCat, *cbListeRubToutDev, *cbSaiAnnee, *cbSaiCatRub, *cbSaiConfSuppr,
        *cbSaiEcriNul, *cbSaiVerrRappr, *cbSaiRechOperTiers, *cbNumCpteFR;
    QCheckBox* cbDevContr;
    QLabel* lDevContr;
    QComboBox* cbDvse;
    QComboBox* cbCpte;
    QCheckBox* cbLCptesOuvertureAuto;
    QCheckBox *cbRappelEch, *cbEchOuvertureAuto, *cbRappelNotes;
    QLabel* lNbJoursEch;
    QSpinBox* eNbJoursEch;
    QButtonGroup* rgChqFormat;
    QCheckBox* cbChqIntitule;
    QLabel* lChqApercu;
    QCheckBox* cbComp;
    QSlider* tbTxComp;
    QCheckBox* cbRappelSvg;
    QLabel* lNbJoursSvg;
    QSpinBox* eNbJoursSvg;
    QCheckBox* cbActiverSons;
    QTreeWidget* tvSons;
    QLabel* lNomficSon;
    QComboBox* cbNomficSon;
    QPushButton* bbSonJouer;
    QPushButton* bSonParcourir;
    QSpinBox* eEcartDt;
    QComboBox* cbRepTelem;
    QPushButton* bTelemParcourir;
    QComboBox *cbSeparDec, *cbSeparMilliers, *cbFormatDate;
    QPushButton *bOK, *bAnnuler, *bAide;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QWidget* PageGeneral();
    QWidget* PageDetails();
    QWidget* PageDemarrage();
    QWidget* PageCheques();
    QWidget* PageAvance();
    QWidget* PageSons();
    QWidget* PageEnLigne();

    void FormShow();
    void ActiveControles();
    void ApercuCheque();
    void cbCpteExit();
    void cbDvseExit();
    void cbNomficSonExit();
    void tvSonsChange();
    void bSonParcourirClick();
    void bTelemParcourirClick();
    void bOKClick();
    // The event of a tree item (1 to 7; 0 for the root).
    static int Evenement(const QTreeWidgetItem* item);
    void MarqueSon(QTreeWidgetItem* item);

    TSonsDossier sons_;
    int codeCpte_ = 0;
};
