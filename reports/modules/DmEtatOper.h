#pragma once

#include "DmEtatOperCommun.h"

#include "db/Table.h"

// The module of the operation lists (data access 10001): the register operations with their
// running balances ("Opérations", "Comptes"), and the split lines of the listed operations in the
// order of the operations ("Ventilation", whose rows also carry the labels of their category and
// class as the hidden fields rubrique_lib and classe_lib) with, row for row, the category and the
// class of each split line ("Rubriques", "Classes"; empty values where the split line has none).
class TdmEtatsOper : public TdmEtatsOperCommun {
public:
    TdmEtatsOper();
    ~TdmEtatsOper() override;

    db::Query qOper1Ventil;
    TLignesEtat Ventilation;
    TLignesEtat Rubriques;
    TLignesEtat Classes;

protected:
    explicit TdmEtatsOper(const QStringList& CalculesPropres);
    void FermeDonnees() override;
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("cpte_lib,ecri_dt,ecri_nr"); }
    void CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) override;
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
    // The split lines of the operations that the source and condition select.
    void PoseVentilation(const QString& Source, const QString& Condition, const QString& Clauses,
                         const TParametres& Parametres);

    // The split lines of the operations read, in their order, with their categories and classes.
    void ChargeAutresLignes() override;
};

// The module of the schedule lists (data access 17001): the templates of the planned operations
// whose schedule row is not yet entered, by next due date ("Echéances", with the datasets of the
// operation lists).
class TdmEtatsOperEcheanc : public TdmEtatsOper {
public:
    TdmEtatsOperEcheanc();
    ~TdmEtatsOperEcheanc() override;

    db::Table tCodivPER;

protected:
    void FermeDonnees() override;
    void OuvreDonnees() override;
    void ConstruitRequetes() override;
    QString ListeChamps() const override;
    QString TriParDefaut() const override { return QStringLiteral("echeanc_dtech,cpte_lib,ecri_nr"); }
    void CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) override;
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
};

// The label of a schedule row's state: "A échéance", "A venir", "Saisie", else "#REF!".
QString LibEtatEcheance(const QString& Etat);
