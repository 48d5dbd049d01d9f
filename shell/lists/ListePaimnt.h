#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

class QCheckBox;
class QComboBox;

// The payment-method list: label, abbreviation, the automatic cheque numbering kind, and which
// method is the default one of transfers.
class TfListePaimnt : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListePaimnt(QWidget* parent = nullptr);
    ~TfListePaimnt() override;

    TablePaiemnt tPaimnt;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    QComboBox* dblcbChqAuto; // the numbering kinds of the code table (key "NPA")
    QCheckBox* cbPaimntVir;

protected:
    void FormShow() override;

private:
    void AfficheLigne();
    void ChqAutoChoisi();
    void cbPaimntVirClick();

    bool affichage_ = false;
    bool defautVirements_ = false; // the box as it was when the save began
};
