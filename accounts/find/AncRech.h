#pragma once

#include "Anc.h"
#include "RechercheRecente.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace db {
class DataSet;
}

// The base of the find dialogs: each "Suivant" moves the current row of the opener's dataset to the
// next (or previous) row that holds the text or the amount, in the dataset's order and filter. The
// rows are read without moving the cursor; it moves once, to the row found, or to the last (first)
// row when none is. The recent texts live in the dossier's desktop file, the options in its
// preferences.
class TfAncRech : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAncRech(QWidget* parent = nullptr);

    // The dataset searched, set by the opener before showing (not owned).
    db::DataSet* DataSet = nullptr;

    QComboBox* cbRech;
    QPushButton* bSuivant;
    QPushButton* bFermer;
    QPushButton* bAide;
    QGroupBox* GroupBox1;
    QCheckBox* cbRechDate;
    QCheckBox* cbRechPaiemnt;
    QCheckBox* cbRechTiers;
    QCheckBox* cbRechDeb;
    QCheckBox* cbRechCred;
    QCheckBox* cbRechNature;
    QCheckBox* cbMinMaj;
    QRadioButton* rbAvant;
    QRadioButton* rbArriere;

    // One search step from the current row (which is not tested).
    void Recherche();

protected:
    // Whether the row being tested matches the search text (already upper-cased when the case is
    // not told apart). Valeur() gives the row's fields.
    virtual bool Correspond(const QString& Texte, const QString& ChampDate);
    virtual void SauveOptions();
    // The date field of the dataset's rows.
    virtual QString ChampDate() const = 0;
    // The fields the row test reads, besides the base's.
    virtual QStringList ChampsSupplementaires() const { return {}; }

    // A field of the row being tested; a null value for a field the dataset does not have.
    QVariant Valeur(const QString& Champ) const;
    // The text occurs in the text field, folded to upper case when the case is not told apart.
    bool Contient(const QString& Champ, const QString& Texte) const;
    // The layout of the group "Rechercher dans...", for the subclasses' boxes.
    QVBoxLayout* Groupe() const { return groupe_; }

    void showEvent(QShowEvent* evenement) override;

private:
    void bSuivantClick();
    // The amount of the row rounded to its account currency's decimals.
    double MontantArrondi(double Montant, const QVariant& Cpte);
    // The matching row from the current one in the direction; -1 when none.
    int ChercheLigne(const QString& Texte);

    QVBoxLayout* groupe_;
    TRechercheRecente tbmruRech_;
    QHash<QString, QVariant> ligne_;
    QHash<int, int> decimalesCpte_;
    double montant_ = 0;
};
