#pragma once

#include "Anc.h"
#include "data/TablesDossier.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// The budget property dialog: creates a budget row (CodeBudget 0) or edits one; on OK CodeBudget is
// the code of the saved budget. A new budget takes its code only when it is saved.
class TfPropBudget : public TfAncModale {
    Q_OBJECT
public:
    explicit TfPropBudget(QWidget* parent = nullptr);

    int CodeBudget = 0;

    TableBudget tBudget;
    QTabWidget* pcBudget;
    QWidget* tsGeneral;
    QWidget* tsNotes;
    QLineEdit* dbeLib;
    QLineEdit* dbeAbrev;
    QComboBox* cbDvse;
    QCheckBox* dbcbAuto;
    QLabel* lAnneeRef;
    QSpinBox* sneAnneeRef;
    QGroupBox* dbrgArrondi;
    QList<QRadioButton*> rbArrondi; // "Aucun arrondi" .. "A la centaine supérieure", values 0 .. 3
    QPlainTextEdit* dbmRmq;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void FormShow();
    void dbcbAutoClick();
    void sneAnneeRefExit();
    void cbDvseExit();
    void bOKClick();
    // Shows the warning, puts the focus on the field (on its page) and abandons the save.
    [[noreturn]] void Refuse(QWidget* champ, const QString& message);

    QString LibOrigine;
    QString AbrevOrigine;
    QString DeviseOrigine;
};

// The recalculation dialog: ModeCalcul on OK (ModeCalcBudget of CalcBudg.h).
class TfBudgetCalc : public TfAncModale {
    Q_OBJECT
public:
    explicit TfBudgetCalc(QWidget* parent = nullptr);

    int ModeCalcul = 0;

    QRadioButton* tbRecalcNonModifies;
    QRadioButton* rbToutRecalc;
    QCheckBox* cbActualiser;
    QRadioButton* rbRecalcTotaux;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

private:
    void bOKClick();
};

// The line-label dialog: LibLigne in (the label without its indentation) and out.
class TfBudgetLibLig : public TfAncModale {
    Q_OBJECT
public:
    explicit TfBudgetLibLig(QWidget* parent = nullptr);

    QString LibLigne;

    QLineEdit* eLib;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;
};
