#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

class QComboBox;
class TDBComboBox;

// The payee manager: the dossier's payees in label order, with their address, default category,
// bank coordinates and notes.
class TfListeTiers : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeTiers(QWidget* parent = nullptr) : TfListeTiers(parent, false) {}
    ~TfListeTiers() override;

    TableTiers tTiers;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    QComboBox* cbRub;
    TDBComboBox* dbcbNombqe;
    TDBEdit* dbeCodebqe;
    TDBEdit* dbeGuichetbqe;
    TDBEdit* dbeNumcpte;
    TDBEdit* dbeClerib;

protected:
    TfListeTiers(QWidget* parent, bool ModeChoix);
    void FormShow() override;
    void ApresFinModif() override;

private:
    void AfficheRub();
    void cbRubEdite();
    void ValideRub();
    void ValideBanque(db::Field& champ);
    void CompleteCode(db::Field& champ);

    bool affichage_ = false; // the window, not the user, is filling a control
};

// The payee chooser: LibChoisi in, the payee to preselect; out, the label chosen (empty when the
// list is empty).
class TfChoixTiers : public TfListeTiers {
    Q_OBJECT
public:
    explicit TfChoixTiers(QWidget* parent = nullptr);

    QString LibChoisi;

protected:
    void FormShow() override;
    void Selectionne() override;
};
