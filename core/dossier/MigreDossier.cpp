/*
 * Upgrades a dossier's tables one layout version at a time. A step opens a transaction on the
 * dossier folder, changes the tables, then writes the new version and commits through
 * TransactionEtape, so version and layout change together. The steps up to 06.00 first check that
 * the outside routines were given, and work through one exclusive table component that must be
 * closed before other code touches the same table. The 06.00 step also leaves a record in Param,
 * which w_TermineActualisation later acts on and clears.
 */
#include "dossier/MigreDossier.h"

#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/LibParam.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Reader.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/CreeDossier.h"
#include "dossier/DmDossier.h"
#include "dossier/Restructure.h"
#include "services/Globals.h"
#include "services/WaitDlg.h"

#include <QDir>
#include <QThread>

#include <utility>
#include <vector>

namespace {

RoutinesMigration routines;

// The Param key that records the re-save still to do.
const QString kCleActualisation = QStringLiteral("MIGRATION_ACTUALISE");

// The steps that need these routines call this before they open a transaction or a table, so a
// refusal leaves the dossier as it was.
const RoutinesMigration& Routines() {
    if (!RoutinesMigrationDefinies())
        throw base::Exception(QStringLiteral("La mise à jour des dossiers d'un format plus ancien n'est pas "
                                             "disponible dans ce programme."));
    return routines;
}

// The wait window of one step, closed at its end whatever happens.
class AttenteEtape {
public:
    // Steps declare this before their transaction and table. Locals are destroyed in reverse
    // order, so after a failure the window closes last, once the table is closed and the
    // transaction ended.
    AttenteEtape(const QString& message, int maximum) : maximum_(maximum) {
        OuvreWaitDlg(NomApplication(), message, maximum);
    }
    ~AttenteEtape() { FermeWaitDlg(); }
    AttenteEtape(const AttenteEtape&) = delete;
    AttenteEtape& operator=(const AttenteEtape&) = delete;

    void Position(int position) const { PositionWaitDlg(position); }
    // The last position stays visible for a moment.
    void Termine() const {
        PositionWaitDlg(maximum_);
        QThread::msleep(100);
    }

private:
    int maximum_;
};

// The table component of a step: every table it opens is opened exclusively.
class TableEtape : public db::Table {
public:
    explicit TableEtape(const QString& rep) {
        SetDatabaseName(rep);
        SetExclusive(true);
    }
    // Changing table releases the exclusive hold on the previous one, so a step holds one table at
    // a time through this component.
    TableEtape& Ouvre(const QString& table) {
        Close();
        SetTableName(table);
        Open();
        return *this;
    }
};

// One step's unit of work: the dossier database's transaction, and the write of Ver as its last
// write before the commit.
class TransactionEtape {
public:
    // The transaction starts here. If an exception skips Termine, nothing is committed and Ver
    // keeps its old value.
    explicit TransactionEtape(const QString& rep) : transaction_(db::Session::instance().DatabaseFor(rep)) {}

    void Termine(const QString& version) {
        TableDossier& t = dmDossier->tDossier;
        t.First();
        t.Edit();
        t.Ver->SetAsString(version);
        // This post triggers the handler of tDossier, which does not flush while a transaction is
        // open; the commit on the next line makes the write durable.
        t.Post();
        transaction_.Commit();
    }

private:
    db::Transaction transaction_;
};

// Builds the table from the schema dictionary, protected with the first table password, unless the
// dossier has it already (a step run again keeps what the user put in it). True when built.
bool CreeTableAbsente(const QString& rep, const QString& table) {
    if (db::Session::instance().DatabaseFor(rep).TableExists(table))
        return false;
    // This is a global that must be set before CreeTable, and it keeps this value afterwards.
    MotPasseMaitre = MotPasseTables1();
    CreeTable(QDir(RepApplication()).filePath(QStringLiteral("Modele")), QStringLiteral("Ldgr60"), rep,
              table);
    return true;
}

// The codes are gathered in full and the reader is gone on return, so no query stays open on
// Compte while the balances are being rewritten.
std::vector<int> CodesDesComptes(const QString& rep) {
    std::vector<int> codes;
    db::Reader r(db::Session::instance().DatabaseFor(rep),
                 QStringLiteral("SELECT Code FROM Compte ORDER BY Code"));
    while (r.Next())
        codes.push_back(r.AsInteger(0));
    return codes;
}

// Every account's balances from its operations; the account module that the recomputation made is
// freed, so that no component holds the accounts afterwards.
void RecalculeSoldes(const QString& rep) {
    const RoutinesMigration& r = Routines();
    for (int code : CodesDesComptes(rep))
        r.RecalcSoldeCpte(code);
    LibereDmCompte();
}

// Deletes the files of the folder whose names match a mask (without regard to case), and the tables of
// those names that a converted dossier keeps in its database; a file that cannot be deleted stays.
void SupprimeFichiers(const QString& rep, const QStringList& masques) {
    db::Database& base = db::Session::instance().DatabaseFor(rep);
    // Each name is tried bare and with ".DB", so that masks written for files also fit tables:
    // "PLACEMNT.*" misses the table PLACEMNT but matches "PLACEMNT.DB".
    for (const QString& table : base.TableNames())
        if (QDir::match(masques, table) || QDir::match(masques, table + QStringLiteral(".DB")))
            base.DropTable(table);
    const QDir dossier(rep);
    // File deletion is outside the database transaction: a rollback does not bring the files back,
    // and a repeated step simply finds fewer names.
    for (const QString& nom : dossier.entryList(masques, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dossier.filePath(nom));
}

void AjouteIbanSwift(db::Table& table) {
    AjouteChampAlpha(table, QStringLiteral("IBAN"), 4);
    AjouteChampAlpha(table, QStringLiteral("SWIFT"), 11);
}

} // namespace

void DefinitRoutinesMigration(RoutinesMigration Routines) {
    routines = std::move(Routines);
}

// An empty std::function tests false, so a structure with just one of the two routines counts as
// not given.
bool RoutinesMigrationDefinies() {
    return routines.RecalcSoldeCpte && routines.ActualiseEcritures;
}

// Exact comparison with the starting version of each step. "06.02" is absent because it is the
// current layout; a further step needs its starting version added here.
bool w_VersionAMigrer(const QString& Ver) {
    return Ver == QLatin1String("04.00") || Ver == QLatin1String("04.50") || Ver == QLatin1String("05.00") ||
           Ver == QLatin1String("06.00");
}

void w_MigreDossierV450(const QString& Rep) {
    // Called only for its exception; the result is not used.
    Routines();
    AttenteEtape attente(QStringLiteral("Migration du dossier en version 4.5 en cours..."), 33);
    TransactionEtape transaction(Rep);
    TableEtape t(Rep);

    t.Ouvre(QStringLiteral("Tiers"));
    const std::pair<const char*, int> tiers[] = {
        {"Region", 40}, {"Pays", 40},   {"Tel2", 15},      {"Fax2", 15},    {"Mobile", 15},
        {"Nombqe", 80}, {"Codebqe", 5}, {"Guichetbqe", 5}, {"Numcpte", 11}, {"Clerib", 2},
        {"Libre1", 30}, {"Libre2", 30}, {"Libre3", 30}};
    int position = 0;
    // Thirteen fields take the position from 1 to 13, and the fixed positions continue at 14.
    for (const auto& [nom, taille] : tiers) {
        attente.Position(++position);
        AjouteChampAlpha(t, QLatin1String(nom), taille);
    }
    attente.Position(14);

    t.Ouvre(QStringLiteral("Compte"));
    attente.Position(15);
    AjouteChampAlpha(t, QStringLiteral("Soustype"), 3);
    attente.Position(16);

    t.Ouvre(QStringLiteral("Devise"));
    attente.Position(17);
    AjouteChampAlpha(t, QStringLiteral("Pays"), 30);
    attente.Position(18);
    AjouteChampAlpha(t, QStringLiteral("Zoneuro"), 1);
    attente.Position(19);
    AjouteChampCourt(t, QStringLiteral("Nbdec"));
    attente.Position(20);
    // SupprimeChamp is given the folder and the table name, not this component, so the exclusive
    // hold must be released first. The table is then reopened for the next change.
    t.Close();
    SupprimeChamp(Rep, QStringLiteral("Devise"), QStringLiteral("Police"));
    attente.Position(21);
    t.Ouvre(QStringLiteral("Devise"));
    ModifieChamp(t, QStringLiteral("Symb"), {{}, db::FieldType::Unknown, 20});
    attente.Position(22);

    // The rates are replaced below: emptied first, two old rates of one day cannot stop the new key.
    t.Ouvre(QStringLiteral("Changedv"));
    attente.Position(23);
    t.EmptyTable();
    // The three key fields allow one rate per Devise1, Devise2 and Dtmaj.
    ModifieClePrimaire(t, 3);
    attente.Position(24);
    t.Close();
    SupprimeChamp(Rep, QStringLiteral("Changedv"), QStringLiteral("Rmq"));
    attente.Position(25);
    attente.Position(26);

    // Must follow the changes to Devise and Changedv, since the copied rows go into the new
    // layout, and t must be closed by then.
    w_CopieDevises(RepApplication());
    attente.Position(27);

    t.Ouvre(QStringLiteral("Compte"));
    attente.Position(28);
    AjouteChampNombre(t, QStringLiteral("Soldediff"));
    attente.Position(29);
    // The recomputation below works on the accounts, so Compte must be free, and Soldediff must
    // already exist.
    t.Close();
    attente.Position(30);
    attente.Position(31);

    RecalculeSoldes(Rep);
    attente.Position(32);

    transaction.Termine(QStringLiteral("04.50"));
    attente.Termine();
}

void w_MigreDossierV500(const QString& Rep) {
    Routines();
    AttenteEtape attente(QStringLiteral("Migration du dossier en version 5.0 en cours..."), 9);
    TransactionEtape transaction(Rep);
    TableEtape t(Rep);

    CreeTableAbsente(Rep, QStringLiteral("Impoper"));
    attente.Position(1);
    // The standard payment methods are copied only into a table built just now; in an existing one
    // they would mix with the user's own rows.
    const bool paiements = CreeTableAbsente(Rep, QStringLiteral("Paiemnt"));
    attente.Position(2);
    if (paiements)
        w_CopiePaiements(RepApplication());
    attente.Position(3);

    t.Ouvre(QStringLiteral("Echeanc"));
    AjouteChampAlpha(t, QStringLiteral("AutoSai"), 1);
    attente.Position(4);
    t.Close();
    // Rows that existed before the field was added hold no value in it, so they are given an
    // explicit 'N'. The update goes through the database, hence the Close just before.
    db::Session::instance().DatabaseFor(Rep).ExecSQL(QStringLiteral("UPDATE Echeanc SET AutoSai = 'N'"));
    attente.Position(5);
    attente.Position(6);

    CreeTableAbsente(Rep, QStringLiteral("AideMem"));
    attente.Position(7);

    RecalculeSoldes(Rep);
    attente.Position(8);

    transaction.Termine(QStringLiteral("05.00"));
    attente.Termine();
}

void w_MigreDossierV600(const QString& Rep) {
    Routines();
    AttenteEtape attente(QStringLiteral("Migration du dossier en version 6.0 en cours..."), 25);
    TransactionEtape transaction(Rep);
    TableEtape t(Rep);

    CreeTableAbsente(Rep, QStringLiteral("Classe"));
    attente.Position(1);
    // Same rule as for Paiemnt in the previous step: the standard rows go only into a newly built
    // table.
    const bool classeurs = CreeTableAbsente(Rep, QStringLiteral("Classeur"));
    attente.Position(2);
    if (classeurs)
        w_CopieClasseurs(RepApplication());
    attente.Position(3);
    // Six tables take the position from 3 to 9; the next fixed position is 10.
    int position = 3;
    for (const char* table :
         {"Tmpedccla", "Tmpedcclat", "Tmpedccpt", "Tmpedcrub", "Tmpedcrubt", "TmpEdBudg"}) {
        CreeTableAbsente(Rep, QLatin1String(table));
        attente.Position(++position);
    }

    t.Ouvre(QStringLiteral("Ventil"));
    AjouteChampEntier(t, QStringLiteral("Classe"));
    AjouteChampNombre(t, QStringLiteral("Mtdvd"));
    attente.Position(10);
    attente.Position(11);

    t.Ouvre(QStringLiteral("Ecri"));
    AjouteChampNombre(t, QStringLiteral("Mtdvd"));
    attente.Position(12);
    attente.Position(13);

    t.Ouvre(QStringLiteral("Ventiltmp"));
    AjouteChampEntier(t, QStringLiteral("Classe"));
    AjouteChampAlpha(t, QStringLiteral("Libclasse"), 80);
    attente.Position(14);
    attente.Position(15);

    t.Ouvre(QStringLiteral("Compte"));
    AjouteChampEntier(t, QStringLiteral("Classeur"));
    AjouteIbanSwift(t);
    attente.Position(16);
    t.Close();
    // The 04.50 step adds this field, so a dossier coming from 04.00 gains it and loses it again
    // within the chain.
    SupprimeChamp(Rep, QStringLiteral("Compte"), QStringLiteral("Soustype"));
    attente.Position(17);

    t.Ouvre(QStringLiteral("Banque"));
    AjouteIbanSwift(t);
    attente.Position(18);
    attente.Position(19);

    t.Ouvre(QStringLiteral("Tiers"));
    AjouteIbanSwift(t);
    attente.Position(20);
    t.Close();
    attente.Position(21);

    // Files of features that no longer exist.
    SupprimeFichiers(Rep, {QStringLiteral("PLACEMNT"), QStringLiteral("PLACEMNT.*")});
    attente.Position(22);
    SupprimeFichiers(Rep, {QStringLiteral("IMMO*")});
    attente.Position(23);
    // These masks match on the beginning of the name, so any table or file starting with COURS
    // goes, as with IMMO above. A new table of the dossier must not take such a name.
    SupprimeFichiers(Rep, {QStringLiteral("COURS*")});
    attente.Position(24);

    // Written inside the transaction, so a dossier cannot reach 06.00 without the request to
    // re-save its operations.
    w_EcritParam(kCleActualisation, QStringLiteral("D"), QStringLiteral("Opérations à actualiser"), 1.0);
    transaction.Termine(QStringLiteral("06.00"));
    attente.Termine();
}

// Needs neither the outside routines nor a wait window: it is a single update, and running it
// twice gives the same rows.
void w_MigreDossierV602(const QString& Rep) {
    TransactionEtape transaction(Rep);
    db::Session::instance().DatabaseFor(Rep).ExecSQL(
        QStringLiteral("UPDATE Ecri SET Etat = 'E' WHERE Genre = 'P'"));
    transaction.Termine(QStringLiteral("06.02"));
}

bool w_ActualisationEnAttente() {
    double faire = 0;
    // A missing key counts as nothing to do. The exact comparison holds because only the literals
    // 1.0 and 0.0 are written here.
    return w_LitParam(kCleActualisation, &faire) && faire == 1.0;
}

void w_TermineActualisation() {
    if (!w_ActualisationEnAttente())
        return;
    // The dossier is open by now, so its database is reached through the alias instead of a
    // folder.
    db::Transaction transaction(db::Session::instance().DatabaseFor(dbnLedgora));
    Routines().ActualiseEcritures();
    // Cleared only after the re-save has returned; an exception before the commit leaves the value
    // at 1.0 and the work is taken up again later.
    w_EcritParam(kCleActualisation, QStringLiteral("D"), QString(), 0.0);
    transaction.Commit();
}
