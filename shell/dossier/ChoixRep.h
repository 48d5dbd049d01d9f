#pragma once

#include "Anc.h"

class QLabel;
class QPushButton;
class TDirTree;

// The folder chooser: a tree of every folder, in which the user picks a folder or creates one.
// Dossier folders (".vqw") can be left out of the tree.
class TfChoixRep : public TfAncModale {
    Q_OBJECT
public:
    explicit TfChoixRep(QWidget* parent = nullptr);

    // Whether dossier folders are shown; set before the tree is first shown.
    void DefinitAvecDossiers(bool avecDossiers);
    // Shows the window 50 pixels right of and below the place it is given on the screen.
    void DecaleAffichage();

    TDirTree* DirTree1;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* Button3;
    QPushButton* bCreer;
    QLabel* lRep;

    // The tree's folder without its trailing "/" ("/" stays "/").
    QString RepertoireChoisi() const;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void DirTree1Change();
    void DirTree1AddDir(const QString& chemin, bool& ajoute) const;
    void bOKClick();
    void bCreerClick();

    bool AvecDossiers = true;
    bool decale_ = false;
};

// Shows the folder chooser on Initial (the current working folder when empty), with or without the
// dossier folders in its tree. Returns the chosen folder, without a trailing "/" ("/" stays "/"), as
// the file system names it; empty when the user cancels.
QString ChoisitRepertoire(const QString& Initial, bool AvecDossiers);
