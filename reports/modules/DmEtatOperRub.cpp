/*
 * Lists split lines, one row for each, together with their operation, their account and either
 * their category or their class. Each module's ConstruitRequetes lets the base class prepare the
 * criteria, collects its own clause and passes its join to PoseRequeteLignes, which extends the
 * common select lines and sets the statement. As rows are loaded, CalculeLigne adds the report
 * amounts of the split line. The three datasets of a module are views with different aliases over
 * the same rows.
 */
#include "DmEtatOperRub.h"

namespace {

// CalculeLigne writes to these by index, in the order amount, debit, credit, and both constructors
// declare them as calculated fields; reordering the names would swap the values.
const QStringList kVentilDevEtat{QStringLiteral("ventil_mtdevetat"), QStringLiteral("ventil_mtdebdevetat"),
                                 QStringLiteral("ventil_mtcreddevetat")};

// The split-line aliases shared by the two datasets, around the module's own label field.
QStringList AliasLignes(const QStringList& Libelle, const QStringList& Fin) {
    // Libelle lands between the category code and the sign, Fin after the line's comment, so each
    // module places its label near the front and its secondary columns last.
    return QStringList{QStringLiteral("ventil_nr=Numéro ligne ventilation"),
                       QStringLiteral("-ventil_rubrique=ventil_rubrique")} +
           Libelle +
           QStringList{QStringLiteral("ventil_sens=Sens"),
                       QStringLiteral("-ventil_mt=Montant devise compte"),
                       QStringLiteral("-ventil_mtdvd=Montant devise dossier"),
                       QStringLiteral("ventil_mtdevetat=Montant"),
                       QStringLiteral("ventil_mtdebdevetat=Montant débit"),
                       QStringLiteral("ventil_mtcreddevetat=Montant crédit"),
                       QStringLiteral("ventil_nature=Commentaire ligne")} +
           Fin;
}

// Row n describes the same split line in all three datasets. An operation with three split lines
// therefore appears three times under "Opérations", and its account three times under "Comptes".
std::vector<std::unique_ptr<report::Dataset>> Jeux(const TLignesEtat& Lignes, const QString& Nom,
                                                   const QStringList& Alias) {
    std::vector<std::unique_ptr<report::Dataset>> jeux;
    // Added one at a time because a unique_ptr cannot be copied out of a braced list.
    jeux.push_back(std::make_unique<TJeuLignes>(QStringLiteral("Opérations"), Lignes, AliasOper()));
    jeux.push_back(std::make_unique<TJeuLignes>(QStringLiteral("Comptes"), Lignes, AliasComptes()));
    jeux.push_back(std::make_unique<TJeuLignes>(Nom, Lignes, Alias));
    return jeux;
}

} // namespace

void TdmEtatsOperLigne::PoseRequeteLignes(const QString& DerniereColonne, const QString& Source,
                                          const QString& Condition, const QString& ClauseLigne,
                                          TParametres& Parametres) {
    QStringList select = ColonnesOper();
    // Overwrites the entry by position to drop e.ventil; the join on e.ventil = v.code already
    // gives the same number as ventil_code. This index must follow any change to the line order in
    // ColonnesOper.
    select[3] = QStringLiteral("  e.nrventil ecri_nrventil, e.paimnt ecri_paimnt, e.tiers ecri_tiers,");
    // The shared list ends without a comma, so one is needed before more columns. DerniereColonne
    // must not end with one, as "from" comes next.
    select.last() += u',';
    select << QStringLiteral(
                  "  v.code ventil_code, v.nr ventil_nr, v.rubrique ventil_rubrique, v.classe ventil_classe,")
           << QStringLiteral(
                  "  v.sens ventil_sens, v.mt ventil_mt, v.mtdvd ventil_mtdvd, v.nature ventil_nature,")
           << DerniereColonne;
    // The caller's list already holds the values of ClauseLigne, whose text comes last. Collecting
    // the operation values separately and adding the caller's after them keeps both groups in the
    // order of the text.
    TParametres parametres;
    const QString clauses = ClausesOper(QStringLiteral("e.dt"), parametres) + ClauseLigne;
    parametres += Parametres;
    PoseRequete(select, Source, Condition, clauses, parametres);
}

// Starts from ventil_mtdvd, the amount in the file's currency, rather than ventil_mt in the
// account's, so lines of accounts in different currencies are converted by the same rate.
void TdmEtatsOperLigne::CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool) {
    const TMontantEtat m =
        MontantEtat(Ligne[Calculs.Colonne(QStringLiteral("ventil_mtdvd"))],
                    Ligne[Calculs.Colonne(QStringLiteral("ventil_sens"))], TauxDevise, NbDecimales);
    Ligne[Calculs.Colonne(kVentilDevEtat[0])] = m.Mt;
    Ligne[Calculs.Colonne(kVentilDevEtat[1])] = m.Debit;
    Ligne[Calculs.Colonne(kVentilDevEtat[2])] = m.Credit;
}

// These fields are all columns of the statement, hence ecri_etat and ventil_mtdvd rather than the
// calculated ecri_libetat and ventil_mtdevetat, which SQL would not know in a condition or sort
// key.
QStringList TdmEtatsOperLigne::ChampsLigne() {
    return QStringList{QStringLiteral("Numéro ligne ventilation=ventil_nr"),
                       QStringLiteral("Sens ligne ventilation=ventil_sens"),
                       QStringLiteral("Montant ligne ventilation=ventil_mtdvd"),
                       QStringLiteral("Commentaires ligne ventilation=ventil_nature"),
                       QStringLiteral("Compte=cpte_lib"),
                       QStringLiteral("Date=ecri_dt"),
                       QStringLiteral("Tiers=ecri_tiers"),
                       QStringLiteral("Mode de paiement=ecri_paimnt"),
                       QStringLiteral("Numéro ordre opération=ecri_nr"),
                       QStringLiteral("Etat opération=ecri_etat"),
                       QStringLiteral("Sens opération=ecri_sens"),
                       QStringLiteral("Montant opération=ecri_mtdvd"),
                       QStringLiteral("Commentaires opération=ecri_nature")} +
           ChampsPointageComptes();
}

// The extra field is declared here because CalculeLigne derives it from the category code; the
// statement returns only rubrique_categ.
TdmEtatsOperRub::TdmEtatsOperRub() : TdmEtatsOperLigne(kVentilDevEtat + QStringList{"rubrique_libcateg"}) {}

// Called at this level because a virtual call from a destructor never reaches a more derived
// class, and the members are still alive here.
TdmEtatsOperRub::~TdmEtatsOperRub() {
    FermeDonnees();
}

void TdmEtatsOperRub::InitPagesCriteres() {
    TdmEtatsOperLigne::InitPagesCriteres();
    MontrePages({PageCriteres::Rubriques});
}

void TdmEtatsOperRub::ConstruitRequetes() {
    // Must come first: PoseRequete reads the sort key that the base class prepares.
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    const QString rubriques = Criteres.ClauseRubriques(QStringLiteral("v.rubrique"), parametres);
    // The join repeats the operation for each split line: an operation of 90 split into 50, 30 and
    // 10 gives three rows, so adding up ecri_mtdvd yields 270 while ventil_mtdvd yields 90. Lines
    // whose category has no matching row in rubrique drop out.
    PoseRequeteLignes(
        QStringLiteral("  r.lib rubrique_lib, r.abrev rubrique_abrev, r.categ rubrique_categ, "
                       "r.affect rubrique_affect"),
        QStringLiteral("  compte c, ecri e, ventil v, rubrique r"),
        QStringLiteral("  (e.cpte = c.code and e.ventil = v.code and e.genre='O' and e.type<>'V' "
                       "and e.nrventil > 0 and v.rubrique = r.code)"),
        rubriques, parametres);
}

void TdmEtatsOperRub::CalculeLigne(QVariantList& Ligne, const TCalculsOper& Calculs, bool Premiere) {
    // The inherited step fills the three split amounts; skipping it would leave them without
    // values.
    TdmEtatsOperLigne::CalculeLigne(Ligne, Calculs, Premiere);
    Ligne[Calculs.Colonne(QStringLiteral("rubrique_libcateg"))] =
        LibCategEtat(Ligne[Calculs.Colonne(QStringLiteral("rubrique_categ"))].toString());
}

QString TdmEtatsOperRub::ListeChamps() const {
    return (QStringList{QStringLiteral("Rubrique=rubrique_lib"),
                        QStringLiteral("Catégorie rubrique=rubrique_categ")} +
            ChampsLigne())
        .join(QStringLiteral("\r\n"));
}

std::vector<std::unique_ptr<report::Dataset>> TdmEtatsOperRub::CreeJeux() {
    return Jeux(
        Lignes, QStringLiteral("Rubriques"),
        AliasLignes({QStringLiteral("rubrique_lib=Rubrique"), QStringLiteral("-ventil_classe=ventil_classe")},
                    {QStringLiteral("rubrique_abrev=Abréviation rubrique"),
                     QStringLiteral("-rubrique_categ=Code catégorie rubrique"),
                     QStringLiteral("rubrique_libcateg=Catégorie rubrique"),
                     QStringLiteral("-rubrique_affect=Rubrique affectable")}));
}

// The class label and abbreviation come straight from the statement, so the three split amounts
// are the only fields to declare.
TdmEtatsOperClasse::TdmEtatsOperClasse() : TdmEtatsOperLigne(kVentilDevEtat) {}

TdmEtatsOperClasse::~TdmEtatsOperClasse() {
    FermeDonnees();
}

void TdmEtatsOperClasse::InitPagesCriteres() {
    TdmEtatsOperLigne::InitPagesCriteres();
    MontrePages({PageCriteres::Classes});
}

void TdmEtatsOperClasse::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    const QString classes = Criteres.ClauseClasses(QStringLiteral("v.classe"), true, parametres);
    // Split lines without a class are left out, so the rows of an operation may add up to less
    // than its amount: with 50 classed and 40 not, only the 50 is listed.
    PoseRequeteLignes(
        QStringLiteral("  a.lib classe_lib, a.abrev classe_abrev"),
        QStringLiteral("  compte c, ecri e, ventil v, classe a"),
        QStringLiteral("  (e.cpte = c.code and e.ventil = v.code and e.genre='O' and e.type<>'V' "
                       "and e.nrventil > 0 and v.classe > 0 and v.classe = a.code)"),
        classes, parametres);
}

QString TdmEtatsOperClasse::ListeChamps() const {
    return (QStringList{QStringLiteral("Classe=classe_lib")} + ChampsLigne()).join(QStringLiteral("\r\n"));
}

// The class code stands before its label here, whereas the category module puts its label first
// and the class code after it.
std::vector<std::unique_ptr<report::Dataset>> TdmEtatsOperClasse::CreeJeux() {
    return Jeux(
        Lignes, QStringLiteral("Classes"),
        AliasLignes({QStringLiteral("-ventil_classe=ventil_classe"), QStringLiteral("classe_lib=Classe")},
                    {QStringLiteral("classe_abrev=Abréviation")}));
}
