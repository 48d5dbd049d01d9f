#include "LibImpor.h"

#include "GardeAttente.h"

#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/DmImport.h"
#include "db/Database.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/WaitDlg.h"

#include <cmath>
#include <functional>

namespace {

// The codes of the staged rows of the filter, in date order, read before the loop changes them.
std::vector<int> CodesFiltres(const QString& filtre) {
    TableImpoper& t = dmImport->tImpoper;
    t.SetIndexName(QStringLiteral("I_Typimportdt"));
    t.SetFilter(filtre);
    t.SetFiltered(true);
    std::vector<int> codes;
    for (t.First(); !t.Eof(); t.Next())
        codes.push_back(t.Code->AsInteger());
    t.SetFiltered(false);
    return codes;
}

bool OperationExiste(int code) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({"select count(*) from ecri where code = :code and genre = 'O'"});
    q.ParamByName(QStringLiteral("code")).SetAsInteger(code);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

QString DeviseCompte(int cpte) {
    CreeDmCompte();
    return w_RechCpteCode(cpte) ? dmCompte->tCpte.Devise->AsString() : QString();
}

// A new operation from the staged row that tImpoperRappr points at.
void CreeOperation(const TableImpoper& r, std::optional<QDate> dtpoint, std::optional<QDate> dtdeb) {
    TEcriOper oper(0);
    oper.SetCode(0);
    oper.Ventil = 0;
    oper.VentilTmp = 0;
    oper.Dt = r.Dt->AsDate();
    oper.Cpte = r.Cpte->AsInteger();
    oper.Paimnt = r.Paimnt->AsString();
    oper.Nature = r.Nature->AsString();
    oper.Tiers = r.Tiers->AsString();
    oper.Sens = r.Sens->AsString();
    oper.MtDevise = r.Mt->AsFloat();
    oper.Devise = r.Devise->AsString();
    oper.Etat = r.Etat->AsString();
    oper.Type = r.Type->AsString();
    oper.Dtpoint = dtpoint;
    oper.Dtdeb = dtdeb;
    oper.Enregistre();
}

void ReconcilieOperation(int code, const QString& sensLigne) {
    TEcriOper oper(code);
    if (oper.Type == QStringLiteral("N"))
        oper.Dtpoint = Aujourdhui();
    else if (oper.Type == QStringLiteral("V"))
        (sensLigne == QStringLiteral("D") ? oper.DtpointD : oper.DtpointC) = Aujourdhui();
    oper.Etat = QStringLiteral("E");
    oper.Dtdeb.reset();
    oper.Enregistre();
}

// Positions tImpoperRappr on the row; false when it is gone.
bool TrouveLigne(int code) {
    TableImpoper& r = dmImport->tImpoperRappr;
    r.SetIndexName(QString());
    return r.FindKey({code});
}

// The direct-import rows of the account that an operation of the account seems to hold already.
QString RequeteDoublons(const QString& debut) {
    return debut +
           QStringLiteral(" from Impoper where Typimport = 'S' and Flag = 'D' and Cpte = :cpte and Devise = "
                          ":devise and exists (select 1 from Ecri e where e.Genre = 'O' and e.Cpte = "
                          "Impoper.Cpte and e.Dt = Impoper.Dt and e.Sens = Impoper.Sens and abs(e.Mt - "
                          "Impoper.Mt) < :demiunite)");
}

int ExecDoublons(const QString& debut, int cpte, bool compte) {
    const QString devise = DeviseCompte(cpte);
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({RequeteDoublons(debut)});
    q.ParamByName(QStringLiteral("cpte")).SetAsInteger(cpte);
    q.ParamByName(QStringLiteral("devise")).SetAsString(devise);
    q.ParamByName(QStringLiteral("demiunite")).SetAsFloat(0.5 * std::pow(10.0, -w_NbDecDvse(devise)));
    if (!compte) {
        q.ExecSQL();
        return q.RowsAffected();
    }
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

int w_NbDoublonsImpoper(int Cpte) {
    return ExecDoublons(QStringLiteral("select count(*)"), Cpte, true);
}

void w_SupprDoublonsImpoper(int Cpte) {
    CreeDmImport();
    ExecDoublons(QStringLiteral("delete"), Cpte, false);
    dmImport->tImpoper.Refresh();
}

int w_ImporteDirect(int Cpte, const std::function<int()>& Charge) {
    CreeDmImport();
    try {
        db::Transaction transaction(dmImport->tImpoper.GetDatabase());
        const int charge = Charge();
        if (charge < 0)
            return charge;
        const int doublons = w_NbDoublonsImpoper(Cpte);
        if (doublons > 0 &&
            MsgQuestionFmt(nullptr,
                           QStringLiteral("%d opération(s) du fichier semblent déjà enregistrées dans le "
                                          "compte (même date, même sens et même montant).\r\nVoulez-vous "
                                          "les importer à nouveau ?"),
                           {doublons}) != IDYES)
            w_SupprDoublonsImpoper(Cpte);
        const int nb = w_ValideImportDirect(Cpte);
        transaction.Commit();
        return nb;
    } catch (...) {
        dmImport->tImpoper.ResyncAfterRollback();
        dmImport->tImpoperRappr.ResyncAfterRollback();
        throw;
    }
}

void w_RechCorrespImpoper(int Code) {
    CreeDmImport();
    if (!TrouveLigne(Code))
        return;
    TableImpoper& r = dmImport->tImpoperRappr;
    const int cpte = r.Cpte->AsInteger();
    const QString devise = DeviseCompte(cpte);
    int choisi = 0;
    if (!devise.isEmpty() && r.Devise->AsString() == devise) {
        const double demiUnite = 0.5 * std::pow(10.0, -w_NbDecDvse(devise));
        const QDate dt = r.Dt->AsDate();
        const int ecart = dmDossier && dmDossier->Prefs ? dmDossier->Prefs->Telematique.EcartDt : 0;
        db::Query& q = dmImport->qRappr;
        q.ParamByName(QStringLiteral("genre")).SetAsString(QStringLiteral("O"));
        q.ParamByName(QStringLiteral("cpte")).SetAsInteger(cpte);
        q.ParamByName(QStringLiteral("sens")).SetAsString(r.Sens->AsString());
        q.ParamByName(QStringLiteral("mtmin")).SetAsFloat(r.Mt->AsFloat() - demiUnite);
        q.ParamByName(QStringLiteral("mtmax")).SetAsFloat(r.Mt->AsFloat() + demiUnite);
        q.ParamByName(QStringLiteral("dtdeb")).SetAsDate(dt.addDays(-ecart));
        q.ParamByName(QStringLiteral("dtfin")).SetAsDate(dt.addDays(ecart));
        q.ParamByName(QStringLiteral("typimport")).SetAsString(r.Typimport->AsString());
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const int code = q.FieldByName(QStringLiteral("code")).AsInteger();
            if (choisi == 0)
                choisi = code;
            if (q.FieldByName(QStringLiteral("dt")).AsDate() == dt) {
                choisi = code;
                break;
            }
        }
        q.Close();
    }
    r.Edit();
    r.Flag->SetAsString(choisi == 0 ? QStringLiteral("S") : QStringLiteral("R"));
    r.Ecri->SetAsInteger(choisi);
    r.Post();
}

void w_RapprocheImpoperCpte(int Cpte) {
    CreeDmImport();
    db::Transaction transaction(dmImport->tImpoper.GetDatabase());
    db::Query& init = dmImport->qInitRappr;
    init.ParamByName(QStringLiteral("typimport")).SetAsString(kTypimportTelematique);
    init.ParamByName(QStringLiteral("cpte")).SetAsInteger(Cpte);
    init.ExecSQL();
    dmImport->tImpoper.Refresh();
    const std::vector<int> codes =
        CodesFiltres(QStringLiteral("Typimport = 'T' and Cpte = %1 and Flag <> 'N'").arg(Cpte));
    FenetreAttente attente(QStringLiteral("Rapprochement en cours..."), static_cast<int>(codes.size()));
    int n = 0;
    for (int code : codes) {
        w_RechCorrespImpoper(code);
        PositionWaitDlg(++n);
    }
    transaction.Commit();
    dmImport->tImpoper.Refresh();
}

int w_ValideRapprImpoper(int Cpte) {
    CreeDmImport();
    const std::vector<int> codes = CodesFiltres(
        QStringLiteral("Typimport = 'T' and Cpte = %1 and (Flag = 'R' or Flag = 'S')").arg(Cpte));
    int nbValides = 0;
    int nbRapprocheesANouveau = 0;
    {
        FenetreAttente attente(QStringLiteral("Validation du rapprochement en cours..."),
                               static_cast<int>(codes.size()));
        for (int code : codes) {
            db::Transaction transaction(dmImport->tImpoper.GetDatabase());
            if (!TrouveLigne(code))
                continue;
            TableImpoper& r = dmImport->tImpoperRappr;
            if (r.Flag->AsString() == QStringLiteral("R") && !OperationExiste(r.Ecri->AsInteger())) {
                r.Edit();
                r.Ecri->SetAsInteger(0);
                r.Post();
                w_RechCorrespImpoper(code);
                TrouveLigne(code);
                ++nbRapprocheesANouveau;
            }
            if (r.Flag->AsString() == QStringLiteral("R"))
                ReconcilieOperation(r.Ecri->AsInteger(), r.Sens->AsString());
            else
                CreeOperation(r, Aujourdhui(), std::nullopt);
            TrouveLigne(code);
            r.Delete();
            transaction.Commit();
            PositionWaitDlg(++nbValides);
        }
    }
    dmImport->tImpoper.Refresh();
    if (nbRapprocheesANouveau > 0)
        MsgInformationFmt(
            nullptr,
            QStringLiteral("%d opération(s) rapprochée(s) avaient été supprimées depuis le "
                           "rapprochement : les lignes du relevé concernées ont été rapprochées à "
                           "nouveau avant leur validation."),
            {nbRapprocheesANouveau});
    return nbValides;
}

int w_ValideImportDirect(int Cpte) {
    CreeDmImport();
    const std::vector<int> codes = CodesFiltres(
        QStringLiteral("Flag = 'D' and Typimport = 'S' and Ecri = 0 and Cpte = %1 and Genre = 'O'")
            .arg(Cpte));
    int nb = 0;
    {
        FenetreAttente attente(QStringLiteral("Traitement des opérations importées en cours..."),
                               static_cast<int>(codes.size()));
        for (int code : codes) {
            db::Transaction transaction(dmImport->tImpoper.GetDatabase());
            if (!TrouveLigne(code))
                continue;
            TableImpoper& r = dmImport->tImpoperRappr;
            const auto dtpoint = r.Dtpoint->IsNull() ? std::nullopt : std::optional(r.Dtpoint->AsDate());
            const auto dtdeb = r.Dtdeb->IsNull() ? std::nullopt : std::optional(r.Dtdeb->AsDate());
            CreeOperation(r, dtpoint, dtdeb);
            TrouveLigne(code);
            r.Delete();
            transaction.Commit();
            PositionWaitDlg(++nb);
        }
    }
    dmImport->tImpoper.Refresh();
    return nb;
}
