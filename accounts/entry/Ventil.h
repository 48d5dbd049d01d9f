#pragma once

#include "Anc.h"

#include <QString>
#include <QTableWidget>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TEcri;

// The split grid: Tab past the last cell and Down on the last row add a row.
class TGrilleVentil : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    bool LectureSeule = false;
    // The text of the cell being edited goes to the cell.
    void ValideEditeur();

signals:
    void ligneDemandee();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// "Ventiler une opération bancaire": the split lines of one operation, edited in the grid and written
// back to its temporary split set (Ventiltmp rows of Ecri->VentilTmp) in one transaction on OK. Until
// then the table is untouched: Annuler leaves it as it was, and a failed write leaves the dialog open
// with its rows. Each row is checked when the cursor leaves it and again on OK.
class TfVentil : public TfAncModale {
    Q_OBJECT
public:
    explicit TfVentil(QWidget* parent = nullptr);

    // Set by the opener. OK may change Ecri's MtDevise and Sens (the adjustment).
    TEcri* Ecri = nullptr;
    bool LectureSeule = false;

    QString SymbDevise;
    double TotAffecte = 0; // net of the lines in the operation's direction
    int NrMax = 0;         // highest line number of the set
    int ColPrecedente = 0;
    // After OK: the line comments, trimmed and non-empty, joined by " + ".
    QString Commentaires;

    enum Colonne { colRub, colClasse, colDeb, colCred, colNature };
    TGrilleVentil* sdbgVentiltmp;
    QLabel* lTexte;
    QLabel* lMtAffect;
    QLabel* lTotAffect;
    QLabel* lResteAffect;
    QPushButton* bListe;
    QPushButton* bInserer;
    QPushButton* bSupprimer;
    QToolButton* bbCalculatrice;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    QMenu* pmVentil;

    void FormShow();
    void bOKClick();
    void bInsererClick();
    void bSupprimerClick();
    void bListeClick();
    // The totals from every row.
    void CalculeTotaux();

    void reject() override;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    enum class Verdict { Bonne, Vide, Refusee };
    Verdict controleLigne(int Ligne);
    bool controleRub(int Ligne);
    bool controleClasse(int Ligne);
    void refuseCellule(int Ligne, int Col, const QString& Message);
    void surCelluleCourante(int Ligne, int Col, int LignePrec, int ColPrec);
    void surCelluleModifiee(int Ligne, int Col);
    void ajouteLigne();
    void ecritLignes();
    void ecritMontant(int Ligne, int Col, std::optional<double> Montant);
    std::optional<double> montant(int Ligne, int Col) const;
    QString texte(int Ligne, int Col) const;
    QTableWidgetItem* cellule(int Ligne, int Col);

    bool affiche_ = false;
    bool modifie_ = false;
    bool enCours_ = false; // the dialog itself is changing the grid
};
