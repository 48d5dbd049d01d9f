/*
 * Supplies the budget reports with a flat data set holding one record per budget line, month and
 * indicator. The base module reads the lines of the chosen budget into Lignes, converts their
 * amounts to the report currency and lets RemplitJeu unroll them. The follow-up module starts from
 * the same lines, adds the realised amounts summed from the operations, rolls them up into
 * parents, totals and balances, then has the data set rebuilt with the differences. Lignes must
 * stay in line-number order, because sub-lines are recognised by their position after their
 * parent.
 */
#include "DmEtatBudget.h"

#include "ModulesEtats.h"
#include "budget/LibBudg.h"
#include "data/DataModule.h"
#include "data/DmBudget.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "services/MsgDlg.h"

#include <QDate>
#include <QHash>
#include <QScopeGuard>

namespace {

// Ligne: the number of the line's first record, the same in its 36 records, the key of a table of
// the lines by month. Ligneindic: the number of the line's first record of that indicator, and
// Libligneindic the line's label with the indicator's, for a table of each line's three indicators.
const QStringList kChamps{"Nr",      "Librub",   "Niveau",     "Type",         "Periode",  "Libperiode",
                          "Categ",   "Libcateg", "Rub",        "Indic",        "Libindic", "Mt",
                          "Mtsigne", "Ligne",    "Ligneindic", "Libligneindic"};

// Pairs the fields with their names in the reports. The two indicator entries are parameters
// because they are the only ones that differ between the two modules.
QStringList Alias(const QString& indic, const QString& libindic) {
    return {QStringLiteral("-Nr=Nr"),
            QStringLiteral("Librub=Rubrique"),
            QStringLiteral("Niveau=Niveau"),
            QStringLiteral("-Periode=Periode"),
            QStringLiteral("Libperiode=Période"),
            QStringLiteral("-Categ=Categ"),
            QStringLiteral("Libcateg=Catégorie"),
            QStringLiteral("-Rub=Rub"),
            indic,
            libindic,
            QStringLiteral("Mt=Montant"),
            QStringLiteral("Mtsigne=Montant (signé)"),
            QStringLiteral("-Ligne=Ligne"),
            QStringLiteral("-Ligneindic=Ligneindic"),
            QStringLiteral("-Libligneindic=Ligne indicateur")};
}

// Any category other than expense or income, an empty one included, is labelled as a balance.
QString LibCateg(const QString& Categ) {
    if (Categ == kCategDepense)
        return QStringLiteral("Dépense");
    return Categ == kCategRecette ? QStringLiteral("Recette") : QStringLiteral("Solde");
}

} // namespace

TdmEtatsBudget::TdmEtatsBudget()
    : TdmEtatsBudget(Alias(QStringLiteral("-Indic=Indic"), QStringLiteral("-Libindic=Indicateur"))) {}

TdmEtatsBudget::TdmEtatsBudget(const QStringList& alias)
    : tTmpedbudg(QStringLiteral("Budget"), kChamps, alias) {}

TdmEtatsBudget::~TdmEtatsBudget() {
    // Inside a destructor a derived override can no longer be reached; the qualified name makes it
    // plain that this class's version runs.
    TdmEtatsBudget::FermeDonnees();
}

void TdmEtatsBudget::FermeDonnees() {
    tTmpedbudg.clear();
    Lignes.clear();
    TdmEtatsAnc::FermeDonnees();
}

void TdmEtatsBudget::InitPagesCriteres() {
    // The pages start from none, so an override lists its full set and does not build on the
    // parent's choice.
    PagesCriteres.fill(false);
    for (PageCriteres page : {PageCriteres::Devise, PageCriteres::Budget})
        PagesCriteres[static_cast<size_t>(page)] = true;
}

// Reads the budget's lines and fills the data set with realised amounts not yet counted. When the
// budget is not found, both Lignes and the data set stay empty, and the follow-up module relies on
// that to stop early.
void TdmEtatsBudget::OuvreDonnees() {
    TdmEtatsAnc::OuvreDonnees();
    tTmpedbudg.clear();
    Lignes.clear();
    if (!w_RechBudgetCode(Criteres.Budget))
        return;
    // The search above has left dmBudget's table on the budget, so its currency and year can be
    // read directly. A single rate, today's, applies to all twelve months.
    const double taux =
        w_TauxChange(dmBudget->tBudget.Devise->AsString(), Criteres.Devise, QDate::currentDate());
    DebutBudget = QDate(dmBudget->tBudget.AnneeRef->AsInteger(), 1, 1);
    // The columns are read by position below: 0 to 5 describe the line and 6 to 17 are val01 to
    // val12, so a column added before val01 would shift the months. The sort by line number is
    // what lets CumulRealise find sub-lines.
    db::Reader r(
        dmBudget->tBudetail.GetDatabase(),
        QStringLiteral("select d.nrlig, d.lib, d.type, d.niv, d.rubrique, d.categ, d.val01, d.val02, "
                       "d.val03, d.val04, d.val05, d.val06, d.val07, d.val08, d.val09, d.val10, d.val11, "
                       "d.val12 from Budget b, Budetail d where b.code = d.budget and b.code = ? and "
                       "d.type not in ('V', '1', '3') order by d.nrlig"),
        {Criteres.Budget});
    while (r.Next()) {
        TLigneEtat l;
        l.Nrlig = r.AsInteger(0);
        l.Librub = r.AsString(1);
        l.Type = r.AsString(2);
        l.Niveau = r.AsInteger(3);
        l.Rub = r.AsInteger(4);
        l.Categ = r.AsString(5);
        for (int m = 0; m < 12; ++m)
            l.Budget[size_t(m)] = r.AsFloat(6 + m) * taux;
        Lignes.push_back(l);
    }
    RemplitJeu(false);
}

// Writes 36 records per line, twelve months by three indicators. For the second line, ligne is 37:
// its first month takes Nr 37, 38 and 39 with the same values in Ligneindic, and its second month
// starts at Nr 40 with Ligneindic back to 37. The set is cleared first, so it can be rebuilt after
// the realised amounts are known.
void TdmEtatsBudget::RemplitJeu(bool Ecarts) {
    tTmpedbudg.clear();
    int nr = 0;
    for (const TLigneEtat& l : Lignes) {
        const QString libcateg = LibCateg(l.Categ);
        // Mt keeps the amount as it is, while Mtsigne reverses expenses: 100 on an expense line
        // gives 100 and -100.
        const double signe = l.Categ == kCategDepense ? -1 : 1;
        const int ligne = nr + 1;
        for (int m = 0; m < 12; ++m) {
            const QString libperiode = LibPeriode(m, 0, DebutBudget);
            const double b = l.Budget[size_t(m)], r = l.Realise[size_t(m)];
            // The difference is budget minus realised: 500 planned and 620 realised give -120.
            // Without Ecarts it is 0, but the record is still written so that each line keeps its
            // 36.
            const std::pair<const char*, double> indics[] = {{"B", b}, {"R", r}, {"E", Ecarts ? b - r : 0}};
            int rang = 0;
            for (const auto& [indic, mt] : indics) {
                const QString code = QString::fromLatin1(indic);
                const QString libindic = code == QLatin1String("B")   ? QStringLiteral("Budget")
                                         : code == QLatin1String("R") ? QStringLiteral("Réalisé")
                                                                      : QStringLiteral("Ecart");
                // The values must follow the order of kChamps. Periode runs from 0 to 11.
                tTmpedbudg.append({++nr, l.Librub, l.Niveau, l.Type, m, libperiode, l.Categ, libcateg, l.Rub,
                                   code, libindic, mt, signe * mt, ligne, ligne + rang++,
                                   l.Librub + QStringLiteral(" - ") + libindic});
            }
        }
    }
}

TdmEtatsBudgetSuivi::TdmEtatsBudgetSuivi()
    : TdmEtatsBudget(Alias(QStringLiteral("-Indic=indic"), QStringLiteral("Libindic=Indicateur"))) {
    qCumulRub.SetDatabaseName(dbnLedgora);
}

void TdmEtatsBudgetSuivi::InitPagesCriteres() {
    PagesCriteres.fill(false);
    for (PageCriteres page : {PageCriteres::Operations, PageCriteres::Comptes, PageCriteres::Tiers,
                              PageCriteres::Paiements, PageCriteres::Devise, PageCriteres::Budget})
        PagesCriteres[static_cast<size_t>(page)] = true;
}

// Sums the split amounts by category and date under the report's criteria. OuvreDonnees reads the
// columns by the aliases given here, so both must change together. The parameters are bound once
// the SQL text is set.
void TdmEtatsBudgetSuivi::ConstruitRequetes() {
    TdmEtatsBudget::ConstruitRequetes();
    TParametres parametres;
    const QString clauses = Criteres.ClauseOperations(QStringLiteral("e.dt"), parametres) +
                            Criteres.ClauseComptes(QStringLiteral("e.cpte"), parametres) +
                            Criteres.ClauseTiers(QStringLiteral("e.tiers"), true, parametres) +
                            Criteres.ClausePaiements(QStringLiteral("e.paimnt"), parametres);
    qCumulRub.SetSQL(
        {QStringLiteral("select"),
         QStringLiteral("  v.rubrique ventil_rubrique, e.dt ecri_dt, sum(v.mtdvd) ventil_totaldvd"),
         QStringLiteral("from"), QStringLiteral("  ecri e, ventil v"), QStringLiteral("where"),
         QStringLiteral("  (e.genre = 'O' and e.nrventil > 0 and e.ventil = v.code) "),
         QStringLiteral("  ") + clauses, QStringLiteral("group by"), QStringLiteral("  v.rubrique, e.dt;")});
    LieParametres(qCumulRub, parametres);
}

// The realised amount of a parent line: its direct sub-lines', computed first for nested parents,
// and what was entered on its own category when it has no catch-all line.
double TdmEtatsBudgetSuivi::CumulRealise(size_t i, int Periode) {
    TLigneEtat& parent = Lignes[i];
    const size_t p = size_t(Periode);
    if (parent.Type != kLigCumul)
        return parent.Realise[p];
    // Propre is only read here and the total goes to Realise, so computing a parent twice gives
    // the same result.
    double total = parent.Propre[p];
    // The descendants are the lines that follow with a deeper level, up to the first that is not.
    // After a parent of level 1, levels 2, 3, 3, 2, 1 add the two level 2 lines and stop; the
    // level 3 lines are already counted through their own parent.
    for (size_t j = i + 1; j < Lignes.size() && Lignes[j].Niveau > parent.Niveau; ++j)
        if (Lignes[j].Niveau == parent.Niveau + 1)
            total += CumulRealise(j, Periode);
    parent.Realise[p] = total;
    return total;
}

void TdmEtatsBudgetSuivi::OuvreDonnees() {
    TdmEtatsBudget::OuvreDonnees();
    if (Lignes.empty())
        return;
    // The line that receives each category's operations: its category line, else its parent line.
    QHash<int, size_t> feuilles, parents;
    for (size_t i = Lignes.size(); i-- > 0;) {
        if (Lignes[i].Type == kLigRubrique)
            feuilles.insert(Lignes[i].Rub, i);
        else if (Lignes[i].Type == kLigCumul)
            parents.insert(Lignes[i].Rub, i);
    }
    qCumulRub.Open();
    // Closes the query however the function is left, exceptions included.
    const auto ferme = qScopeGuard([this] { qCumulRub.Close(); });
    db::Field& rub = qCumulRub.FieldByName(QStringLiteral("ventil_rubrique"));
    db::Field& dt = qCumulRub.FieldByName(QStringLiteral("ecri_dt"));
    db::Field& total = qCumulRub.FieldByName(QStringLiteral("ventil_totaldvd"));
    for (qCumulRub.First(); !qCumulRub.Eof(); qCumulRub.Next()) {
        // Only the month counts: an operation of 15 March goes to index 2, for whatever year the
        // criteria let through.
        const size_t p = size_t(dt.AsDate().month() - 1);
        const int code = rub.AsInteger();
        const bool feuille = feuilles.contains(code);
        // A category with no line in the budget is left out, and so does not reach the totals
        // either.
        if (!feuille && !parents.contains(code))
            continue;
        TLigneEtat& l = Lignes[feuille ? feuilles.value(code) : parents.value(code)];
        // Amounts on lines other than income change sign, to be comparable with the budget: -80 on
        // an expense line counts as 80 realised, and a further +30 brings it down to 50. On a
        // parent line the sum goes to Propre, which CumulRealise adds to the sub-lines.
        const double mt = total.AsFloat() * TauxDevise * (l.Categ == kCategRecette ? 1 : -1);
        (feuille ? l.Realise : l.Propre)[p] += mt;
    }
    for (int periode = 0; periode < 12; ++periode) {
        const size_t p = size_t(periode);
        double recettes = 0, depenses = 0;
        for (size_t i = 0; i < Lignes.size(); ++i) {
            TLigneEtat& l = Lignes[i];
            // Only top-level lines enter the totals, since a parent already contains its
            // sub-lines. Calling CumulRealise on them also fills in the nested parents.
            if (l.Niveau != 1 || (l.Type != kLigRubrique && l.Type != kLigCumul))
                continue;
            const double r = CumulRealise(i, periode);
            (l.Categ == kCategRecette ? recettes : depenses) += r;
        }
        for (TLigneEtat& l : Lignes) {
            if (l.Type == kLigTotalRecettes)
                l.Realise[p] = recettes;
            else if (l.Type == kLigTotalDepenses)
                l.Realise[p] = depenses;
            else if (l.Type == kLigSoldeMensuel)
                l.Realise[p] = recettes - depenses;
        }
    }
    // Runs after the month loop because it needs the twelve monthly balances. Balances of 100, -30
    // and 50 give 100, 70 and 120.
    for (TLigneEtat& cumul : Lignes) {
        if (cumul.Type != kLigSoldeCumule)
            continue;
        double courant = 0;
        for (const TLigneEtat& solde : Lignes)
            if (solde.Type == kLigSoldeMensuel)
                for (size_t m = 0; m < 12; ++m)
                    cumul.Realise[m] = (courant += solde.Realise[m]);
    }
    // Replaces the records written by the parent's OuvreDonnees, this time with realised amounts
    // and differences.
    RemplitJeu(true);
}

void EnregistreModulesBudget() {
    // Each report number is tied to a function that creates its module, so nothing is built at
    // registration.
    EnregistreModuleEtat(70001, [] { return std::make_unique<TdmEtatsBudget>(); });
    EnregistreModuleEtat(75001, [] { return std::make_unique<TdmEtatsBudgetSuivi>(); });
}
