/*
 * Builds one SQL statement over operations and their accounts, loads its rows into memory and
 * offers report datasets over them. A derived module hands its select lines, source and condition
 * to PoseRequete, which joins them with the criteria clauses and the sort key and binds the
 * parameters. OuvreDonnees then runs the statement, completes each row as it is loaded and has
 * CreeJeux make the datasets that JeuxEtat lends out; FermeDonnees undoes this in reverse. Running
 * balances are carried from row to row in reel_, banque_ and differe_, so their values depend on
 * the order of the statement.
 */
#include "DmEtatOperCommun.h"

#include "data/Codes.h"
#include "data/DataModule.h"
#include "dossier/Devises.h"

namespace {

// Stops after the amounts so that AliasOperSoldes can put its six balances between this part and
// AliasOperApres, while AliasOper joins the two parts directly.
QStringList AliasOperAvant() {
    return QStringList{
               QStringLiteral("ecri_code=Numéro interne"), QStringLiteral("-ecri_cpte=Numéro interne compte"),
               QStringLiteral("ecri_nr=Numéro ordre"),     QStringLiteral("ecri_dt=Date"),
               QStringLiteral("-ecri_genre=Genre"),        QStringLiteral("ecri_type=Type"),
               QStringLiteral("-ecri_etat=ecri_etat"),     QStringLiteral("ecri_libetat=Etat"),
               QStringLiteral("-ecri_devise=Devise")} +
           AliasMontantsOper();
}

} // namespace

// ColonnesOper supplies ecri_mt and ecri_mtdvd but none of the three devetat names, so those
// values have to be calculated for each row after it is read.
QStringList AliasMontantsOper() {
    return {QStringLiteral("ecri_sens=Sens"),
            QStringLiteral("-ecri_mt=Montant devise compte"),
            QStringLiteral("-ecri_mtdvd=Montant devise dossier"),
            QStringLiteral("ecri_mtdevetat=Montant"),
            QStringLiteral("ecri_mtdebdevetat=Montant débit"),
            QStringLiteral("ecri_mtcreddevetat=Montant crédit")};
}

QStringList AliasOperApres() {
    return {QStringLiteral("ecri_nrventil=Nombre lignes ventilation"),
            QStringLiteral("-ecri_ventil=Numéro ventilation"),
            QStringLiteral("ecri_paimnt=Mode paiement"),
            QStringLiteral("ecri_tiers=Tiers"),
            QStringLiteral("ecri_nature=Commentaires"),
            QStringLiteral("ecri_dtpoint=Date pointage"),
            QStringLiteral("ecri_dtdeb=Date débit différé")};
}

// Entries here read label=field, the reverse of the alias lists, which read field=label; the two
// kinds cannot be swapped.
QStringList ChampsPointageComptes() {
    return {QStringLiteral("Date de pointage=ecri_dtpoint"), QStringLiteral("Code banque=cpte_codebqe"),
            QStringLiteral("Nom banque=cpte_nombqe"),        QStringLiteral("Guichet banque=cpte_guichetbqe"),
            QStringLiteral("Numéro compte=cpte_num"),        QStringLiteral("Clé RIB compte=cpte_clerib"),
            QStringLiteral("Préfixe IBAN compte=cpte_iban"), QStringLiteral("Code SWIFT compte=cpte_swift"),
            QStringLiteral("Classeur compte=cpte_classeur")};
}

// Put together on the first call and kept from then on, so callers may hold the returned
// reference.
const QStringList& AliasOper() {
    static const QStringList alias = AliasOperAvant() + AliasOperApres();
    return alias;
}

const QStringList& AliasOperSoldes() {
    static const QStringList alias =
        AliasOperAvant() +
        QStringList{QStringLiteral("ecri_soldereel=Solde réel ligne"),
                    QStringLiteral("ecri_soldebanque=Solde banque ligne"),
                    QStringLiteral("ecri_soldediffere=Solde différé ligne"),
                    QStringLiteral("ecri_soldereeltotal=Solde réel ligne avec solde de départ"),
                    QStringLiteral("ecri_soldebanquetotal=Solde banque ligne avec solde de départ"),
                    QStringLiteral("ecri_soldedifferetotal=Solde différé ligne avec solde de départ")} +
        AliasOperApres();
    return alias;
}

// The six balances carry devetat names, whereas ColonnesOper selects them as cpte_soldeinit,
// cpte_soldereel and so on; the values shown under these labels are therefore calculated ones, not
// the raw columns.
const QStringList& AliasComptes() {
    static const QStringList alias{QStringLiteral("cpte_lib=Libellé"),
                                   QStringLiteral("cpte_abrev=Abréviation"),
                                   QStringLiteral("cpte_intitule=Intitulé"),
                                   QStringLiteral("cpte_codebqe=Code banque"),
                                   QStringLiteral("cpte_nombqe=Nom banque"),
                                   QStringLiteral("cpte_guichetbqe=Code guichet"),
                                   QStringLiteral("cpte_num=Numéro"),
                                   QStringLiteral("cpte_clerib=Clé RIB"),
                                   QStringLiteral("cpte_iban=Préfixe IBAN"),
                                   QStringLiteral("cpte_swift=Code SWIFT"),
                                   QStringLiteral("cpte_type=Type"),
                                   QStringLiteral("cpte_classeur=Classeur"),
                                   QStringLiteral("cpte_dtpoint=Date dernier pointage"),
                                   QStringLiteral("cpte_nboper=Nombre opérations"),
                                   QStringLiteral("-cpte_dernecr=Numéro dernière opération"),
                                   QStringLiteral("cpte_verrouille=Verrouillé"),
                                   QStringLiteral("-cpte_clos=Clôturé"),
                                   QStringLiteral("-cpte_devise=Code devise"),
                                   QStringLiteral("cpte_soldeinitdevetat=Solde initial"),
                                   QStringLiteral("cpte_soldemindevetat=Solde minimal"),
                                   QStringLiteral("cpte_soldemaxdevetat=Solde maximal"),
                                   QStringLiteral("cpte_soldereeldevetat=Solde réel"),
                                   QStringLiteral("cpte_soldebqedevetat=Solde banque"),
                                   QStringLiteral("cpte_soldediffdevetat=Solde différé"),
                                   QStringLiteral("cpte_debitdiff=Compte à débit différé"),
                                   QStringLiteral("cpte_jourdebit=Jour débit différé")};
    return alias;
}

// The position of the lines matters: PoseRequeteLignes copies the list, replaces entry 3 (the one
// with e.nrventil) and puts a comma after the last entry to add its own columns. The last line
// must stay without a comma here, because "from" follows it directly when the list is used as it
// is. The source has to name the operations e and the accounts c.
const QStringList& TdmEtatsOperCommun::ColonnesOper() {
    static const QStringList lignes{
        QStringLiteral(
            "select  e.code ecri_code, e.cpte ecri_cpte, e.nr ecri_nr, e.dt ecri_dt, e.genre ecri_genre,"),
        QStringLiteral("  e.type ecri_type, e.etat ecri_etat,"),
        QStringLiteral("  e.devise ecri_devise, e.sens ecri_sens, e.mt ecri_mt, e.mtdvd ecri_mtdvd,"),
        QStringLiteral(
            "  e.nrventil ecri_nrventil, e.ventil ecri_ventil, e.paimnt ecri_paimnt, e.tiers ecri_tiers,"),
        QStringLiteral("  e.nature ecri_nature, e.dtpoint ecri_dtpoint, e.dtdeb ecri_dtdeb,"),
        QStringLiteral("  c.lib cpte_lib, c.abrev cpte_abrev, c.intitule cpte_intitule,"),
        QStringLiteral("  c.codebqe cpte_codebqe, c.nombqe cpte_nombqe, c.guichetbqe cpte_guichetbqe,"),
        QStringLiteral("  c.num cpte_num, c.clerib cpte_clerib, c.iban cpte_iban, c.swift cpte_swift,"),
        QStringLiteral(
            "  c.type cpte_type, c.classeur cpte_classeur, c.dtpoint cpte_dtpoint, c.nboper cpte_nboper,"),
        QStringLiteral("  c.dernecr cpte_dernecr, c.verrouille cpte_verrouille, c.clos cpte_clos, c.devise "
                       "cpte_devise,"),
        QStringLiteral("  c.soldeinit cpte_soldeinit, c.soldemin cpte_soldemin, c.soldemax cpte_soldemax,"),
        QStringLiteral("  c.soldereel cpte_soldereel, c.soldebqe cpte_soldebqe, c.soldediff cpte_soldediff,"),
        QStringLiteral("  c.debitdiff cpte_debitdiff, c.jourdebit cpte_jourdebit")};
    return lignes;
}

// CumuleSoldes pairs these names by index with its soldes array: three balances of the listed
// rows, then the same three with the starting balance added. A name added here without a value
// there would read past the end of that array.
const QStringList& TdmEtatsOperCommun::ChampsSoldes() {
    static const QStringList champs{
        QStringLiteral("ecri_soldereel"),        QStringLiteral("ecri_soldebanque"),
        QStringLiteral("ecri_soldediffere"),     QStringLiteral("ecri_soldereeltotal"),
        QStringLiteral("ecri_soldebanquetotal"), QStringLiteral("ecri_soldedifferetotal")};
    return champs;
}

// The calculated columns are fixed at construction, the common ones first, so a field that a
// module fills in CalculeLigne is declared through CalculesPropres.
TdmEtatsOperCommun::TdmEtatsOperCommun(const QStringList& CalculesPropres)
    : Lignes(TCalculsOper::Champs() + CalculesPropres) {
    Requete.SetDatabaseName(dbnLedgora);
}

// Members are destroyed in reverse order of declaration, so the datasets in jeux_ go before the
// Lignes they were made over.
TdmEtatsOperCommun::~TdmEtatsOperCommun() = default;

void TdmEtatsOperCommun::InitPagesCriteres() {
    TdmEtatsAnc::InitPagesCriteres();
    MontrePages({PageCriteres::Operations, PageCriteres::Comptes, PageCriteres::Tiers,
                 PageCriteres::Paiements, PageCriteres::Tri});
}

// The column names assume that the source calls the operations e; only the date column is left to
// the caller. Parametres is filled along with the text, so the returned clauses and that list must
// be used together.
QString TdmEtatsOperCommun::ClausesOper(const QString& ColonneDate, TParametres& Parametres) const {
    return Criteres.ClauseOperations(ColonneDate, Parametres) +
           Criteres.ClauseComptes(QStringLiteral("e.cpte"), Parametres) +
           Criteres.ClauseTiers(QStringLiteral("e.tiers"), true, Parametres) +
           Criteres.ClausePaiements(QStringLiteral("e.paimnt"), Parametres);
}

// Clauses is pasted right after Condition, so it must be empty or continue the same boolean
// expression. The sort key must be set before this call and cannot be empty, since "order by" is
// written in every case.
void TdmEtatsOperCommun::PoseRequete(const QStringList& Select, const QString& Source,
                                     const QString& Condition, const QString& Clauses,
                                     const TParametres& Parametres) {
    // Only sortable field expressions reach the sort key (TdmEtatsAnc::ConstruitRequetes).
    Requete.SetSQL(Select + QStringList{QStringLiteral("from"), Source, QStringLiteral("where"), Condition,
                                        QStringLiteral("  ") + Clauses, QStringLiteral("order by"),
                                        QStringLiteral("  ") + Criteres.CleTri + u';'});
    // Bound after SetSQL, because the parameters belong to the text that has just been set.
    LieParametres(Requete, Parametres);
}

// Datasets go first because they were made over Lignes, then the rows, the statement and the base
// class's data. Pointers obtained earlier from JeuxEtat dangle after this.
void TdmEtatsOperCommun::FermeDonnees() {
    jeux_.clear();
    Lignes.Vide();
    Requete.Close();
    TdmEtatsAnc::FermeDonnees();
}

void TdmEtatsOperCommun::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    // Has to precede the loading of the rows: CumuleSoldes adds the starting balances to each row
    // while it is being read.
    CalculeSoldesDepart();
    Requete.Open();
    std::unique_ptr<TCalculsOper> calculs;
    bool premiere = true;
    Lignes.Charge(Requete, [&](QVariantList& ligne) {
        // Created on the first row, when Charge is already working on Lignes, and reused for the
        // following ones; an empty result never creates it.
        if (!calculs)
            calculs = std::make_unique<TCalculsOper>(Lignes, *this);
        // The common fields are filled before the module's own, so an override of CalculeLigne can
        // build on them.
        calculs->Applique(ligne);
        CalculeLigne(ligne, *calculs, premiere);
        premiere = false;
    });
    ChargeAutresLignes();
    jeux_ = CreeJeux();
}

void TdmEtatsOperCommun::CalculeLigne(QVariantList&, const TCalculsOper&, bool) {}

// Worked example with amounts 100 (effective, pointed), -30 (deferred) and -20 (effective, not
// pointed): real, bank and deferred balances are 100/100/100, then 100/100/70, then 80/100/50.
// With a real starting balance of 500 at rate 1, the real total goes 600, 600, 580. A row in
// another state adds nothing but still receives the current balances.
void TdmEtatsOperCommun::CumuleSoldes(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) {
    // The sums outlive a load, so without this reset a second opening would continue from the
    // previous run's last row.
    if (Premiere)
        reel_ = banque_ = differe_ = 0;
    const double mt = Calculs.Montant(Ligne);
    const QString etat = Ligne[Calculs.Colonne(QStringLiteral("ecri_etat"))].toString();
    if (etat == kEtatEffective) {
        reel_ += mt;
        differe_ += mt;
        // A null pointing date keeps the amount out of the bank balance only; it already counts in
        // the other two.
        if (!Ligne[Calculs.Colonne(QStringLiteral("ecri_dtpoint"))].isNull())
            banque_ += mt;
    } else if (etat == kEtatDifferee) {
        differe_ += mt;
    }
    // Only the starting balances are converted by TauxDevise here; the sums are used as Montant
    // gave them. The totals are worked out afresh for each row, so the starting balance is never
    // accumulated.
    const double soldes[] = {reel_,
                             banque_,
                             differe_,
                             reel_ + w_Arrondi(NbDecimales, SoldeReelDepart * TauxDevise),
                             banque_ + w_Arrondi(NbDecimales, SoldeBanqueDepart * TauxDevise),
                             differe_ + w_Arrondi(NbDecimales, SoldeDiffereDepart * TauxDevise)};
    for (int i = 0; i < ChampsSoldes().size(); ++i)
        Ligne[Calculs.Colonne(ChampsSoldes()[i])] = soldes[i];
}

// The pointers are lent: jeux_ keeps ownership, and they last until the data is closed or opened
// again. The list is empty before the first opening.
QList<const report::Dataset*> TdmEtatsOperCommun::JeuxEtat() const {
    QList<const report::Dataset*> jeux;
    for (const auto& jeu : jeux_)
        jeux << jeu.get();
    return jeux;
}
