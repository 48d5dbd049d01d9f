/*
 * Feeds the reports that list payees, classes, banks and the category tree. For the first three,
 * ConstruitRequetes prepares a condition with its parameters and hands them to PoseRequete, and
 * OuvreDonnees opens the resulting query, which one dataset shows. The category tree keeps no such
 * statement: its OuvreDonnees walks the nodes, fills the table Arbre row by row, then creates the
 * dataset over it. A column alias such as tiers_lib ties the select line, the dataset label and
 * the sort field together, and has to be spelled the same in all three.
 */
#include "DmEtatListes.h"

#include "ReglesEtat.h"

#include "data/DataModule.h"
#include "db/FrenchText.h"
#include "libs/LibRub.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// Separates the entries returned by ListeChamps, one "label=field" pair per line; the class list
// writes the same separator inside its literal.
const QString kFinLigne = QStringLiteral("\r\n");

// The rows of the category tree, where a field it does not have reads "#REF!".
class TJeuArbreRub : public TJeuLignes {
public:
    using TJeuLignes::TJeuLignes;
    // Colonne gives a negative number for an unknown name, so the test comes before the inherited
    // read.
    QVariant value(int row, const QString& field) const override {
        if (Lignes().Colonne(field) < 0)
            return QStringLiteral("#REF!");
        return TJeuLignes::value(row, field);
    }
};

} // namespace

// Requete is declared ahead of jeu_ in the class, so it is already constructed when the dataset
// receives it. Swapping the two members would break that.
TdmEtatsListe::TdmEtatsListe(const QString& NomJeu, const QStringList& Alias,
                             const QList<PageCriteres>& Pages)
    : pages_(Pages), jeu_(NomJeu, Requete, Alias) {
    Requete.SetDatabaseName(dbnLedgora);
}

TdmEtatsListe::~TdmEtatsListe() = default;

// All pages are switched off first, so nothing set earlier survives beside the pages given to the
// constructor.
void TdmEtatsListe::InitPagesCriteres() {
    PagesCriteres.fill(false);
    MontrePages(pages_);
}

// Clause comes without the word "where", which is added here; a blank clause leaves an empty line
// instead. With the clause "code = 5" the end of a class statement reads "from classe", "where
// code = 5", "order by classe_lib". Criteres.CleTri must already hold a key, since "order by" is
// written in every case.
void TdmEtatsListe::PoseRequete(const QStringList& Select, const QString& From, const QString& Clause,
                                const TParametres& Parametres) {
    const QString condition = Clause.trimmed().isEmpty() ? QString() : QStringLiteral("where ") + Clause;
    // Only sortable field expressions reach the sort key (TdmEtatsAnc::ConstruitRequetes).
    Requete.SetSQL(Select + QStringList{From, condition, QStringLiteral("order by ") + Criteres.CleTri});
    // The parameters must come from the same call of the criteria as Clause, whose text refers to
    // them.
    LieParametres(Requete, Parametres);
}

void TdmEtatsListe::FermeDonnees() {
    Requete.Close();
    TdmEtatsAnc::FermeDonnees();
}

// PoseRequete must have set the statement before the query is opened here.
void TdmEtatsListe::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    Requete.Open();
}

// Each entry reads "field=label". The fields are the aliases of the select lines in
// ConstruitRequetes, so a column added there needs an entry here to get its label.
TdmEtatsListeTiers::TdmEtatsListeTiers()
    : TdmEtatsListe(QStringLiteral("Tiers"),
                    {"-tiers_code=tiers_code",
                     "tiers_lib=Libellé",
                     "tiers_abrev=Abréviation",
                     "tiers_adr1=Adresse 1",
                     "tiers_adr2=Adresse 2",
                     "tiers_adr3=Adresse 3",
                     "tiers_cp=Code postal",
                     "tiers_ville=Ville",
                     "tiers_region=Région",
                     "tiers_pays=Pays",
                     "tiers_tel=Téléphone 1",
                     "tiers_tel2=Téléphone 2",
                     "tiers_mobile=Téléphone portable",
                     "tiers_fax=Fax 1",
                     "tiers_fax2=Fax 2",
                     "tiers_email=e-Mail",
                     "tiers_url=Adresse Web",
                     "tiers_rmq=Notes",
                     "tiers_nombqe=Nom banque",
                     "tiers_codebqe=Code banque",
                     "tiers_guichetbqe=Guichet banque",
                     "tiers_numcpte=Numéro compte",
                     "tiers_clerib=Clé RIB",
                     "tiers_iban=Préfixe IBAN",
                     "tiers_swift=Code SWIFT",
                     "tiers_libre1=Zone libre 1",
                     "tiers_libre2=Zone libre 2",
                     "tiers_libre3=Zone libre 3",
                     ""},
                    {PageCriteres::Tiers, PageCriteres::Tri}) {}

// Closes while Requete and the dataset, members of the base class, still exist.
TdmEtatsListeTiers::~TdmEtatsListeTiers() {
    FermeDonnees();
}

// The inherited step goes first because it settles the sort key that PoseRequete writes.
// ClauseTiers gets the table's own column lib, as a where condition cannot name the select alias
// tiers_lib.
void TdmEtatsListeTiers::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    const QString clause = Criteres.ClauseTiers(QStringLiteral("lib"), false, parametres);
    PoseRequete(
        {"select", "  code tiers_code, lib tiers_lib, abrev tiers_abrev,",
         "  adr1 tiers_adr1, adr2 tiers_adr2, adr3 tiers_adr3, cp tiers_cp, ville tiers_ville,",
         "  tel tiers_tel, fax tiers_fax, email tiers_email, url tiers_url, rmq tiers_rmq,",
         "  region tiers_region, pays tiers_pays, tel2 tiers_tel2, fax2 tiers_fax2, mobile tiers_mobile,",
         "  nombqe tiers_nombqe, codebqe tiers_codebqe, guichetbqe tiers_guichetbqe, numcpte tiers_numcpte,",
         "  clerib tiers_clerib, libre1 tiers_libre1, libre2 tiers_libre2, libre3 tiers_libre3,",
         "  iban tiers_iban, swift tiers_swift"},
        QStringLiteral("from tiers"), clause, parametres);
}

// The fields offered for sorting, written "label=field", the other way round from the dataset
// aliases. The internal code, the address lines and the notes are left out.
QString TdmEtatsListeTiers::ListeChamps() const {
    return QStringList{"Libellé=tiers_lib",
                       "Abréviation=tiers_abrev",
                       "Code postal=tiers_cp",
                       "Ville=tiers_ville",
                       "Région=tiers_region",
                       "Pays=tiers_pays",
                       "Téléphone 1=tiers_tel",
                       "Téléphone 2=tiers_tel2",
                       "Téléphone Portable=tiers_mobile",
                       "Fax 1=tiers_fax",
                       "Fax 2=tiers_fax2",
                       "e-Mail=tiers_email",
                       "Adresse Web=tiers_url",
                       "Nom banque=tiers_nombqe",
                       "Code banque=tiers_codebqe",
                       "Guichet banque=tiers_guichetbqe",
                       "Numéro compte=tiers_numcpte",
                       "Clé RIB=tiers_clerib",
                       "Préfixe IBAN=tiers_iban",
                       "Code SWIFT=tiers_swift",
                       "Zone libre 1=tiers_libre1",
                       "Zone libre 2=tiers_libre2",
                       "Zone libre 3=tiers_libre3"}
        .join(kFinLigne);
}

TdmEtatsListeClasse::TdmEtatsListeClasse()
    : TdmEtatsListe(
          QStringLiteral("Classes"),
          {"-classe_code=classe_code", "classe_lib=Libellé", "classe_abrev=Abréviation", "classe_rmq=Notes"},
          {PageCriteres::Classes, PageCriteres::Tri}) {}

TdmEtatsListeClasse::~TdmEtatsListeClasse() {
    FermeDonnees();
}

// Same steps as for the payees, but the selection is on the code column rather than on the label.
void TdmEtatsListeClasse::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    const QString clause = Criteres.ClauseClasses(QStringLiteral("code"), false, parametres);
    PoseRequete({"select", "  code classe_code, lib classe_lib, abrev classe_abrev, rmq classe_rmq"},
                QStringLiteral("from classe"), clause, parametres);
}

QString TdmEtatsListeClasse::ListeChamps() const {
    return QStringLiteral("Libellé=classe_lib\r\nAbréviation=classe_abrev");
}

// The first address line has the alias banque_ad1 both here and in the select lines; renaming it
// on one side only would cut the label from its column.
TdmEtatsListeBqe::TdmEtatsListeBqe()
    : TdmEtatsListe(QStringLiteral("Banques"),
                    {"-banque_code=banque_code", "banque_num=Numéro", "banque_nom=Nom",
                     "banque_guichet=Guichet", "banque_iban=Préfixe IBAN", "banque_swift=Code SWIFT",
                     "banque_abrev=Abréviation", "banque_ad1=Adresse 1", "banque_adr2=Adresse 2",
                     "banque_adr3=Adresse 3", "banque_cp=Code postal", "banque_ville=Ville",
                     "banque_tel=Téléphone", "banque_email=e-Mail", "banque_url=Adresse Web",
                     "banque_rmq=Notes"},
                    {PageCriteres::Tri}) {}

TdmEtatsListeBqe::~TdmEtatsListeBqe() {
    FermeDonnees();
}

// No criterion narrows the banks: the clause and the parameters are empty, so PoseRequete writes
// no "where".
void TdmEtatsListeBqe::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    PoseRequete({"select", "  code banque_code, num banque_num, nom banque_nom, guichet banque_guichet,",
                 "  abrev banque_abrev, adr1 banque_ad1, adr2 banque_adr2, adr3 banque_adr3,",
                 "  cp banque_cp, ville banque_ville, tel banque_tel, email banque_email,",
                 "  url banque_url, rmq banque_rmq, iban banque_iban, swift banque_swift "},
                QStringLiteral("from banque"), QString(), {});
}

// Unlike the payee and class lists, this one offers the notes as a sort field.
QString TdmEtatsListeBqe::ListeChamps() const {
    return QStringList{"Nom=banque_nom",         "Abréviation=banque_abrev", "Numéro=banque_num",
                       "Guichet=banque_guichet", "Préfixe IBAN=banque_iban", "Code SWIFT=banque_swift",
                       "Code postal=banque_cp",  "Ville=banque_ville",       "Téléphone=banque_tel",
                       "e-Mail=banque_email",    "Adresse Web=banque_url",   "Notes=banque_rmq"}
        .join(kFinLigne);
}

// The order of these columns is the order of the values given to Arbre.Ajoute in OuvreDonnees.
// They are named by the labels themselves, which is why the aliases there map each name to itself.
TdmEtatsListeRub::TdmEtatsListeRub() {
    Arbre.Definit({"Libellé", "Abréviation", "Catégorie", "Affectable", "Nature par défaut", "Notes"});
}

TdmEtatsListeRub::~TdmEtatsListeRub() {
    FermeDonnees();
}

// No sort page here: OuvreDonnees orders the siblings by label in every case.
void TdmEtatsListeRub::InitPagesCriteres() {
    PagesCriteres.fill(false);
    MontrePages({PageCriteres::Rubriques});
}

// The dataset goes before the rows it was created on, and JeuxEtat then returns an empty list.
void TdmEtatsListeRub::FermeDonnees() {
    jeu_.reset();
    Arbre.Vide();
    TdmEtatsAnc::FermeDonnees();
}

// Joins two sources by category code: the node tree gives the label, the category and the nesting,
// the table rubrique gives the rest.
void TdmEtatsListeRub::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    db::Query rubriques;
    rubriques.SetDatabaseName(dbnLedgora);
    rubriques.SetSQL({QStringLiteral("select code, abrev, affect, nature, rmq from rubrique")});
    rubriques.Open();
    TLignesEtat details;
    details.Charge(rubriques);
    QHash<int, int> parCode;
    for (int i = 0; i < details.NbLignes(); ++i)
        parCode.insert(details.Ligne(i)[0].toInt(), i);

    TNoeuds noeuds;
    ChargeArbreRub(noeuds, 0);
    // An empty selection means that no filter applies, not that nothing is listed.
    const bool selection = !Criteres.Rubriques.isEmpty();
    Arbre.Vide();
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    // A null parent stands for the top of the tree, whose nodes come from TopCount and TopItem.
    const std::function<void(const TNoeud*, int)> parcourt = [&](const TNoeud* parent, int niveau) {
        std::vector<const TNoeud*> enfants;
        const int nb = parent ? parent->Count() : noeuds.TopCount();
        for (int i = 0; i < nb; ++i)
            enfants.push_back(parent ? parent->Item(i) : noeuds.TopItem(i));
        // Compares the bare labels, before any indent is added. The sort is stable, so equal
        // labels keep their order in the tree.
        std::stable_sort(enfants.begin(), enfants.end(), [](const TNoeud* a, const TNoeud* b) {
            return db::FrenchCompare(a->Text, b->Text, true) < 0;
        });
        for (const TNoeud* noeud : enfants) {
            const TRubInfo& info = *noeud->Data();
            // An unselected category goes with its whole branch.
            if (selection && !Criteres.Rubriques.contains(QString::number(info.Code)))
                continue;
            // Five null values, one per column of the query, so that d[1] to d[4] can be read for
            // a node without a table row; such a node shows empty texts and "Non".
            const QVariantList vide(5);
            const QVariantList& d =
                parCode.contains(info.Code) ? details.Ligne(parCode.value(info.Code)) : vide;
            // A category two levels below the top gets 5 * 2 = 10 blanks before its label. The
            // numbers in d follow the select order: 1 is abrev, 2 affect, 3 nature, 4 rmq.
            Arbre.Ajoute({QString(5 * niveau, u' ') + noeud->Text, d[1].toString(), LibCategEtat(info.Categ),
                          d[2].toInt() == 1 ? QStringLiteral("Oui") : QStringLiteral("Non"), d[3].toString(),
                          d[4].toString()});
            // Going down at once puts the sub-categories right under their parent, before its next
            // sibling.
            parcourt(noeud, niveau + 1);
        }
    };
    parcourt(nullptr, 0);
    jeu_ = std::make_unique<TJeuArbreRub>(QStringLiteral("Arbre Rubriques"), Arbre,
                                          QStringList{"Libellé=Libellé", "Abréviation=Abréviation",
                                                      "Catégorie=Catégorie", "Affectable=Affectable",
                                                      "Nature par défaut=Nature par défaut", "Notes=Notes"});
}

QList<const report::Dataset*> TdmEtatsListeRub::JeuxEtat() const {
    if (!jeu_)
        return {};
    return {jeu_.get()};
}
