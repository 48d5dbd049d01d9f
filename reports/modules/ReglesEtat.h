#pragma once

#include "LignesEtat.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TdmEtatsAnc;

// The label of a category's side: "Dépense" for "D", "Recette" for any other.
QString LibCategEtat(const QString& Categ);

// An amount in the dossier currency (negative for a debit) in the report currency, with its debit
// and credit columns: a debit shows as a positive debit column and a negative amount.
struct TMontantEtat {
    double Mt = 0, Debit = 0, Credit = 0;
};
TMontantEtat MontantEtat(const QVariant& Mtdvd, const QVariant& Sens, double Taux, int NbDecimales);

// The state letter shown for an operation: "R" for an effective reconciled one, empty for an
// effective one not reconciled, "D" deferred, "A" any other state.
QString LibEtatOper(const QVariant& Etat, const QVariant& Dtpoint);

// The calculated fields that every row of an operation report gets (rules of the account balances
// in the report currency, the amount and its columns, the binder and state labels), set on rows of
// TLignesEtat whose data fields are those of the operation statements. Rates and binder labels are
// read once per currency and binder.
class TCalculsOper {
public:
    static const QStringList& Champs();
    TCalculsOper(const TLignesEtat& Lignes, const TdmEtatsAnc& Module);
    void Applique(QVariantList& Ligne);
    // The amount of the row in the report currency, once Applique ran.
    double Montant(const QVariantList& Ligne) const { return Ligne[mtdevetat_].toDouble(); }
    int Colonne(const QString& Champ) const { return lignes_.Colonne(Champ); }

private:
    double TauxCompte(const QString& Devise);
    const QString& LibClasseur(const QVariant& Code);

    const TLignesEtat& lignes_;
    const TdmEtatsAnc& module_;
    QHash<QString, double> taux_;
    QHash<int, QString> classeurs_;
    int devise_, sens_, mtdvd_, etat_, dtpoint_, classeur_;
    int mtdevetat_, debit_, credit_, libetat_, libclasseur_;
    QList<std::pair<int, int>> soldes_; // balance, then its value in the report currency
};
