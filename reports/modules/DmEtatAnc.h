#pragma once

#include "EtatCriteres.h"

#include "db/Query.h"
#include "db/Table.h"
#include "report/Data.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The base of the report data modules: a module loads the criteria of a definition file, builds its
// statements from them, opens its datasets and gives the report engine its named datasets (with
// their field aliases) and its typed variables. Life cycle: made by CreeModuleEtat (ModulesEtats.h),
// which runs Init; Actualise closes, rebuilds and reopens; the destructor of a subclass closes its
// own datasets. Modules have no widgets: the criteria dialog and the preview use them.
class TdmEtatsAnc {
public:
    TdmEtatsAnc();
    virtual ~TdmEtatsAnc();
    TdmEtatsAnc(const TdmEtatsAnc&) = delete;
    TdmEtatsAnc& operator=(const TdmEtatsAnc&) = delete;

    // Sortable fields and page flags, then, under the hour-glass, the criteria of the definition
    // file, the statements and the datasets. Errors go up to the caller.
    void Init(const QString& FichierDefinition);
    // Closes, rebuilds and reopens the datasets, under the hour-glass.
    void Actualise();
    // The report variables, made afresh.
    void InitVariables();
    // What the engine reads: the module's datasets with "Dossier", and the variables.
    report::Sources Sources() const;

    bool Page(PageCriteres page) const { return PagesCriteres[static_cast<size_t>(page)]; }

    TEtatCriteres Criteres;
    QStringList Champs; // "label=field expression" lines, sorted
    TPagesCriteres PagesCriteres{};
    double TauxDevise = 1.0;
    int NbDecimales = 10;
    double SoldeReelDepart = 0, SoldeBanqueDepart = 0, SoldeDiffereDepart = 0;
    QMap<QString, QVariant> Variables;

    // Period helpers; TypePeriode 1 counts years, any other value months.
    static int NbPeriodes(int TypePeriode, const QDate& DtDeb, const QDate& DtFin);
    static int IndicePeriode(int TypePeriode, const QDate& Dt, const QDate& DtDeb);
    static void AnneeMoisPeriode(int Indice, int TypePeriode, const QDate& DtDeb, int& Annee, int& Mois);
    static QString LibPeriode(int Indice, int TypePeriode, const QDate& DtDeb);

protected:
    // Subclasses call the base first in OuvreDonnees and ConstruitRequetes, last in FermeDonnees.
    virtual void FermeDonnees();
    virtual void OuvreDonnees();
    virtual void InitPagesCriteres();
    // Shows these criteria pages, beside those already shown.
    void MontrePages(const QList<PageCriteres>& Pages);
    virtual void ConstruitRequetes();
    virtual QString ListeChamps() const { return {}; }
    virtual QString TriParDefaut() const { return {}; }
    // The module's own report datasets.
    virtual QList<const report::Dataset*> JeuxEtat() const { return {}; }
    // The real, bank and deferred balances of the selected accounts (all when none is selected)
    // before the start date (only the initial balances without one), in the dossier currency.
    void CalculeSoldesDepart();
    // The period of the totals by period: the criteria's start and end dates, or for one that is
    // not set the date that the query of the first (last) date gives. False when such a query
    // matched nothing or the start comes after the end: the totals are then empty.
    bool BornesPeriodes(db::Query& PremDt, db::Query& DernDt, QDate& DtDeb, QDate& DtFin) const;

    db::Table tDossier;

private:
    report::DataSetDataset frxdbdsDossier;
};
