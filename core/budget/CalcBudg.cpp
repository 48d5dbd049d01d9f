/*
 * Computes a budget's lines in memory, a total and twelve months for each, and writes them back.
 * w_PrepareCalcBudget marks the lines to recompute in Modif; InitCalc empties them, CalcRubriques
 * fills them from the register splits, Arrondit rounds, CumulLigne sums sub-lines into their
 * parents, Soldes derives totals and balances, and FinCalc clears the marks. The order matters, as
 * each step reads what the earlier ones left. w_RecalcBudget chains the steps, other entry points
 * run one of them through SurLignes, and MajCumuls carries a single change upwards without a full
 * recalculation.
 */
#include "budget/CalcBudg.h"

#include "budget/LibBudg.h"
#include "budget/LignesBudget.h"
#include "data/Codes.h"
#include "data/DmBudget.h"
#include "db/Database.h"
#include "db/Reader.h"
#include "dossier/Devises.h"
#include "libs/LibCpte.h"
#include "libs/LibRub.h"
#include "services/Dates.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {

const QString kModule = QStringLiteral("DmBudg");

// What the computation needs of the budget row.
struct TEnteteBudget {
    QString Devise;
    QString DtDeb;
    QString DtFin;
    // Rounding is skipped when this is 0 or less.
    int Arrondi = 0;
    // When set, w_RecalcBudget computes the lines from the register; otherwise it only redoes the
    // sums and balances.
    bool Auto = false;
};

TEnteteBudget Entete(int Budget, const QString& routine) {
    db::Reader r(BaseBudget(),
                 QStringLiteral("select Devise, DtDeb, DtFin, Arrondi, Auto from Budget where Code = ?"),
                 {Budget});
    if (!r.Next())
        ErreurInterneAbort(kModule, routine, 10,
                           QStringLiteral("Problème de recherche (Budget.db): \r\nBudget %d inexistant"),
                           {Budget});
    return {r.AsString(0), r.AsString(1), r.AsString(2), r.AsInteger(3), r.AsString(4) == kBudgetAuto};
}

[[noreturn]] void LigneInexistante(const QString& routine, int etape, int Nrlig, int Budget) {
    ErreurInterneAbort(
        kModule, routine, etape,
        QStringLiteral("Problème de recherche (Budetail.db):\r\nLigne %d du budget %d non trouvée"),
        {Nrlig, Budget});
}

// The reference has to be taken again after InsereApres, since an insertion shifts the lines that
// follow.
TLigneBudget& Ligne(TLignesBudget& lignes, int i) {
    return lignes.Lignes[static_cast<size_t>(i)];
}

int Indice(const TLignesBudget& lignes, int Nrlig, const QString& routine) {
    const int i = lignes.Indice(Nrlig);
    if (i < 0)
        LigneInexistante(routine, 20, Nrlig, lignes.Budget());
    return i;
}

// The total is added as given, not summed from the months; signe is 1 or -1.
void Ajoute(TLigneBudget& l, double signe, double total, const TValMois& mois) {
    l.ValTot += signe * total;
    for (size_t m = 0; m < 12; ++m)
        l.Val[m] += signe * mois[m];
}

// Lines without the mark keep their amounts, which Cumuls then sums together with the recomputed
// ones.
void InitCalc(TLignesBudget& lignes) {
    for (TLigneBudget& l : lignes.Lignes)
        if (l.Modif == kModifACalculer) {
            l.AvecMontants = true;
            l.ValTot = 0;
            l.Val.fill(0);
        }
}

// Works depth first: a marked sub-total is brought up to date before it is added to its parent,
// while an unmarked one counts with the amounts it holds. A sub-line of the other side is
// subtracted, so an expense line over 100 of expenses and 30 of income gives 70.
void CumulLigne(TLignesBudget& lignes, int i) {
    TLigneBudget& ligne = Ligne(lignes, i);
    if (ligne.Type != kLigCumul || ligne.Modif != kModifACalculer)
        return;
    double total = 0;
    TValMois mois{};
    const int fin = lignes.FinSousLignes(i);
    for (int j = i + 1; j < fin; ++j) {
        // Only direct children count, because deeper lines are already inside their own parent's
        // sum.
        if (Ligne(lignes, j).Niv != ligne.Niv + 1)
            continue;
        CumulLigne(lignes, j);
        const TLigneBudget& sous = Ligne(lignes, j);
        const double signe = sous.Categ == ligne.Categ ? 1 : -1;
        total += signe * sous.ValTot;
        for (size_t m = 0; m < 12; ++m)
            mois[m] += signe * sous.Val[m];
    }
    ligne.AvecMontants = true;
    ligne.ValTot = total;
    ligne.Val = mois;
    // Keeps Cumuls, which calls this for each line in turn, from summing again a sub-total already
    // reached by recursion.
    ligne.Modif = kModifCalcule;
}

[[noreturn]] void TypeInattendu(const TLignesBudget& lignes, int i, const QString& type, int etape) {
    const int nrlig =
        i < static_cast<int>(lignes.Lignes.size()) ? lignes.Lignes[static_cast<size_t>(i)].Nrlig : 0;
    ErreurInterneAbort(kModule, QStringLiteral("w_CalcSoldesBudget"), etape,
                       QStringLiteral("Problème de recherche (Budetail.db):\r\nLa ligne %d du budget %d "
                                      "n'est pas de type attendu ('%s')"),
                       {nrlig, lignes.Budget(), type});
}

// Works on level 1 lines only, and in their order: income and expenses are gathered on the way
// down, so a totals line holds just what stands above it. The monthly balance must follow, and the
// next level 1 line after it must be the cumulative balance; otherwise the calculation aborts.
void Soldes(TLignesBudget& lignes) {
    TLigneBudget recettes, depenses;
    const int nombre = static_cast<int>(lignes.Lignes.size());
    int i = 0;
    for (; i < nombre; ++i) {
        TLigneBudget& l = Ligne(lignes, i);
        if (l.Niv != 1)
            continue;
        // Stops here because the balance needs both sums complete; lines below it are not counted.
        if (l.Type == kLigSoldeMensuel)
            break;
        if (l.Type == kLigRubrique || l.Type == kLigCumul) {
            Ajoute(l.Categ == kCategRecette ? recettes : depenses, 1, l.ValTot, l.Val);
        } else if (l.Type == kLigTotalRecettes || l.Type == kLigTotalDepenses) {
            const TLigneBudget& somme = l.Type == kLigTotalRecettes ? recettes : depenses;
            l.AvecMontants = true;
            l.ValTot = somme.ValTot;
            l.Val = somme.Val;
        }
    }
    if (i >= nombre)
        TypeInattendu(lignes, nombre - 1, kLigSoldeMensuel, 50);
    TLigneBudget& solde = Ligne(lignes, i);
    solde.AvecMontants = true;
    solde.ValTot = recettes.ValTot - depenses.ValTot;
    for (size_t m = 0; m < 12; ++m)
        solde.Val[m] = recettes.Val[m] - depenses.Val[m];
    int j = i + 1;
    while (j < nombre && Ligne(lignes, j).Niv != 1)
        ++j;
    if (j >= nombre || Ligne(lignes, j).Type != kLigSoldeCumule)
        TypeInattendu(lignes, j, kLigSoldeCumule, 60);
    TLigneBudget& cumul = Ligne(lignes, j);
    cumul.AvecMontants = true;
    double courant = 0;
    // Each month holds the balance from January on: monthly balances of 100, -30 and 50 give 100,
    // 70 and 120. The line's total is its December value.
    for (size_t m = 0; m < 12; ++m) {
        courant += solde.Val[m];
        cumul.Val[m] = courant;
    }
    cumul.ValTot = cumul.Val[11];
}

void Cumuls(TLignesBudget& lignes) {
    // Sub-totals come first, since Soldes reads the amounts of the level 1 lines.
    for (int i = 0; i < static_cast<int>(lignes.Lignes.size()); ++i)
        CumulLigne(lignes, i);
    Soldes(lignes);
}

void FinCalc(TLignesBudget& lignes) {
    // CumulLigne has already cleared the marks of the lines it summed; this clears those that
    // remain, such as the "R" lines.
    for (TLigneBudget& l : lignes.Lignes)
        if (l.Modif == kModifACalculer)
            l.Modif = kModifCalcule;
}

// Loads the budget's lines, changes them and writes the changed ones, in one transaction.
template <class Travail> void SurLignes(int Budget, const QString& routine, Travail travail) {
    // Called only for its check, which aborts when the budget does not exist.
    Entete(Budget, routine);
    db::Transaction transaction(BaseBudget());
    TLignesBudget lignes(Budget);
    travail(lignes);
    lignes.Ecrit();
    transaction.Commit();
}

TLigneBudget& LigneTotal(TLignesBudget& lignes, const QString& type, int etape, const QString& message) {
    const int i = lignes.IndiceType(type);
    if (i < 0)
        ErreurInterneAbort(kModule, QStringLiteral("w_MajCumulsBudget"), etape, message, {lignes.Budget()});
    return Ligne(lignes, i);
}

// Adds a change of line i to its ancestors, to the total of its side and to both balances; line i
// itself is not touched. DeltaTot and DeltaMois are differences, not new amounts.
void MajCumuls(TLignesBudget& lignes, int i, int Mois, const QString& Categ, double DeltaTot,
               const TValMois& DeltaMois) {
    TValMois variation = DeltaMois;
    // With a month from 1 to 12 the ancestors take that month's change alone; another value, such
    // as -1, passes all twelve. The total and balance lines further down receive the whole of
    // DeltaMois in both cases.
    if (Mois >= 1 && Mois <= 12) {
        variation.fill(0);
        variation[static_cast<size_t>(Mois - 1)] = DeltaMois[static_cast<size_t>(Mois - 1)];
    }
    int courant = i;
    while (Ligne(lignes, courant).Niv > 1) {
        const int parent = lignes.Parent(courant);
        if (parent < 0)
            return;
        TLigneBudget& p = Ligne(lignes, parent);
        // Comparing with the side of the changed line at each level gives the same sign as
        // CumulLigne's level by level rule, as two reversals cancel out.
        Ajoute(p, p.Categ == Categ ? 1 : -1, DeltaTot, variation);
        courant = parent;
    }
    // The top ancestor counts in the total of its own side, by its own change.
    const TLigneBudget& haut = Ligne(lignes, courant);
    const double signe = courant == i || haut.Categ == Categ ? 1 : -1;
    const bool recette = haut.Categ == kCategRecette;
    TLigneBudget& total =
        recette ? LigneTotal(
                      lignes, kLigTotalRecettes, 20,
                      QStringLiteral(
                          "Ligne de cumul de catégorie recette non trouvée (Budetail.db) pour le budget %d"))
                : LigneTotal(
                      lignes, kLigTotalDepenses, 21,
                      QStringLiteral(
                          "Ligne de cumul de catégorie dépense non trouvée (Budetail.db) pour le budget %d"));
    TLigneBudget& solde =
        LigneTotal(lignes, kLigSoldeMensuel, 22,
                   QStringLiteral("Ligne de solde mensuel non trouvée (Budetail.db) pour le budget %d"));
    TLigneBudget& cumul =
        LigneTotal(lignes, kLigSoldeCumule, 23,
                   QStringLiteral("Ligne de solde cumulé non trouvée (Budetail.db) pour le budget %d"));
    Ajoute(total, signe, DeltaTot, DeltaMois);
    // More income raises the balance and more expense lowers it.
    const double signeSolde = recette ? signe : -signe;
    Ajoute(solde, signeSolde, DeltaTot, DeltaMois);
    double courantSolde = 0;
    // A change in one month moves the cumulative balance of that month and of those after it: 10
    // more in March adds 10 from March to December, and to the line's total.
    for (size_t m = 0; m < 12; ++m) {
        courantSolde += signeSolde * DeltaMois[m];
        cumul.Val[m] += courantSolde;
    }
    cumul.ValTot += courantSolde;
}

// The side of each category met, read once.
class TCategories {
public:
    // The reference holds only until the next call, which may insert an entry and move the others.
    const QString& Categ(int Rubrique) {
        auto it = categs_.find(Rubrique);
        if (it == categs_.end()) {
            QString categ;
            w_CategRub(Rubrique, categ);
            it = categs_.insert(Rubrique, categ);
        }
        return *it;
    }

private:
    QHash<int, QString> categs_;
};

// The rates from the account currencies to the budget's: the stored ones, and today's for a
// currency met for the first time, stored at once.
class TCoursBudget {
public:
    TCoursBudget(int Budget, const QString& Devise) : budget_(Budget), devise_(Devise) {
        db::Reader r(BaseBudget(), QStringLiteral("select Devise, Cours from Budetdv where Budget = ?"),
                     {Budget});
        while (r.Next())
            cours_.insert(r.AsString(0), r.AsFloat(1));
    }

    double Cours(int Cpte) {
        auto compte = devisesCpte_.find(Cpte);
        if (compte == devisesCpte_.end()) {
            QString devise;
            w_DevisePivotCpte(Cpte, devise);
            compte = devisesCpte_.insert(Cpte, devise);
        }
        const QString& devise = *compte;
        // The budget's own currency needs no rate, and none is stored for it.
        if (devise == devise_)
            return 1.0;
        auto it = cours_.find(devise);
        if (it == cours_.end()) {
            // Once stored, the rate is reused by later calculations, so the amounts do not move
            // with the market until kRecalcActualise deletes the rates.
            const double cours = w_TauxChange(devise, devise_, Aujourdhui());
            BaseBudget().ExecSQL(
                QStringLiteral("insert into Budetdv (Budget, Devise, Cours) values (?, ?, ?)"),
                {budget_, devise, cours});
            it = cours_.insert(devise, cours);
        }
        return *it;
    }

private:
    int budget_;
    QString devise_;
    QHash<QString, double> cours_;
    QHash<int, QString> devisesCpte_;
};

// The line that receives the splits of each category: its "R" line, else its "C" line.
QHash<int, int> LignesParRubrique(const TLignesBudget& lignes) {
    QHash<int, int> parRub;
    // Walked from the end, so that the last "C" line is kept when a category has several.
    for (int i = static_cast<int>(lignes.Lignes.size()) - 1; i >= 0; --i) {
        const TLigneBudget& l = lignes.Lignes[static_cast<size_t>(i)];
        if (l.Type == kLigCumul && !parRub.contains(l.Rubrique))
            parRub.insert(l.Rubrique, i);
    }
    // Here insert overwrites, so walking from the end leaves the first "R" line of the category,
    // and it replaces a "C" line found above.
    for (int i = static_cast<int>(lignes.Lignes.size()) - 1; i >= 0; --i) {
        const TLigneBudget& l = lignes.Lignes[static_cast<size_t>(i)];
        if (l.Type == kLigRubrique)
            parRub.insert(l.Rubrique, i);
    }
    return parRub;
}

// The catch-all line of parent line i, added under it; its index.
int AjouteLigneAutre(TLignesBudget& lignes, int i) {
    const TLigneBudget parent = Ligne(lignes, i);
    TLigneBudget autre;
    // In memory the label is indented by six spaces for each level of the parent, 12 under a level
    // 2 line; w_AjouteLigBudget receives it without the indent.
    autre.Lib = RepeteCar(QLatin1Char(' '), parent.Niv * 6) + LibLigneAutre(parent.Lib);
    autre.Type = kLigRubrique;
    autre.Niv = parent.Niv + 1;
    // Hidden unless the parent line is shown expanded.
    autre.Etat = parent.Etat == kLigDeroulee ? kLigDeroulee : kLigCachee;
    autre.Rubrique = parent.Rubrique;
    autre.Categ = parent.Categ;
    // Marked like its parent, or CalcRubriques would skip the next splits of this category.
    autre.Modif = kModifACalculer;
    autre.AvecMontants = true;
    autre.Nrlig = w_AjouteLigBudget(lignes.Budget(), LibLigneAutre(parent.Lib), autre.Type, autre.Niv,
                                    autre.Etat, autre.Rubrique, autre.Categ, autre.Modif, parent.Nrlig);
    lignes.InsereApres(i, autre);
    return i + 1;
}

// The splits of the period's entered register operations, summed by account, category, month and
// direction.
struct TCumulVentil {
    int Cpte;
    int Rubrique;
    int Mois; // 1..12
    QString Sens;
    double Mt;
};

std::vector<TCumulVentil> CumulsVentil(const TEnteteBudget& entete) {
    db::Reader r(
        BaseBudget(),
        QStringLiteral("select e.Cpte, v.Rubrique, cast(substr(e.Dt, 6, 2) as integer) as Mois, v.Sens, "
                       "sum(v.Mt) from Ecri e join Ventil v on v.Code = e.Ventil "
                       "where e.Genre = ? and e.Dt >= ? and e.Dt <= ? and e.Etat = ? "
                       "group by e.Cpte, v.Rubrique, Mois, v.Sens"),
        {kGenreOperation, entete.DtDeb, entete.DtFin, kEtatEffective});
    std::vector<TCumulVentil> cumuls;
    while (r.Next())
        cumuls.push_back({r.AsInteger(0), r.AsInteger(1), r.AsInteger(2), r.AsString(3), r.AsFloat(4)});
    return cumuls;
}

void CalcRubriques(TLignesBudget& lignes, const TEnteteBudget& entete) {
    const std::vector<TCumulVentil> cumuls = CumulsVentil(entete);
    OuvreWaitDlg(NomApplication(), QStringLiteral("Calcul du budget en cours..."),
                 static_cast<int>(cumuls.size()));
    // Closes the wait dialog on an exception too.
    const auto fermeAttente = qScopeGuard([] { FermeWaitDlg(); });
    TCoursBudget cours(lignes.Budget(), entete.Devise);
    TCategories categories;
    QHash<int, int> parRub = LignesParRubrique(lignes);
    int position = 0;
    for (const TCumulVentil& c : cumuls) {
        PositionWaitDlg(++position);
        auto trouve = parRub.constFind(c.Rubrique);
        // Skips a split whose category has no line, or whose line is not marked and so keeps its
        // amounts. This comes before the conversion, so that no rate is fetched and stored for a
        // split that is not used.
        if (trouve == parRub.constEnd() || Ligne(lignes, *trouve).Modif != kModifACalculer || c.Mois < 1 ||
            c.Mois > 12)
            continue;
        int i = *trouve;
        const double montant = c.Mt * cours.Cours(c.Cpte);
        if (Ligne(lignes, i).Type == kLigCumul) {
            i = AjouteLigneAutre(lignes, i);
            // The insertion has shifted the indexes. The rebuilt table also leads the category to
            // its new "R" line, so its next splits go there instead of adding another one.
            parRub = LignesParRubrique(lignes);
        }
        const QString& categ = categories.Categ(c.Rubrique);
        // A movement against the side of its category reduces it: 100 debited and 20 credited in
        // an expense category give 80.
        const bool negatif = (c.Sens == kSensDebit && categ == kCategRecette) ||
                             (c.Sens == kSensCredit && categ == kCategDepense);
        TLigneBudget& l = Ligne(lignes, i);
        const double signe = negatif ? -montant : montant;
        l.Val[static_cast<size_t>(c.Mois - 1)] += signe;
        l.ValTot += signe;
    }
}

// The total is rebuilt from the rounded months, so that the line adds up exactly as shown. Every
// "R" line is rounded, marked or not.
void Arrondit(TLignesBudget& lignes, int Arrondi) {
    for (TLigneBudget& l : lignes.Lignes) {
        if (l.Type != kLigRubrique)
            continue;
        l.ValTot = 0;
        for (double& v : l.Val) {
            v = ArrondiMontant(Arrondi, v);
            l.ValTot += v;
        }
    }
}

} // namespace

void w_PrepareCalcBudget(int Budget, int Mode) {
    Entete(Budget, QStringLiteral("w_PrepareCalcBudget"));
    const SablierActif sablier;
    db::Database& base = BaseBudget();
    db::Transaction transaction(base);
    const QVariantList params{kModifACalculer, Budget};
    switch (Mode) {
    case kRecalcNonModifies:
        // The coalesce matters: in SQL a null Modif compared with 'M' is neither true nor false,
        // and the line would be left out.
        base.ExecSQL(
            QStringLiteral("update Budetail set Modif = ? where Budget = ? and Type in ('R', 'C') and "
                           "coalesce(Modif, '') <> 'M'"),
            params);
        break;
    case kRecalcTout:
    case kRecalcActualise:
        base.ExecSQL(QStringLiteral("update Budetail set Modif = ? where Budget = ? and Type in ('R', 'C')"),
                     params);
        // With the stored rates gone, TCoursBudget takes today's rate for each currency it meets.
        if (Mode == kRecalcActualise)
            base.ExecSQL(QStringLiteral("delete from Budetdv where Budget = ?"), {Budget});
        break;
    case kRecalcTotaux:
        // The "R" lines stay unmarked, so InitCalc and CalcRubriques leave their amounts alone.
        base.ExecSQL(QStringLiteral("update Budetail set Modif = ? where Budget = ? and Type = 'C'"), params);
        break;
    default:
        break;
    }
    transaction.Commit();
}

// Works only on lines already marked, normally by w_PrepareCalcBudget. Rounding comes before
// Cumuls, so that sub-totals and balances add up the rounded amounts, and FinCalc comes after it
// because CumulLigne still needs the marks.
void w_CalcRubBudget(int Budget) {
    const TEnteteBudget entete = Entete(Budget, QStringLiteral("w_CalcRubBudget"));
    const SablierActif sablier;
    db::Transaction transaction(BaseBudget());
    TLignesBudget lignes(Budget);
    InitCalc(lignes);
    CalcRubriques(lignes, entete);
    if (entete.Arrondi > 0)
        Arrondit(lignes, entete.Arrondi);
    Cumuls(lignes);
    FinCalc(lignes);
    lignes.Ecrit();
    transaction.Commit();
}

void w_RecalcBudget(int Budget, int Mode) {
    const TEnteteBudget entete = Entete(Budget, QStringLiteral("w_RecalcBudget"));
    db::Transaction transaction(BaseBudget());
    w_PrepareCalcBudget(Budget, Mode);
    if (entete.Auto) {
        w_CalcRubBudget(Budget);
    } else {
        // Loaded after the marking, so that the new marks are read. InitCalc is not run here:
        // marked "R" lines keep their amounts, and only the "C" lines and balances are recomputed.
        TLignesBudget lignes(Budget);
        Cumuls(lignes);
        FinCalc(lignes);
        lignes.Ecrit();
    }
    transaction.Commit();
}

void w_InitBudgetCalc(int Budget) {
    SurLignes(Budget, QStringLiteral("w_InitBudgetCalc"), [](TLignesBudget& lignes) { InitCalc(lignes); });
}

// Changes nothing unless the line is a "C" line still marked for calculation.
void w_CalcCumulLigBudget(int Budget, int Nrlig) {
    const QString routine = QStringLiteral("w_CalcCumulLigBudget");
    SurLignes(Budget, routine,
              [&](TLignesBudget& lignes) { CumulLigne(lignes, Indice(lignes, Nrlig, routine)); });
}

void w_CalcCumulsBudget(int Budget) {
    SurLignes(Budget, QStringLiteral("w_CalcCumulsBudget"), [](TLignesBudget& lignes) { Cumuls(lignes); });
}

// Ignores the marks and takes the level 1 amounts as they stand, so the sub-totals must be up to
// date beforehand.
void w_CalcSoldesBudget(int Budget) {
    SurLignes(Budget, QStringLiteral("w_CalcSoldesBudget"), [](TLignesBudget& lignes) { Soldes(lignes); });
}

void w_FinBudgetCalc(int Budget) {
    SurLignes(Budget, QStringLiteral("w_FinBudgetCalc"), [](TLignesBudget& lignes) { FinCalc(lignes); });
}

// The line's own amounts are not changed here; only its ancestors, the total of its side and the
// balances are.
void w_MajCumulsBudget(int Budget, int Nrlig, int Mois, const QString& Categ, double DeltaTot,
                       const TValMois& DeltaMois) {
    const QString routine = QStringLiteral("w_MajCumulsBudget");
    SurLignes(Budget, routine, [&](TLignesBudget& lignes) {
        MajCumuls(lignes, Indice(lignes, Nrlig, routine), Mois, Categ, DeltaTot, DeltaMois);
    });
}

// Spreads one month's amount evenly over the year, on top of what the other months hold. With 1200
// in March, each other month gains 100 and March changes by -1100 to 100, so the line's total does
// not move.
void w_RepartitLigBudget(int Budget, int Nrlig, int Mois) {
    const QString routine = QStringLiteral("w_RepartitLigBudget");
    SurLignes(Budget, routine, [&](TLignesBudget& lignes) {
        const int i = Indice(lignes, Nrlig, routine);
        TLigneBudget& l = Ligne(lignes, i);
        // A month out of range is brought to the nearest end: 0 gives January, 15 gives December.
        const size_t mois = static_cast<size_t>(std::clamp(Mois, 1, 12) - 1);
        const double part = l.Val[mois] / 12.0;
        TValMois delta;
        delta.fill(part);
        delta[mois] = part - l.Val[mois];
        for (size_t m = 0; m < 12; ++m)
            l.Val[m] += delta[m];
        // Sets the share exactly, without the rounding error that adding the difference can leave.
        l.Val[mois] = part;
        if (l.Type == kLigRubrique || l.Type == kLigManuelle)
            l.Modif = kModifManuel;
        // The -1 passes the changes of all twelve months to the ancestors, and the total change is
        // 0 because they cancel out.
        MajCumuls(lignes, i, -1, l.Categ, 0, delta);
    });
}
