#pragma once

#include "Anc.h"

#include "db/Query.h"

class QPushButton;
class QHBoxLayout;
class QMenu;
class TKlevDBGrid;

// "Modèles d'opérations bancaires": the operation models by label, with the commands to add an
// operation or transfer model, modify and delete one.
class TfListeModel : public TfAncModale {
    Q_OBJECT
public:
    explicit TfListeModel(QWidget* parent = nullptr);

    db::Query tModele; // the models by label
    TKlevDBGrid* sdbgModel;
    QPushButton* bAjouter;
    QPushButton* bModifier;
    QPushButton* bSupprimer;
    QPushButton* bFermer;
    QPushButton* bAide;
    QMenu* pmModel;

    void Ajoute(const QString& TypeEcri);
    void Modifie();
    void Supprime();

protected:
    virtual void MajBoutons();
    void showEvent(QShowEvent* evenement) override;
    // Reads the list again, the cursor on the model of that code when it is there.
    void Relit(int Code = 0);

    QHBoxLayout* boutons;
    bool affiche_ = false;
};

// "Sélectionner un modèle": the model list, whose OK returns the chosen model.
class TfChoixModel : public TfListeModel {
    Q_OBJECT
public:
    explicit TfChoixModel(QWidget* parent = nullptr);

    int CodeChoisi = 0;
    QString LibChoisi;
    QPushButton* bOK;

    void bOKClick();

protected:
    void MajBoutons() override;
};
