#pragma once

#include "Anc.h"

#include <initializer_list>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The notices shown while a dossier opens: a picture of the program folder on the left, the texts,
// a line and the buttons. They write nothing to the tables: the caller does the work they announce.
class TfAvisEch : public TfAncModale {
    Q_OBJECT
public:
    QLabel* Image1;
    QPushButton* bOK;
    QPushButton* bAide;

protected:
    // Picture: the file of the program folder shown on the left.
    TfAvisEch(QWidget* parent, const QString& Titre, const QString& Image);

    // Adds a text under the earlier ones; bold for the headline.
    QLabel* AjouteTexte(const QString& Texte, bool Gras = false);
    // The line and the row of buttons, after the texts.
    void TermineBoutons(std::initializer_list<QPushButton*> Boutons);
    // The texts of an announcement of work about to be done, its OK and its help page.
    void Annonce(const QString& Titre, const QString& Texte, const QString& Aide);
    void showEvent(QShowEvent* evenement) override;

    QVBoxLayout* textes_;

private:
    QString image_;
};

// "Opérations différées": deferred operations reached their debit date.
class TfOperDiffEch : public TfAvisEch {
    Q_OBJECT
public:
    explicit TfOperDiffEch(QWidget* parent = nullptr);
};

// "Paiements planifiés à saisie automatique": due occurrences are about to be entered automatically.
class TfEchAutoSai : public TfAvisEch {
    Q_OBJECT
public:
    explicit TfEchAutoSai(QWidget* parent = nullptr);
};

// "Opérations planifiées": the reminder of the due occurrences, which asks what to do with them. It
// opens on the choice made last time (ECHEANC_RAPPEL_OPT), stores the choice on OK only, and a ticked
// "Ne plus afficher ce message" turns the reminder off however it closes.
class TfRappelEch : public TfAvisEch {
    Q_OBJECT
public:
    explicit TfRappelEch(QWidget* parent = nullptr);

    QLabel* lNbJours;
    QRadioButton* rbSaisir;
    QRadioButton* rbEcheancier;
    QRadioButton* rbAnnuler;
    QCheckBox* cbPlusRappel;
    QPushButton* bAnnuler;

    // 0 enter the due occurrences now, 1 open the schedule, 2 later.
    int ChoixUtilisateur() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* evenement) override;
};

struct TFenetresVoisines;
// Fills the main window's entries of the opening notices.
void EnregistreAvisEch(TFenetresVoisines& registre);
