/*
 * Matches bank rows staged in Impoper with the operations held in Ecri, then turns the staged rows
 * into operations. Online-banking rows take two steps: matching writes Flag ('R' matched, 'S' to
 * enter) and the operation's code, then validation reads both to reconcile that operation or
 * create a new one, and deletes the staged row. Direct-import rows skip the matching: likely
 * duplicates are counted, dropped unless the user wants them, and the rest become operations.
 * Row-by-row work goes through the shared cursor tImpoperRappr, so a row is located by its code
 * before it is read or deleted.
 */
#include "LibImpor.h"

#include "GardeAttente.h"

#include "data/Codes.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/DmImport.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "libs/LibCpte.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/WaitDlg.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

// The codes of the staged rows of the filter, in date order, read before the loop changes them.
std::vector<int> CodesFiltres(const QString& filtre) {
    // The shared table is borrowed for the scan. Filtering is switched off at the end, but the
    // index name and the filter text stay as set here.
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

// An entry of another genre under the same code does not count as existing, so a reused code
// cannot pass for the operation.
bool OperationExiste(int code) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({"select count(*) from ecri where code = :code and genre = 'O'"});
    q.ParamByName(QStringLiteral("code")).SetAsInteger(code);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// Moves the shared tCpte cursor onto the account. An unknown account gives an empty string, which
// CandidatsRappr takes as having no candidates.
QString DeviseCompte(int cpte) {
    CreeDmCompte();
    return w_RechCpteCode(cpte) ? dmCompte->tCpte.Devise->AsString() : QString();
}

const QString kFlagRapproche = QStringLiteral("R");
const QString kFlagASaisir = QStringLiteral("S");

// Zero stands for no operation: 0 gives 'S', 57 gives 'R'. EcritRapprochements applies the same
// rule in SQL, so the two must change together.
QString FlagRapproche(int ecri) {
    return ecri == 0 ? kFlagASaisir : kFlagRapproche;
}

// What the matching reads of a staged line.
struct LigneRappr {
    QString devise;
    QString sens;
    double mt = 0;
    QDate dt;
};

// The operations of an account that staged lines may claim, read once: those of the date span
// (widened by the dossier's tolerance) that no staged row of the kind and account claims yet.
class CandidatsRappr {
public:
    // The dates are the first and last ones of the lines to match. An unknown account or an
    // invalid date leaves the list empty, and Prend then returns 0 for each line.
    CandidatsRappr(int cpte, const QString& typimport, const QDate& dtMin, const QDate& dtMax)
        : devise_(DeviseCompte(cpte)),
          ecart_(dmDossier && dmDossier->Prefs ? dmDossier->Prefs->Telematique.EcartDt : 0) {
        if (devise_.isEmpty() || !dtMin.isValid() || !dtMax.isValid())
            return;
        // Value of the last decimal of the currency: two decimals give 0.01, none gives 1. It must
        // be set before the loop below, because Cle divides by it.
        unite_ = std::pow(10.0, -w_NbDecDvse(devise_));
        // With a tolerance of 3 days, lines dated from the 10th to the 20th read the operations
        // from the 7th to the 23rd. The subquery counts as claimed whatever code sits in Ecri of a
        // staged row, including the row about to be matched.
        db::Reader r(
            dmImport->tImpoper.GetDatabase(),
            QStringLiteral("select Code, Dt, Sens, Mt from Ecri where Genre = ? and Cpte = ? and Dt >= ? "
                           "and Dt <= ? and not (Code in (select Ecri from Impoper where Typimport = ? "
                           "and Cpte = ?))"),
            {kGenreOperation, cpte, dtMin.addDays(-ecart_), dtMax.addDays(ecart_), typimport, cpte});
        while (r.Next()) {
            // Only the first ten characters, the ISO date, are parsed. An operation without a
            // readable date is left out, since the tolerance cannot be tested on it.
            const QDate dt = QDate::fromString(r.AsString(1).left(10), Qt::ISODate);
            if (dt.isValid())
                candidats_.push_back({CodeSens(r.AsString(2)), Cle(r.AsFloat(3)), dt.toJulianDay(),
                                      r.AsInteger(0), r.AsFloat(3), false});
        }
        // Prend finds its candidates by binary search, so nothing may be added to the list after
        // this sort.
        std::sort(candidats_.begin(), candidats_.end(),
                  [](const Candidat& a, const Candidat& b) { return a.Rang() < b.Rang(); });
    }

    // The operation that answers the line, now claimed, or 0: same currency as the account, same
    // direction, amount within half a unit of the currency's last decimal, date within the
    // tolerance; the same-day one first, else the lowest code.
    int Prend(const LigneRappr& l) {
        if (l.devise != devise_ || !l.dt.isValid() || candidats_.empty())
            return 0;
        const ushort sens = CodeSens(l.sens);
        const qint64 jour = l.dt.toJulianDay();
        // Half a unit absorbs floating-point noise without joining different amounts: at 0.01, the
        // margin of 0.005 accepts 12.3000001 for 12.30 and refuses 12.31.
        const double demiUnite = unite_ / 2;
        // The choice waits until the three keys have been walked, since a same-day operation or a
        // lower code can still turn up under the last one.
        Candidat* premier = nullptr;
        Candidat* memeJour = nullptr;
        // Amounts within half a unit lie in the amount's key or a neighbouring one.
        for (qint64 cle = Cle(l.mt) - 1; cle <= Cle(l.mt) + 1; ++cle) {
            // Goes to the first candidate of this direction and key inside the tolerance.
            // Neighbouring keys matter at rounding edges: at 0.01, 10.004 has key 1000 and 10.006
            // key 1001, yet they differ by only 0.002 and match. Leaving the code out of the
            // comparison agrees with the sort, where it comes last.
            auto it = std::lower_bound(
                candidats_.begin(), candidats_.end(), std::tuple(sens, cle, jour - ecart_),
                [](const Candidat& c, const auto& rang) { return std::tuple(c.sens, c.cle, c.jour) < rang; });
            // Within one key the candidates follow by date, so the walk can stop at the first one
            // past the tolerance.
            for (; it != candidats_.end() && it->sens == sens && it->cle == cle && it->jour <= jour + ecart_;
                 ++it) {
                // The key only narrows the search; the exact amounts decide, as a neighbouring key
                // also holds amounts a whole unit away.
                if (it->pris || !(it->mt > l.mt - demiUnite && it->mt < l.mt + demiUnite))
                    continue;
                // Candidates come in date order, not code order, so the lowest code has to be
                // found by comparison.
                if (!premier || it->code < premier->code)
                    premier = &*it;
                if (it->jour == jour && (!memeJour || it->code < memeJour->code))
                    memeJour = &*it;
            }
        }
        Candidat* choisi = memeJour ? memeJour : premier;
        if (!choisi)
            return 0;
        // Keeps two equal lines from sharing an operation: with same-day operations 40 and 41, the
        // first line gets 40, the second 41 and a third one 0.
        choisi->pris = true;
        return choisi->code;
    }

private:
    // Here jour is a Julian day number, so the tolerance is plain integer arithmetic, and mt keeps
    // the amount as read for the final test that cle is too coarse to make.
    struct Candidat {
        ushort sens;
        qint64 cle;
        qint64 jour;
        int code;
        double mt;
        bool pris;
        // The sort key leaves out pris, so claiming an operation does not disturb the order that
        // the search relies on.
        std::tuple<ushort, qint64, qint64, int> Rang() const { return {sens, cle, jour, code}; }
    };

    // Only the first character counts. An empty direction becomes 0, so a line without one meets
    // only operations without one.
    static ushort CodeSens(const QString& sens) { return sens.isEmpty() ? 0 : sens.at(0).unicode(); }
    // Rounds instead of truncating, so that 12.34 at 0.01 gives 1234 even if the division comes
    // out as 1233.9999.
    qint64 Cle(double mt) const { return std::llround(mt / unite_); }

    QString devise_;
    int ecart_;
    double unite_ = 1;
    std::vector<Candidat> candidats_; // by direction, amount key, date, code
};

struct LigneARapprocher {
    int code;
    LigneRappr ligne;
};

// The online-banking rows of the account that the automatic matching visits, in date order.
std::vector<LigneARapprocher> LignesARapprocher(int cpte) {
    // Rows flagged 'N' are left out and take no operation from the others. The rowid settles equal
    // dates, so when two lines of a day compete for one operation, the lower rowid wins each time.
    db::Reader r(
        dmImport->tImpoper.GetDatabase(),
        QStringLiteral("select Code, Devise, Sens, Mt, Dt from Impoper where Typimport = ? and Cpte = ? "
                       "and Flag <> 'N' order by Dt, rowid"),
        {kTypimportTelematique, cpte});
    std::vector<LigneARapprocher> lignes;
    // A row with an unreadable date stays in the list with an invalid QDate: Prend returns 0 for
    // it, and it is flagged 'S'.
    while (r.Next())
        lignes.push_back({r.AsInteger(0),
                          {r.AsString(1), r.AsString(2), r.AsFloat(3),
                           QDate::fromString(r.AsString(4).left(10), Qt::ISODate)}});
    return lignes;
}

// Writes the matches, pairs [row code, operation code or 0], in one statement.
void EcritRapprochements(db::Database& base, const QJsonArray& choix) {
    if (choix.isEmpty())
        return;
    // The whole list travels as one JSON parameter that json_each turns back into rows:
    // [[12,57],[13,0]] gives row 12 the operation 57 and 'R', row 13 the operation 0 and 'S'. The
    // values follow the order of the question marks, so the flag for no match comes first.
    base.ExecSQL(
        QStringLiteral("update Impoper set Ecri = m.ecri, Flag = case when m.ecri = 0 then ? else ? end "
                       "from (select json_extract(value, '$[0]') as code, json_extract(value, '$[1]') "
                       "as ecri from json_each(?)) as m where Impoper.Code = m.code"),
        {kFlagASaisir, kFlagRapproche,
         QString::fromUtf8(QJsonDocument(choix).toJson(QJsonDocument::Compact))});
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
    // An empty optional leaves the operation without that date. Online rows pass today and no
    // Dtdeb, direct-import rows pass their own dates.
    oper.Dtpoint = dtpoint;
    oper.Dtdeb = dtdeb;
    oper.Enregistre();
}

// Marks an existing operation as reconciled today. Type 'N' has a single date; type 'V' has one
// for each side, and the direction of the bank line picks it: 'D' sets DtpointD, another value
// DtpointC, and the opposite side keeps its own. Other types keep their dates but still get Etat
// 'E'.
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
    // FindKey searches in the current index, so the default one is put back before searching by
    // code.
    TableImpoper& r = dmImport->tImpoperRappr;
    r.SetIndexName(QString());
    return r.FindKey({code});
}

// The direct-import rows of the account that an operation of the account seems to hold already.
QString RequeteDoublons(const QString& debut) {
    // The caller supplies the verb, so the count and the delete share one condition and the number
    // announced to the user is the number of rows removed. With exists, a staged row counts once
    // even if several operations resemble it.
    return debut +
           QStringLiteral(" from Impoper where Typimport = 'S' and Flag = 'D' and Cpte = :cpte and Devise = "
                          ":devise and exists (select 1 from Ecri e where e.Genre = 'O' and e.Cpte = "
                          "Impoper.Cpte and e.Dt = Impoper.Dt and e.Sens = Impoper.Sens and abs(e.Mt - "
                          "Impoper.Mt) < :demiunite)");
}

// With compte true the statement is opened and its count returned; otherwise it is executed and
// the number of rows it touched is returned.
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
    // The SQL delete bypasses the table object, which has to reread its rows.
    dmImport->tImpoper.Refresh();
}

// Loading, duplicates and creation share one transaction, committed only when all have gone
// through. Charge fills the staged rows; a negative result from it leaves before the commit and
// goes back to the caller unchanged.
int w_ImporteDirect(int Cpte, const std::function<int()>& Charge) {
    CreeDmImport();
    try {
        db::Transaction transaction(dmImport->tImpoper.GetDatabase());
        const int charge = Charge();
        if (charge < 0)
            return charge;
        const int doublons = w_NbDoublonsImpoper(Cpte);
        // Any answer but Yes drops the duplicates, and with none found no question is asked. This
        // has to come before w_ValideImportDirect, since the operations created there would
        // themselves look like duplicates of the staged rows.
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
        // The transaction belongs to the try block and is already destroyed here, so both tables
        // are realigned with the rolled back data before the exception goes on.
        dmImport->tImpoper.ResyncAfterRollback();
        dmImport->tImpoperRappr.ResyncAfterRollback();
        throw;
    }
}

// Matches a single row, the span being its own date. Its Ecri must be 0 beforehand: an operation
// that the row still claims is left out of the candidates and would not be found again.
void w_RechCorrespImpoper(int Code) {
    CreeDmImport();
    if (!TrouveLigne(Code))
        return;
    TableImpoper& r = dmImport->tImpoperRappr;
    const QDate dt = r.Dt->AsDate();
    CandidatsRappr candidats(r.Cpte->AsInteger(), r.Typimport->AsString(), dt, dt);
    const int choisi = candidats.Prend({r.Devise->AsString(), r.Sens->AsString(), r.Mt->AsFloat(), dt});
    r.Edit();
    r.Flag->SetAsString(FlagRapproche(choisi));
    r.Ecri->SetAsInteger(choisi);
    r.Post();
}

void w_RapprocheImpoperCpte(int Cpte) {
    CreeDmImport();
    db::Database& base = dmImport->tImpoper.GetDatabase();
    db::Transaction transaction(base);
    db::Query& init = dmImport->qInitRappr;
    init.ParamByName(QStringLiteral("typimport")).SetAsString(kTypimportTelematique);
    init.ParamByName(QStringLiteral("cpte")).SetAsInteger(Cpte);
    // Has to run before the candidates are read, since any code that Ecri still holds at that
    // point hides an operation from the matching.
    init.ExecSQL();
    const std::vector<LigneARapprocher> lignes = LignesARapprocher(Cpte);
    FenetreAttente attente(QStringLiteral("Rapprochement en cours..."), static_cast<int>(lignes.size()));
    QJsonArray choix;
    // Rows without a date come first and match nothing.
    const auto datee =
        std::find_if(lignes.begin(), lignes.end(), [](const auto& l) { return l.ligne.dt.isValid(); });
    // The rows are sorted by date, so the first dated one and the last one bound the span. Without
    // a dated row both dates are invalid and there are no candidates.
    CandidatsRappr candidats(Cpte, kTypimportTelematique, datee == lignes.end() ? QDate() : datee->ligne.dt,
                             lignes.empty() ? QDate() : lignes.back().ligne.dt);
    int n = 0;
    for (const LigneARapprocher& l : lignes) {
        // Rows without a match are written too, with 0, so that one whose operation no longer
        // answers goes back to 'S'. Earlier rows claim first.
        choix.append(QJsonArray{l.code, candidats.Prend(l.ligne)});
        if (++n % 256 == 0)
            PositionWaitDlg(n);
    }
    EcritRapprochements(base, choix);
    PositionWaitDlg(static_cast<int>(lignes.size()));
    transaction.Commit();
    dmImport->tImpoper.Refresh();
}

// Returns the number of rows handled. Each row has its own transaction covering both the operation
// and the removal of the staged row, so an interruption leaves the finished rows done and the
// others still staged.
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
            // The operation may have been deleted since the matching. The row drops its claim and
            // is searched again: it either gets another operation or becomes 'S' and is created
            // below.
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
            // Delete removes the row under the cursor, which other code shares, so the row is
            // located again after the operation is saved.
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
    // Rows that already point to an operation, or are of another genre, stay staged.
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
            // A null date stays absent in the operation instead of becoming an invalid QDate.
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
