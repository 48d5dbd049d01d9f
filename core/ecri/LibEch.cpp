#include "ecri/LibEch.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/DmEcheanc.h"
#include "data/OutilsLib.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "ecri/EcriPlan.h"
#include "libs/LibCpte.h"
#include "libs/LibPaimnt.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QList>
#include <QScopeGuard>

#include <stdexcept>

namespace {

TdmDossier& DossierOuvert() {
    if (!dmDossier || !dmDossier->Prefs)
        throw std::logic_error("the schedule needs an open dossier");
    return *dmDossier;
}

// The step from one due date to the next, as (count, unit) of AjouteDate.
struct Pas {
    int nombre;
    int unite;
};

std::optional<Pas> PasPeriode(int Period) {
    constexpr int jours = 0, mois = 1, annees = 3;
    switch (Period) {
    case 1:
        return Pas{1, jours};
    case 2:
        return Pas{7, jours};
    case 3:
        return Pas{14, jours};
    case 4:
        return Pas{1, mois};
    case 5:
        return Pas{2, mois};
    case 6:
        return Pas{3, mois};
    case 7:
        return Pas{6, mois};
    case 8:
        return Pas{1, annees};
    case 9:
        return Pas{4, mois};
    default:
        return std::nullopt;
    }
}

// The codes of the rows of a one-column query, read before the caller changes any of them.
QList<int> LitCodes(db::Query& requete) {
    QList<int> codes;
    requete.Open();
    const auto ferme = qScopeGuard([&requete] { requete.Close(); });
    for (requete.First(); !requete.Eof(); requete.Next())
        codes << requete.FieldByName(QStringLiteral("Code")).AsInteger();
    return codes;
}

void SaisitAutoEcheance(TEcriPlan& Plan, int Code) {
    Plan.SupprimeVentilationTmp();
    Plan.Charge(Code);
    TEcriOper oper;
    oper.CopieEcri(Plan);
    // Dated on the due date, effective, not deferred and not reconciled.
    oper.Etat = kEtatEffective;
    oper.Dtdeb.reset();
    oper.Dtpoint.reset();
    oper.DtpointD.reset();
    oper.DtpointC.reset();
    Plan.SaisitEcheance(oper);
}

// The due-date limit of the automatic entry under way, read once at its start.
std::optional<QDate>& LimiteDuLot() {
    static std::optional<QDate> limite;
    return limite;
}

} // namespace

int w_NouvCodeEcheanc() {
    return NouvCode(Compteur::Echeanc);
}

bool w_CalcProchaineEcheance(int Period, std::optional<int> Nbech, std::optional<QDate> Dtfin,
                             const QDate& DtEch, QDate& Prochaine) {
    const std::optional<Pas> pas = PasPeriode(Period);
    if (!pas || (Nbech && *Nbech <= 0))
        return false;
    Prochaine = AjouteDate(pas->nombre, pas->unite, DtEch);
    return !Dtfin || *Dtfin >= Prochaine;
}

QDate DateLimiteEcheance() {
    if (LimiteDuLot())
        return *LimiteDuLot();
    const TPrefDossier& prefs = *DossierOuvert().Prefs;
    return Aujourdhui().addDays(prefs.EcheancRappel ? prefs.EcheancNbJours : 0);
}

void w_ActiveEcheances() {
    const SablierActif sablier;
    CreeDmEcheanc();

    db::Query aActiver;
    DefinitRequete(aActiver, {QStringLiteral("select Code from Echeanc"),
                              QStringLiteral("where Etat = '%1' and Dtech <= :Limite").arg(kEchFuture)});
    aActiver.ParamByName(QStringLiteral("Limite")).SetAsDate(DateLimiteEcheance());
    const QList<int> codes = LitCodes(aActiver);

    // A cursor of its own: the module's table keeps the order, filter and position a window gave it.
    TableEcheanc t;
    t.Open();
    const auto ferme = qScopeGuard([&t] { t.Close(); });
    db::Transaction transaction(t.GetDatabase());
    for (int code : codes) {
        if (!t.FindKey({code}))
            continue;
        t.Edit();
        t.Etat->SetAsString(kEchDue);
        t.Post();
    }
    transaction.Commit();
    dmEcheanc->tEcheanc.Refresh();
}

bool w_EcheancesEchues(bool AutomatiquesSeules) {
    const SablierActif sablier;
    CreeDmEcheanc();
    db::Query echues;
    QStringList texte{QStringLiteral("select Code from Echeanc"),
                      QStringLiteral("where Etat = '%1'").arg(kEchDue)};
    if (AutomatiquesSeules)
        texte << "and AutoSai = 'O'";
    DefinitRequete(echues, texte);
    return !LitCodes(echues).isEmpty();
}

void w_SaisieAutoEcheances() {
    CreeDmEcheanc();
    const SablierActif sablier;
    // The occurrences due when the run starts: those it creates wait for the next run.
    const QList<int> codes = LitCodes(dmEcheanc->qEchSaiAuto);
    TEcriPlan plan;
    db::Database& base = dmEcheanc->tEcheanc.GetDatabase();
    // The counters and the accounts' numbers, balances and currencies are kept in memory for the
    // run and written before its commit; an occurrence undone puts them back as they were before it.
    MemoCompteurs compteurs;
    MemoComptes comptes;
    const MemoPaiements paiements;
    LimiteDuLot() = DateLimiteEcheance();
    const auto finLimite = qScopeGuard([] { LimiteDuLot().reset(); });
    // One durable commit for the run; each occurrence, from its loading to its next occurrence, is
    // a unit of work inside it, and a failure keeps the occurrences entered before it.
    db::Transaction lot(base);
    const auto termine = [&] {
        compteurs.Ecrit();
        comptes.Ecrit();
        lot.Commit();
    };
    try {
        for (int code : codes) {
            const MemoCompteurs::Valeurs avantCompteurs = compteurs.Etat();
            const MemoComptes::Lignes avantComptes = comptes.Etat();
            try {
                db::Transaction occurrence(base);
                {
                    // A failure below undoes the whole occurrence.
                    const UniteEnglobante englobante;
                    SaisitAutoEcheance(plan, code);
                }
                occurrence.Commit();
            } catch (...) {
                compteurs.Reprend(avantCompteurs);
                comptes.Reprend(avantComptes);
                throw;
            }
        }
    } catch (...) {
        termine();
        throw;
    }
    termine();
}

bool w_RechEcheancLib(const QString& Lib) {
    CreeDmEcheanc();
    return RechSurIndex(dmEcheanc->tEcheanc, QStringLiteral("I_Lib"), Lib);
}

bool w_RechEcheancAbrev(const QString& Abrev) {
    CreeDmEcheanc();
    return RechSurIndex(dmEcheanc->tEcheanc, QStringLiteral("I_Abrev"), Abrev.toUpper());
}

void w_LibPeriod(int Period, QString& Lib) {
    // A cursor of its own: the module's cursor keeps its filter and its record.
    TableCodiv codiv;
    codiv.SetDatabaseName(DossierOuvert().tCodiv.DatabaseName());
    codiv.Open();
    if (codiv.FindKey({QStringLiteral("PER"), QString::number(Period)}))
        Lib = codiv.Lib->AsString();
    else
        ErreurInterne(QStringLiteral("DmEch"), QStringLiteral("w_LibPeriod"), 359,
                      QStringLiteral("Problème de recherche (Codiv.db):\nCode période %d non trouvé"),
                      {Period});
}
