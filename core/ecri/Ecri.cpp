/*
 * Loads, copies, saves and deletes an operation held in memory, through the shared table cursors
 * of dmEcri. Charge fills the main fields, and both sides for a transfer, while ChargeVentilation
 * copies the saved split lines into a temporary set for editing. Enregistre recomputes rates and
 * amounts, turns the temporary set back into saved lines and writes one row, or a debit and a
 * credit row with their pairing. Saves and deletes take a memento first and work in a transaction,
 * so a failure undoes both fields and tables. Because the cursors are shared, the order of
 * searches and writes matters.
 */
#include "ecri/Ecri.h"

#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DmClasse.h"
#include "data/DmEcri.h"
#include "data/DmRubrique.h"
#include "db/Database.h"
#include "dossier/Devises.h"
#include "ecri/LibEcri.h"
#include "libs/LibClass.h"
#include "libs/LibCpte.h"
#include "libs/LibRub.h"
#include "services/MsgDlg.h"

#include <QScopeGuard>

namespace {

const QString kModule = QStringLiteral("DmEcrit");
const QString kEcriNonTrouvee = QStringLiteral("Problème de recherche (Ecri.db): \nEcriture %d non trouvée");
const QString kTypeInvalide = QStringLiteral("Type écriture '%s' invalide");
const QString kRubNonTrouvee =
    QStringLiteral("Problème de recherche (Rubrique.db):\nRubrique %d non trouvée");

// The rows of one code of a data module's table, in the order of its primary index, through a
// cursor of its own: the module's cursor keeps its filter, its record and its grids.
template <class T> class LignesCode : public T {
public:
    // Only the database name is taken from the shared table, so this cursor reads the same dossier
    // but moves alone.
    LignesCode(const T& partagee, int code) {
        this->SetDatabaseName(partagee.DatabaseName());
        this->SetFilter(QStringLiteral("Code = %1").arg(code));
        this->SetFiltered(true);
        this->Open();
    }
};

QVariant Date(const std::optional<QDate>& date) {
    return date ? QVariant(*date) : QVariant();
}

std::optional<QDate> Date(const db::Field& champ) {
    return champ.IsNull() ? std::nullopt : std::optional<QDate>(champ.AsDate());
}

double Arrondi(double x) {
    return w_Arrondi(5, x);
}

// A Ventiltmp line's Mtdeb/Mtcred pair: the amount on the side of its direction, Null on the other.
void EcritCotes(TableVentiltmp& t, const QString& sens, double mt) {
    // The other side is cleared explicitly because an existing line may change direction. An
    // amount left there would be counted against the new one in TotalVentilationTmp.
    if (sens == kSensDebit) {
        t.Mtdeb->SetAsFloat(mt);
        t.Mtcred->Clear();
    } else {
        t.Mtdeb->Clear();
        t.Mtcred->SetAsFloat(mt);
    }
}

QString DeviseCpte(int cpte) {
    QString devise;
    w_DevisePivotCpte(cpte, devise);
    return devise;
}

db::Database& BaseDossier() {
    return dmEcri->tEcri.GetDatabase();
}

// A count and not a flag, so that the end of an inner UniteEnglobante leaves the outer one in
// force. It is not tied to a particular database.
int& UnitesEnglobantes() {
    static int nombre = 0;
    return nombre;
}

} // namespace

// The count is read only here: a unit built while a UniteEnglobante lives stays without a
// transaction, and its Commit then does nothing.
UniteEcri::UniteEcri(db::Database& base) {
    if (UnitesEnglobantes() == 0)
        transaction_.emplace(base);
}

void UniteEcri::Commit() {
    if (transaction_)
        transaction_->Commit();
}

UniteEnglobante::UniteEnglobante() {
    ++UnitesEnglobantes();
}

UniteEnglobante::~UniteEnglobante() {
    --UnitesEnglobantes();
}

// CreeDmEcri runs in the delegated constructor, before Demarre uses the tables. During this
// constructor the virtual calls in Demarre reach TEcri's own Initialise and Charge.
TEcri::TEcri(int code) : TEcri(SansChargement{}) {
    Demarre(code);
}

TEcri::TEcri(SansChargement) {
    CreeDmEcri();
}

TEcri::~TEcri() = default;

void TEcri::Demarre(int code) {
    if (code < 1)
        Initialise();
    else
        Charge(code);
}

void TEcri::SetCode(int code) {
    this->Code = code;
    // An unsaved operation owns no saved split set. If the old Ventil stayed, the next save would
    // start by deleting the lines of the operation it came from.
    if (code == 0)
        Ventil = 0;
}

void TEcri::Initialise() {
    SetCode(0);
    CodeD = 0;
    CodeC = 0;
    CodeDemande = 0;
    Cpte = 0;
    Nr = 0;
    NrD = 0;
    NrC = 0;
    Dt = QDate();
    Genre.clear();
    Type.clear();
    Etat.clear();
    Devise.clear();
    Sens.clear();
    Mt = 0;
    MtDevise = 0;
    Cours = 1.0;
    Nrventil = 0;
    Ventil = 0;
    Paimnt.clear();
    Tiers.clear();
    Nature.clear();
    Dtpoint.reset();
    Dtdeb.reset();
    DtpointD.reset();
    DtpointC.reset();
}

void TEcri::Charge(int code) {
    Initialise();
    // Kept apart from Code, which ends up as the debit row's code when a transfer is asked for by
    // its credit row.
    CodeDemande = code;
    TableEcri& e = dmEcri->tEcri;
    if (!e.FindKey({code}))
        ErreurInterneAbort(kModule, QStringLiteral("TEcri.Charge"), 10, kEcriNonTrouvee, {code});

    // Either row of a transfer may be asked for. Its pairing is found by the debit code on the
    // primary index or by the credit code on I_EcriC, then the Ecri cursor moves to the debit row,
    // from which the main fields are read. With debit row 12 and credit row 13, Charge(13) leaves
    // CodeDemande at 13 and Code at 12.
    int ecriC = 0;
    if (e.Type->AsString() == kTypeVirement) {
        TableViremnt& v = dmEcri->tViremnt;
        bool trouve = false;
        if (e.Sens->AsString() == kSensCredit) {
            v.SetIndexName(QStringLiteral("I_EcriC"));
            // Puts the primary index back even if the search throws, because the other searches on
            // this shared cursor use the debit code.
            const auto primaire = qScopeGuard([&v] { v.SetIndexName(QString()); });
            trouve = v.FindKey({code});
        } else {
            trouve = v.FindKey({code});
        }
        if (!trouve)
            ErreurInterneAbort(kModule, QStringLiteral("TEcri.Charge"), 30,
                               QStringLiteral("Problème de recherche (Viremnt.db):\nEcriture %d non trouvée"),
                               {code});
        const int ecriD = v.EcriD->AsInteger();
        ecriC = v.EcriC->AsInteger();
        if (!e.FindKey({ecriD}))
            ErreurInterneAbort(
                kModule, QStringLiteral("TEcri.Charge"), 40,
                QStringLiteral("Problème de recherche (Ecri.db):\nEcriture débit %d du virement non trouvée"),
                {ecriD});
    }

    SetCode(e.Code->AsInteger());
    Cpte = e.Cpte->AsInteger();
    Nr = e.Nr->AsInteger();
    Dt = e.Dt->AsDate();
    Genre = e.Genre->AsString();
    Type = e.Type->AsString();
    Etat = e.Etat->AsString();
    Devise = e.Devise->AsString();
    Sens = e.Sens->AsString();
    Mt = e.Mt->AsFloat();
    Nrventil = e.Nrventil->AsInteger();
    Ventil = e.Ventil->AsInteger();
    Paimnt = e.Paimnt->AsString();
    Tiers = e.Tiers->AsString();
    Nature = e.Nature->AsString();
    Dtpoint = Date(*e.Dtpoint);
    Dtdeb = Date(*e.Dtdeb);
    // Works on the current Ecri row, so it must run while the cursor still stands on the row just
    // read.
    RecupInfosDevise();

    if (Type == kTypeVirement) {
        // The debit side is set aside before the cursor moves to the credit row, since the next
        // RecupInfosDevise overwrites Cours.
        CodeD = this->Code;
        CpteD = Cpte;
        NrD = Nr;
        DtpointD = Dtpoint;
        MtD = Mt;
        CoursD = Cours;
        if (!e.FindKey({ecriC}))
            ErreurInterneAbort(
                kModule, QStringLiteral("TEcri.Charge"), 80,
                QStringLiteral(
                    "Problème de recherche (Ecri.db):\nEcriture crédit %d du virement non trouvée"),
                {ecriC});
        RecupInfosDevise();
        CodeC = e.Code->AsInteger();
        CpteC = e.Cpte->AsInteger();
        NrC = e.Nr->AsInteger();
        DtpointC = Date(*e.Dtpoint);
        CoursC = Cours;
        MtC = Mt;
    }
    ChargeVentilation();
}

// An Ecridv row is required only when the operation's currency differs from the account's, and its
// absence is then an error. For 100 entered at a rate of 0.9, Ecri holds 90 while Ecridv holds 100
// and 0.9. In the account's own currency the entered amount is the row's and the rate is 1.
void TEcri::RecupInfosDevise() {
    TableEcri& e = dmEcri->tEcri;
    if (e.Devise->AsString() == DeviseCpte(e.Cpte->AsInteger())) {
        MtDevise = e.Mt->AsFloat();
        Cours = 1.0;
        return;
    }
    TableEcridv& dv = dmEcri->tEcridv;
    const int code = e.Code->AsInteger();
    if (!dv.FindKey({code}))
        ErreurInterneAbort(
            kModule, QStringLiteral("TEcri.Charge/RecupInfosDevise"), 30,
            QStringLiteral("Problème de recherche:\nMontant devise de l'écriture %d non trouvé"), {code});
    MtDevise = dv.Mtdv->AsFloat();
    Cours = dv.Cours->AsFloat();
}

// Nrventil is recounted from the lines found and does not keep the number stored in the Ecri row.
// With no saved line, VentilTmp becomes 0 and no temporary code is used up.
void TEcri::ChargeVentilation() {
    Nrventil = 0;
    if (Ventil <= 0) {
        VentilTmp = 0;
        return;
    }
    LignesCode<TableVentil> v(dmEcri->tVentil, Ventil);
    if (v.IsEmpty()) {
        VentilTmp = 0;
        return;
    }
    VentilTmp = w_NouvCodeVentilTmp(-1);
    TableVentiltmp& t = dmEcri->tVentiltmp;
    TableVentildv& vdv = dmEcri->tVentildv;
    for (v.First(); !v.Eof(); v.Next()) {
        const int nr = v.Nr->AsInteger();
        const int rubrique = v.Rubrique->AsInteger();
        if (!w_RechRubCode(rubrique))
            ErreurInterneAbort(kModule, QStringLiteral("TEcri.ChargeVentilation"), 20, kRubNonTrouvee,
                               {rubrique});
        const QString librub = dmRubrique->tRub.Lib->AsString();
        QString libclasse;
        // Class 0 (older dossiers, imports) means the line has no class, as an empty one does.
        if (!v.Classe->IsNull() && v.Classe->AsInteger() != 0) {
            const int classe = v.Classe->AsInteger();
            if (!w_RechClasseCode(classe))
                ErreurInterneAbort(kModule, QStringLiteral("TEcri.ChargeVentilation"), 30,
                                   QStringLiteral("Problème de recherche (Classe.db):\nClasse %d non trouvé"),
                                   {classe});
            libclasse = dmClasse->tClasse.Lib->AsString();
        }
        // Ventildv holds a line's amount as entered, under the split code and line number. Without
        // such a row the saved amount is already in the operation's currency. Temporary lines are
        // therefore in the same unit as MtDevise, which EnregVentilation expects when it converts
        // them.
        const double mt = vdv.FindKey({Ventil, nr}) ? vdv.Mtdv->AsFloat() : v.Mt->AsFloat();
        const QString sens = v.Sens->AsString();
        t.Append();
        t.Code->SetAsInteger(VentilTmp);
        t.Nr->SetAsInteger(nr);
        t.Rubrique->SetAsInteger(rubrique);
        t.Sens->SetAsString(sens);
        // Copied as a raw value so that a Null class stays Null.
        t.Classe->SetValue(v.Classe->Value());
        t.Mt->SetAsFloat(mt);
        EcritCotes(t, sens, mt);
        t.Librub->SetAsString(librub);
        if (!libclasse.isEmpty())
            t.Libclasse->SetAsString(libclasse);
        t.Nature->SetAsString(v.Nature->AsString());
        t.Post();
        ++Nrventil;
    }
}

// The old temporary set is deleted first, while VentilTmp still names it. The copy is made from
// the source's saved lines, so edits still in its temporary set are not taken. Genre and the row
// codes (Code, CodeD, CodeC) are not copied and keep the values this object had.
void TEcri::CopieEcri(const TEcri& Source) {
    SupprimeVentilationTmp();
    Cpte = Source.Cpte;
    Nr = Source.Nr;
    Dt = Source.Dt;
    Type = Source.Type;
    Etat = Source.Etat;
    Devise = Source.Devise;
    Sens = Source.Sens;
    Mt = Source.Mt;
    MtDevise = Source.MtDevise;
    Cours = Source.Cours;
    Nrventil = Source.Nrventil;
    Ventil = Source.Ventil;
    ChargeVentilation();
    // Ventil held the source's code just long enough for ChargeVentilation to read its lines. Left
    // in place, it would make the save of the copy delete and replace the source's split set.
    Ventil = 0;
    Paimnt = Source.Paimnt;
    Tiers = Source.Tiers;
    Nature = Source.Nature;
    Dtpoint = Source.Dtpoint;
    Dtdeb = Source.Dtdeb;
    CpteD = Source.CpteD;
    CpteC = Source.CpteC;
    NrD = Source.NrD;
    NrC = Source.NrC;
    MtD = Source.MtD;
    MtC = Source.MtC;
    CoursD = Source.CoursD;
    CoursC = Source.CoursC;
    DtpointD = Source.DtpointD;
    DtpointC = Source.DtpointC;
}

// Only the rows go, so EnregVentilationTmp1Rub can refill the set under the same code.
void TEcri::SupprimeVentilationTmp() {
    if (VentilTmp > 0)
        BaseDossier().ExecSQL(QStringLiteral("delete from Ventiltmp where Code = ?"), {VentilTmp});
}

// Lines against the operation's direction count as negative. With 80 debit and 30 credit, a debit
// operation gives 50 and a credit operation gives -50.
double TEcri::TotalVentilationTmp() {
    if (VentilTmp < 1)
        return 0;
    LignesCode<TableVentiltmp> t(dmEcri->tVentiltmp, VentilTmp);
    double debits = 0;
    double credits = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        debits += t.Mtdeb->AsFloat();
        credits += t.Mtcred->AsFloat();
    }
    return Sens == kSensDebit ? debits - credits : credits - debits;
}

int TEcri::NbLignesVentilationTmp() {
    if (VentilTmp < 1)
        return 0;
    LignesCode<TableVentiltmp> t(dmEcri->tVentiltmp, VentilTmp);
    return t.RecordCount();
}

// The line is compared with MtDevise and not Mt, because temporary lines hold amounts as entered.
// The result is 0 for no set, several lines, a different amount or the opposite direction.
int TEcri::RubUniqueVentilationTmp() {
    if (VentilTmp < 1)
        return 0;
    LignesCode<TableVentiltmp> t(dmEcri->tVentiltmp, VentilTmp);
    if (t.RecordCount() != 1)
        return 0;
    t.First();
    if (t.Mt->AsFloat() != MtDevise || t.Sens->AsString() != Sens)
        return 0;
    return t.Rubrique->AsInteger();
}

// A set of exactly one line is edited in place, which keeps its class, and also its nature unless
// the category changes. With any other number of lines the set is emptied and one new line is
// written.
void TEcri::EnregVentilationTmp1Rub(int Rubrique) {
    if (!w_RechRubCode(Rubrique))
        ErreurInterneAbort(kModule, QStringLiteral("TEcri.EnregVentilationTmp1Rub"), 10, kRubNonTrouvee,
                           {Rubrique});
    const QString lib = dmRubrique->tRub.Lib->AsString();
    const QString nature = dmRubrique->tRub.Nature->AsString();
    if (VentilTmp == 0)
        VentilTmp = w_NouvCodeVentilTmp(-1);

    LignesCode<TableVentiltmp> t(dmEcri->tVentiltmp, VentilTmp);
    if (t.RecordCount() != 1) {
        SupprimeVentilationTmp();
        t.Append();
        t.Code->SetAsInteger(VentilTmp);
        t.Nr->SetAsInteger(1);
        t.Nature->SetAsString(nature);
    } else {
        if (!t.Locate(QStringLiteral("Code"), {VentilTmp}))
            ErreurInterneAbort(kModule, QStringLiteral("TEcri.EnregVentilationTmp1Rub"), 20,
                               QStringLiteral("Code de ventilation temporaire non trouvé"), {VentilTmp});
        t.Edit();
        if (t.Rubrique->AsInteger() != Rubrique)
            t.Nature->SetAsString(nature);
    }
    const double mt = Arrondi(MtDevise);
    t.Rubrique->SetAsInteger(Rubrique);
    t.Librub->SetAsString(lib);
    t.Sens->SetAsString(Sens);
    t.Mt->SetAsFloat(mt);
    EcritCotes(t, Sens, mt);
    t.Post();
}

std::function<void()> TEcri::Memento() {
    return Memorise(*this);
}

void TEcri::Enregistre() {
    // Taken before any work because the save assigns codes, numbers, rates and amounts to the
    // object as it goes. Without it, a new operation whose save failed would keep a Code that no
    // row has, and a retry would search for that row instead of adding one.
    const auto restaure = Memento();
    try {
        VerifieType();
        EnregistreTransaction();
    } catch (...) {
        restaure();
        throw;
    }
    // Outside the try block, since the save is already done: an exception from this hook passes on
    // without putting the old fields back.
    ApresEnregistre();
}

void TEcri::VerifieType() {
    if (Type != kTypeNormal && Type != kTypeVirement)
        ErreurInterneAbort(kModule, QStringLiteral("TEcri.Enregistre"), 30, kTypeInvalide, {Type});
    // An operation keeps its type: a normal row saved as a transfer would stay beside the two new
    // rows, and the rows of a transfer saved as a normal operation would lose their pair. The
    // stored type is compared where the row is found for writing.
    if (Code != 0 && Type != kTypeNormal && (CodeD == 0 || CodeC == 0))
        RefuseChangementType();
}

void TEcri::RefuseChangementType() const {
    ErreurInterneAbort(kModule, QStringLiteral("TEcri.Enregistre"), 35,
                       QStringLiteral("Changement de type de l'écriture %d refusé ('%s')"), {Code, Type});
}

void TEcri::EnregistreTransaction() {
    UniteEcri transaction(BaseDossier());
    if (Type == kTypeNormal) {
        EnregistreEcriture();
    } else {
        // Must be read before the sides are written, because EnregistreCote gives Code a value.
        // The pairing row is added only for a new transfer; a modified one keeps both its codes,
        // so its existing pairing still holds.
        const bool nouveau = Code == 0;
        EnregistreCote(kSensDebit);
        EnregistreCote(kSensCredit);
        if (nouveau) {
            TableViremnt& v = dmEcri->tViremnt;
            v.Append();
            v.EcriD->SetAsInteger(CodeD);
            v.EcriC->SetAsInteger(CodeC);
            v.Post();
        }
    }
    transaction.Commit();
}

// Prepares the main fields for EnregistreEcriture or SupprimeEcriture, which know only one row.
// Date, payee, currency and MtDevise are common to both sides and stay. Mt is not taken, as
// writing the row recomputes it. A side not saved yet has code 0, which makes EnregistreEcriture
// add a row.
void TEcri::PrendCote(const QString& SensCote) {
    const bool debit = SensCote == kSensDebit;
    SetCode(debit ? CodeD : CodeC);
    Cpte = debit ? CpteD : CpteC;
    Nr = debit ? NrD : NrC;
    Sens = SensCote;
    Cours = debit ? CoursD : CoursC;
    Dtpoint = debit ? DtpointD : DtpointC;
}

void TEcri::EnregistreCote(const QString& SensCote) {
    PrendCote(SensCote);
    EnregistreEcriture();
    // For a new transfer, CodeD and CodeC get their values here, and the pairing row written
    // afterwards needs both.
    const bool debit = SensCote == kSensDebit;
    (debit ? CodeD : CodeC) = Code;
    (debit ? NrD : NrC) = Nr;
    (debit ? CoursD : CoursC) = Cours;
    (debit ? MtD : MtC) = Mt;
}

// Opens the row for adding or editing, computes the amounts and split lines, then fills and posts
// it. Between Append or Edit and Post, nothing called here may move the shared Ecri cursor.
void TEcri::EnregistreEcriture() {
    TableEcri& e = dmEcri->tEcri;
    if (Code == 0) {
        SetCode(w_NouvCodeEcri());
        Nr = w_CalcNrEcriCpte(Cpte);
        e.Append();
    } else {
        if (!e.FindKey({Code}))
            ErreurInterneAbort(kModule, QStringLiteral("TEcri.EnregistreEcriture"), 50, kEcriNonTrouvee,
                               {Code});
        // Completes VerifieType: a loaded transfer whose Type was set to normal passes there and
        // is stopped here by the stored type, before its row is changed.
        if (e.Type->AsString() != Type)
            RefuseChangementType();
        // The hook must leave the cursor on this row, because the stored account is read and Edit
        // is called right after it.
        AvantModifEcri();
        const int cpteStocke = e.Cpte->AsInteger();
        e.Edit();
        // The old currency row is always dropped and written again below only if still needed, so
        // an operation changed to the account's own currency leaves none behind.
        if (dmEcri->tEcridv.FindKey({Code}))
            dmEcri->tEcridv.Delete();
        // Nr counts within one account, so a move to another account needs a new number while a
        // save on the same account keeps the old one.
        if (cpteStocke != Cpte)
            Nr = w_CalcNrEcriCpte(Cpte);
    }

    const QString deviseCpte = DeviseCpte(Cpte);
    const bool etrangere = Devise != deviseCpte;
    // The rate is looked up at each save for the current currency, account and date, so a loaded
    // Cours is not reused. MtDevise is the source and Mt is derived from it: 100 at a rate of 0.9
    // gives 90.
    Cours = etrangere ? w_TauxChange(Devise, deviseCpte, Dt) : 1.0;
    Mt = MtDevise * Cours;
    const double tauxDossier = w_TauxChange(Devise, w_DeviseDossier(), Dt);

    // Must come after Cours is set, because the lines are converted with it, and before the fields
    // are filled, because it decides the Ventil and Nrventil stored in the row.
    EnregVentilation(etrangere, tauxDossier);

    // Mtdvd carries the direction in its sign, while Mt stays positive beside Sens. For 100 at a
    // dossier rate of 1.2, a debit stores -120 and a credit 120.
    const double signe = Sens == kSensDebit ? -1 : 1;
    e.Code->SetAsInteger(Code);
    e.Cpte->SetAsInteger(Cpte);
    e.Nr->SetAsInteger(Nr);
    e.Dt->SetValue(Dt.isValid() ? QVariant(Dt) : QVariant());
    e.Genre->SetAsString(Genre);
    e.Type->SetAsString(Type);
    e.Etat->SetAsString(Etat);
    e.Devise->SetAsString(Devise);
    e.Sens->SetAsString(Sens);
    e.Mt->SetAsFloat(Arrondi(Mt));
    e.Mtdvd->SetAsFloat(signe * Arrondi(MtDevise * tauxDossier));
    e.Nrventil->SetAsInteger(Nrventil);
    e.Ventil->SetAsInteger(Ventil);
    e.Paimnt->SetAsString(Paimnt);
    e.Tiers->SetAsString(Tiers);
    e.Nature->SetAsString(Nature);
    e.Dtpoint->SetValue(Date(Dtpoint));
    e.Dtdeb->SetValue(Date(Dtdeb));
    e.Post();

    if (etrangere) {
        TableEcridv& dv = dmEcri->tEcridv;
        dv.Append();
        dv.Ecri->SetAsInteger(Code);
        dv.Devise->SetAsString(Devise);
        dv.Cours->SetAsFloat(Cours);
        dv.Mtdv->SetAsFloat(Arrondi(MtDevise));
        dv.Post();
    }
    ApresPostEcri();
}

// The saved set is replaced as a whole: its lines are deleted, then the temporary ones are written
// and numbered from 1. An existing Ventil code is used again. A normal operation without a
// temporary set ends with no split lines, so lines that must survive a save have to be in that
// set.
void TEcri::EnregVentilation(bool etrangere, double tauxDossier) {
    SupprimeVentilation();
    Nrventil = 0;
    // A transfer carries no split lines: its two rows share the object's split code, so the credit
    // row would otherwise delete the set just written for the debit row.
    if (Type == kTypeVirement) {
        SupprimeVentilationTmp();
        Ventil = 0;
        return;
    }
    if (VentilTmp <= 0) {
        Ventil = 0;
        return;
    }
    if (Ventil == 0)
        Ventil = w_NouvCodeVentil();

    TableVentil& v = dmEcri->tVentil;
    TableVentildv& vdv = dmEcri->tVentildv;
    int n = 0;
    {
        // The inner block ends this cursor before SupprimeVentilationTmp deletes the rows it
        // reads.
        LignesCode<TableVentiltmp> t(dmEcri->tVentiltmp, VentilTmp);
        for (t.First(); !t.Eof(); t.Next()) {
            const double m = t.Mt->AsFloat();
            const QString sens = t.Sens->AsString();
            v.Append();
            v.Code->SetAsInteger(Ventil);
            v.Nr->SetAsInteger(n + 1);
            v.Rubrique->SetAsInteger(t.Rubrique->AsInteger());
            v.Sens->SetAsString(sens);
            v.Nature->SetAsString(t.Nature->AsString());
            v.Classe->SetValue(t.Classe->Value());
            // For a foreign operation, a debit line of 40 with Cours 0.9 and a dossier rate of 1.2
            // is stored as Mt 36 and Mtdvd -48, with 40 kept in Ventildv.
            v.Mt->SetAsFloat(Arrondi(m * Cours));
            v.Mtdvd->SetAsFloat((sens == kSensDebit ? -1 : 1) * Arrondi(m * tauxDossier));
            v.Post();
            if (etrangere) {
                vdv.Append();
                vdv.Ventil->SetAsInteger(Ventil);
                vdv.Nr->SetAsInteger(n + 1);
                vdv.Devise->SetAsString(Devise);
                vdv.Cours->SetAsFloat(Cours);
                vdv.Mtdv->SetAsFloat(Arrondi(m));
                vdv.Post();
            }
            ++n;
        }
    }
    // The temporary set may have a code but no lines; the saved code is then dropped so that the
    // Ecri row does not name an empty set.
    if (n == 0)
        Ventil = 0;
    Nrventil = n;
    SupprimeVentilationTmp();
}

// Ventil keeps its value, which lets EnregVentilation write the new lines under the same code.
void TEcri::SupprimeVentilation() {
    if (Ventil <= 0)
        return;
    db::Database& base = BaseDossier();
    base.ExecSQL(QStringLiteral("delete from Ventildv where Ventil = ?"), {Ventil});
    base.ExecSQL(QStringLiteral("delete from Ventil where Code = ?"), {Ventil});
}

void TEcri::Supprime() {
    const auto restaure = Memento();
    try {
        // Unlike the save, this opens a transaction of its own even while a UniteEnglobante lives.
        db::Transaction transaction(BaseDossier());
        if (Type == kTypeNormal) {
            AvantSupprime();
            SupprimeEcriture();
            // Runs once the rows are gone but before the commit, so it cannot read them from Ecri,
            // and an exception here still undoes the delete.
            AvantSupprEcri();
        } else if (Type == kTypeVirement) {
            AvantSupprime();
            PrendCote(kSensDebit);
            SupprimeEcriture();
            PrendCote(kSensCredit);
            SupprimeEcriture();
            TableViremnt& v = dmEcri->tViremnt;
            // Code now names the credit row, so the pairing is searched with CodeD, its primary
            // key.
            if (!v.FindKey({CodeD}))
                ErreurInterneAbort(
                    kModule, QStringLiteral("TEcri.Supprime"), 50,
                    QStringLiteral("Problème de recherche (Viremnt.db):\nEcriture %d non trouvée"), {CodeD});
            v.Delete();
            AvantSupprEcri();
        } else {
            ErreurInterneAbort(kModule, QStringLiteral("TEcri.Supprime"), 30, kTypeInvalide, {Type});
        }
        transaction.Commit();
    } catch (...) {
        restaure();
        throw;
    }
    // Success leaves the fields as they are: the object still carries the code of the deleted
    // operation.
    ApresEnregistre();
}

void TEcri::SupprimeEcriture() {
    TableEcri& e = dmEcri->tEcri;
    if (!e.FindKey({Code}))
        ErreurInterneAbort(kModule, QStringLiteral("TEcri.SupprimeEcriture"), 50, kEcriNonTrouvee, {Code});
    // The search above put the row under the shared cursor so that this hook can read it.
    AvantDeleteEcri();
    if (dmEcri->tEcridv.FindKey({Code}))
        dmEcri->tEcridv.Delete();
    SupprimeVentilation();
    SupprimeVentilationTmp();
    // Searched again because the hook and the deletions above may have moved the shared cursor,
    // and Delete acts on the current row.
    if (!e.FindKey({Code}))
        ErreurInterneAbort(kModule, QStringLiteral("TEcri.SupprimeEcriture"), 50, kEcriNonTrouvee, {Code});
    e.Delete();
    ApresDeleteEcri();
}
