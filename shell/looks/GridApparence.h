#pragma once

#include "Anc.h"
#include "ModelesCouleurs.h"
#include "ProfilCouleur.h"

#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;
class TColorPickerButton;
class TKlevDBGrid;

namespace db {
class Query;
}

// Asks the name a colour model is saved under: the existing names offered, leading spaces removed
// as typed, only letters, digits and a few signs taken from the keyboard; a pasted name is checked
// whole at OK.
class TfGridApparenceLib : public TfAncModale {
    Q_OBJECT
public:
    TfGridApparenceLib(QWidget* parent, const QStringList& Noms);

    QString Nom; // the chosen name after OK

    void accept() override;

    QComboBox* cbNom;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};

// The appearance editor of the grids of one window, on a live preview. The caller fills Profil and
// Titre before showing it and reads Profil after OK. Models are saved, chosen and deleted in Modeles.
class TfGridApparence : public TfAncModale {
    Q_OBJECT
public:
    explicit TfGridApparence(QWidget* parent = nullptr,
                             TModelesCouleurs Modeles = TModelesCouleurs::DuProgramme());
    ~TfGridApparence() override;

    TProfilCouleur Profil;
    QString Titre;

    void accept() override;

    QComboBox* cbModele;
    TColorPickerButton* cpbFond1;
    TColorPickerButton* cpbFond2;
    TColorPickerButton* cpbLignes;
    TColorPickerButton* cpbEntetes;
    QFontComboBox* cbPolice;
    QComboBox* cbTaille;
    TColorPickerButton* cpbTexte;
    QCheckBox* cbGras;
    QCheckBox* cbItalique;
    QCheckBox* cbSeparCol;
    QCheckBox* cbSeparLig;
    QCheckBox* cbIndicateur;
    QCheckBox* cbRelief;
    QPushButton* bEnregistrer;
    QPushButton* bSupprimer;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    TKlevDBGrid* sdbgApercu;

    // What asks the model name: shows the dialog placed by the editor; an empty name for Cancel.
    std::function<QString(TfGridApparenceLib& dialogue)> DemandeNom;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void FormShow();
    void afficheProfil();
    void majApercu();
    // An edit: the preview follows when asked, the model is deselected.
    void modifie(bool apercu);
    void metModeles(const QString& choisi);
    void cbModeleChange();
    bool valide();
    void litControles();
    void bEnregistrerClick();
    void bSupprimerClick();
    TColorPickerButton* selecteur(QWidget* parent, const char* nom, const QString& texte);

    TModelesCouleurs modeles_;
    std::unique_ptr<db::Query> tApercu_;
    bool silence_ = false;
    bool montree_ = false;
    int modeleAffiche_ = -1; // the row of cbModele whose settings are shown; -1 for none
};

// The size of the font box's text: a whole number, else 8.
int TailleSaisie(const QString& Texte);
