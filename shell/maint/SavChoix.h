#pragma once

#include "Anc.h"

#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QVBoxLayout;

// The names and texts of a maintenance chooser: its list and its "all" and "none" buttons.
struct TDefChoix {
    QString titre;
    QString explication;
    QString libelleListe; // with its "&" mnemonic
    QString nomListe;
    QString nomTous, texteTous, bulleTous;
    QString nomAucun, texteAucun, bulleAucun;
};

// A maintenance chooser: an explanation, a check list, the "all" and "none" buttons (one handler:
// the "all" button ticks every line, the other clears them), OK and Annuler.
class TfSavChoix : public TfAncModale {
    Q_OBJECT
public:
    TfSavChoix(QWidget* parent, const TDefChoix& definition);

    QListWidget* Liste;
    QPushButton* bTous;
    QPushButton* bAucun;
    QPushButton* bOK;
    QPushButton* bAnnuler;

    // Replaces the lines, every one ticked; each line carries its value.
    void Remplit(const QStringList& lignes, const QList<QVariant>& valeurs = {});
    // Whether line i is ticked, and its value.
    bool Coche(int i) const;
    QVariant Valeur(int i) const;
    int NbLignes() const;

    void bToutesClick(bool tous);

protected:
    // Where a chooser puts its own options, below the list.
    QVBoxLayout* zoneOptions() const { return options_; }

private:
    QVBoxLayout* options_;
};
