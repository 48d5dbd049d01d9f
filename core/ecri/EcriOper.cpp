/*
 * Saves register operations and moves the account's balances with them. Enregistre settles the
 * cheque number and the label, then hands over to TEcri::Enregistre; the cheque flags it sets are
 * read again in ApresPostEcri. The balances move in two halves: AvantModifEcri takes off the share
 * of the stored row, and ApresPostEcri adds the share of the new values. Both halves must weigh a
 * state in the same way, or the balances drift.
 */
#include "ecri/EcriOper.h"

#include "data/Codes.h"
#include "data/DmCompte.h"
#include "data/DmEcri.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/DevelopLibelle.h"
#include "libs/LibCpte.h"
#include "libs/LibPaimnt.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"

namespace {

double Signe(const QString& sens) {
    return sens == kSensDebit ? -1 : 1;
}

} // namespace

TEcriOper::TEcriOper(int code) : TEcri(SansChargement{}) {
    Demarre(code);
}

void TEcriOper::Initialise() {
    TEcri::Initialise();
    Dt = Aujourdhui();
    Genre = kGenreOperation;
    Type = kTypeNormal;
    Etat = kEtatEffective;
    Devise.clear();
    Sens = kSensDebit;
}

void TEcriOper::Enregistre() {
    // Taken before the first change: the flags and Nature are altered ahead of the base save, and
    // a failure must put them back too.
    const auto restaure = Memento();
    try {
        // The cheque book the payment draws on, when it numbers cheques itself (one search).
        const QString carnet = w_CarnetPaiement(Paimnt);
        ChqAuto1 = carnet == QLatin1String("1");
        ChqAuto2 = carnet == QLatin1String("2");
        if (ChqAuto1 || ChqAuto2) {
            // A transfer's cheque is drawn on its debit account.
            const int compte = Type == kTypeVirement ? CpteD : Cpte;
            if (!w_RechCpteCode(compte))
                ErreurInterneAbort(
                    QStringLiteral("DmEcrit"), QStringLiteral("TEcriOper.Enregistre (n°chq auto)"), 10,
                    QStringLiteral("Problème de recherche (Compte.db):\nCompte %d non trouvé"), {compte});
            const TableCompte& c = dmCompte->tCpte;
            w_LibCheque(dmDossier->Prefs->ChqFormat,
                        ChqAuto1 ? c.Numchq1->AsInteger() : c.Numchq2->AsInteger(), Paimnt);
        }
        Nature = w_DevelopLibelle(Nature, Tiers, Dt);
        TEcri::Enregistre();
    } catch (...) {
        restaure();
        throw;
    }
}

// Reads the table and not the members, which may already hold the new values; tEcri must therefore
// still be on the stored row.
void TEcriOper::AvantModifEcri() {
    const TableEcri& e = dmEcri->tEcri;
    // Only register operations count in the balances.
    if (e.Genre->AsString() != kGenreOperation)
        return;
    const QString etat = e.Etat->AsString();
    const double s = Signe(e.Sens->AsString()) * e.Mt->AsFloat();
    const int compte = e.Cpte->AsInteger();
    const QDateTime maintenant = MaintenantDossier();
    if (etat == kEtatEffective) {
        // For a stored debit of 50, s is -50, so 50 is given back. The bank figure gets it only if
        // the row was reconciled.
        const double bqe = e.Dtpoint->IsNull() ? 0 : -s;
        w_MajSoldeCpte(compte, -1, 0, -s, bqe, -s, maintenant, 0, 0, QDateTime());
    } else if (etat == kEtatDifferee) {
        w_MajSoldeCpte(compte, -1, 0, 0, 0, -s, maintenant, 0, 0, QDateTime());
    }
}

void TEcriOper::AvantDeleteEcri() {
    AvantModifEcri();
}

void TEcriOper::ApresPostEcri() {
    if (Genre != kGenreOperation)
        return;
    const double s = Signe(Sens) * Mt;
    // The cheque is consumed once, by the row that draws it (a transfer's debit row).
    const bool tireur = Type != kTypeVirement || Sens == kSensDebit;
    const int c1 = tireur && ChqAuto1 ? 1 : 0;
    const int c2 = tireur && ChqAuto2 ? 1 : 0;
    const QDateTime maintenant = MaintenantDossier();
    if (Etat == kEtatEffective) {
        const QDateTime pointage = Dtpoint ? QDateTime(*Dtpoint, QTime(0, 0)) : QDateTime();
        w_MajSoldeCpte(Cpte, 1, 0, s, Dtpoint ? s : 0, s, maintenant, c1, c2, pointage);
    } else if (Etat == kEtatDifferee) {
        w_MajSoldeCpte(Cpte, 1, 0, 0, 0, s, maintenant, c1, c2, QDateTime());
    } else if (c1 || c2) {
        // A cancelled operation moves no balance, but a cheque number it has drawn must still be
        // consumed.
        w_MajSoldeCpte(Cpte, 0, 0, 0, 0, 0, QDateTime(), c1, c2, QDateTime());
    }
}
