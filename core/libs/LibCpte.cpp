/*
 * Finds accounts and maintains the balances, counters and entry numbers in their Compte rows.
 * Routines that need an account go through CompteExistant, which moves the shared tCpte cursor to
 * it or aborts. A balance change or a new entry number then goes straight to the row or, while a
 * MemoComptes is live, into figures held by account code until Ecrit or a cheque change writes
 * them. Balance changes use AppliqueMaj on both paths. The full recount reads Ecri instead and
 * works on the row alone.
 */
#include "libs/LibCpte.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DmCompte.h"
#include "data/OutilsLib.h"
#include "db/Database.h"
#include "db/FrenchText.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "services/MsgDlg.h"

#include <algorithm>
#include <limits>

namespace {

const QString kModule = QStringLiteral("DmCpte");
const QString kModuleRecalc = QStringLiteral("LibCpte");
const QString kCpteNonTrouve = QStringLiteral("Problème de recherche (Compte.db):\nCompte %d non trouvé");

// Positions tCpte on the account, or reports it missing and abandons the caller's operation.
TableCompte& CompteExistant(int code, const char* routine, const QString& module = kModule, int etape = 10) {
    if (!w_RechCpteCode(code))
        ErreurInterneAbort(module, QString::fromLatin1(routine), etape, kCpteNonTrouve, {code});
    return dmCompte->tCpte;
}

// The table of a finder's mode: every account, or the bank accounts.
TableCompte& TableDuMode(int iMode, const char* routine) {
    CreeDmCompte();
    if (iMode == 0)
        return dmCompte->tCpte;
    if (iMode == 1)
        return dmCompte->tCpteBanque;
    ErreurInterneAbort(kModule, QString::fromLatin1(routine), 10,
                       QStringLiteral("Erreur interne, iMode = %d"), {iMode});
}

double Arrondi5(double valeur) {
    return w_Arrondi(5, valeur);
}

} // namespace

bool w_RechCpteCode(int Code) {
    CreeDmCompte();
    // FindKey searches the current index, so with a label or abbreviation index still selected the
    // code would be compared with the wrong field.
    dmCompte->tCpte.SetIndexName(QString());
    return dmCompte->tCpte.FindKey({Code});
}

bool w_RechCpteLib(const QString& Lib, int iMode) {
    return RechSurIndex(TableDuMode(iMode, "w_RechCpteLib"), QStringLiteral("I_Lib"), Lib);
}

bool w_RechCpteAbrev(const QString& Abrev, int iMode) {
    return RechSurIndex(TableDuMode(iMode, "w_RechCpteAbrev"), QStringLiteral("I_Abrev"),
                        db::FrenchUpper(Abrev));
}

bool w_RechCpteAbrevLib(const QString& Texte, int iMode) {
    return w_RechCpteLib(Texte, iMode) || w_RechCpteAbrev(Texte, iMode);
}

bool w_RechCpteRIB(const QString& CodeBqe, const QString& Guichet, const QString& Num) {
    CreeDmCompte();
    TableCompte& t = dmCompte->tCpte;
    t.SetIndexName(QString());
    return t.Locate(QStringLiteral("Codebqe;Guichetbqe;Num"), {CodeBqe, Guichet, Num});
}

int w_NouvCodeCpte() {
    return NouvCode(Compteur::Cpte);
}

int w_CpteDefaut() {
    if (!dmDossier || !dmDossier->Prefs)
        ErreurInterneAbort(kModule, QStringLiteral("w_CpteDefaut"), 10,
                           QStringLiteral("Dossier non ouvert. Instance dmDossier à nil"));
    return dmDossier->Prefs->CodeCpteDef;
}

namespace {

// The account figures a save changes, as stored in the account's row (an invalid date: Null).
MemoComptes::Ligne LitLigne(const TableCompte& c) {
    const auto date = [](const db::Field& champ) {
        return champ.IsNull() ? QDateTime() : champ.AsDateTime();
    };
    // The values follow the declaration order of Ligne; neighbours share a type, so two swapped
    // balances would still compile.
    return {c.Dernecr->AsInteger(), c.Soldereel->AsFloat(),    c.Soldebqe->AsFloat(), c.Soldediff->AsFloat(),
            c.Nboper->AsInteger(),  c.Nboperarch->AsInteger(), date(*c.Dtmodif),      date(*c.Dtpoint)};
}

// Puts the figures into the row being edited; a Null date stays as stored.
void EcritLigne(TableCompte& c, const MemoComptes::Ligne& l) {
    c.Dernecr->SetAsInteger(l.Dernecr);
    c.Soldereel->SetAsFloat(l.Soldereel);
    c.Soldebqe->SetAsFloat(l.Soldebqe);
    c.Soldediff->SetAsFloat(l.Soldediff);
    c.Nboper->SetAsInteger(l.Nboper);
    c.Nboperarch->SetAsInteger(l.Nboperarch);
    if (l.Dtmodif.isValid())
        c.Dtmodif->SetAsDateTime(l.Dtmodif);
    if (l.Dtpoint.isValid())
        c.Dtpoint->SetAsDateTime(l.Dtpoint);
}

// Changes figures in memory, whether just read from the row or held by the memo, so both paths
// round alike. Rounding the sum keeps binary residue from building up: 0.1 + 0.2 gives
// 0.30000000000000004 and is kept as 0.3.
void AppliqueMaj(MemoComptes::Ligne& l, int dNbOper, int dNbOperArch, double dSoldeReel, double dSoldeBqe,
                 double dSoldeDiff, const QDateTime& DtModif, const QDateTime& DtPoint) {
    l.Soldereel = Arrondi5(l.Soldereel + Arrondi5(dSoldeReel));
    l.Soldebqe = Arrondi5(l.Soldebqe + Arrondi5(dSoldeBqe));
    l.Soldediff = Arrondi5(l.Soldediff + Arrondi5(dSoldeDiff));
    l.Nboper += dNbOper;
    l.Nboperarch += dNbOperArch;
    if (DtModif.isValid())
        l.Dtmodif = DtModif;
    // With 10 March stored, 5 March changes nothing and 12 March replaces it; with no date stored,
    // a valid one is taken.
    if (DtPoint.isValid() && (!l.Dtpoint.isValid() || l.Dtpoint < DtPoint))
        l.Dtpoint = DtPoint;
}

} // namespace

void w_MajSoldeCpte(int Code, int dNbOper, int dNbOperArch, double dSoldeReel, double dSoldeBqe,
                    double dSoldeDiff, const QDateTime& DtModif, int dNumChq1, int dNumChq2,
                    const QDateTime& DtPoint) {
    if (MemoComptes* memo = MemoComptes::Actif()) {
        // The memo holds no cheque counters, so a change to one of them has to reach the row.
        if (dNumChq1 == 0 && dNumChq2 == 0) {
            AppliqueMaj(memo->Compte(Code), dNbOper, dNbOperArch, dSoldeReel, dSoldeBqe, dSoldeDiff, DtModif,
                        DtPoint);
            return;
        }
        // The held figures go to the row first, because the code below adds to what the row
        // contains. With 120 in memory and 100 in the row, a delta of -20 must give 100, not 80.
        // The entry is then forgotten, so the next use reads the new row.
        memo->EcritCompte(Code);
    }
    TableCompte& c = CompteExistant(Code, "w_MajSoldeCpte");
    ModifieLigne(c, [&] {
        MemoComptes::Ligne l = LitLigne(c);
        AppliqueMaj(l, dNbOper, dNbOperArch, dSoldeReel, dSoldeBqe, dSoldeDiff, DtModif, DtPoint);
        EcritLigne(c, l);
        c.Numchq1->SetAsInteger(c.Numchq1->AsInteger() + dNumChq1);
        c.Numchq2->SetAsInteger(c.Numchq2->AsInteger() + dNumChq2);
    });
}

void w_RecalcSoldeCpte(int Code) {
    TableCompte& c = CompteExistant(Code, "w_RecalcSoldeCpte", kModuleRecalc, 100);
    db::Transaction transaction(c.GetDatabase());
    // The three balances start from the opening one and part in the loop. From 100, an effective
    // debit of 30 without Dtpoint and a deferred credit of 50 give 70 for Soldereel, 100 for
    // Soldebqe, 120 for Soldediff and a count of 2. Operations in another state enter neither the
    // balances nor the count.
    double reel = c.Soldeinit->AsFloat();
    double bqe = reel;
    double diff = reel;
    int nbOper = 0;

    // The account's operations in the order of their codes, read without a shared cursor.
    db::Reader e(c.GetDatabase(),
                 QStringLiteral(
                     "SELECT Etat, Sens, Mt, Dtpoint FROM Ecri WHERE Cpte = ? AND Genre = '%1' ORDER BY Code")
                     .arg(kGenreOperation),
                 {Code});
    // The codes compared as stored bytes, without a string per row.
    const QByteArray effective = kEtatEffective.toUtf8();
    const QByteArray differee = kEtatDifferee.toUtf8();
    const QByteArray debit = kSensDebit.toUtf8();
    while (e.Next()) {
        const QByteArrayView etat = e.Utf8(0);
        if (etat != effective && etat != differee)
            continue;
        const double mt = e.Utf8(1) == debit ? -e.AsFloat(2) : e.AsFloat(2);
        if (etat == effective) {
            reel = Arrondi5(reel + mt);
            if (!e.IsNull(3))
                bqe = Arrondi5(bqe + mt);
        }
        diff = Arrondi5(diff + mt);
        ++nbOper;
    }

    ModifieLigne(c, [&] {
        c.Soldereel->SetAsFloat(Arrondi5(reel));
        c.Soldebqe->SetAsFloat(Arrondi5(bqe));
        c.Soldediff->SetAsFloat(Arrondi5(diff));
        c.Nboper->SetAsInteger(nbOper);
    });
    transaction.Commit();
}

void w_DevisePivotCpte(int Code, QString& Devise) {
    MemoComptes* memo = MemoComptes::Actif();
    if (memo) {
        // A currency stays known for the life of the memo: Ecrit and Reprend touch only the
        // account figures. A missing account aborts before anything is stored here.
        const auto connue = memo->devises_.find(Code);
        if (connue != memo->devises_.end()) {
            Devise = connue->second;
            return;
        }
    }
    Devise = CompteExistant(Code, "w_DevisePivotCpte").Devise->AsString();
    if (memo)
        memo->devises_.emplace(Code, Devise);
}

int w_CalcNrEcriCpte(int Code) {
    // With 41 in Dernecr, successive calls return 42 then 43 while the row still says 41, so the
    // number must come from the memo as long as one is live.
    if (MemoComptes* memo = MemoComptes::Actif())
        return ++memo->Compte(Code).Dernecr;
    TableCompte& c = CompteExistant(Code, "w_CalcNrEcriCpte");
    const int nr = c.Dernecr->AsInteger() + 1;
    ModifieLigne(c, [&] { c.Dernecr->SetAsInteger(nr); });
    return nr;
}

// The reference stays valid while other accounts are added to the map, but not after EcritCompte
// on this account or Reprend. The cursor of tCpte moves only when the account is first loaded.
MemoComptes::Ligne& MemoComptes::Compte(int code) {
    auto connue = lignes_.find(code);
    if (connue != lignes_.end())
        return connue->second;
    return lignes_.emplace(code, LitLigne(CompteExistant(code, "MemoComptes"))).first->second;
}

// The table writes only the fields that differ from the row, nothing when none does.
void MemoComptes::EcritCompte(int code) {
    const auto ligne = lignes_.find(code);
    if (ligne == lignes_.end())
        return;
    TableCompte& c = CompteExistant(code, "MemoComptes");
    ModifieLigne(c, [&] { EcritLigne(c, ligne->second); });
    // Forgotten after the write, so figures whose write raised an error are still held.
    lignes_.erase(ligne);
}

void MemoComptes::Ecrit() {
    // EcritCompte removes the entry it writes, which is what ends the loop.
    while (!lignes_.empty())
        EcritCompte(lignes_.begin()->first);
}

// Format -7 with 123 gives "Chèque 0000123", and Format 4 with -12 gives "-0012": the sign is not
// counted in the width. A number longer than the width is not cut. The 64-bit values are there
// because the lowest int has no positive counterpart in 32 bits.
void w_LibCheque(int Format, int Num, QString& S) {
    const qint64 nombre = Num;
    const int chiffres =
        static_cast<int>(std::min<qint64>(qAbs(qint64{Format}), std::numeric_limits<int>::max()));
    S = QString::number(qAbs(nombre)).rightJustified(chiffres, QLatin1Char('0'));
    if (nombre < 0)
        S.prepend(QLatin1Char('-'));
    if (Format < 0)
        S = QStringLiteral("Chèque ") + S;
}

bool w_CpteUtilise(int Code) {
    CompteExistant(Code, "w_CpteUtilise");
    // Staging lines are looked for only while tImpoper is open; otherwise the answer rests on
    // Ecri.
    return LigneExiste(QStringLiteral("Ecri"), QStringLiteral("Cpte"), Code) ||
           (dmCompte->tImpoper.Active() &&
            LigneExiste(QStringLiteral("Impoper"), QStringLiteral("Cpte"), Code));
}

void w_SupprimeCpte(int Code) {
    TableCompte& c = CompteExistant(Code, "w_SupprimeCpte");
    // The check positions tCpte on this same account again, so Delete below acts on the right row.
    if (w_CpteUtilise(Code))
        ErreurInterneAbort(
            kModule, QStringLiteral("w_SupprimeCpte"), 80,
            QStringLiteral("Tentative de suppression (Compte.db) :\nSuppression impossible du "
                           "compte %d\nCompte utilisé (contient des écritures actives ou non)"),
            {Code});
    c.Delete();
}

bool w_CpteVerrouille(int Code) {
    return CompteExistant(Code, "w_CpteVerrouille").Verrouille->AsInteger() >= 1;
}
