#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

class QToolButton;

// The binder list: the binders of accounts in their order (Nr, 1 for the first); bbPrec and bbSuiv
// move the current binder up and down.
class TfListeClasseur : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeClasseur(QWidget* parent = nullptr);
    ~TfListeClasseur() override;

    TableClasseur tClasseur;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    QToolButton* bbPrec;
    QToolButton* bbSuiv;

    // Exchanges the position of the current binder with its neighbour before (-1) or after (+1), in
    // one transaction; only beeps at the end of the list.
    void Deplace(int Sens);

protected:
    void FormShow() override;

private:
    void SupprimeEtRenumerote();
};
