#pragma once

#include "Anc.h"
#include "Emprunt.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class TKlevNumericEdit;

// The loan calculator: the user fills three of capital, annual rate, number of instalments and
// instalment, chooses the periodicity, and Calculer fills the missing one and the loan's cost.
class TfCalcEmprunt : public TfAncModale {
    Q_OBJECT
public:
    explicit TfCalcEmprunt(QWidget* parent = nullptr);

    // The loan as entered (an empty input counts as 0; the months per period from the periodicity).
    TEmprunt Saisie() const;
    // Computes the missing value and shows it with the cost; a refused loan shows its message and
    // puts the focus on the input to correct.
    void bCalcClick();

    QButtonGroup* rgPeriod;
    TKlevNumericEdit* sneCapital;
    TKlevNumericEdit* sneTaux;
    QSpinBox* eNbEch;
    TKlevNumericEdit* sneMtEch;
    QLabel* lCoutemprunt;
    QToolButton* tbiEffaceCapital;
    QToolButton* tbiEffaceTaux;
    QToolButton* tbiEffaceNbEch;
    QToolButton* tbiEffaceMtEch;
    QToolButton* tbiCalculatrice;
    QPushButton* bCalc;
    QPushButton* bAide;
    QPushButton* bFermer;

private:
    void affiche(const TEmprunt& emprunt, const TEmprunt& saisie);
    QWidget* champ(DonneeEmprunt donnee) const;
};
