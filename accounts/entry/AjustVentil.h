#pragma once

#include "Anc.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class TEcri;

// "Ajuster les montants": what to do when the split lines do not add up to the operation's amount.
class TfAjustVentil : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAjustVentil(QWidget* parent = nullptr);

    // Set by the caller before showing.
    double MtOper = 0;
    double MtVentil = 0;
    QString LibDevise;

    // 0 correct the split, 1 adjust the operation's amount, 2 keep the unbalanced split.
    int GetChoix() const;

    QLabel* lMtOper;
    QLabel* lMtVentil;
    QLabel* lMtReste;
    QRadioButton* rbCorriger;
    QRadioButton* rbAjuster;
    QRadioButton* rbConserver;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    void showEvent(QShowEvent* evenement) override;
};

// The choice made in the adjustment dialog; Annule when it was cancelled.
enum class TChoixAjust { Annule, Corriger, Ajuster, Conserver };

// Shows the adjustment dialog (owner the main window) for an operation amount and a split total. The
// presenter can be replaced (tests answer without a window); an empty one restores the dialog.
TChoixAjust DemandeAjustement(double MtOper, double MtVentil, const QString& LibDevise);
using PresentateurAjust =
    std::function<TChoixAjust(double MtOper, double MtVentil, const QString& LibDevise)>;
PresentateurAjust DefinitPresentateurAjust(PresentateurAjust Presentateur);

// The operation takes the split total as its amount; a negative total turns its direction over.
void AjusteMontant(TEcri& Ecri, double Total);
