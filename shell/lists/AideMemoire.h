#pragma once

#include "AncMDI.h"
#include "RegleFiche.h"
#include "data/TablesDossier.h"
#include "dbui/DataSource.h"

class QPushButton;
class TDBEdit;
class TDBMemo;
class TKlevDateEdit;

// The reminder notes (child window of kind 6, one instance): dated notes by label, each pending or
// processed; a pending note whose due date has come is marked. The main window's context actions
// call the public slots.
class TfAideMemoire final : public TfAncMDI {
    Q_OBJECT
public:
    explicit TfAideMemoire(QMdiArea* Zone);
    ~TfAideMemoire() override;

    TableAidemem tAideMem;
    dbui::DataSource dsAideMem;
    TKlevDBGrid* sdbgAideMem;
    TDBEdit* dbeLib;
    TKlevDateEdit* sdeDtech;
    TDBMemo* DBMemo1;
    QPushButton* bOK;
    QPushButton* bAnnuler;

    TRegleFiche& Regle() { return regle_; }

    int NbGrilles() const override { return 1; }
    TKlevDBGrid* GetGrille(int i) const override;

public slots:
    void MenuEditionAjouter();
    void MenuEditionSupprimer();
    void MenuEditionTraiter();
    void MajActions();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void AfficheEcheance();
    void CalculeEtat();

    TRegleFiche regle_;
    bool affichage_ = false;
};

// The notes window while it is open; nullptr otherwise.
inline TfAideMemoire* fAideMemoire = nullptr;
