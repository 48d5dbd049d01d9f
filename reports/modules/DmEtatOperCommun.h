#pragma once

#include "DmEtatAnc.h"
#include "LignesEtat.h"
#include "ReglesEtat.h"

#include "db/Query.h"

#include <memory>
#include <vector>

// What the operation report modules share: one statement over the operations and their accounts,
// built from fixed lines and the criteria's clauses, whose rows are kept in memory in the
// statement's order with their calculated fields, and the report datasets over those rows.
class TdmEtatsOperCommun : public TdmEtatsAnc {
public:
    ~TdmEtatsOperCommun() override;

    db::Query Requete;
    TLignesEtat Lignes;

    // The select lines of the operation and account columns, as the statements begin.
    static const QStringList& ColonnesOper();

protected:
    // The module's own calculated fields, after the common ones.
    explicit TdmEtatsOperCommun(const QStringList& CalculesPropres);

    void FermeDonnees() override;
    void OuvreDonnees() override;
    void InitPagesCriteres() override;

    // The clauses of the operations (on the date column), accounts, payees and payment methods.
    QString ClausesOper(const QString& ColonneDate, TParametres& Parametres) const;
    // The statement: the select lines, "from", the source, "where", the condition, the clause text,
    // "order by" and the sort key of the criteria.
    void PoseRequete(const QStringList& Select, const QString& Source, const QString& Condition,
                     const QString& Clauses, const TParametres& Parametres);

    // The module's calculated fields of a row, after the common ones; Premiere on the first row.
    virtual void CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere);
    // Reads the module's other rows once the operation rows are read, before the datasets are made.
    virtual void ChargeAutresLignes() {}
    // The report datasets over the rows, made once the rows are read.
    virtual std::vector<std::unique_ptr<report::Dataset>> CreeJeux() = 0;
    QList<const report::Dataset*> JeuxEtat() const override;

    // Rule of the running balances, for the modules that show them.
    void CumuleSoldes(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere);
    static const QStringList& ChampsSoldes();

private:
    double reel_ = 0, banque_ = 0, differe_ = 0;
    std::vector<std::unique_ptr<report::Dataset>> jeux_;
};

// The alias lists of the operation and account columns.
const QStringList& AliasOper();       // operations
const QStringList& AliasOperSoldes(); // operations with their running balances
const QStringList& AliasComptes();    // accounts
// Parts of the operation aliases: the sign and amounts, and the lines after the balances.
QStringList AliasMontantsOper();
QStringList AliasOperApres();

// The field list lines of the pointing date and the account's bank details.
QStringList ChampsPointageComptes();
