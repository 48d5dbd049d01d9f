/*
 * Keeps a schedule of planned operations moving, one occurrence at a time. SaisitEcheance saves
 * the real operation, saves this occurrence as entered, then has GenereProchaineEcheance turn the
 * same object into the next occurrence. That step zeroes the row codes, which makes the save add
 * rows instead of editing the old ones. ApresPostEcri and AvantSupprEcri handle the Echeanc row
 * beside the template that TEcri manages. Each multi-step operation pairs a unit of work for the
 * tables with a saved copy for the objects.
 */
#include "ecri/EcriPlan.h"

#include "data/Codes.h"
#include "data/DmEcri.h"
#include "data/OutilsLib.h"
#include "db/Database.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEch.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"

namespace {

const QString kModule = QStringLiteral("DmEcrit");
const QString kEcheancNonTrouvee =
    QStringLiteral("Problème de recherche (Echeanc.db):\nEchéance %d non trouvée");

const QString kAutoSaiOui = QStringLiteral("O");
const QString kAutoSaiNon = QStringLiteral("N");

// The fields of an Echeanc row that the object takes.
struct LigneEcheanc {
    qint32 Code;
    qint32 Ecri;
    QString Lib;
    QString Abrev;
    qint32 Period;
    QString Etat;
    std::optional<QDate> Dtfin;
    std::optional<int> Nbech;
    QString Rmq;
    qint32 EcriSai;
    bool AutoSai;
};

// The values must follow the field order of LigneEcheanc, since several neighbours share a type
// and a swap would compile. Null stays distinct from 0: a null Nbech means no limit, while 0 ends
// the schedule.
LigneEcheanc LitLigne(const TableEcheanc& t) {
    return {t.Code->AsInteger(),
            t.Ecri->AsInteger(),
            t.Lib->AsString(),
            t.Abrev->AsString(),
            t.Period->AsInteger(),
            t.Etat->AsString(),
            t.Dtfin->IsNull() ? std::nullopt : std::optional<QDate>(t.Dtfin->AsDate()),
            t.Nbech->IsNull() ? std::nullopt : std::optional<int>(t.Nbech->AsInteger()),
            t.Rmq->AsString(),
            t.EcriSai->AsInteger(),
            t.AutoSai->AsString() == kAutoSaiOui};
}

// Positions dmEcri->tEcheanc on the occurrence of that code; a missing one is reported and abandons.
void TrouveEcheanc(int code, const QString& routine) {
    if (!RechParCode(dmEcri->tEcheanc, code))
        ErreurInterneAbort(kModule, routine, 10, kEcheancNonTrouvee, {code});
}

db::Database& BaseDossier() {
    return dmEcri->tEcri.GetDatabase();
}

} // namespace

TEcriPlan::TEcriPlan(int code) : TEcri(SansChargement{}) {
    Demarre(code);
}

void TEcriPlan::Initialise() {
    TEcri::Initialise();
    Dt = Aujourdhui();
    Genre = kGenrePlanifiee;
    Type = kTypeNormal;
    Etat = kEtatEffective;
    Sens = kSensDebit;
    Echeanc = 0;
    Lib.clear();
    Abrev.clear();
    Period = 0;
    EtatEch = kEchFuture;
    Dtfin.reset();
    Nbech.reset();
    Rmq.clear();
    EcriSai = 0;
    AutoSai = false;
}

void TEcriPlan::Charge(int code) {
    CreeDmEcri();
    TrouveEcheanc(code, QStringLiteral("TEcriPlan.Charge"));
    const LigneEcheanc ligne = LitLigne(dmEcri->tEcheanc);
    // The due date is the template's date.
    TEcri::Charge(ligne.Ecri);
    Echeanc = ligne.Code;
    Lib = ligne.Lib;
    Abrev = ligne.Abrev;
    Period = ligne.Period;
    EtatEch = ligne.Etat;
    Dtfin = ligne.Dtfin;
    Nbech = ligne.Nbech;
    Rmq = ligne.Rmq;
    EcriSai = ligne.EcriSai;
    AutoSai = ligne.AutoSai;
}

void TEcriPlan::ApresPostEcri() {
    TableEcheanc& t = dmEcri->tEcheanc;
    if (Echeanc == 0) {
        t.Append();
        Echeanc = w_NouvCodeEcheanc();
    } else {
        TrouveEcheanc(Echeanc, QStringLiteral("TEcriPlan.ApresPostEcri"));
        t.Edit();
    }
    // The link to an entered operation is kept only in the entered state; any other state clears
    // it in the object as well as in the row.
    if (EtatEch != kEchSaisie)
        EcriSai = 0;
    t.Code->SetAsInteger(Echeanc);
    t.Lib->SetAsString(Lib);
    t.Abrev->SetAsString(Abrev);
    t.Ecri->SetAsInteger(Code);
    t.Period->SetAsInteger(Period);
    t.Etat->SetAsString(EtatEch);
    // An absent limit is cleared explicitly, otherwise an edited row would keep its former end
    // date.
    if (Dtfin)
        t.Dtfin->SetAsDate(*Dtfin);
    else
        t.Dtfin->Clear();
    if (Nbech)
        t.Nbech->SetAsInteger(*Nbech);
    else
        t.Nbech->Clear();
    // Repeats the template's date in Echeanc, where w_ActiveEcheances selects on it without
    // reading Ecri.
    t.Dtech->SetAsDate(Dt);
    t.Rmq->SetAsString(Rmq);
    t.EcriSai->SetAsInteger(EcriSai);
    t.AutoSai->SetAsString(AutoSai ? kAutoSaiOui : kAutoSaiNon);
    t.Post();
}

void TEcriPlan::AvantSupprEcri() {
    TableEcheanc& t = dmEcri->tEcheanc;
    TrouveEcheanc(Echeanc, QStringLiteral("TEcriPlan.AvantSupprEcri"));
    t.Delete();
}

// With Period 2 and Dt on 1 March, Date becomes 8 March. If Dtfin is 5 March the result is false
// although Date has been set, so callers must test the result first.
bool TEcriPlan::DateProchaineEcheance(QDate& Date) const {
    return w_CalcProchaineEcheance(Period, Nbech, Dtfin, Dt, Date);
}

bool TEcriPlan::GenereProchaineEcheance() {
    QDate prochaine;
    if (!DateProchaineEcheance(prochaine))
        return false;
    const auto restaure = Memento();
    // The temporary split set drawn here belongs to the same unit of work as the save.
    UniteEcri transaction(BaseDossier());
    try {
        Dt = prochaine;
        // DateProchaineEcheance has already refused 0 or less, so this cannot go negative. With 1
        // left, the next occurrence is stored with 0 and is the last.
        if (Nbech)
            *Nbech -= 1;
        ChargeVentilation();
        Ventil = 0;
        // A new template row and a new occurrence; everything else carries over.
        SetCode(0);
        CodeD = 0;
        CodeC = 0;
        // Zero makes ApresPostEcri append an Echeanc row under a new code; the entered occurrence
        // keeps its own row.
        Echeanc = 0;
        EcriSai = 0;
        // With a 5-day reminder on 10 March, the limit is 15 March: an occurrence of 14 March is
        // due at once, one of 16 March is future.
        EtatEch = Dt <= DateLimiteEcheance() ? kEchDue : kEchFuture;
        Enregistre();
        transaction.Commit();
    } catch (...) {
        restaure();
        throw;
    }
    return true;
}

void TEcriPlan::SaisitEcheance(TEcriOper& Oper) {
    const auto restaurePlan = Memento();
    // A full copy, because TEcriOper's Memento is protected and cannot be called from this class.
    const TEcriOper operAvant = Oper;
    UniteEcri transaction(BaseDossier());
    try {
        // Any failure below undoes this whole unit.
        const UniteEnglobante englobante;
        // Must come first: its save gives the operation the code that EcriSai records.
        Oper.Enregistre();
        EcriSai = Oper.Code;
        EtatEch = kEchSaisie;
        Enregistre();
        // False is no failure here: the schedule has ended, and the object stays on the occurrence
        // just entered.
        GenereProchaineEcheance();
        transaction.Commit();
    } catch (...) {
        restaurePlan();
        Oper = operAvant;
        throw;
    }
}
