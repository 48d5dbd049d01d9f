/*
 * Computes amounts cumulated by month or year and lays them out in memory tables for the report
 * engine. The base class builds one query of daily sums and two for the first and last dates,
 * works out the periods, then lets the subclass's Cumule spread the sums and its CreeJeux wrap the
 * tables as named datasets. One subclass walks the category tree and adds totals and balances; the
 * other writes a block per pair of category and class. The order is fixed: period bounds first,
 * since Indice and Periode depend on them, then Cumule while qSommes is open, then CreeJeux.
 */
#include "DmEtatCumul.h"

#include "ReglesEtat.h"

#include "data/DataModule.h"
#include "data/DmClasse.h"
#include "data/DmRubrique.h"
#include "db/FrenchText.h"
#include "libs/LibClass.h"
#include "libs/LibRub.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Ligne: the first row number of the row's block (a category, a total or a balance), the same in
// every period, so that a cross-tab has one line per block.
const QStringList kChampsRub{"Nr",       "Librub", "Niveau", "Periode",  "Libperiode",       "Categ",
                             "Libcateg", "Rub",    "Mt",     "Mtdvetat", "Mtdvetatnonsigne", "Ligne"};
// Cumule addresses these columns by number when it sorts and regroups: 1 Librub, 2 Librubparent, 4
// Categ, 5 Libcateg. Moving a column means changing those numbers and the rows it adds.
const QStringList kChampsRubt{"Nr",  "Librub",    "Librubparent", "Niveau",   "Categ",           "Libcateg",
                              "Rub", "Rubparent", "Mt",           "Mtdvetat", "Mtdvetatnonsigne"};
// There is no category column here, so MontantsEtat can't serve these tables; Cumule writes their
// converted amounts itself.
const QStringList kChampsTotal{"periode", "libperiode", "totaldvd", "totaldvetat", "totaldvetatnonsigne"};
const QStringList kChampsCla{"Nr",       "Librub", "Libclasse", "Periode", "Libperiode", "Categ",
                             "Libcateg", "Rub",    "Classe",    "Mt",      "Mtdvetat",   "Mtdvetatnonsigne"};
const QStringList kChampsClat{"Libclasse", "Librub", "Categ",    "Libcateg",        "Rub",
                              "Classe",    "Mt",     "Mtdvetat", "Mtdvetatnonsigne"};

std::unique_ptr<report::Dataset> Jeu(const QString& Nom, const TLignesEtat& Lignes,
                                     const QStringList& Alias) {
    return std::make_unique<TJeuLignes>(Nom, Lignes, Alias);
}

// The children of a node (the top level for nullptr) in report order: income before expense, then
// by label in character-code order.
std::vector<TNoeud*> EnfantsTries(const TNoeuds& Noeuds, const TNoeud* Parent) {
    // The tree itself isn't reordered; only this list of pointers is sorted, and the nodes still
    // belong to Noeuds.
    std::vector<TNoeud*> enfants;
    const int nb = Parent ? Parent->Count() : Noeuds.TopCount();
    for (int i = 0; i < nb; ++i)
        enfants.push_back(Parent ? Parent->Item(i) : Noeuds.TopItem(i));
    // The descending comparison puts "R" before "D". The stable sort keeps the tree order for
    // siblings with the same side and label.
    std::stable_sort(enfants.begin(), enfants.end(), [](const TNoeud* a, const TNoeud* b) {
        if (a->Data()->Categ != b->Data()->Categ)
            return a->Data()->Categ > b->Data()->Categ;
        return a->Text < b->Text;
    });
    return enfants;
}

// Tests period by period, not the sum: 50 in one period and -50 in another still count as amounts,
// while the same two in a single period cancel out and the node is treated as empty.
bool SansMontant(const TNoeud* Noeud) {
    return std::all_of(Noeud->Data()->Montants.begin(), Noeud->Data()->Montants.end(),
                       [](double m) { return m == 0; });
}

} // namespace

// The four arguments are what sets the two reports apart. Colonnes must supply the aliases that
// the subclass's Cumule reads, and Groupes serves as both group by and order by.
TdmEtatsCumul::TdmEtatsCumul(const QString& Colonnes, const QString& Condition, const QString& Groupes,
                             bool AvecClasses)
    : colonnes_(Colonnes), condition_(Condition), groupes_(Groupes), avecClasses_(AvecClasses) {
    for (db::Query* q : {&qSommes, &qPremDt, &qDernDt})
        q->SetDatabaseName(dbnLedgora);
}

// Nothing is closed here: FermeDonnees calls VideTables, whose override is gone once the subclass
// part is destroyed. Each subclass therefore calls FermeDonnees in its own destructor.
TdmEtatsCumul::~TdmEtatsCumul() = default;

void TdmEtatsCumul::InitPagesCriteres() {
    TdmEtatsAnc::InitPagesCriteres();
    MontrePages({PageCriteres::Operations, PageCriteres::Comptes, PageCriteres::Tiers,
                 PageCriteres::Rubriques, PageCriteres::Paiements, PageCriteres::Cumuls});
}

// The sums and the two date queries share the same from and where, so the periods are drawn from
// exactly the rows that are summed.
void TdmEtatsCumul::ConstruitRequetes() {
    TdmEtatsAnc::ConstruitRequetes();
    TParametres parametres;
    QString clauses = Criteres.ClauseOperations(QStringLiteral("e.dt"), parametres) +
                      Criteres.ClauseComptes(QStringLiteral("e.cpte"), parametres) +
                      Criteres.ClauseRubriques(QStringLiteral("v.rubrique"), parametres);
    // Left out for the category report, which has no class criteria page.
    if (avecClasses_)
        clauses += Criteres.ClauseClasses(QStringLiteral("v.classe"), true, parametres);
    clauses += Criteres.ClauseTiers(QStringLiteral("e.tiers"), true, parametres) +
               Criteres.ClausePaiements(QStringLiteral("e.paimnt"), parametres);
    // The tables are joined in the where clause, through condition_; without it each entry would
    // be paired with each split line. The criteria follow directly, so their text must be empty or
    // start with "and".
    const QStringList source{QStringLiteral("from"), QStringLiteral("  ecri e, ventil v"),
                             QStringLiteral("where"), condition_, QStringLiteral("  ") + clauses};
    // The sums come back in the order of their groups.
    qSommes.SetSQL(QStringList{QStringLiteral("select"), colonnes_} + source +
                   QStringList{QStringLiteral("group by"), groupes_, QStringLiteral("order by"), groupes_});
    qPremDt.SetSQL(QStringList{QStringLiteral("select"), QStringLiteral("  min(e.dt) premdt")} + source);
    qDernDt.SetSQL(QStringList{QStringLiteral("select"), QStringLiteral("  max(e.dt) derndt")} + source);
    for (db::Query* q : {&qSommes, &qPremDt, &qDernDt})
        LieParametres(*q, parametres);
}

// The datasets go before the tables they were made from. qSommes is normally closed already by
// OuvreDonnees; closing it here covers the case where Cumule threw.
void TdmEtatsCumul::FermeDonnees() {
    jeux_.clear();
    VideTables();
    qSommes.Close();
    TdmEtatsAnc::FermeDonnees();
}

// The count is reset first, so that when BornesPeriodes returns false no period of a former run
// survives and Cumule isn't called. The datasets are created even then, so the engine still finds
// them by name, with no rows.
void TdmEtatsCumul::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    NbPeriodesCumul = 0;
    if (BornesPeriodes(qPremDt, qDernDt, DtDebPeriodes, DtFinPeriodes))
        NbPeriodesCumul = NbPeriodes(Criteres.TypePeriodes, DtDebPeriodes, DtFinPeriodes);
    VideTables();
    if (NbPeriodesCumul > 0) {
        qSommes.Open();
        Cumule();
        qSommes.Close();
    }
    jeux_ = CreeJeux();
}

// Turns a date into a zero-based period index, or -1 outside the range, so callers can use a
// result of 0 or more directly as a vector index. With three periods, 0 to 2 are kept and 3
// becomes -1.
int TdmEtatsCumul::Indice(const QDate& Dt) const {
    const int indice = IndicePeriode(Criteres.TypePeriodes, Dt, DtDebPeriodes);
    return indice >= 0 && indice < NbPeriodesCumul ? indice : -1;
}

// Takes the zero-based index, whereas the Periode column of the tables holds the index plus 1.
QString TdmEtatsCumul::Periode(int Indice) const {
    return LibPeriode(Indice, Criteres.TypePeriodes, DtDebPeriodes);
}

// Fills the two report-currency columns that the rows were added without. Columns are found by
// name because their positions differ between tables.
void TdmEtatsCumul::MontantsEtat(TLignesEtat& Table) const {
    const int mt = Table.Colonne(QStringLiteral("Mt"));
    const int categ = Table.Colonne(QStringLiteral("Categ"));
    const int signe = Table.Colonne(QStringLiteral("Mtdvetat"));
    const int nonsigne = Table.Colonne(QStringLiteral("Mtdvetatnonsigne"));
    Table.PourChaque([&](QVariantList& ligne) {
        const double montant = ligne[mt].toDouble() * TauxDevise;
        ligne[signe] = montant;
        // Expenses change sign here, whatever it was; this isn't an absolute value. At a rate of
        // 1.1, an expense of -50 gives -55 signed and 55 unsigned, while an expense category with
        // a net +20 gives 22 and -22. Other categories get the same amount twice.
        ligne[nonsigne] = ligne[categ].toString() == u"D" ? -montant : montant;
    });
}

// jeux_ keeps ownership; the pointers hold until FermeDonnees clears it or OuvreDonnees replaces
// it.
QList<const report::Dataset*> TdmEtatsCumul::JeuxEtat() const {
    QList<const report::Dataset*> jeux;
    for (const auto& jeu : jeux_)
        jeux << jeu.get();
    return jeux;
}

// Sums are grouped by day, not by period: the split into months or years is done afterwards by
// Indice.
TdmEtatsCumulRub::TdmEtatsCumulRub()
    : TdmEtatsCumul(
          QStringLiteral("  v.rubrique ventil_rubrique, e.dt ecri_dt, sum(v.mtdvd) ventil_totaldvd"),
          QStringLiteral("  (e.genre = 'O' and e.nrventil > 0 and e.ventil = v.code) "),
          QStringLiteral("  v.rubrique, e.dt"), false) {
    // Gives the tables their columns from the start, before any data is opened. The class name is
    // spelled out because a constructor doesn't dispatch to further overrides.
    TdmEtatsCumulRub::VideTables();
}

TdmEtatsCumulRub::~TdmEtatsCumulRub() {
    FermeDonnees();
}

void TdmEtatsCumulRub::VideTables() {
    tTmpedcrub.Definit(kChampsRub);
    qTmpedcrubDep.Definit(kChampsTotal);
    qTmpedcrubRec.Definit(kChampsTotal);
    tTmpedcrubt.Definit(kChampsRubt);
    // The same columns as tTmpedcrubt plus one at the end, which lets Cumule copy a row and append
    // a single value.
    qTmpedcrubtRubp.Definit(kChampsRubt + QStringList{QStringLiteral("Librubparent2")});
}

// Posts the daily sums on the nodes of the category tree, cumulates the tree, then writes its
// rows, the totals per side and the balances. Needs qSommes open and at least one period.
void TdmEtatsCumulRub::Cumule() {
    const int n = NbPeriodesCumul;
    TNoeuds noeuds;
    ChargeArbreRub(noeuds, n);
    QHash<int, TNoeud*> parCode;
    // If two nodes carry the same code, the first one gets the amounts. The map holds plain
    // pointers into noeuds, which must outlive it.
    for (TNoeud* noeud : noeuds.Tous())
        if (!parCode.contains(noeud->Data()->Code))
            parCode.insert(noeud->Data()->Code, noeud);
    // The field references are fetched once and show the current row as the loop moves on.
    db::Field& rubrique = qSommes.FieldByName(QStringLiteral("ventil_rubrique"));
    db::Field& dt = qSommes.FieldByName(QStringLiteral("ecri_dt"));
    db::Field& total = qSommes.FieldByName(QStringLiteral("ventil_totaldvd"));
    for (qSommes.First(); !qSommes.Eof(); qSommes.Next()) {
        // value gives a null pointer for an unknown code.
        TNoeud* noeud = parCode.value(rubrique.AsInteger());
        const int indice = Indice(dt.AsDate());
        if (noeud && indice >= 0) // a category that no longer exists is skipped
            noeud->Data()->Montants[static_cast<size_t>(indice)] += total.AsFloat();
    }
    // Must come after the posting loop and before the walk, which reads the cumulated amounts of
    // the nodes.
    CumuleArbreRub(noeuds);

    std::vector<double> depenses(static_cast<size_t>(n)), recettes(static_cast<size_t>(n)),
        soldes(static_cast<size_t>(n));
    bool avecDepenses = false, avecRecettes = false;
    // Last row number used on each side, -1 while there is none; the side totals are numbered from
    // there.
    int derniereRecette = -1, derniereDepense = -1;
    int i = 0;
    // Pre-order walk in report order; a branch whose node has no amount in any period is left out.
    const std::function<void(const TNoeud*, int)> parcourt = [&](const TNoeud* parent, int niveau) {
        for (const TNoeud* noeud : EnfantsTries(noeuds, parent)) {
            if (SansMontant(noeud))
                continue;
            const TRubInfo& info = *noeud->Data();
            // The depth is shown by five spaces per level inside the label itself, so level 2
            // starts with ten. The parent label written further down has no such indent.
            const QString libelle = QString(5 * niveau, u' ') + noeud->Text;
            const QString libCateg = LibCategEtat(info.Categ);
            double somme = 0;
            for (int j = 0; j < n; ++j) {
                // Each node reserves 2 * n numbers but uses only the first n; the free half makes
                // room for a side total after its last node. With n = 3, node 0 takes 1 to 3 and
                // node 1 takes 7 to 9, leaving 4 to 6 free.
                const int nr = 2 * i * n + j + 1;
                const double mt = info.Montants[static_cast<size_t>(j)];
                tTmpedcrub.Ajoute({nr,
                                   libelle,
                                   niveau,
                                   j + 1,
                                   Periode(j),
                                   info.Categ,
                                   libCateg,
                                   info.Code,
                                   mt,
                                   {},
                                   {},
                                   {}});
                (info.Categ == u"D" ? derniereDepense : derniereRecette) = nr;
                somme += mt;
                // Only top-level nodes enter the totals, since the amounts of their descendants
                // are already cumulated in them and would count twice. The balance takes in every
                // category, whatever its side.
                if (niveau == 0) {
                    soldes[static_cast<size_t>(j)] += mt;
                    if (info.Categ == u"D")
                        depenses[static_cast<size_t>(j)] += mt;
                    else if (info.Categ == u"R")
                        recettes[static_cast<size_t>(j)] += mt;
                }
            }
            if (niveau == 0) {
                avecDepenses = avecDepenses || info.Categ == u"D";
                avecRecettes = avecRecettes || info.Categ == u"R";
            }
            // One row per node for the whole range; a top-level node gets an empty parent label
            // and parent code 0.
            tTmpedcrubt.Ajoute({i + 1,
                                libelle,
                                parent ? parent->Text : QString(),
                                niveau,
                                info.Categ,
                                libCateg,
                                info.Code,
                                parent ? parent->Data()->Code : 0,
                                somme,
                                {},
                                {}});
            // Counts only nodes that are shown, and moves on before the recursion so that the
            // children are numbered right after their parent.
            ++i;
            parcourt(noeud, niveau + 1);
        }
    };
    parcourt(nullptr, 0);

    // Writes one side's totals twice: into its own table, amounts converted at once, and as rows
    // of tTmpedcrub, converted later by MontantsEtat. A side without a top-level category gets
    // neither.
    const auto totaux = [&](TLignesEtat& table, const std::vector<double>& montants, bool present,
                            double signe, int derniere, const QString& libelle, const QString& categ) {
        if (!present)
            return;
        for (int j = 0; j < n; ++j) {
            const double mt = montants[static_cast<size_t>(j)];
            // signe is -1 for expenses, so a total of -80 at a rate of 1 gives -80 signed and 80
            // unsigned.
            table.Ajoute({j + 1, Periode(j), mt, mt * TauxDevise, signe * mt * TauxDevise});
            // Uses the free numbers behind the side's last node: if that node ends at 3 with n =
            // 3, the total takes 4 to 6.
            if (derniere >= 0)
                tTmpedcrub.Ajoute({derniere + 1 + j,
                                   libelle,
                                   -1,
                                   j + 1,
                                   Periode(j),
                                   categ,
                                   LibCategEtat(categ),
                                   -1,
                                   mt,
                                   {},
                                   {},
                                   {}});
        }
    };
    totaux(qTmpedcrubRec, recettes, avecRecettes, 1, derniereRecette, QStringLiteral("Total Recettes"),
           QStringLiteral("R"));
    totaux(qTmpedcrubDep, depenses, avecDepenses, -1, derniereDepense, QStringLiteral("Total Dépenses"),
           QStringLiteral("D"));
    // The balance lines appear only when both sides have rows; with one side alone they would just
    // repeat its total.
    if (derniereRecette >= 0 && derniereDepense >= 0) {
        // Skips the total of the side that comes last. With n = 3 and last rows 3 and 9, that
        // total takes 10 to 12, so the balance takes 13 to 15 and the running balance 16 to 18.
        const int debut = std::max(derniereRecette, derniereDepense) + n + 1;
        double cumul = 0;
        for (int j = 0; j < n; ++j) {
            const double mt = soldes[static_cast<size_t>(j)];
            // The running balance starts from zero at the first period: balances of 100, -30 and
            // 50 give 100, 70 and 120.
            cumul += mt;
            tTmpedcrub.Ajoute({debut + j,
                               QStringLiteral("Solde"),
                               -1,
                               j + 1,
                               Periode(j),
                               QStringLiteral("S"),
                               QStringLiteral("Solde"),
                               -1,
                               mt,
                               {},
                               {},
                               {}});
            // "S" and "C" tell the two balance blocks apart, and as neither is "D", MontantsEtat
            // leaves their sign alone.
            tTmpedcrub.Ajoute({debut + n + j,
                               QStringLiteral("Solde cumulé"),
                               -1,
                               j + 1,
                               Periode(j),
                               QStringLiteral("C"),
                               QStringLiteral("Solde"),
                               -1,
                               cumul,
                               {},
                               {},
                               {}});
        }
    }
    // The totals were appended after the whole tree, so the rows are now put in order of Nr, which
    // moves the income total up between the two sides. Indices are sorted because Ordonne takes a
    // list of row positions.
    std::vector<int> ordre(static_cast<size_t>(tTmpedcrub.NbLignes()));
    for (size_t k = 0; k < ordre.size(); ++k)
        ordre[k] = static_cast<int>(k);
    std::stable_sort(ordre.begin(), ordre.end(), [this](int a, int b) {
        return tTmpedcrub.Ligne(a)[0].toInt() < tTmpedcrub.Ligne(b)[0].toInt();
    });
    tTmpedcrub.Ordonne(ordre);
    const int periode = tTmpedcrub.Colonne(QStringLiteral("Periode"));
    const int bloc = tTmpedcrub.Colonne(QStringLiteral("Ligne"));
    // The numbers of a block follow the periods, so subtracting the period leads back to its first
    // row: Nr 8 in period 2 gives 7, as do Nr 7 in period 1 and Nr 9 in period 3.
    tTmpedcrub.PourChaque([&](QVariantList& l) { l[bloc] = l[0].toInt() - l[periode].toInt() + 1; });
    MontantsEtat(tTmpedcrub);
    // Has to run before the rows are copied into qTmpedcrubtRubp below, as the copies take their
    // converted amounts from here.
    MontantsEtat(tTmpedcrubt);

    // The categories over the whole range by side, parent label and label; a top-level category
    // is grouped under its side label.
    std::vector<int> parParent(static_cast<size_t>(tTmpedcrubt.NbLignes()));
    for (size_t k = 0; k < parParent.size(); ++k)
        parParent[k] = static_cast<int>(k);
    std::stable_sort(parParent.begin(), parParent.end(), [this](int a, int b) {
        const QVariantList& la = tTmpedcrubt.Ligne(a);
        const QVariantList& lb = tTmpedcrubt.Ligne(b);
        // Compares Categ, then Librubparent, then Librub, going on to the next only on a tie.
        // Categ is ascending, so "D" comes before "R", the reverse of the tree order.
        for (int colonne : {4, 2, 1})
            if (const int c = db::FrenchCompare(la[colonne].toString(), lb[colonne].toString(), true))
                return c < 0;
        return false;
    });
    for (int k : parParent) {
        QVariantList ligne = tTmpedcrubt.Ligne(k);
        const QString parent = ligne[2].toString();
        // Librubparent2 is thus filled for top-level rows too, while Librubparent stays empty
        // there.
        ligne << (parent.isEmpty() ? ligne[5] : QVariant(parent));
        qTmpedcrubtRubp.Ajoute(std::move(ligne));
    }
}

// The part before "=" must be a column name of the table, without its leading "-" if there is one.
std::vector<std::unique_ptr<report::Dataset>> TdmEtatsCumulRub::CreeJeux() {
    const QStringList global{"Nr=Numéro ligne",
                             "Librub=Libellé rubrique",
                             "Librubparent=Libellé rubrique parent",
                             "Niveau=Niveau",
                             "-Categ=Code catégorie",
                             "Libcateg=Catégorie",
                             "-Rub=Code rubrique",
                             "-Rubparent=Code rubrique parent",
                             "-Mt=Montant cumulé devise dossier",
                             "Mtdvetatnonsigne=Montant cumulé",
                             "Mtdvetat=Montant cumulé (signé)"};
    QStringList parParent = global;
    // Both edits go by position in global: entry 2 is the original parent label, and the one that
    // replaces it for display is inserted right behind it. An entry added earlier in global would
    // shift them.
    parParent[2] = QStringLiteral("-Librubparent=Libellé rubrique parent origine");
    parParent.insert(3, QStringLiteral("Librubparent2=Libellé rubrique parent"));
    std::vector<std::unique_ptr<report::Dataset>> jeux;
    jeux.push_back(
        Jeu(QStringLiteral("Cumuls Rubriques"), tTmpedcrub,
            {"Nr=Numéro ligne", "Librub=Libellé rubrique", "Niveau=Niveau arborescence",
             "-Periode=Code période", "Libperiode=Période", "-Categ=Code catégorie rubrique",
             "Libcateg=Catégorie rubrique", "-Rub=Code rubrique", "-Mt=Montant cumulé période devise Dossier",
             "Mtdvetatnonsigne=Montant cumulé période", "Mtdvetat=Montant cumulé période (signé)"}));
    jeux.push_back(
        Jeu(QStringLiteral("Cumul Dépenses"), qTmpedcrubDep,
            {"-periode=Code période", "libperiode=Période", "-totaldvd=Montant cumulé période Devise dossier",
             "totaldvetatnonsigne=Montant cumulé période", "totaldvetat=Montant cumulé période (signé)"}));
    // The aliases are swapped compared with the expenses: the plain "Montant cumulé" is the signed
    // column here. For income the two columns hold the same amounts, since totaux is called with a
    // sign of 1.
    jeux.push_back(
        Jeu(QStringLiteral("Cumul Recettes"), qTmpedcrubRec,
            {"-periode=Code période", "libperiode=Période", "-totaldvd=Montant cumulé période Devise dossier",
             "totaldvetat=Montant cumulé période", "totaldvetatnonsigne=Montant cumulé période (signé)"}));
    jeux.push_back(Jeu(QStringLiteral("Cumul Global Rubriques "), tTmpedcrubt, global));
    jeux.push_back(
        Jeu(QStringLiteral("Cumul Global Rubriques (trié par rubrique parent)"), qTmpedcrubtRubp, parParent));
    return jeux;
}

// Split lines whose class is Null are left out by the condition. Grouping by category, class and
// date, in that order, is what lets Cumule handle one pair at a time.
TdmEtatsCumulClasse::TdmEtatsCumulClasse()
    : TdmEtatsCumul(
          QStringLiteral("  v.rubrique ventil_rubrique, v.classe ventil_classe, e.dt ecri_dt, "
                         "sum(v.mtdvd) ventil_totaldvd"),
          QStringLiteral(
              "  (e.genre = 'O' and e.nrventil > 0 and e.ventil = v.code and v.classe is not null) "),
          QStringLiteral("  v.rubrique, v.classe, e.dt"), true) {
    TdmEtatsCumulClasse::VideTables();
}

TdmEtatsCumulClasse::~TdmEtatsCumulClasse() {
    FermeDonnees();
}

// Adds the class page, matching the class clause that avecClasses_ switches on in the statements.
void TdmEtatsCumulClasse::InitPagesCriteres() {
    TdmEtatsCumul::InitPagesCriteres();
    MontrePages({PageCriteres::Classes});
}

void TdmEtatsCumulClasse::VideTables() {
    tTmpedccla.Definit(kChampsCla);
    tTmpedcclat.Definit(kChampsClat);
}

// Makes a single pass over the sorted sums with one buffer of n amounts, written out each time the
// pair of category and class changes. There is no tree here, so a parent category doesn't include
// its children.
void TdmEtatsCumulClasse::Cumule() {
    const int n = NbPeriodesCumul;
    std::vector<double> montants(static_cast<size_t>(n));
    std::optional<std::pair<int, int>> groupe; // category, class
    int nr = 1;
    // Writes the current pair: n rows by period, zeros included so that each pair has the same
    // periods, and one row for the whole range. nr runs on from pair to pair: with n = 12, the
    // second pair starts at 13.
    const auto ecrit = [&] {
        const auto [rub, classe] = *groupe;
        // Amounts without a real category code are dropped from both tables.
        if (rub <= 0)
            return;
        // Fallbacks for a category that can't be found: code 12 shows as "#REF=12", and its "?"
        // isn't "D", so its amounts keep their sign. Unlike the category report, this one keeps
        // such amounts.
        QString librub = QStringLiteral("#REF=%1").arg(rub), categ = QStringLiteral("?");
        if (w_RechRubCode(rub)) {
            librub = dmRubrique->tRub.Lib->AsString();
            categ = dmRubrique->tRub.Categ->AsString();
        }
        // Stands for class codes of 0 or less; a positive code that isn't found gets the "#REF="
        // label instead.
        QString libclasse = QStringLiteral("(Non affecté)");
        if (classe > 0)
            libclasse = w_RechClasseCode(classe) ? dmClasse->tClasse.Lib->AsString()
                                                 : QStringLiteral("#REF=%1").arg(classe);
        const QString libcateg = LibCategEtat(categ);
        double somme = 0;
        for (int j = 0; j < n; ++j) {
            const double mt = montants[static_cast<size_t>(j)];
            tTmpedccla.Ajoute(
                {nr++, librub, libclasse, j + 1, Periode(j), categ, libcateg, rub, classe, mt, {}, {}});
            somme += mt;
        }
        tTmpedcclat.Ajoute({libclasse, librub, categ, libcateg, rub, classe, somme, {}, {}});
    };
    db::Field& rubrique = qSommes.FieldByName(QStringLiteral("ventil_rubrique"));
    db::Field& classe = qSommes.FieldByName(QStringLiteral("ventil_classe"));
    db::Field& dt = qSommes.FieldByName(QStringLiteral("ecri_dt"));
    db::Field& total = qSommes.FieldByName(QStringLiteral("ventil_totaldvd"));
    for (qSommes.First(); !qSommes.Eof(); qSommes.Next()) {
        const std::pair<int, int> cle{rubrique.AsInteger(), classe.AsInteger()};
        // An empty optional differs from any pair, so the first row starts a group without writing
        // one.
        if (groupe != cle) {
            if (groupe)
                ecrit();
            groupe = cle;
            // The buffer is shared by the groups; without the reset, a pair would inherit the
            // amounts of the one before.
            std::fill(montants.begin(), montants.end(), 0.0);
        }
        if (const int indice = Indice(dt.AsDate()); indice >= 0)
            montants[static_cast<size_t>(indice)] += total.AsFloat();
    }
    // Writes the last pair, which no change of key follows; with no rows at all the tables stay
    // empty.
    if (groupe)
        ecrit();
    // Only now are the rows complete: ecrit leaves the two report-currency columns blank.
    MontantsEtat(tTmpedccla);
    MontantsEtat(tTmpedcclat);
}

// Only names and aliases are set here; the rows were filled by Cumule, or are absent when there
// was no period.
std::vector<std::unique_ptr<report::Dataset>> TdmEtatsCumulClasse::CreeJeux() {
    std::vector<std::unique_ptr<report::Dataset>> jeux;
    jeux.push_back(Jeu(
        QStringLiteral("Cumuls Rubriques et Classes"), tTmpedccla,
        {"Nr=Numéro ligne", "Librub=Libellé rubrique", "Libclasse=Libellé classe", "-Periode=Code période",
         "Libperiode=Période", "-Categ=Code catégorie rubrique", "Libcateg=Catégorie rubrique",
         "-Rub=Code rubrique", "-Classe=Code classe", "-Mt=Montant cumulé période devise Dossier",
         "Mtdvetatnonsigne=Montant cumulé période", "Mtdvetat=Montant cumulé période (signé)"}));
    jeux.push_back(Jeu(QStringLiteral("Cumul Global Classes"), tTmpedcclat,
                       {"Libclasse=Libellé classe", "Librub=Libellé rubrique",
                        "-Categ=Code catégorie rubrique", "Libcateg=Catégorie rubrique", "-Rub=Code rubrique",
                        "-Classe=Code classe", "-Mt=Montant cumulé devise Dossier",
                        "Mtdvetatnonsigne=Montant cumulé", "Mtdvetat=Montant cumulé (signé)"}));
    return jeux;
}
