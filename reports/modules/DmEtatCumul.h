#pragma once

#include "DmEtatAnc.h"
#include "LignesEtat.h"

#include "db/Query.h"

#include <QDate>

#include <memory>
#include <vector>

// What the modules of the totals by period share: the statements of the sums of the split lines
// and of the first and last dates of the selection, the period bounds and the count of periods.
class TdmEtatsCumul : public TdmEtatsAnc {
public:
    ~TdmEtatsCumul() override;

    db::Query qSommes; // sums by category (and class) and day
    db::Query qPremDt;
    db::Query qDernDt;
    QDate DtDebPeriodes, DtFinPeriodes;
    int NbPeriodesCumul = 0; // 0 when the totals are empty

protected:
    // The select lines and the group lines of the sums statement, the condition on the split
    // lines, and whether the criteria's classes take part.
    TdmEtatsCumul(const QString& Colonnes, const QString& Condition, const QString& Groupes,
                  bool AvecClasses);

    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    void ConstruitRequetes() override;
    QList<const report::Dataset*> JeuxEtat() const override;

    // The amounts of a split line go to period IndicePeriode of its date (outside: -1).
    int Indice(const QDate& Dt) const;
    QString Periode(int Indice) const;
    // Empties the tables (their fields stay).
    virtual void VideTables() = 0;
    // Fills the tables from the open sums statement (the periods are known, at least one).
    virtual void Cumule() = 0;
    // The report datasets, once the tables are filled.
    virtual std::vector<std::unique_ptr<report::Dataset>> CreeJeux() = 0;

    // Sets the report-currency amounts of the rows from their "Mt" and "Categ" columns.
    void MontantsEtat(TLignesEtat& Table) const;

private:
    QString colonnes_, condition_, groupes_;
    bool avecClasses_;
    std::vector<std::unique_ptr<report::Dataset>> jeux_;
};

// The module of the totals by category and period (data access 50001): the category tree rolled
// up, branches without any amount left out, the income and expense totals, the balance and the
// cumulative balance of each period.
class TdmEtatsCumulRub : public TdmEtatsCumul {
public:
    TdmEtatsCumulRub();
    ~TdmEtatsCumulRub() override;

    TLignesEtat tTmpedcrub;      // "Cumuls Rubriques", in Nr order
    TLignesEtat qTmpedcrubDep;   // "Cumul Dépenses"
    TLignesEtat qTmpedcrubRec;   // "Cumul Recettes"
    TLignesEtat tTmpedcrubt;     // "Cumul Global Rubriques "
    TLignesEtat qTmpedcrubtRubp; // "Cumul Global Rubriques (trié par rubrique parent)"

protected:
    void VideTables() override;
    void Cumule() override;
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
};

// The module of the totals by category, class and period (data access 60001).
class TdmEtatsCumulClasse : public TdmEtatsCumul {
public:
    TdmEtatsCumulClasse();
    ~TdmEtatsCumulClasse() override;

    TLignesEtat tTmpedccla;  // "Cumuls Rubriques et Classes"
    TLignesEtat tTmpedcclat; // "Cumul Global Classes"

protected:
    void VideTables() override;
    void InitPagesCriteres() override;
    void Cumule() override;
    std::vector<std::unique_ptr<report::Dataset>> CreeJeux() override;
};
