#pragma once

#include "Anc.h"
#include "RegleFiche.h"
#include "dbui/DataSource.h"

#include <QString>

#include <memory>

class QAbstractItemView;
class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBMemo;
class TKlevDBGrid;

namespace db {
class DataSet;
}

// The window of a reference list: the grid of the records on the left, the detail of the current
// record on the right (a page control or plain groups), the list buttons (bAjouter, bSupprimer,
// bOK, bAnnuler, bAide, bFermer) and the list-window rules of TRegleFiche. In chooser mode the
// window adds bSelectionner (the default button) and bDetail, refuses to edit an existing record,
// hides bSupprimer, and shows the detail only while a record is being entered or the user asked
// for it.
//
// A concrete window builds its detail in its constructor, then calls LieTable; every way of leaving
// the current record through the window (grid, add, delete, close, select) asks the pending-change
// question.
class TfListeFiche : public TfAncModale {
    Q_OBJECT
public:
    // AvecGrille false: the window shows its records in a view of its own (no grid is made).
    TfListeFiche(QWidget* parent, bool ModeChoix, const QString& Titre, const QString& PageAide,
                 bool AvecGrille = true);
    ~TfListeFiche() override;

    bool ModeChoix() const { return modeChoix_; }
    TRegleFiche& Regle() const { return *regle_; }
    bool ConfirmeModif() { return regle_->ConfirmeModif(); }

    TKlevDBGrid* Grille = nullptr;  // nullptr for a window without a grid
    QWidget* pDetail = nullptr;     // holds the page control or the groups
    QTabWidget* pcDetail = nullptr; // nullptr for a window without pages
    dbui::DataSource dsFiche;
    QPushButton* bAjouter;
    QPushButton* bSupprimer;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    QPushButton* bFermer;
    QPushButton* bSelectionner = nullptr;
    QPushButton* bDetail = nullptr;

    // The detail shown (list and details) or not (list only); chooser mode only.
    bool DetailVisible() const;

    // Runs the action as a button handler does: errors are shown, the silent abort is not.
    void Protege(const std::function<void()>& action);

protected:
    // Binds the grid (one column on the label field; none for an empty name) and the data source
    // to the table, makes the rule and connects the buttons. ControleLibelle is the label's control
    // (focused by the rule).
    void LieTable(db::DataSet& Table, const QString& NomGrille, const QString& ChampGrille,
                  QWidget* ControleLibelle, const QString& TitreGrille = QString());
    // Entering the view, by the keyboard or by a click, first asks the pending-change question.
    void SurveilleListe(QAbstractItemView* vue);
    // A page of pcDetail (made on first use), with its layout.
    QWidget* AjoutePage(const char* Nom, const QString& Titre);
    // A titled group with a form layout, added to the layout.
    QGroupBox* Groupe(QBoxLayout* dans, const QString& Titre, QFormLayout*& formulaire);
    // A bound edit of the field with its buddy label in the form.
    TDBEdit* Saisie(QFormLayout* formulaire, const char* Nom, const QString& Libelle, const QString& Champ,
                    bool Majuscules = false);
    TDBMemo* Memo(QBoxLayout* dans, const char* Nom, const QString& Champ);

    // The list's opening; the base opens the table and shows the first page.
    virtual void FormShow();
    // Add: the pending-change question, then a new record, the first page and the label's focus.
    virtual void Ajoute();
    virtual void Selectionne() {}
    // The row of the grid and the detail.
    QBoxLayout* Corps() const { return corps_; }
    // The choosers' width: list only or list and details.
    void Elargit(bool large);
    // The chooser's two window widths (0: what the layout needs, never less than that); with
    // GardeSurEcran the widened window is moved back onto the screen.
    void LargeursChoix(int Liste, int Detail, bool GardeSurEcran);

    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void reject() override;
    bool hasHelp() const override { return true; }

    std::unique_ptr<TRegleFiche> regle_;
    QWidget* controleLibelle_ = nullptr;

    // After a post or a cancel: the chooser narrows again.
    virtual void ApresFinModif();

private:
    void MontrePageGenerale();

    bool modeChoix_;
    bool montree_ = false;
    QString pageAide_;
    QBoxLayout* corps_;
    int largeurListe_ = 0;
    int largeurDetail_ = 0;
    bool gardeSurEcran_ = true;
    int largeurEtroite_ = -1; // the width the chooser was last narrowed to
};
