#pragma once

#include "DmEtatAnc.h"

#include "db/Query.h"
#include "report/Data.h"

#include <QString>

#include <array>
#include <vector>

// The budget report module (data access 70001): every reported line of the criteria's budget
// (all but the empty lines and the two headers) as twelve months of three records each, budget
// ("B", in the report currency at today's rate), realised ("R") and difference ("E"), in the report
// dataset "Budget", with the hidden keys of a table of the lines (or of the lines' indicators) by
// month. Only the budget amounts are filled.
class TdmEtatsBudget : public TdmEtatsAnc {
public:
    TdmEtatsBudget();
    ~TdmEtatsBudget() override;

    // One reported line with its amounts by month.
    struct TLigneEtat {
        int Nrlig = 0;
        QString Librub;
        int Niveau = 1;
        QString Type;
        QString Categ;
        int Rub = -1;
        std::array<double, 12> Budget{};
        std::array<double, 12> Realise{};
        std::array<double, 12> Propre{}; // realised on the line's own category (parent lines)
    };
    std::vector<TLigneEtat> Lignes;

protected:
    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    QList<const report::Dataset*> JeuxEtat() const override { return {&tTmpedbudg}; }

    // Writes the records of the lines into the dataset; the differences stay 0 without Ecarts.
    void RemplitJeu(bool Ecarts);

    QDate DebutBudget;
    report::MemoryDataset tTmpedbudg;

    explicit TdmEtatsBudget(const QStringList& alias);
};

// The budget follow-up (data access 75001): the same records with the realised amounts of the
// criteria's operations (splits of register operations in the dossier currency, converted with the
// report rate, by calendar month whatever the year) and the differences budget minus realised.
class TdmEtatsBudgetSuivi : public TdmEtatsBudget {
public:
    TdmEtatsBudgetSuivi();

protected:
    void OuvreDonnees() override;
    void InitPagesCriteres() override;
    void ConstruitRequetes() override;

private:
    double CumulRealise(size_t i, int Periode);

    db::Query qCumulRub;
};

// Registers both modules with the report preview.
void EnregistreModulesBudget();
