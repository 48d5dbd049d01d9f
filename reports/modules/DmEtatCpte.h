#pragma once

#include "DmEtatAnc.h"

#include "db/Query.h"
#include "report/Data.h"

// The module of the account reports (data access 20001): every bank account with its balances in
// the report currency ("Comptes (détails)"), and one row per binder with the sums of its accounts'
// balances and operation counts ("Comptes (cumul par type)"), kept in memory.
class TdmEtatsCpte : public TdmEtatsAnc {
public:
    TdmEtatsCpte();
    ~TdmEtatsCpte() override;

    db::Query qCpte1;
    db::Query qCpteParType;
    report::MemoryDataset tTmpedccpt;

protected:
    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("cpte_lib"); }
    QList<const report::Dataset*> JeuxEtat() const override;

private:
    void qCpte1CalcFields();
    void qCpteParTypeCalcFields();

    report::DataSetDataset frxdbdsCpte1;
};

// The label of a binder as the account reports show it: "Non classé" for none (0, less, or Null),
// "#Classeur!" for a code that no longer exists.
QString LibClasseurEtat(const QVariant& Code);
