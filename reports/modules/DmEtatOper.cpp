/*
 * Prepares the reports on operations and on scheduled operations, with their split lines,
 * categories and classes. Two statements share one source, condition and set of clauses: one reads
 * the operations, the other the split lines they refer to. Once Lignes is loaded,
 * ChargeAutresLignes reads the split lines, puts them in the order of the operations and lays out
 * Rubriques and Classes beside them, so that one row number means the same split line in the three
 * tables. The schedule class reuses this with the table echeanc joined in, and adds state and
 * periodicity labels.
 */
#include "DmEtatOper.h"

#include "data/Codes.h"
#include "data/DataModule.h"
#include "dossier/DmDossier.h"

#include <QHash>

namespace {

// The positions matter: MontantsVentil writes the amount to the first field, the debit to the
// second and the credit to the third.
const QStringList kChampsVentilation{QStringLiteral("Mtdevetat"), QStringLiteral("Mtdebdevetat"),
                                     QStringLiteral("Mtcreddevetat")};
// The labels of a split line's category and class, hidden fields of the split lines so that a line
// printed under its operation shows them.
const QString kRubriqueVentil = QStringLiteral("rubrique_lib");
const QString kClasseVentil = QStringLiteral("classe_lib");

// Rule of the split amounts in the report currency, on the named columns of a row.
void MontantsVentil(QVariantList& Ligne, const TLignesEtat& Lignes, const QString& Mtdvd, const QString& Sens,
                    const QStringList& Cibles, double Taux, int NbDecimales) {
    // The conversion starts from the column named by Mtdvd; the split lines also carry an amount
    // Mt, which plays no part here.
    const TMontantEtat m =
        MontantEtat(Ligne[Lignes.Colonne(Mtdvd)], Ligne[Lignes.Colonne(Sens)], Taux, NbDecimales);
    Ligne[Lignes.Colonne(Cibles[0])] = m.Mt;
    Ligne[Lignes.Colonne(Cibles[1])] = m.Debit;
    Ligne[Lignes.Colonne(Cibles[2])] = m.Credit;
}

// The rows of a reference table read by its first column, then set out one per split line: the
// row of the split line's code in the column Cle, or an empty row.
void AligneSurVentilation(TLignesEtat& Cible, const QString& Requete, const TLignesEtat& Ventilation,
                          const QString& Cle, const std::function<void(QVariantList&)>& Calcule = {}) {
    // Calcule runs while the reference table loads, and its results are copied along with the row.
    // With split lines whose codes are 7, null and 7, Cible ends up as row 7, an empty row, then
    // row 7 again.
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({Requete});
    q.Open();
    Cible.Charge(q, Calcule);
    QHash<int, int> rangs;
    for (int i = 0; i < Cible.NbLignes(); ++i)
        rangs.insert(Cible.Ligne(i).value(0).toInt(), i);
    // As wide as the table, so that an empty row can be read by column number like the others.
    const QVariantList vide(Cible.Champs().size());
    std::vector<QVariantList> lignes;
    const int cle = Ventilation.Colonne(Cle);
    for (int i = 0; i < Ventilation.NbLignes(); ++i) {
        const QVariant code = Ventilation.Ligne(i)[cle];
        // Null is tested first because toInt would turn it into 0, which could match a real code.
        // A code absent from the table gets the empty row as well.
        const auto it = code.isNull() ? rangs.end() : rangs.find(code.toInt());
        lignes.push_back(it == rangs.end() ? vide : Cible.Ligne(*it));
    }
    // The rows to keep were copied into lignes, so Cible can now be emptied and refilled with its
    // own content.
    Cible.Vide();
    for (QVariantList& ligne : lignes)
        Cible.Ajoute(std::move(ligne));
}

// Sets the column Champ of each split line to the label of the row of Source in the same place.
void CopieLibelles(TLignesEtat& Ventilation, const QString& Champ, const TLignesEtat& Source) {
    // Source must have been through AligneSurVentilation, so that its row i belongs to split line
    // i. A split line without a code takes a null label from the empty row.
    const int cible = Ventilation.Colonne(Champ);
    const int lib = Source.Colonne(QStringLiteral("Lib"));
    int i = 0;
    Ventilation.PourChaque([&](QVariantList& ligne) { ligne[cible] = Source.Ligne(i++)[lib]; });
}

// The sort fields common to both modules. TdmEtatsOperEcheanc::ListeChamps drops the entry
// "Date=ecri_dt" by its exact text, so a change to it must be made there too.
QStringList ListeF1() {
    return QStringList{QStringLiteral("Compte=cpte_lib"),
                       QStringLiteral("Date=ecri_dt"),
                       QStringLiteral("Tiers=ecri_tiers"),
                       QStringLiteral("Mode de paiement=ecri_paimnt"),
                       QStringLiteral("Numéro ordre=ecri_nr"),
                       QStringLiteral("Etat=ecri_etat"),
                       QStringLiteral("Sens=ecri_sens"),
                       QStringLiteral("Montant=ecri_mtdvd"),
                       QStringLiteral("Nature et commentaires=ecri_nature")} +
           ChampsPointageComptes();
}

// The sources and conditions begin with a blank because PoseVentilation joins them directly to
// "from" and "where". The aliases c, e and h are the ones that the select lines and the date
// clauses use.
const QString kSourceOper = QStringLiteral(" compte c, ecri e");
const QString kConditionOper = QStringLiteral("  (e.cpte = c.code and e.genre='O')");
// One row per schedule, not per entry: an entry with two rows in echeanc whose state is not 'S'
// comes out twice.
const QString kSourceEcheanc = QStringLiteral(" compte c, ecri e, echeanc h");
const QString kConditionEcheanc =
    QStringLiteral("  (e.cpte = c.code and e.genre = 'P' and h.ecri = e.code and h.etat <> 'S')");

} // namespace

// Only the first character of the state counts. A state that is none of the three known ones gives
// "#REF!".
QString LibEtatEcheance(const QString& Etat) {
    const QString etat = Etat.left(1);
    if (etat == kEchDue)
        return QStringLiteral("A échéance");
    if (etat == kEchFuture)
        return QStringLiteral("A venir");
    if (etat == kEchSaisie)
        return QStringLiteral("Saisie");
    return QStringLiteral("#REF!");
}

TdmEtatsOper::TdmEtatsOper() : TdmEtatsOper(ChampsSoldes()) {}

// CalculesPropres names the calculated fields of the operation rows. The fields given to
// Ventilation and Rubriques come from no select line either; ChargeAutresLignes fills them.
TdmEtatsOper::TdmEtatsOper(const QStringList& CalculesPropres)
    : TdmEtatsOperCommun(CalculesPropres),
      Ventilation(kChampsVentilation + QStringList{kRubriqueVentil, kClasseVentil}),
      Rubriques({QStringLiteral("Libcateg")}) {
    qOper1Ventil.SetDatabaseName(dbnLedgora);
}

// A virtual call made in a destructor stays at this class. When a schedule module is destroyed,
// its own destructor closes first and this one closes again, so FermeDonnees must bear being run
// twice.
TdmEtatsOper::~TdmEtatsOper() {
    FermeDonnees();
}

void TdmEtatsOper::FermeDonnees() {
    Ventilation.Vide();
    Rubriques.Vide();
    Classes.Vide();
    qOper1Ventil.Close();
    TdmEtatsOperCommun::FermeDonnees();
}

// The date criteria apply here to e.dt, the date of the operation. Both statements get the same
// clauses and parameters, which limits the split lines to those of the operations listed.
void TdmEtatsOper::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    const QString clauses = ClausesOper(QStringLiteral("e.dt"), parametres);
    PoseRequete(ColonnesOper(), kSourceOper, kConditionOper, clauses, parametres);
    PoseVentilation(kSourceOper, kConditionOper, clauses, parametres);
}

// Clauses is appended straight after Condition, so it must be empty or begin with its own blank
// and connecting word.
void TdmEtatsOper::PoseVentilation(const QString& Source, const QString& Condition, const QString& Clauses,
                                   const TParametres& Parametres) {
    // Code has to stay the first column, as ChargeAutresLignes groups the rows by column 0. The
    // sort on v.nr sets the order of the lines within one split, which the later reordering keeps.
    qOper1Ventil.SetSQL(
        {QStringLiteral("select v.code Code, v.nr Nr, v.rubrique Rubrique, v.sens Sens, v.mt Mt,"),
         QStringLiteral("  v.mtdvd Mtdvd, v.nature Nature, v.classe Classe"), QStringLiteral("from ventil v"),
         QStringLiteral("where v.code in (select e.ventil from") + Source + QStringLiteral(" where") +
             Condition + Clauses + u')',
         QStringLiteral("order by v.code, v.nr")});
    LieParametres(qOper1Ventil, Parametres);
}

// Lignes must be loaded, and TauxDevise and NbDecimales set, before this runs. The steps build on
// each other: the amounts while loading, then the order, then the aligned tables, then the labels
// copied from them.
void TdmEtatsOper::ChargeAutresLignes() {
    qOper1Ventil.Open();
    Ventilation.Charge(qOper1Ventil, [this](QVariantList& ligne) {
        MontantsVentil(ligne, Ventilation, QStringLiteral("Mtdvd"), QStringLiteral("Sens"),
                       kChampsVentilation, TauxDevise, NbDecimales);
    });
    // The split lines in the order of the operations.
    QHash<int, std::vector<int>> parCode;
    for (int i = 0; i < Ventilation.NbLignes(); ++i)
        parCode[Ventilation.Ligne(i)[0].toInt()].push_back(i);
    std::vector<int> ordre;
    const int ventil = Lignes.Colonne(QStringLiteral("ecri_ventil"));
    // If split rows 0 and 1 have code 10 and row 2 has code 30, operations whose ecri_ventil is
    // 30, null and 10 give the order 2, 0, 1. Two operation rows with the same code list its split
    // rows twice, once under each.
    for (int i = 0; i < Lignes.NbLignes(); ++i) {
        const QVariant code = Lignes.Ligne(i)[ventil];
        if (!code.isNull())
            for (int numero : parCode.value(code.toInt()))
                ordre.push_back(numero);
    }
    Ventilation.Ordonne(ordre);
    // Has to follow Ordonne: the rows are set out in the order the split lines have at this
    // moment, and a later reordering would part the tables.
    AligneSurVentilation(
        Rubriques,
        QStringLiteral("select code Code, lib Lib, abrev Abrev, categ Categ, affect Affect, nature Nature, "
                       "rmq Rmq, rubparent RubParent from rubrique"),
        Ventilation, QStringLiteral("Rubrique"), [this](QVariantList& ligne) {
            // Runs on the rows of the category table only; a split line without a category gets
            // the empty row, where this label stays null.
            ligne[Rubriques.Colonne(QStringLiteral("Libcateg"))] =
                LibCategEtat(ligne[Rubriques.Colonne(QStringLiteral("Categ"))].toString());
        });
    AligneSurVentilation(Classes,
                         QStringLiteral("select code Code, lib Lib, abrev Abrev, rmq Rmq from classe"),
                         Ventilation, QStringLiteral("Classe"));
    CopieLibelles(Ventilation, kRubriqueVentil, Rubriques);
    CopieLibelles(Ventilation, kClasseVentil, Classes);
}

void TdmEtatsOper::CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) {
    CumuleSoldes(Ligne, Calculs, Premiere);
}

QString TdmEtatsOper::ListeChamps() const {
    return ListeF1().join(QStringLiteral("\r\n"));
}

// "Opérations" and "Comptes" both read Lignes under different aliases, so an account is repeated
// for each of its operations. "Opérations" must stay first, because the schedule module removes
// the first dataset to put its own there.
std::vector<std::unique_ptr<report::Dataset>> TdmEtatsOper::CreeJeux() {
    std::vector<std::unique_ptr<report::Dataset>> jeux;
    jeux.push_back(std::make_unique<TJeuLignes>(QStringLiteral("Opérations"), Lignes, AliasOperSoldes()));
    jeux.push_back(std::make_unique<TJeuLignes>(QStringLiteral("Comptes"), Lignes, AliasComptes()));
    jeux.push_back(std::make_unique<TJeuLignes>(
        QStringLiteral("Ventilation"), Ventilation,
        QStringList{QStringLiteral("-Code=Numéro interne"), QStringLiteral("Nr=Numéro ordre"),
                    QStringLiteral("-Rubrique=Numéro rubrique"), QStringLiteral("Sens=Sens"),
                    QStringLiteral("-Mt=Montant devise compte"),
                    QStringLiteral("-Mtdvd=Montant devise dossier"), QStringLiteral("Mtdevetat=Montant"),
                    QStringLiteral("Mtdebdevetat=Montant débit"),
                    QStringLiteral("Mtcreddevetat=Montant crédit"), QStringLiteral("Nature=Commentaires"),
                    QStringLiteral("-Classe=Numéro classe")}));
    // Follows the rows of "Ventilation": a category appears once for each split line that uses it,
    // not once overall.
    jeux.push_back(std::make_unique<TJeuLignes>(
        QStringLiteral("Rubriques"), Rubriques,
        QStringList{QStringLiteral("-Code=Code"), QStringLiteral("Lib=Libellé"),
                    QStringLiteral("Abrev=Abréviation"), QStringLiteral("-Categ=Code catégorie"),
                    QStringLiteral("Libcateg=Catégorie"), QStringLiteral("Affect=Rubrique affectable"),
                    QStringLiteral("Nature=Nature par défaut"), QStringLiteral("Rmq=Commentaires"),
                    QStringLiteral("-RubParent=Rubrique parente")}));
    jeux.push_back(std::make_unique<TJeuLignes>(
        QStringLiteral("Classes"), Classes,
        QStringList{QStringLiteral("-Code=Code"), QStringLiteral("Lib=Libellé"),
                    QStringLiteral("Abrev=Abréviation"), QStringLiteral("Rmq=Commentaires")}));
    return jeux;
}

// The two added fields are labels that CalculeLigne works out, so they are declared as calculated
// and do not appear in the select lines.
TdmEtatsOperEcheanc::TdmEtatsOperEcheanc()
    : TdmEtatsOper(ChampsSoldes() +
                   QStringList{QStringLiteral("echeanc_libetat"), QStringLiteral("echeanc_libperiod")}) {
    tCodivPER.SetDatabaseName(dbnLedgoraBin);
    tCodivPER.SetTableName(QStringLiteral("Codiv"));
}

TdmEtatsOperEcheanc::~TdmEtatsOperEcheanc() {
    FermeDonnees();
}

void TdmEtatsOperEcheanc::FermeDonnees() {
    TdmEtatsOper::FermeDonnees();
    tCodivPER.Close();
}

// tCodivPER is opened ahead of the inherited opening because CalculeLigne searches it for the
// label of each row's period.
void TdmEtatsOperEcheanc::OuvreDonnees() {
    tCodivPER.Open();
    tCodivPER.SetIndexName(QString());
    TdmEtatsOper::OuvreDonnees();
}

// The inherited version sets the statements for plain operations; both are then set again on the
// echeanc sources, with the date criteria on h.dtech. The new parameter list keeps the values of
// the first clauses out of the second ones.
void TdmEtatsOperEcheanc::ConstruitRequetes() {
    TdmEtatsOper::ConstruitRequetes();
    TParametres parametres;
    const QString clauses = ClausesOper(QStringLiteral("h.dtech"), parametres);
    QStringList select{
        QStringLiteral(
            "select  h.code echeanc_code, h.lib echeanc_lib, h.abrev echeanc_abrev, h.etat echeanc_etat,"),
        QStringLiteral("  h.period echeanc_period, h.dtfin echeanc_dtfin, h.nbech echeanc_nbech, h.dtech "
                       "echeanc_dtech,"),
        QStringLiteral("  h.rmq echeanc_rmq, h.autosai echeanc_autosai,"),
        QStringLiteral(
            "  e.code ecri_code, e.cpte ecri_cpte, e.nr ecri_nr, e.dt ecri_dt, e.genre ecri_genre,")};
    // The first line of ColonnesOper is dropped because this list opens the statement itself and
    // already names the leading ecri columns. If that first line changes, the last line above has
    // to follow.
    select << ColonnesOper().mid(1);
    PoseRequete(select, kSourceEcheanc, kConditionEcheanc, clauses, parametres);
    PoseVentilation(kSourceEcheanc, kConditionEcheanc, clauses, parametres);
}

void TdmEtatsOperEcheanc::CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) {
    TdmEtatsOper::CalculeLigne(Ligne, Calculs, Premiere);
    Ligne[Lignes.Colonne(QStringLiteral("echeanc_libetat"))] =
        LibEtatEcheance(Ligne[Lignes.Colonne(QStringLiteral("echeanc_etat"))].toString());
    // A period of 3 is searched as the key "PER", "3". FindKey moves the table to the row it
    // finds, so the label must be read before another search; a null or unknown period gives
    // "#REF!".
    const QVariant periode = Ligne[Lignes.Colonne(QStringLiteral("echeanc_period"))];
    const bool trouve =
        !periode.isNull() && tCodivPER.FindKey({QStringLiteral("PER"), QString::number(periode.toInt())});
    Ligne[Lignes.Colonne(QStringLiteral("echeanc_libperiod"))] =
        trouve ? tCodivPER.FieldByName(QStringLiteral("Lib")).AsString() : QStringLiteral("#REF!");
}

// The due date takes the place of the operation date, which is filtered out of the shared list;
// the other shared entries keep their order after the schedule fields.
QString TdmEtatsOperEcheanc::ListeChamps() const {
    QStringList champs{QStringLiteral("Date échéance=echeanc_dtech"), QStringLiteral("Libellé=echeanc_lib"),
                       QStringLiteral("Abréviation=echeanc_abrev"),
                       // The periodicity label is calculated: the sort is on the period code.
                       QStringLiteral("Périodicité=echeanc_period")};
    for (const QString& ligne : ListeF1())
        if (ligne != u"Date=ecri_dt")
            champs << ligne;
    return champs.join(QStringLiteral("\r\n"));
}

// The datasets other than the first are kept as the operations module builds them; "Comptes" still
// reads Lignes, which here holds one row per schedule.
std::vector<std::unique_ptr<report::Dataset>> TdmEtatsOperEcheanc::CreeJeux() {
    std::vector<std::unique_ptr<report::Dataset>> jeux = TdmEtatsOper::CreeJeux();
    jeux.erase(jeux.begin()); // "Opérations" becomes "Echéances"
    QStringList alias{QStringLiteral("-echeanc_code=echeanc_code"),
                      QStringLiteral("echeanc_lib=Libellé"),
                      QStringLiteral("echeanc_abrev=Abréviation"),
                      QStringLiteral("-echeanc_etat=echeanc_etat"),
                      QStringLiteral("echeanc_libetat=Etat"),
                      QStringLiteral("-echeanc_period=echeanc_period"),
                      QStringLiteral("echeanc_libperiod=Périodicité"),
                      QStringLiteral("echeanc_dtfin=Date dernière échéance"),
                      QStringLiteral("echeanc_nbech=Echéances restantes"),
                      QStringLiteral("echeanc_dtech=Prochaine échéance"),
                      QStringLiteral("echeanc_rmq=Notes"),
                      QStringLiteral("echeanc_autosai=Saisie automatique"),
                      QStringLiteral("ecri_code=Numéro interne"),
                      QStringLiteral("-ecri_cpte=Numéro interne compte"),
                      QStringLiteral("ecri_nr=Numéro ordre"),
                      QStringLiteral("-ecri_dt=Date"),
                      QStringLiteral("-ecri_genre=Genre"),
                      QStringLiteral("ecri_type=Type"),
                      QStringLiteral("ecri_etat=Etat"),
                      QStringLiteral("-ecri_devise=Devise")};
    alias << AliasMontantsOper()
          << QStringList{QStringLiteral("ecri_soldereel=Solde réel ligne"),
                         QStringLiteral("ecri_soldebanque=Solde banque ligne"),
                         QStringLiteral("ecri_soldediffere=Solde différé ligne")}
          << AliasOperApres();
    // Goes back to the front, where the removed dataset was, so the datasets come in the same
    // order as in the operations module.
    jeux.insert(jeux.begin(), std::make_unique<TJeuLignes>(QStringLiteral("Echéances"), Lignes, alias));
    return jeux;
}
