#pragma once

#include "Anc.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The categories of the report definitions: those of the program's "Etats" folder (*.rpt), then of
// the dossier folder (*.rpt, then *.rpf), each once without regard to case, trimmed, in that order.
QStringList CategoriesEtats();

// Whether a report label can be a file name of the dossier folder: not empty, none of the nine
// characters " * / : < > ? \ |, no control character, not "." nor "..".
bool LibelleFavoriValide(const QString& Libelle);

// The base of the dialogs that name a report and its category: the label edit (the characters a
// file name cannot hold are refused with a beep), the category combo of every known category (free
// text), OK enabled while both are filled. OK checks the label whole and, when the label would
// replace another report's file, asks before going on.
class TfEtatLibelleCategorie : public TfAncModale {
    Q_OBJECT
public:
    void accept() override;

    QString LibEtat;
    QString Categorie;
    bool NouvelleCategorie = false;

    QLineEdit* eLib;
    QComboBox* cbCategorie;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    TfEtatLibelleCategorie(QWidget* Proprietaire, const QString& TexteCategorie, const QString& PageAide);
    void showEvent(QShowEvent* evenement) override;
    // The file of the dossier folder that the label would take when it may belong to another
    // report; empty when there is nothing to check.
    virtual QString FichierCible(const QString& Libelle) const = 0;
    // The OK, Annuler and Aide buttons on the right of a row.
    QHBoxLayout* LigneBoutons() const;

    QLabel* lLib;
    QLabel* lCategorie;

private:
    void majOK();
};
