/*
 * Feeds the account reports from two queries on the compte table that share one account filter:
 * qCpte1 delivers the detail rows, while qCpteParType only feeds the in-memory totals per binder.
 * ConstruitRequetes writes both statements, OuvreDonnees opens them and adds up the totals, and
 * FermeDonnees drops the results. As rows are read, the OnCalcFields handlers fill the calculated
 * fields, that is the balances converted to Criteres.Devise and the binder label. The totals are
 * summed from those calculated fields, so the report currency has to be set before the data is
 * opened.
 */
#include "DmEtatCpte.h"

#include "data/DataModule.h"
#include "data/DmClasseur.h"
#include "dossier/Devises.h"
#include "libs/LibClasseur.h"

#include <QDateTime>

namespace {

// The order matters: kSoldes.mid(3) takes the last three names (real, bank, deferred), the only
// balances that qCpteParType selects. A new balance that the totals don't need belongs in the
// first half, with the 3 adjusted.
const QStringList kSoldes{QStringLiteral("soldeinit"), QStringLiteral("soldemin"),
                          QStringLiteral("soldemax"),  QStringLiteral("soldereel"),
                          QStringLiteral("soldebqe"),  QStringLiteral("soldediff")};

// Each balance of the row in the report currency, at today's rate from the row's currency.
void ConvertitSoldes(db::DataSet& d, const QString& Devise, const QString& DeviseEtat, int NbDecimales,
                     const QStringList& Soldes, const QString& Prefixe) {
    if (d.FieldByName(Devise).IsNull()) // no current row
        return;
    // One rate serves the whole row, since its balances share the account's currency.
    const double taux = w_TauxChange(d.FieldByName(Devise).AsString(), DeviseEtat, QDate::currentDate());
    // Source and target names are built from the same parts: prefix "cpte_" and "soldereel" read
    // cpte_soldereel and write cpte_soldereeldevetat. With a rate of 1.1, a balance of 200 becomes
    // 220 before rounding.
    for (const QString& solde : Soldes)
        d.FieldByName(Prefixe + solde + QStringLiteral("devetat"))
            .SetAsFloat(w_Arrondi(NbDecimales, d.FieldByName(Prefixe + solde).AsFloat() * taux));
}

} // namespace

QString LibClasseurEtat(const QVariant& Code) {
    const int code = Code.isNull() ? 0 : Code.toInt();
    if (code <= 0)
        return QStringLiteral("Non classé");
    // The lookup has to come before the label is read, because the label is taken from the current
    // record of the shared dmClasseur table.
    if (!w_RechClasseurCode(code))
        return QStringLiteral("#Classeur!");
    return dmClasseur->tClasseur.Lib->AsString();
}

// The first list of tTmpedccpt fixes the column order that OuvreDonnees follows when it appends
// rows; change both together. frxdbdsCpte1 receives qCpte1 here, which works because the class
// declares the query before it. The aliases name columns of the qCpte1 select or calculated fields
// added below, so renaming one of those means changing its alias entry too.
TdmEtatsCpte::TdmEtatsCpte()
    : tTmpedccpt(QStringLiteral("Comptes (cumul par type)"),
                 {QStringLiteral("Libclasseur"), QStringLiteral("Classeur"), QStringLiteral("Mtreel"),
                  QStringLiteral("Mtbqe"), QStringLiteral("Mtdiff"), QStringLiteral("Nboper")},
                 {QStringLiteral("Libclasseur=Classeur"), QStringLiteral("Mtreel=Cumul soldes réels"),
                  QStringLiteral("Mtbqe=Cumul solde banque"), QStringLiteral("Mtdiff=Cumul solde différés"),
                  QStringLiteral("Nboper=Cumul nombre opérations")}),
      frxdbdsCpte1(QStringLiteral("Comptes (détails)"), qCpte1,
                   {QStringLiteral("-cpte_code=Numéro interne"),
                    QStringLiteral("cpte_lib=Libellé"),
                    QStringLiteral("cpte_abrev=Abréviation"),
                    QStringLiteral("cpte_intitule=Intitulé"),
                    QStringLiteral("cpte_adr1=Adresse 1"),
                    QStringLiteral("cpte_adr2=Adresse 2"),
                    QStringLiteral("cpte_adr3=Adresse 3"),
                    QStringLiteral("cpte_cp=Code postal"),
                    QStringLiteral("cpte_ville=Ville"),
                    QStringLiteral("cpte_codebqe=Code banque"),
                    QStringLiteral("cpte_nombqe=Nom banque"),
                    QStringLiteral("cpte_guichetbqe=Numéro guichet"),
                    QStringLiteral("cpte_num=Numéro compte"),
                    QStringLiteral("cpte_clerib=Clé RIB"),
                    QStringLiteral("cpte_iban=Préfixe IBAN"),
                    QStringLiteral("cpte_swift=Code SWIFT"),
                    QStringLiteral("-cpte_type=Code Type"),
                    QStringLiteral("cpte_libclasseur=Classeur"),
                    QStringLiteral("cpte_numchq1=Prochain numéro chèque 1"),
                    QStringLiteral("cpte_numchq2=Prochain numéro chèque 2"),
                    QStringLiteral("cpte_dtcreat=Date création"),
                    QStringLiteral("cpte_dtmodif=Date modification"),
                    QStringLiteral("cpte_dtpoint=Date dernier pointage"),
                    QStringLiteral("cpte_nboper=Nombre opérations"),
                    QStringLiteral("cpte_nboperarch=Nombre opérations archivées"),
                    QStringLiteral("-cpte_dernecr=Dernière opération"),
                    QStringLiteral("cpte_verrouille=Verrouillé"),
                    QStringLiteral("-cpte_clos=Clos"),
                    QStringLiteral("-cpte_devise=Devise"),
                    QStringLiteral("cpte_paimnt=Mode paiement"),
                    QStringLiteral("-cpte_aff=cpte_aff"),
                    QStringLiteral("cpte_soldeinitdevetat=Solde initial"),
                    QStringLiteral("cpte_soldemindevetat=Solde minimal"),
                    QStringLiteral("cpte_soldemaxdevetat=Solde maximal"),
                    QStringLiteral("cpte_soldereeldevetat=Solde réel"),
                    QStringLiteral("cpte_soldebqedevetat=Solde banque"),
                    QStringLiteral("cpte_soldediffdevetat=Solde différé"),
                    QStringLiteral("cpte_soldeinit=Solde initial (devise compte)"),
                    QStringLiteral("cpte_soldemin=Solde minimal (devise compte)"),
                    QStringLiteral("cpte_soldemax=Solde maximal (devise compte)"),
                    QStringLiteral("cpte_soldereel=Solde réel (devise compte)"),
                    QStringLiteral("cpte_soldebqe=Solde banque (devise compte)"),
                    QStringLiteral("cpte_soldediff=Solde différé (devise compte)"),
                    QStringLiteral("cpte_debitdiff=Compte à débit différé"),
                    QStringLiteral("cpte_jourdebit=Jour débit différé"),
                    QStringLiteral("cpte_rmq=Commentaires")}) {
    qCpte1.SetDatabaseName(dbnLedgora);
    qCpteParType.SetDatabaseName(dbnLedgora);
    // The calculated fields must exist before a handler writes to them; their names have to match
    // what ConvertitSoldes puts together.
    for (const QString& solde : kSoldes)
        qCpte1.AddCalculatedField(QStringLiteral("cpte_") + solde + QStringLiteral("devetat"),
                                  db::FieldType::Float);
    qCpte1.AddCalculatedField(QStringLiteral("cpte_libclasseur"), db::FieldType::String, 80);
    for (const QString& solde : kSoldes.mid(3))
        qCpteParType.AddCalculatedField(solde + QStringLiteral("devetat"), db::FieldType::Float);
    qCpteParType.AddCalculatedField(QStringLiteral("libclasseur"), db::FieldType::String, 80);
    // The handlers capture this, which stays valid because the base class forbids copying.
    qCpte1.OnCalcFields = [this](db::DataSet&) { qCpte1CalcFields(); };
    qCpteParType.OnCalcFields = [this](db::DataSet&) { qCpteParTypeCalcFields(); };
}

// Closing is done here because the base destructor can no longer reach this class's FermeDonnees,
// and the queries are still alive at this point.
TdmEtatsCpte::~TdmEtatsCpte() {
    FermeDonnees();
}

void TdmEtatsCpte::qCpte1CalcFields() {
    ConvertitSoldes(qCpte1, QStringLiteral("cpte_devise"), Criteres.Devise, NbDecimales, kSoldes,
                    QStringLiteral("cpte_"));
    qCpte1.FieldByName(QStringLiteral("cpte_libclasseur"))
        .SetAsString(LibClasseurEtat(qCpte1.FieldByName(QStringLiteral("cpte_classeur")).Value()));
}

// The same work as for qCpte1, but this select has no "cpte_" aliases, hence the empty prefix, and
// only three balances.
void TdmEtatsCpte::qCpteParTypeCalcFields() {
    ConvertitSoldes(qCpteParType, QStringLiteral("devise"), Criteres.Devise, NbDecimales, kSoldes.mid(3),
                    QString());
    qCpteParType.FieldByName(QStringLiteral("libclasseur"))
        .SetAsString(LibClasseurEtat(qCpteParType.FieldByName(QStringLiteral("classeur")).Value()));
}

// The totals are emptied along with the queries, so no binder rows computed from the former
// criteria remain.
void TdmEtatsCpte::FermeDonnees() {
    qCpte1.Close();
    qCpteParType.Close();
    tTmpedccpt.clear();
    TdmEtatsAnc::FermeDonnees();
}

void TdmEtatsCpte::InitPagesCriteres() {
    TdmEtatsAnc::InitPagesCriteres();
    MontrePages({PageCriteres::Comptes, PageCriteres::Tri});
}

// Both statements get the same account clause and the same parameter values, so the binder totals
// cover exactly the accounts of the detail list.
void TdmEtatsCpte::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    // The clause uses the real column name, code, as a where clause can't refer to the select
    // aliases. It is placed straight after type='B', so it must be empty or bring its own "and".
    const QString comptes = Criteres.ClauseComptes(QStringLiteral("code"), parametres);
    qCpte1.SetSQL(
        {QStringLiteral("select code cpte_code, lib cpte_lib, abrev cpte_abrev, intitule cpte_intitule,"),
         QStringLiteral("  adr1 cpte_adr1, adr2 cpte_adr2, adr3 cpte_adr3, cp cpte_cp, ville cpte_ville,"),
         QStringLiteral("  codebqe cpte_codebqe, guichetbqe cpte_guichetbqe, nombqe cpte_nombqe, "
                        "num cpte_num, clerib cpte_clerib,"),
         QStringLiteral("  iban cpte_iban, swift cpte_swift,"),
         QStringLiteral("\t type cpte_type, classeur cpte_classeur, numchq1 cpte_numchq1, "
                        "numchq2 cpte_numchq2,"),
         QStringLiteral("\t dtcreat cpte_dtcreat, dtmodif cpte_dtmodif, dtpoint cpte_dtpoint, "
                        "nboper cpte_nboper,"),
         QStringLiteral("\t nboperarch cpte_nboperarch, dernecr cpte_dernecr, verrouille cpte_verrouille,"),
         QStringLiteral("\t clos cpte_clos, devise cpte_devise, paimnt cpte_paimnt, aff cpte_aff,"),
         QStringLiteral("\t soldeinit cpte_soldeinit, soldemin cpte_soldemin, soldemax cpte_soldemax,"),
         QStringLiteral("\t soldereel cpte_soldereel, soldebqe cpte_soldebqe, soldediff cpte_soldediff,"),
         QStringLiteral("\t debitdiff cpte_debitdiff, jourdebit cpte_jourdebit, rmq cpte_rmq"),
         QStringLiteral("from compte"), QStringLiteral("where"), QStringLiteral("  type='B'"),
         QStringLiteral("  ") + comptes, QStringLiteral("order by"),
         // Only sortable field expressions reach the sort key (TdmEtatsAnc::ConstruitRequetes).
         QStringLiteral("  ") + Criteres.CleTri});
    LieParametres(qCpte1, parametres);
    // The order by classeur is required by OuvreDonnees, which starts a new total whenever the
    // code changes; unsorted rows would give several totals for one binder.
    qCpteParType.SetSQL(
        {QStringLiteral("select code, classeur, devise, soldereel, soldebqe, soldediff, nboper"),
         QStringLiteral("from compte"), QStringLiteral("where"), QStringLiteral("  type='B'"),
         QStringLiteral("  ") + comptes, QStringLiteral("order by classeur, code")});
    LieParametres(qCpteParType, parametres);
}

// The right-hand sides are select aliases of qCpte1, because the chosen one ends up in its order
// by. Sorting by binder uses the code, not the label: the label is a calculated field that the
// database doesn't know.
QString TdmEtatsCpte::ListeChamps() const {
    return QStringLiteral(
        "Compte=cpte_lib\r\nAbréviation=cpte_abrev\r\nIntitulé=cpte_intitule\r\nCode postal=cpte_cp\r\n"
        "Ville=cpte_ville\r\nClasseur=cpte_classeur\r\nProchain n° chèque 1=cpte_numchq1\r\n"
        "Prochain n° chèque 2=cpte_numchq2\r\nDate création=cpte_dtcreat\r\nDate "
        "modification=cpte_dtmodif\r\n"
        "Date dernier pointage=cpte_dtpoint\r\nNombre opérations=cpte_nboper\r\nDevise=cpte_devise\r\n"
        "Mode paiement par défaut=cpte_paimnt\r\nCode banque=cpte_codebqe\r\nCode Guichet=cpte_guichetbqe\r\n"
        "Nom banque=cpte_nombqe\r\nNuméro compte=cpte_num\r\nClé RIB=cpte_clerib\r\nPréfixe "
        "IBAN=cpte_iban\r\n"
        "Code SWIFT=cpte_swift");
}

// After opening the queries, makes one pass over qCpteParType and writes a total each time the
// binder code changes. Accounts of 100 and 50 in binder 3 followed by one of 20 in binder 7 give
// two rows, 150 and 20.
void TdmEtatsCpte::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    qCpte1.Open();
    qCpteParType.Open();
    tTmpedccpt.clear();
    QVariant classeur;
    QString libelle;
    double reel = 0, bqe = 0, diff = 0;
    int nombre = 0;
    // Tells whether a total is under way. Comparing codes alone wouldn't do for the first row,
    // whose Null code could equal the still empty classeur.
    bool groupe = false;
    // Captures by reference, so it writes the values as they are when called. The order is that of
    // the columns declared in the constructor.
    const auto ajoute = [&] { tTmpedccpt.append({libelle, classeur, reel, bqe, diff, nombre}); };
    for (qCpteParType.First(); !qCpteParType.Eof(); qCpteParType.Next()) {
        const QVariant code = qCpteParType.FieldByName(QStringLiteral("classeur")).Value();
        if (!groupe || code != classeur) {
            if (groupe)
                ajoute();
            groupe = true;
            classeur = code;
            libelle = qCpteParType.FieldByName(QStringLiteral("libclasseur")).AsString();
            reel = bqe = diff = 0;
            nombre = 0;
        }
        // Adds the converted balances, since the accounts of a binder may be in different
        // currencies. They are already rounded per account, so the total is the sum of rounded
        // amounts.
        reel += qCpteParType.FieldByName(QStringLiteral("soldereeldevetat")).AsFloat();
        bqe += qCpteParType.FieldByName(QStringLiteral("soldebqedevetat")).AsFloat();
        diff += qCpteParType.FieldByName(QStringLiteral("soldediffdevetat")).AsFloat();
        nombre += qCpteParType.FieldByName(QStringLiteral("nboper")).AsInteger();
    }
    // The last binder has no following row to trigger its total; with no accounts, nothing is
    // written.
    if (groupe)
        ajoute();
}

// These are addresses of members, valid as long as the module. qCpteParType is left out because it
// only serves to compute tTmpedccpt.
QList<const report::Dataset*> TdmEtatsCpte::JeuxEtat() const {
    return {&frxdbdsCpte1, &tTmpedccpt};
}
