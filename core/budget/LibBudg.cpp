/*
 * Creates, numbers, folds, finds and deletes the lines of a budget, kept as Budetail rows keyed by
 * budget and line number. The tree has no stored links: sub-lines directly follow their parent
 * line, so the order of the numbers and the level Niv carry the structure. Creation numbers the
 * lines from 1 and stores the last number in Budget.Derlig; insertion and deletion shift the
 * following lines and adjust Derlig in the same transaction. Amounts are only initialised here,
 * not computed. Several of the changes end by calling a registered refresh handler.
 */
#include "budget/LibBudg.h"

#include "budget/LignesBudget.h"
#include "data/Compteurs.h"
#include "data/DmBudget.h"
#include "data/OutilsLib.h"
#include "db/Database.h"
#include "db/FrenchText.h"
#include "db/Reader.h"
#include "libs/ArbreRub.h"
#include "libs/LibRub.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

const QString kModule = QStringLiteral("DmBudg");

// The single refresh handler of the program, built on first use and empty until DefinitAvisBudget
// sets one.
AvisBudget& Avis() {
    static AvisBudget avis;
    return avis;
}

// Aborts when the budget is unknown. The search also creates dmBudget, so callers may use its
// tables afterwards.
void BudgetExistant(int Budget, const QString& routine) {
    if (!w_RechBudgetCode(Budget))
        ErreurInterneAbort(kModule, routine, 10,
                           QStringLiteral("Problème de recherche (Budget.db): \r\nBudget %d inexistant"),
                           {Budget});
}

[[noreturn]] void LigneInexistante(const QString& module, const QString& routine, int etape, int Nrlig,
                                   int Budget) {
    ErreurInterneAbort(
        module, routine, etape,
        QStringLiteral("Problème de recherche (Budetail.db):\r\nLigne %d du budget %d non trouvée"),
        {Nrlig, Budget});
}

// Turns a line number into its index in the loaded lines; an unknown number aborts, so the result
// is never negative.
int Indice(const TLignesBudget& lignes, int Nrlig, const QString& routine) {
    const int i = lignes.Indice(Nrlig);
    if (i < 0)
        LigneInexistante(kModule, routine, 20, Nrlig, lignes.Budget());
    return i;
}

// Six spaces per level below the first: level 3 gives 12. The label is trimmed first, so one that
// is already indented does not shift further.
QString Indente(const QString& Lib, int Niv) {
    return RepeteCar(QLatin1Char(' '), (Niv - 1) * 6) + Lib.trimmed();
}

// Headings and blank lines store null amounts, where the other lines start at 0.
bool SansMontants(const QString& Type) {
    return Type == kLigEnteteRecettes || Type == kLigEnteteDepenses || Type == kLigVide;
}

void InsereLigne(int Budget, int Nrlig, const QString& Lib, const QString& Type, int Niv, const QString& Etat,
                 int Rubrique, const QString& Categ, const QString& Modif) {
    QVariantList valeurs{Budget, Nrlig, Lib, Type, Etat, Niv, Rubrique, Categ, Modif, QString()};
    const QVariant montant = SansMontants(Type) ? QVariant() : QVariant(0.0);
    // The total and the twelve months, in the column order of the insert below.
    for (int i = 0; i < 13; ++i)
        valeurs << montant;
    BaseBudget().ExecSQL(
        QStringLiteral("insert into Budetail (Budget, Nrlig, Lib, Type, Etat, Niv, Rubrique, Categ, "
                       "Modif, Flag, ValTot, Val01, Val02, Val03, Val04, Val05, Val06, Val07, "
                       "Val08, Val09, Val10, Val11, Val12) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        valeurs);
}

// Moves the lines numbered above Apres by Decalage, through negative numbers so that no two lines
// share a key on the way.
void Renumerote(int Budget, int Apres, int Decalage) {
    db::Database& base = BaseBudget();
    base.ExecSQL(QStringLiteral("update Budetail set Nrlig = -(Nrlig + ?) where Budget = ? and Nrlig > ?"),
                 {Decalage, Budget, Apres});
    base.ExecSQL(QStringLiteral("update Budetail set Nrlig = -Nrlig where Budget = ? and Nrlig < 0"),
                 {Budget});
}

// Nombre is negative after a deletion; a null Derlig counts as 0.
void AjouteDerlig(int Budget, int Nombre) {
    BaseBudget().ExecSQL(QStringLiteral("update Budget set Derlig = coalesce(Derlig, 0) + ? where Code = ?"),
                         {Nombre, Budget});
}

// The category nodes of the tree, each followed by its sub-categories, siblings in label order.
void ParcoursTrie(const std::vector<TNoeud*>& noeuds, int niveau, const QCollator& ordre,
                  std::vector<std::pair<TNoeud*, int>>& resultat) {
    // Sorts a copy, leaving the tree and the caller's list in their own order.
    std::vector<TNoeud*> tries = noeuds;
    std::stable_sort(tries.begin(), tries.end(), [&ordre](const TNoeud* a, const TNoeud* b) {
        return ordre.compare(a->Text, b->Text) < 0;
    });
    for (TNoeud* n : tries) {
        // The parent goes in before its children, which is what keeps the sub-lines directly
        // behind their parent line.
        resultat.emplace_back(n, niveau);
        std::vector<TNoeud*> enfants;
        for (int i = 0; i < n->Count(); ++i)
            enfants.push_back(n->Item(i));
        ParcoursTrie(enfants, niveau + 1, ordre, resultat);
    }
}

// Runs a change of a budget's lines in one transaction, then posts the refresh notice.
template <class Travail> void Change(Travail travail) {
    const SablierActif sablier;
    db::Transaction transaction(BaseBudget());
    travail();
    transaction.Commit();
    // Posted after the commit; an exception in travail skips both.
    w_AvisBudget();
}

} // namespace

// Parent labels are stored indented, hence the trim: "      Loisirs" gives "Autre, Loisirs".
QString LibLigneAutre(const QString& LibParent) {
    return QStringLiteral("Autre, ") + LibParent.trimmed();
}

int w_NouvCodeBudget() {
    return NouvCode(Compteur::Budget);
}

bool w_RechBudgetCode(int Code) {
    CreeDmBudget();
    return RechParCode(dmBudget->tBudget, Code);
}

bool w_RechBudgetLib(const QString& Lib) {
    CreeDmBudget();
    return RechTexteExact(dmBudget->tBudget, QString(), QStringLiteral("Lib"), Lib);
}

bool w_RechBudgetAbrev(const QString& Abrev) {
    CreeDmBudget();
    return RechTexteExact(dmBudget->tBudget, QString(), QStringLiteral("Abrev"), db::FrenchUpper(Abrev));
}

// The label is tried first, the abbreviation only when no label matches.
bool w_RechBudgetAbrevLib(const QString& Texte) {
    return w_RechBudgetLib(Texte) || w_RechBudgetAbrev(Texte);
}

// Leaves tBudetail on the line, with its filter removed and its default index selected, because a
// leftover filter or index could make the key search miss.
void w_PosBudgetLig(int Budget, int Nrlig) {
    BudgetExistant(Budget, QStringLiteral("w_PosBudgetLig"));
    db::Table& t = dmBudget->tBudetail;
    t.SetFiltered(false);
    t.SetFilter(QString());
    t.SetIndexName(QString());
    if (!t.FindKey({Budget, Nrlig}))
        LigneInexistante(kModule, QStringLiteral("w_PosBudgetLig"), 20, Nrlig, Budget);
}

int w_AjouteLigBudget(int Budget, const QString& Lib, const QString& Type, int Niv, const QString& Etat,
                      int Rubrique, const QString& Categ, const QString& Modif, int Apres) {
    BudgetExistant(Budget, QStringLiteral("w_AjouteLigBudget"));
    db::Database& base = BaseBudget();
    db::Transaction transaction(base);
    int nrlig = 0;
    if (Apres > 0) {
        // Checked before any shift: inserting behind a missing line would break the unbroken
        // numbering.
        db::Reader existe(base, QStringLiteral("select 1 from Budetail where Budget = ? and Nrlig = ?"),
                          {Budget, Apres});
        if (!existe.Next())
            LigneInexistante(QStringLiteral("LibBudg"), QStringLiteral("w_AjouteLigBudg (insert)"), 20, Apres,
                             Budget);
        Renumerote(Budget, Apres, 1);
        nrlig = Apres + 1;
    }
    AjouteDerlig(Budget, 1);
    if (Apres <= 0) {
        // Derlig has just been raised, so the value read is already the new line's number.
        db::Reader derlig(base, QStringLiteral("select Derlig from Budget where Code = ?"), {Budget});
        derlig.Next();
        nrlig = derlig.AsInteger(0);
    }
    InsereLigne(Budget, nrlig, Indente(Lib, Niv), Type, Niv, Etat, Rubrique, Categ, Modif);
    transaction.Commit();
    return nrlig;
}

// Builds the whole line list in memory, then writes it in one transaction. A budget that already
// has a line is left untouched.
void w_CreeLignesBudget(int Budget, bool Auto) {
    CreeDmBudget();
    {
        // The block closes this reader before the writing starts.
        db::Reader lignes(BaseBudget(), QStringLiteral("select 1 from Budetail where Budget = ? limit 1"),
                          {Budget});
        if (lignes.Next())
            return;
    }
    const SablierActif sablier;
    TNoeuds arbre;
    ChargeArbreRub(arbre, 0);
    // French collation sorts accented letters with their base letters, unlike a plain comparison
    // of character codes.
    QCollator ordre{QLocale(QLocale::French, QLocale::France)};
    std::vector<TNoeud*> racines;
    for (int i = 0; i < arbre.TopCount(); ++i)
        racines.push_back(arbre.TopItem(i));
    std::vector<std::pair<TNoeud*, int>> noeuds;
    ParcoursTrie(racines, 1, ordre, noeuds);

    // With Auto, the category and parent lines are marked for a later computation; until then
    // their amounts are 0.
    const QString modifRub = Auto ? kModifACalculer : kModifCalcule;
    std::vector<TLigneBudget> lignes;
    const auto fixe = [&lignes](const QString& Lib, const QString& Type, const QString& Categ) {
        TLigneBudget l;
        l.Lib = Lib;
        l.Type = Type;
        l.Categ = Categ;
        lignes.push_back(l);
    };
    const auto rubriques = [&](const QString& Categ) {
        for (const auto& [noeud, niveau] : noeuds) {
            // A node goes into the section of its own side, whatever its parent's side, and keeps
            // its tree level.
            if (noeud->Data()->Categ != Categ)
                continue;
            TLigneBudget l;
            l.Lib = noeud->Text;
            l.Type = noeud->HasChildren() ? kLigCumul : kLigRubrique;
            l.Niv = niveau;
            l.Rubrique = noeud->Data()->Code;
            l.Categ = Categ;
            l.Modif = modifRub;
            lignes.push_back(l);
        }
    };
    fixe(QStringLiteral("Recettes"), kLigEnteteRecettes, kCategRecette);
    rubriques(kCategRecette);
    fixe(QStringLiteral("Total Recettes"), kLigTotalRecettes, kCategRecette);
    fixe(QString(), kLigVide, QString());
    fixe(QStringLiteral("Dépenses"), kLigEnteteDepenses, kCategDepense);
    rubriques(kCategDepense);
    fixe(QStringLiteral("Total Dépenses"), kLigTotalDepenses, kCategDepense);
    fixe(QString(), kLigVide, QString());
    fixe(QStringLiteral("Solde mensuel"), kLigSoldeMensuel, QString());
    fixe(QStringLiteral("Solde cumulé"), kLigSoldeCumule, QString());
    // The lines hold what they need from the tree by now; the pointers in noeuds must not be used
    // past this point.
    LibereArbreRub(arbre);

    db::Transaction transaction(BaseBudget());
    int nrlig = 0;
    for (const TLigneBudget& l : lignes)
        InsereLigne(Budget, ++nrlig, Indente(l.Lib, l.Niv), l.Type, l.Niv, kLigDeroulee, l.Rubrique, l.Categ,
                    l.Modif.isEmpty() ? kModifCalcule : l.Modif);
    BaseBudget().ExecSQL(QStringLiteral("update Budget set Derlig = ? where Code = ?"), {nrlig, Budget});
    transaction.Commit();
    w_AvisBudget();
}

// Deletes a category, parent or manual line, a parent together with its sub-lines. Returns false,
// changing nothing, for headings, totals, balances and blank lines, and for a parent's catch-all
// line. The amounts of the remaining lines are not recomputed.
bool w_SupprimeLigBudget(int Budget, int Nrlig) {
    const QString routine = QStringLiteral("w_SupprimeLigBudget");
    BudgetExistant(Budget, routine);
    TLignesBudget lignes(Budget);
    const int i = Indice(lignes, Nrlig, routine);
    const TLigneBudget& ligne = lignes.Lignes[static_cast<size_t>(i)];
    if (ligne.Type == kLigRubrique) {
        const int parent = lignes.Parent(i);
        if (parent >= 0) {
            const TLigneBudget& p = lignes.Lignes[static_cast<size_t>(parent)];
            w_RechRubCode(p.Rubrique);
            // A sub-line with the same category as its parent is the catch-all line, which stays
            // as long as the parent does.
            if (p.Rubrique == ligne.Rubrique)
                return false;
        }
    } else if (ligne.Type != kLigCumul && ligne.Type != kLigManuelle) {
        return false;
    }
    const int nombre = lignes.FinSousLignes(i) - i;
    const int derniere = Nrlig + nombre - 1;
    Change([&] {
        BaseBudget().ExecSQL(
            QStringLiteral("delete from Budetail where Budget = ? and Nrlig >= ? and Nrlig <= ?"),
            {Budget, Nrlig, derniere});
        Renumerote(Budget, derniere, -nombre);
        AjouteDerlig(Budget, -nombre);
    });
    return true;
}

// Removes the rows that refer to the budget before the budget itself, all or nothing. No refresh
// notice is posted.
void w_SupprimeBudget(int Budget) {
    BudgetExistant(Budget, QStringLiteral("w_SupprimeBudget"));
    const SablierActif sablier;
    db::Database& base = BaseBudget();
    db::Transaction transaction(base);
    base.ExecSQL(QStringLiteral("delete from Budetail where Budget = ?"), {Budget});
    base.ExecSQL(QStringLiteral("delete from Budetdv where Budget = ?"), {Budget});
    base.ExecSQL(QStringLiteral("delete from Budget where Code = ?"), {Budget});
    transaction.Commit();
}

// Toggles a parent line between folded and unfolded; for other types nothing is written or posted.
void w_AffDetailRubBudget(int Budget, int Nrlig) {
    const QString routine = QStringLiteral("w_AffDetailRubBudget");
    BudgetExistant(Budget, routine);
    TLignesBudget lignes(Budget);
    const int i = Indice(lignes, Nrlig, routine);
    TLigneBudget& ligne = lignes.Lignes[static_cast<size_t>(i)];
    if (ligne.Type != kLigCumul)
        return;
    const int fin = lignes.FinSousLignes(i);
    const bool enrouler = ligne.Etat == kLigDeroulee;
    ligne.Etat = enrouler ? kLigEnroulee : kLigDeroulee;
    for (int j = i + 1; j < fin; ++j) {
        TLigneBudget& l = lignes.Lignes[static_cast<size_t>(j)];
        // Folding hides every level below. Unfolding shows the direct sub-lines only, parents
        // among them folded, so under a level 1 line level 3 stays hidden.
        if (enrouler)
            l.Etat = kLigCachee;
        else if (l.Niv == ligne.Niv + 1)
            l.Etat = l.Type == kLigCumul ? kLigEnroulee : kLigDeroulee;
    }
    Change([&] { lignes.Ecrit(); });
}

void w_DerouleToutBudget(int Budget) {
    BudgetExistant(Budget, QStringLiteral("w_DerouleToutBudget"));
    Change([&] {
        BaseBudget().ExecSQL(QStringLiteral("update Budetail set Etat = ? where Budget = ?"),
                             {kLigDeroulee, Budget});
    });
}

void w_EnrouleToutBudget(int Budget) {
    BudgetExistant(Budget, QStringLiteral("w_EnrouleToutBudget"));
    TLignesBudget lignes(Budget);
    const int nombre = static_cast<int>(lignes.Lignes.size());
    for (int i = 0; i < nombre;) {
        TLigneBudget& ligne = lignes.Lignes[static_cast<size_t>(i)];
        // Already folded parents and their hidden lines pass through here unchanged.
        if (ligne.Type != kLigCumul || ligne.Etat != kLigDeroulee) {
            ++i;
            continue;
        }
        ligne.Etat = kLigEnroulee;
        const int fin = lignes.FinSousLignes(i);
        for (int j = i + 1; j < fin; ++j)
            lignes.Lignes[static_cast<size_t>(j)].Etat = kLigCachee;
        // Skips the lines just hidden. A nested parent thus ends up hidden, not folded;
        // w_AffDetailRubBudget sets it to folded when its own parent is opened.
        i = fin;
    }
    Change([&] { lignes.Ecrit(); });
}

// Returns the previous handler, so that a caller can put it back later.
AvisBudget DefinitAvisBudget(AvisBudget avis) {
    return std::exchange(Avis(), std::move(avis));
}

// Does nothing while no handler is set.
void w_AvisBudget() {
    if (Avis())
        Avis()();
}
