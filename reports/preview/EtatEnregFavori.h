#pragma once

#include "Anc.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// The categories of the report definitions: those of the program's "Etats" folder (*.rpt), then of
// the dossier folder (*.rpt, then *.rpf), each once without regard to case, trimmed, in that order.
QStringList CategoriesEtats();

// Whether a favourite label can be a file name of the dossier folder: not empty, none of the nine
// characters " * / : < > ? \ |, no control character, not "." nor "..".
bool LibelleFavoriValide(const QString& Libelle);

// The dialog that names a favourite and its category.
class TfEtatEnregFavori : public TfAncModale {
    Q_OBJECT
public:
    explicit TfEtatEnregFavori(QWidget* Proprietaire);

    void accept() override;

    QString LibEtat;
    QString Categorie;
    bool NouvelleCategorie = false;

    QLineEdit* eLib;
    QComboBox* cbCategorie;
    QPushButton* bOK;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void majOK();
};
