/*
 * Loads, saves and deletes an operation model, which lives in two rows: a template in Ecri and a
 * named row in Modele. TEcri deals with the template, and the overridden hooks add the Modele side
 * of a save or a delete. Modele equal to 0 marks a model without a row yet. The object works on
 * dmEcri's table, whereas the free finders move dmModele's.
 */
#include "ecri/EcriModel.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DmEcri.h"
#include "data/DmModele.h"
#include "data/OutilsLib.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"

namespace {

const QString kModule = QStringLiteral("DmEcrit");
const QString kModeleNonTrouve = QStringLiteral("Problème de recherche (Modele.db):\nModèle %d non trouvé");

// Positions dmEcri->tModele on the model of that code; a missing one is reported and abandons.
void TrouveModele(int code, const QString& routine) {
    if (!RechParCode(dmEcri->tModele, code))
        ErreurInterneAbort(kModule, routine, 10, kModeleNonTrouve, {code});
}

} // namespace

// Demarre runs from this body because virtual calls made during TEcri's own constructor would not
// reach the overrides of this class.
TEcriModel::TEcriModel(int code) : TEcri(SansChargement{}) {
    Demarre(code);
}

void TEcriModel::Initialise() {
    TEcri::Initialise();
    Dt = Aujourdhui();
    Genre = kGenreModele;
    Type = kTypeNormal;
    Etat.clear();
    Sens = kSensDebit;
    Modele = 0;
    Lib.clear();
    Abrev.clear();
    Rmq.clear();
}

void TEcriModel::Charge(int code) {
    CreeDmEcri();
    TableModele& t = dmEcri->tModele;
    TrouveModele(code, QStringLiteral("TEcriModel.Charge"));
    const qint32 modele = t.Code->AsInteger();
    const qint32 ecri = t.Ecri->AsInteger();
    const QString lib = t.Lib->AsString();
    const QString abrev = t.Abrev->AsString();
    const QString rmq = t.Rmq->AsString();
    // TEcri::Charge takes the Ecri code, not the Modele code received. The members are set after
    // it from local copies, so they depend neither on where it leaves tModele nor on what it
    // resets.
    TEcri::Charge(ecri);
    Modele = modele;
    Lib = lib;
    Abrev = abrev;
    Rmq = rmq;
}

void TEcriModel::ApresPostEcri() {
    TableModele& t = dmEcri->tModele;
    if (Modele == 0) {
        t.Append();
        // The new code stays in the object, so its next save takes the edit branch.
        Modele = w_NouvCodeModele();
    } else {
        TrouveModele(Modele, QStringLiteral("TEcriModel.ApresPostEcri"));
        t.Edit();
    }
    t.Code->SetAsInteger(Modele);
    t.Lib->SetAsString(Lib);
    t.Abrev->SetAsString(Abrev);
    t.Ecri->SetAsInteger(Code);
    t.Rmq->SetAsString(Rmq);
    t.Post();
}

void TEcriModel::AvantSupprEcri() {
    TableModele& t = dmEcri->tModele;
    TrouveModele(Modele, QStringLiteral("TEcriModel.AvantSupprEcri"));
    t.Delete();
}

int w_NouvCodeModele() {
    return NouvCode(Compteur::Modele);
}

bool w_RechModeleCode(int Code) {
    CreeDmModele();
    return RechParCode(dmModele->tModele, Code);
}

bool w_RechModeleLib(const QString& Lib) {
    CreeDmModele();
    return RechSurIndex(dmModele->tModele, QStringLiteral("I_Lib"), Lib);
}

bool w_RechModeleAbrev(const QString& Abrev) {
    CreeDmModele();
    return RechSurIndex(dmModele->tModele, QStringLiteral("I_Abrev"), Abrev.toUpper());
}
