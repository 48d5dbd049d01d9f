#pragma once

#include "Anc.h"
#include "GenreFenetre.h"

#include <QList>

#include <functional>
#include <utility>

class QCheckBox;
class QLabel;
class QPixmap;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TColorPickerButton;
class TPrefDossier;

// The display options: which columns the account manager, the registers and the schedule show and
// how registers open (preferences of the open dossier), and the title bands of every window
// (program settings "TitleBars"). OK saves them all; Cancel writes nothing. Needs an open dossier.
class TfOptionsAffichage : public TfAncModale {
    Q_OBJECT
public:
    // GenreActif: the kind of the main window's active child, which chooses the first page.
    explicit TfOptionsAffichage(QWidget* parent = nullptr, GenreFenetre GenreActif = GenreFenetre::Global);

    // What "Barres d'outils..." runs while the dialog stands aside; nothing when empty.
    std::function<void()> BarresOutils;

    void accept() override;

    QTabWidget* pcOptions;
    QWidget* tsGestcpte;
    QWidget* tsLivreCpte;
    QWidget* tsEcheancier;
    QWidget* tsGeneral;
    QRadioButton* rbMonoInstance;
    QRadioButton* rbMultiInstance;
    QCheckBox* cbMultiCptes;
    QCheckBox* cbBarreTitre;
    TColorPickerButton* cpbBarreTitreFond;
    TColorPickerButton* cpbBarreTitreTexte;
    QPushButton* bBarresOutils;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    // The check box of each boolean preference the dialog edits, by object name.
    QCheckBox* CaseDe(const char* nom) const;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    using Preference = bool TPrefDossier::*;
    QWidget* page(const QString& titre, const char* nom, int image);
    QLabel* image(QWidget* page, const char* nom, const QPixmap& exemple, const QRadioButton* choix);
    QCheckBox* caseAPreference(QWidget* page, const char* nom, const QString& texte, Preference preference);
    void FormShow();
    void bBarresOutilsClick();

    GenreFenetre genreActif_;
    QList<std::pair<QCheckBox*, Preference>> cases_;
    bool montree_ = false;
};
