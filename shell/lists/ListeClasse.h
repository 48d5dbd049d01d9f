#pragma once

#include "FenetreListe.h"
#include "data/TablesDossier.h"

// The class manager: the dossier's classes (label, abbreviation, notes) in label order.
class TfListeClasse : public TfListeFiche {
    Q_OBJECT
public:
    explicit TfListeClasse(QWidget* parent = nullptr) : TfListeClasse(parent, false) {}
    ~TfListeClasse() override;

    TableClasse tClasse;
    TDBEdit* dbeLib;
    TDBEdit* dbeAbrev;
    TDBMemo* dbmRmq;

protected:
    TfListeClasse(QWidget* parent, bool ModeChoix);
    void FormShow() override;
};

// The class chooser: CodeChoisi in, the class to preselect; out, with LibChoisi, the class chosen
// (0 and empty when the list is empty).
class TfChoixClasse : public TfListeClasse {
    Q_OBJECT
public:
    explicit TfChoixClasse(QWidget* parent = nullptr);

    int CodeChoisi = 0;
    QString LibChoisi;

protected:
    void FormShow() override;
    void Selectionne() override;
};
