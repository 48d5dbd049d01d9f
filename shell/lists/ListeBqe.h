#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

// The bank list: the dossier's banks and branches in name order, with their numbers, address and
// international codes.
class TfListeBqe : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeBqe(QWidget* parent = nullptr);
    ~TfListeBqe() override;

    TableBanque tBanque;
    TDBEdit* dbeNom;
    TDBEdit* dbeAbrev;

protected:
    void FormShow() override;
};
