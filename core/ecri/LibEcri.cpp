/*
 * Acts on register operations by code: cancels or restores them, reconciles them, makes deferred
 * ones effective, re-saves the whole table and sums balances up to a date. The batch routines read
 * their list of codes in full, then write inside one transaction. Changes of state go through
 * TEcriOper, whose hooks move the balances. Reconciling writes the operation and the account
 * directly, so it has to correct the bank balance itself. Searches leave the shared tables of
 * dmEcri and dmCompte on the row that the following lines read or edit.
 */
#include "ecri/LibEcri.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/DmEcri.h"
#include "db/Database.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QScopeGuard>

#include <vector>

namespace {

const QString kModule = QStringLiteral("DmEcrit");

// Needs dmEcri to exist, so callers run CreeDmEcri, directly or through ChercheOper, before
// opening a transaction.
db::Database& BaseDossier() {
    return dmEcri->tEcri.GetDatabase();
}

// The register operation of that code, current in dmEcri->tEcri; the routine's internal error when
// there is none or when it is no register operation.
void ChercheOper(const QString& routine, int Code) {
    CreeDmEcri();
    TableEcri& e = dmEcri->tEcri;
    if (!e.FindKey({Code}))
        ErreurInterneAbort(kModule, routine, 100,
                           QStringLiteral("Problème de recherche (Ecri.db): \nEcriture %d non trouvée"),
                           {Code});
    const QString genre = e.Genre->AsString();
    if (genre != kGenreOperation)
        ErreurInterneAbort(kModule, routine, 20, QStringLiteral("Genre de l'écriture %d inattendu ('%s')"),
                           {Code, genre});
}

// The values of the first column of every row of an open query, read before anything changes them.
std::vector<int> Codes(db::Query& requete) {
    requete.Open();
    // Closes the query on an exception too; several callers pass a shared query of the module,
    // which must be free to reopen with other parameters.
    const auto ferme = qScopeGuard([&requete] { requete.Close(); });
    std::vector<int> codes;
    for (requete.First(); !requete.Eof(); requete.Next())
        codes.push_back(requete.Fields(0).AsInteger());
    return codes;
}

std::vector<int> CodesDesComptes() {
    db::Query requete;
    DefinitRequete(requete, {QStringLiteral("select Code from Compte order by Code")});
    return Codes(requete);
}

std::vector<int> OperDiffEchues() {
    db::Query& q = dmEcri->qEcriDiffEch;
    q.ParamByName(QStringLiteral("DateJour")).SetAsDate(Aujourdhui());
    return Codes(q);
}

// The sum of one balance query; 0 over no rows.
double Cumul(db::Query& requete, int Cpte, const QDate& DtLimite) {
    requete.ParamByName(QStringLiteral("cpte")).SetAsInteger(Cpte);
    requete.ParamByName(QStringLiteral("dtlimite")).SetAsDate(DtLimite);
    requete.Open();
    const auto ferme = qScopeGuard([&requete] { requete.Close(); });
    return requete.Fields(0).AsFloat();
}

} // namespace

int w_NouvCodeVentil() {
    return NouvCode(Compteur::Ventil);
}

int w_NouvCodeEcri() {
    return NouvCode(Compteur::Ecri);
}

// Works as a toggle: a cancelled operation is restored, any other is cancelled unless it is
// reconciled. A reconciled one keeps its state but is still saved.
void w_AnnuleOper(int Code) {
    ChercheOper(QStringLiteral("w_AnnuleOper"), Code);
    TEcriOper oper(Code);
    if (oper.Etat == kEtatAnnulee) {
        // The state before cancelling is not stored, so it is worked out from Dtdeb. On 15 March,
        // a Dtdeb of 20 March gives deferred; one of 15 March, or none, gives effective.
        oper.Etat = oper.Dtdeb && *oper.Dtdeb > Aujourdhui() ? kEtatDifferee : kEtatEffective;
    } else {
        // A transfer is cancelled only when neither of its rows is reconciled.
        const bool pointee =
            oper.Type == kTypeVirement ? oper.DtpointD || oper.DtpointC : oper.Dtpoint.has_value();
        if (!pointee)
            oper.Etat = kEtatAnnulee;
    }
    oper.Enregistre();
}

// Also a toggle: a reconciled operation loses its date, another takes DtPoint. An operation that
// is not effective is left alone without an error.
void w_PointeDepointeOper(int Code, const QDate& DtPoint) {
    const QString routine = QStringLiteral("w_PointeDepointeOper");
    ChercheOper(routine, Code);
    TableEcri& e = dmEcri->tEcri;
    if (e.Etat->AsString() != kEtatEffective)
        return;
    const int cpte = e.Cpte->AsInteger();
    if (!w_RechCpteCode(cpte))
        ErreurInterneAbort(QStringLiteral("LibEcrit"), routine, 30,
                           QStringLiteral("Problème de recherche (Compte.db):\nCompte %d non trouvé"),
                           {cpte});
    const double s = (e.Sens->AsString() == kSensDebit ? -1 : 1) * e.Mt->AsFloat();
    // Read before the edit, because both the new date and the sign of the correction depend on the
    // former state.
    const bool pointee = !e.Dtpoint->IsNull();

    // The reconciliation date and the bank balance must change together; one without the other
    // would leave the account out of step with its rows.
    db::Transaction transaction(BaseDossier());
    e.Edit();
    e.Dtpoint->SetValue(pointee ? QVariant() : QVariant(DtPoint));
    e.Post();
    TableCompte& c = dmCompte->tCpte;
    c.Edit();
    // For a debit of 40, s is -40: reconciling takes a bank balance of 300 to 260, and undoing it
    // returns to 300. The other balances do not depend on reconciliation and stay as they are.
    c.Soldebqe->SetAsFloat(w_Arrondi(5, c.Soldebqe->AsFloat() + (pointee ? -s : s)));
    c.Dtmodif->SetAsDateTime(MaintenantDossier());
    c.Dtpoint->SetAsDate(Aujourdhui());
    c.Post();
    transaction.Commit();
}

void w_PointeAutoCpte(int Cpte, const QDate& DtPoint) {
    CreeDmEcri();
    db::Query& q = dmEcri->qEcriRapprAuto;
    q.ParamByName(QStringLiteral("Cpte")).SetAsInteger(Cpte);
    const std::vector<int> codes = Codes(q);
    db::Transaction transaction(BaseDossier());
    // Each call toggles, so the outcome rests on the query: a listed operation that is already
    // reconciled would lose its date. The transactions opened by the calls nest in this one.
    for (int code : codes)
        w_PointeDepointeOper(code, DtPoint);
    transaction.Commit();
}

int w_OperDiffEchues() {
    CreeDmEcri();
    return static_cast<int>(OperDiffEchues().size());
}

void w_ActualiseOperDiff() {
    CreeDmEcri();
    const SablierActif sablier;
    const std::vector<int> codes = OperDiffEchues();
    db::Transaction transaction(BaseDossier());
    TEcriOper oper;
    for (int code : codes) {
        oper.Charge(code);
        // The save moves the amount between balances. For a deferred debit of 80, the hooks give
        // back 80 and take 80 again on the balance that includes deferred operations, and take 80
        // off the effective one.
        oper.Etat = kEtatEffective;
        oper.Enregistre();
    }
    transaction.Commit();
}

bool w_DerniereOperTiers(int Cpte, const QString& Tiers, const QString& Type, int& Code) {
    CreeDmEcri();
    db::Query& q = Type == kTypeNormal ? dmEcri->qEcriOperTiers : dmEcri->qEcriVirTiers;
    q.ParamByName(QStringLiteral("Cpte")).SetAsInteger(Cpte);
    q.ParamByName(QStringLiteral("Tiers")).SetAsString(Tiers);
    q.ParamByName(QStringLiteral("Type")).SetAsString(Type);
    q.Open();
    const auto ferme = qScopeGuard([&q] { q.Close(); });
    if (q.IsEmpty()) {
        Code = -1;
        return false;
    }
    // The query's own order decides which operation counts as the last, since only its first row
    // is read.
    q.First();
    Code = q.FieldByName(QStringLiteral("Code")).AsInteger();
    return true;
}

void w_ActualiseEcritures() {
    CreeDmEcri();
    const std::vector<int> codes = Codes(dmEcri->qEcriToutes);
    OuvreWaitDlg(NomApplication(), QStringLiteral("Actualisation des opérations bancaires en cours..."),
                 static_cast<int>(codes.size()) - 1);
    const auto fermeAttente = qScopeGuard([] { FermeWaitDlg(); });
    PositionWaitDlg(0);

    db::Transaction transaction(BaseDossier());
    int position = 0;
    for (int code : codes) {
        // A plain TEcri serves every genre, so TEcriOper's balance hooks do not run here. That is
        // why the accounts are recomputed after the loop and before the commit.
        TEcri ecri(code);
        ecri.Enregistre();
        PositionWaitDlg(++position);
    }
    // The re-save may change amounts (rates are looked up again): the stored balances follow.
    for (int cpte : CodesDesComptes())
        w_RecalcSoldeCpte(cpte);
    transaction.Commit();
}

void w_SoldesCpteAvantDate(int Cpte, double& SoldeReel, double& SoldeBqe, const QDate& DtLimite,
                           double& SoldeDiff) {
    // Set before the search, so an unknown account yields three zeros and no error.
    SoldeReel = 0;
    SoldeBqe = 0;
    SoldeDiff = 0;
    if (!w_RechCpteCode(Cpte))
        return;
    const TableCompte& c = dmCompte->tCpte;
    const double taux = w_TauxChange(c.Devise->AsString(), w_DeviseDossier(), Aujourdhui());
    // The opening balance is converted at today's rate, whatever DtLimite is, while the sums are
    // added as they come. An opening balance of 1000 at a rate of 0.5 gives 500, and a sum of -120
    // brings it to 380.
    const double initial = c.Soldeinit->AsFloat() * taux;
    CreeDmEcri();
    SoldeReel = initial + Cumul(dmEcri->qCumReelCpteAvtDt, Cpte, DtLimite);
    SoldeBqe = initial + Cumul(dmEcri->qCumBqeCpteAvtDt, Cpte, DtLimite);
    SoldeDiff = initial + Cumul(dmEcri->qCumDiffCpteAvtDt, Cpte, DtLimite);
}

void w_TotalSoldesAvantDate(const QStringList* Cptes, double& SoldeReel, double& SoldeBqe,
                            const QDate& DtLimite, double& SoldeDiff) {
    SoldeReel = 0;
    SoldeBqe = 0;
    SoldeDiff = 0;
    std::vector<int> codes;
    // A null list and an empty one both mean all the accounts.
    if (Cptes && !Cptes->isEmpty()) {
        // toInt gives 0 for text that is not a number; a code without an account adds nothing to
        // the totals.
        for (const QString& cpte : *Cptes)
            codes.push_back(cpte.toInt());
    } else {
        codes = CodesDesComptes();
    }
    for (int cpte : codes) {
        // Separate variables are needed because w_SoldesCpteAvantDate resets its outputs: passing
        // the totals would wipe the accounts already added.
        double reel = 0;
        double bqe = 0;
        double diff = 0;
        // The date stands between the bank and deferred results in the argument list. Accounts at
        // 380 and 120 bring a total to 500.
        w_SoldesCpteAvantDate(cpte, reel, bqe, DtLimite, diff);
        SoldeReel += reel;
        SoldeBqe += bqe;
        SoldeDiff += diff;
    }
}
