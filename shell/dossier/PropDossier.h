#pragma once

#include "Anc.h"
#include "dossier/DmDossier.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Table;
}

// A dossier's identity: the user's name and address, a label, the dossier currency and notes.
// In properties mode the window edits the open dossier's record and shows the dossier's statistics;
// in new-dossier mode it collects the same identity, asks which lists to copy from which existing
// dossier, and creates the dossier, which the caller then opens (CheminCree).
class TfPropDossier : public TfAncModale {
    Q_OBJECT
public:
    explicit TfPropDossier(QWidget* parent = nullptr);

    // New-dossier mode; set by the caller before showing the window.
    bool ModeCreation = false;
    // The created dossier's folder, after OK in new-dossier mode.
    QString CheminCree;

    QTabWidget* pcDossier;
    QWidget* tsGeneral;
    QWidget* tsDetails;
    QWidget* tsNotes;
    QGroupBox* gbDescription;
    QLineEdit* eNom;
    QLineEdit* ePrenom;
    QLineEdit* eLib;
    QComboBox* cbDvse;
    QGroupBox* gbAdresse;
    QLineEdit* eAdr1;
    QLineEdit* eAdr2;
    QLineEdit* eAdr3;
    QLineEdit* eCp;
    QLineEdit* eVille;
    QLineEdit* eTel;
    QLabel* lCreation;
    QLabel* lId;
    QLabel* lRep;
    QLabel* lNbCptes;
    QLabel* lNbOper;
    QLabel* lNbVentil;
    QLabel* lNbViremnts;
    QLabel* lNbRub;
    QLabel* lDtDernOuv;
    QLabel* lTpsTotOuv;
    QLabel* lNbOuv;
    QLabel* lTpsMoyOuv;
    QLabel* lPlaceDisque;
    QLabel* lDernSvg;
    QLabel* lNoDernSvg;
    QPlainTextEdit* mRmq;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;
    bool hasHelp() const override { return true; }

private:
    void FormShow();
    void cbDvseExit();
    void pcDossierChange(int page);
    void bOKClick();
    void CreeLeDossier(const QString& nom, const QString& devise);
    void EnregistreFiche(const QString& nom, const QString& devise);
    void RemplitInformations();
    void bAideClick() const;

    bool StatsAFaire = true;
    TableDevise tDeviseBin;
    db::Table* TableDevises = nullptr;
};
