#pragma once

#include "DmEtatOperCommun.h"

// What the modules of one row per split line share: the split-line columns after the operation
// and account ones, and their amounts in the report currency.
class TdmEtatsOperLigne : public TdmEtatsOperCommun {
protected:
    using TdmEtatsOperCommun::TdmEtatsOperCommun;
    // The statement over the split lines: the last select line, the source and the condition.
    void PoseRequeteLignes(const QString& DerniereColonne, const QString& Source, const QString& Condition,
                           const QString& ClauseLigne, TParametres& Parametres);
    void CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) override;
    // The sortable fields of the split line, of the operation and of the account.
    static QStringList ChampsLigne();
};

// The module of the operations by category (data access 15001): one row per split line of the
// operations that have some (transfers left out), with its category.
class TdmEtatsOperRub : public TdmEtatsOperLigne {
public:
    TdmEtatsOperRub();
    ~TdmEtatsOperRub() override;

protected:
    void InitPagesCriteres() override;
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override {
        return QStringLiteral("rubrique_categ,rubrique_lib,ecri_dt,ecri_nr,cpte_lib");
    }
    void CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) override;
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
};

// The module of the operations by class (data access 16001): one row per split line that carries
// a class, with its class.
class TdmEtatsOperClasse : public TdmEtatsOperLigne {
public:
    TdmEtatsOperClasse();
    ~TdmEtatsOperClasse() override;

protected:
    void InitPagesCriteres() override;
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("classe_lib,ecri_dt,ecri_nr,cpte_lib"); }
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
};
