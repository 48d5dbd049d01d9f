/*
 * Builds a new dossier in two stages: w_CreeRepDossier makes the folder and its tables, then
 * RemplitDossier opens a module on it, writes the dossier record and fills the reference lists.
 * Each list goes through CopieListe, which replaces the rows of one table with those of another
 * folder, as a Liste value describes. Creation does not start while dmDossier is set, because that
 * global serves the new dossier until it is closed again. When a stage throws, the new folder is
 * removed and the exception goes on to the caller.
 */
#include "dossier/CreeDossier.h"

#include "data/Compteurs.h"
#include "data/DBModel.h"
#include "data/DataModule.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "services/Globals.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// A reference list copied into the new dossier: its table, the fields copied, the counter forced
// to the highest code copied, or the counter that numbers the copied rows anew.
struct Liste {
    QString table;
    // Each name must exist in both the source and the target table; a field left out of the list
    // is not written by the copy.
    QStringList champs;
    // Codes are either kept, with the counter raised to them, or drawn anew from the counter
    // below. Currencies and rates set neither, so no counter is touched for them.
    std::optional<Compteur> compteurForce = std::nullopt;
    std::optional<Compteur> compteurRenumerote = std::nullopt;
};

const QStringList kChampsTiers = {
    QStringLiteral("Code"),    QStringLiteral("Lib"),     QStringLiteral("Abrev"),
    QStringLiteral("Adr1"),    QStringLiteral("Adr2"),    QStringLiteral("Adr3"),
    QStringLiteral("Cp"),      QStringLiteral("Ville"),   QStringLiteral("Tel"),
    QStringLiteral("Rmq"),     QStringLiteral("Email"),   QStringLiteral("URL"),
    QStringLiteral("Region"),  QStringLiteral("Pays"),    QStringLiteral("Tel2"),
    QStringLiteral("Mobile"),  QStringLiteral("Fax"),     QStringLiteral("Fax2"),
    QStringLiteral("Nombqe"),  QStringLiteral("Codebqe"), QStringLiteral("Guichetbqe"),
    QStringLiteral("Numcpte"), QStringLiteral("Clerib"),  QStringLiteral("Libre1"),
    QStringLiteral("Libre2"),  QStringLiteral("Libre3"),  QStringLiteral("IBAN"),
    QStringLiteral("SWIFT")};

// Closes the database of a folder that was opened only to be read, unless something else uses it.
void LibereBase(const QString& rep) {
    db::Session& session = db::Session::instance();
    // A folder that was never opened gives a null base, and a base with datasets still open is
    // left alone, so a caller already working on that folder keeps its tables.
    if (db::Database* base = session.FindDatabase(rep); base && !base->HasOpenDataSets())
        session.CloseDatabase(rep);
}

// Replaces the rows of the list's table in the open dossier with those of the folder repSource, in
// one transaction.
void CopieListe(const QString& repSource, const Liste& liste) {
    db::Table source;
    source.SetDatabaseName(repSource);
    source.SetTableName(liste.table);
    source.SetReadOnly(true);
    db::Table cible;
    cible.SetDatabaseName(dbnLedgora);
    cible.SetTableName(liste.table);
    // Declared before the transaction, so on every way out the transaction object is destroyed
    // first and the tables close after it. The source must be closed before LibereBase, which
    // would otherwise find it open and leave the base open.
    const auto fermeture = qScopeGuard([&] {
        source.Close();
        cible.Close();
        LibereBase(repSource);
    });
    source.Open();

    db::Transaction transaction(cible.GetDatabase());
    // Emptied inside the transaction, so the removal of the old rows and the arrival of the new
    // ones are committed together, and no old row can clash with a copied code.
    cible.EmptyTable();
    cible.Open();
    int plusHaut = 0;
    for (source.First(); !source.Eof(); source.Next()) {
        cible.Append();
        // Numbered before the field loop, which would overwrite the new code if champs listed
        // Code; a renumbered list therefore has to leave that field out.
        if (liste.compteurRenumerote)
            cible.FieldByName(QStringLiteral("Code")).SetAsInteger(NouvCode(*liste.compteurRenumerote));
        for (const QString& champ : liste.champs)
            cible.FieldByName(champ).SetValue(source.FieldByName(champ).Value());
        cible.Post();
        if (liste.compteurForce)
            plusHaut = std::max(plusHaut, source.FieldByName(QStringLiteral("Code")).AsInteger());
    }
    // After rows with the codes 3, 17 and 9 the counter receives 17, whatever their order; an
    // empty source passes 0.
    if (liste.compteurForce)
        NouvCode(*liste.compteurForce, plusHaut);
    transaction.Commit();
}

void w_CopieRubriques(const QString& source) {
    CopieListe(source, {QStringLiteral("Rubrique"),
                        {QStringLiteral("Code"), QStringLiteral("Lib"), QStringLiteral("Abrev"),
                         QStringLiteral("Categ"), QStringLiteral("Affect"), QStringLiteral("Nature"),
                         QStringLiteral("Rmq"), QStringLiteral("RubParent")},
                        Compteur::Rub});
}

// A payee's default category is copied only with the categories.
void w_CopieTiers(const QString& source, bool avecRubriques) {
    QStringList champs = kChampsTiers;
    // Without its categories, a copied Rub code would refer to a row that the new dossier does not
    // have.
    if (avecRubriques)
        champs << QStringLiteral("Rub");
    CopieListe(source, {QStringLiteral("Tiers"), champs, Compteur::Tiers});
}

void w_CopieBanques(const QString& source) {
    CopieListe(source, {QStringLiteral("Banque"),
                        {QStringLiteral("Code"), QStringLiteral("Num"), QStringLiteral("Nom"),
                         QStringLiteral("Guichet"), QStringLiteral("Abrev"), QStringLiteral("Adr1"),
                         QStringLiteral("Adr2"), QStringLiteral("Adr3"), QStringLiteral("Cp"),
                         QStringLiteral("Ville"), QStringLiteral("Tel"), QStringLiteral("Email"),
                         QStringLiteral("URL"), QStringLiteral("Rmq")},
                        Compteur::Bqe});
}

void w_CopieClasses(const QString& source) {
    CopieListe(source, {QStringLiteral("Classe"),
                        {QStringLiteral("Code"), QStringLiteral("Lib"), QStringLiteral("Abrev"),
                         QStringLiteral("Rmq")},
                        Compteur::Classe});
}

// The folder's wait window of the creation, when it is this routine's own.
class AttenteCreation {
public:
    // The state is read before the window opens. When a wait window is already showing, ouverte_
    // is false and the other methods do nothing, so that window keeps its text and position and is
    // closed by its owner.
    AttenteCreation() : ouverte_(!WaitDlgOuverte()) {
        if (ouverte_)
            OuvreWaitDlg(NomApplication(), QStringLiteral("Création du dossier en cours..."), 12);
    }
    ~AttenteCreation() {
        if (ouverte_)
            FermeWaitDlg();
    }
    // Steps run from 1, once the folder is made, to 12, the maximum given to OuvreWaitDlg; adding
    // a step means renumbering the calls and raising that maximum.
    void Position(int etape) const {
        if (ouverte_)
            PositionWaitDlg(etape);
    }
    // The closing message stays visible for a moment.
    void Termine() const {
        if (!ouverte_)
            return;
        MessageWaitDlg(QStringLiteral("Préparation du dossier pour une première utilisation..."));
        PositionWaitDlg(12);
        QThread::msleep(1000);
    }

private:
    bool ouverte_;
};

// Expects rep to hold its tables already and dmDossier to be null, since the global is assigned
// without releasing an earlier module. On an exception the module stays in dmDossier, and
// w_CreeDossier releases it.
void RemplitDossier(const QString& rep, const QString& nom, const QString& prenom, const QString& lib,
                    const QString& adr1, const QString& adr2, const QString& adr3, const QString& cp,
                    const QString& ville, const QString& tel, const QString& devise, const QString& source,
                    const CopiesDossier& copies, const AttenteCreation& attente) {
    db::Session& session = db::Session::instance();
    dmDossier = new TdmDossier();
    TdmDossier& dm = *dmDossier;
    dm.CheminDossier = rep;
    // The alias and the passwords come before the first table is opened; the list copies further
    // down write through dbnLedgora, not through rep.
    w_AliasDossier(rep);
    session.AddPassword(MotPasseTables1());
    session.AddPassword(MotPasseTables2());

    TableDossier& t = dm.tDossier;
    t.Open();
    attente.Position(2);
    t.Append();
    t.Nom->SetAsString(nom);
    t.Prenom->SetAsString(prenom);
    t.Lib->SetAsString(lib);
    t.Adr1->SetAsString(adr1);
    t.Adr2->SetAsString(adr2);
    t.Adr3->SetAsString(adr3);
    t.Cp->SetAsString(cp);
    t.Ville->SetAsString(ville);
    t.Tel->SetAsString(tel);
    t.Devise->SetAsString(devise);
    t.ID->SetAsInteger(w_NouvIdDossier());
    t.DtCreat->SetAsDateTime(MaintenantDossier());
    t.NbSvg->SetAsInteger(0);
    t.Ver->SetAsString(VersionDossierCourante);
    t.Type->SetAsString(QString());
    t.Comp->SetAsInteger(0);
    t.Util->SetAsInteger(0);
    attente.Position(3);
    t.Post();
    attente.Position(4);

    // An empty source overrides the flags: with Banques set and no source, no bank is copied.
    const bool avecSource = !source.isEmpty();
    const QString defauts = RepApplication();
    if (avecSource && copies.Rubriques)
        w_CopieRubriques(source);
    attente.Position(5);
    if (avecSource && copies.Tiers)
        w_CopieTiers(source, copies.Rubriques);
    attente.Position(6);
    if (avecSource && copies.Banques)
        w_CopieBanques(source);
    attente.Position(7);
    w_CopieDevises(avecSource && copies.Devises ? source : defauts);
    attente.Position(8);
    w_CopiePaiements(avecSource && copies.Paiements ? source : defauts);
    attente.Position(9);
    if (avecSource && copies.Classes)
        w_CopieClasses(source);
    attente.Position(10);
    w_CopieClasseurs(avecSource && copies.Classeurs ? source : defauts);
    attente.Position(11);

    dm.Ferme();
    // The global is already null when the destructor runs. If something throws from here on, the
    // handler in w_CreeDossier deletes a null pointer, which does nothing.
    delete std::exchange(dmDossier, nullptr);
}

} // namespace

int w_NouvIdDossier() {
    // The bound is excluded: draws of 0 and 899999 give 100000 and 999999, so the number has six
    // digits in every case.
    return 100000 + static_cast<int>(QRandomGenerator::global()->bounded(900000));
}

QString w_CreeRepDossier(const QString& Nom) {
    const SablierActif sablier;
    const QString racine = RepDossiers();
    if (dmDossier || racine.isEmpty())
        return QString();

    // Making the folder is the test that its name is free.
    const QDir dossiers(racine);
    QString rep;
    // mkdir also fails when the folder exists, so a taken name leads to the next number. A failure
    // with nothing at that path has another cause, such as a missing right, and ends the search,
    // which would otherwise go on without end.
    for (int numero = 0; rep.isEmpty(); ++numero) {
        const QString nom = w_NomRepDossier(Nom, numero);
        if (dossiers.mkdir(nom))
            rep = dossiers.filePath(nom);
        else if (!QFileInfo::exists(dossiers.filePath(nom)))
            return QString();
    }

    MotPasseMaitre = MotPasseTables1();
    try {
        CreeTables(RepApplication() + QStringLiteral("/Modele"), QStringLiteral("Ldgr60"), rep);
    } catch (...) {
        // The base is closed before the folder is deleted, because Windows can refuse to remove
        // files that are still open.
        db::Session::instance().CloseDatabase(rep);
        SupprimeRepertoire(rep);
        throw;
    }
    return rep;
}

void w_CopieDevises(const QString& Rep) {
    // Two copies mean two transactions: the currencies are already committed when the rates start
    // to be replaced.
    CopieListe(
        Rep, {QStringLiteral("Devise"),
              {QStringLiteral("Code"), QStringLiteral("Lib"), QStringLiteral("Abrev"), QStringLiteral("Pays"),
               QStringLiteral("Zoneuro"), QStringLiteral("Nbdec"), QStringLiteral("Symb")}});
    CopieListe(Rep, {QStringLiteral("Changedv"),
                     {QStringLiteral("Devise1"), QStringLiteral("Devise2"), QStringLiteral("Dtmaj"),
                      QStringLiteral("Cours")}});
}

// The nullopt holds the place of compteurForce, so that Compteur::Paiement lands in
// compteurRenumerote. Without it the rows would get no new code, as Code is not among the copied
// fields.
void w_CopiePaiements(const QString& Rep) {
    CopieListe(Rep, {QStringLiteral("Paiemnt"),
                     {QStringLiteral("Lib"), QStringLiteral("Abrev"), QStringLiteral("Chqauto"),
                      QStringLiteral("Rmq")},
                     std::nullopt,
                     Compteur::Paiement});
}

void w_CopieClasseurs(const QString& Rep) {
    CopieListe(Rep, {QStringLiteral("Classeur"),
                     {QStringLiteral("Code"), QStringLiteral("Lib"), QStringLiteral("Abrev"),
                      QStringLiteral("Nr"), QStringLiteral("Rmq")},
                     Compteur::Classeur});
}

QString w_CreeDossier(const QString& Nom, const QString& Prenom, const QString& Lib, const QString& Adr1,
                      const QString& Adr2, const QString& Adr3, const QString& Cp, const QString& Ville,
                      const QString& Tel, const QString& Devise, const QString& Source,
                      const CopiesDossier& Copies) {
    const SablierActif sablier;
    // Declared ahead of everything that can fail, so its destructor closes the window on the early
    // return and on an exception alike.
    AttenteCreation attente;

    // Outside the try block, because w_CreeRepDossier removes its own folder when the tables
    // cannot be built. Only the folder name uses the trimmed names; the record receives them as
    // given.
    const QString rep = w_CreeRepDossier(Prenom.trimmed() + QLatin1Char(' ') + Nom.trimmed());
    if (rep.isEmpty())
        return QString();
    attente.Position(1);
    try {
        RemplitDossier(rep, Nom, Prenom, Lib, Adr1, Adr2, Adr3, Cp, Ville, Tel, Devise, Source, Copies,
                       attente);
    } catch (...) {
        // Released without writing, then the half-made folder goes (only the one made here).
        delete std::exchange(dmDossier, nullptr);
        // The module is deleted first, so that its tables no longer hold the base when it is
        // closed and its files when they are removed.
        db::Session::instance().CloseDatabase(rep);
        SupprimeRepertoire(rep);
        throw;
    }
    attente.Termine();
    return rep;
}
