#pragma once

#include "EtatLibelle.h"

class QLabel;

// The label of a report kind: "Etat standard" (S), "Etat favori" (F), "Etat utilisateur" (U).
QString w_LibTypeEtat(const QString& TypeEtat);

// The properties of a favourite or dossier report: its label (its file name) and its category.
class TfEtatProprietes : public TfEtatLibelleCategorie {
    Q_OBJECT
public:
    explicit TfEtatProprietes(QWidget* Proprietaire);

    QString TypeEtat;
    QLabel* lTypeEtat;

protected:
    void showEvent(QShowEvent* evenement) override;
    // A new label may take another report's file: the report's own extension in the dossier folder.
    QString FichierCible(const QString& Libelle) const override;
};

// The chooser of a report category's picture among the resource module's category pictures.
class TfEtatIconeCateg : public TfAncModale {
    Q_OBJECT
public:
    explicit TfEtatIconeCateg(QWidget* Proprietaire);

    void accept() override;

    QString Categorie;
    int Icone = 0;

    QLabel* lCategorie;
    class QListWidget* lvIcones;
    class QPushButton* bOK;

protected:
    void showEvent(QShowEvent* evenement) override;
};
