/*
 * Checks the category finders, the ancestor and deletion tests, and the in-memory category tree
 * against rows inserted into the dossier's tables. The finder tests read the result from the
 * cursor of the shared dmRubrique->tRub, so what a search does to that cursor is part of what is
 * checked. The tree tests load the rows into a TNoeuds, edit it through the library routines and
 * compare a text drawing of all its nodes. After the load the tree stands on its own: its edits
 * are followed through nodes and their data, not through the table. Several cases use damaged
 * parent links on purpose, to prove that walks and loads come to an end.
 */
#include "DossierLibs.h"

#include "data/DmRubrique.h"
#include "libs/LibRub.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace {

class RubTest : public SurDossierLibs {
protected:
    // A parent of 0 puts the row at the top level. The defaults give an expense-like "D" row
    // without an abbreviation, so a test names the kind only where it matters.
    static void AjouteRub(int code, const char* lib, int parent, const char* categ = "D",
                          const char* abrev = "") {
        Ajoute(QStringLiteral("Rubrique"),
               {{"Code", code}, {"Lib", lib}, {"Abrev", abrev}, {"Categ", categ}, {"RubParent", parent}});
    }

    // A (1, top) > B (2) > C (3); D (4, top, income); E (5, top, unclassified).
    static void AjouteArbre() {
        AjouteRub(1, "A", 0);
        AjouteRub(2, "B", 1);
        AjouteRub(3, "C", 2);
        AjouteRub(4, "D", 0, "R");
        AjouteRub(5, "E", 0, "X");
    }

    // "text image/selected state" of every node in the tree's order, indented by level.
    static QStringList Dessin(const TNoeuds& noeuds) {
        // The level isn't stored, so it is counted by climbing the parents: C under B under A
        // climbs twice and gets four spaces. In the drawings a branch shows images 0/1 and a leaf
        // 2/3, while the last number follows the kind: 1 for "R", 2 for "D", 3 for "X".
        QStringList lignes;
        for (const TNoeud* n : noeuds.Tous()) {
            int niveau = 0;
            for (const TNoeud* p = n->Parent(); p; p = p->Parent())
                ++niveau;
            lignes << QStringLiteral("%1%2 %3/%4 %5")
                          .arg(QString(niveau * 2, QLatin1Char(' ')), n->Text)
                          .arg(n->ImageIndex)
                          .arg(n->SelectedIndex)
                          .arg(n->StateIndex);
        }
        return lignes;
    }
};

// Rows 1 and 2 are built to be confused: "Alim" starts both labels and, but for case, is both
// abbreviations. Labels must match whole but in any case, so "Alim" finds no label.
TEST_F(RubTest, FindersAndCounter) {
    AjouteRub(1, "Alimentation", 0, "D", "ALIM");
    AjouteRub(2, "Alimentation animale", 0, "D", "Alim");
    AjouteRub(3, "Salaire", 0, "R", "SAL");
    const struct {
        const char* nom;
        std::function<bool()> recherche;
        int trouve;
    } cas[] = {
        {"code", [] { return w_RechRubCode(3); }, 3},
        {"missing code", [] { return w_RechRubCode(9); }, 0},
        {"label, other case", [] { return w_RechRubLib(QStringLiteral("ALIMENTATION animale")); }, 2},
        {"start of a label", [] { return w_RechRubLib(QStringLiteral("Alim")); }, 0},
        {"abbreviation typed lower-case", [] { return w_RechRubAbrev(QStringLiteral("alim")); }, 1},
        {"abbreviation typed upper-case", [] { return w_RechRubAbrev(QStringLiteral("SAL")); }, 3},
        {"label else abbreviation", [] { return w_RechRubAbrevLib(QStringLiteral("sal")); }, 3},
        {"label first", [] { return w_RechRubAbrevLib(QStringLiteral("salaire")); }, 3},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from row 2, a known place, so that a failed search can be told from one
        // that moved the cursor.
        ASSERT_TRUE(w_RechRubCode(2));
        EXPECT_EQ(c.recherche(), c.trouve != 0);
        // A miss must leave the cursor where it was, on 2. The case that expects 2 is told apart
        // from a miss by the returned value checked just above.
        EXPECT_EQ(dmRubrique->tRub.Code->AsInteger(), c.trouve != 0 ? c.trouve : 2);
        // The searches must hand the table back with no index selected, whichever one they needed,
        // or later code would read the rows in another order.
        EXPECT_TRUE(dmRubrique->tRub.IndexName().isEmpty());
    }

    // The order of these two calls matters. The highest code in the table is 3, so the 26 can't
    // come from the rows: it follows the 25 handed over by the first call.
    EXPECT_EQ(w_NouvCodeRub(25), 25);
    EXPECT_EQ(w_NouvCodeRub(-1), 26);
}

// Typed text in either case finds a stored "ALIM" but not a stored "Alim", which fits a search
// that puts the typed text in upper case and then compares exactly. Abbreviations therefore have
// to be stored in upper case to be found.
TEST_F(RubTest, AStoredLowerCaseAbbreviationNeverMatches) {
    AjouteRub(1, "Alimentation animale", 0, "D", "Alim");
    EXPECT_FALSE(w_RechRubAbrev(QStringLiteral("alim")));
    EXPECT_FALSE(w_RechRubAbrev(QStringLiteral("Alim")));
}

TEST_F(RubTest, KindOfACategory) {
    AjouteArbre();
    const struct {
        int code;
        const char* categ;
    } cas[] = {{1, "D"}, {4, "R"}, {5, "X"}, {9, ""}};
    for (const auto& c : cas) {
        // The "?" shows whether the output was written: for the unknown code 9 it must be replaced
        // by an empty string, not left alone.
        QString categ = QStringLiteral("?");
        w_CategRub(c.code, categ);
        EXPECT_EQ(categ, QLatin1String(c.categ)) << c.code;
    }
}

TEST_F(RubTest, StrictAncestors) {
    AjouteArbre();
    // Damaged data: 6 and 7 are each other's parent, 8 hangs below that cycle, 9 is its own parent.
    AjouteRub(6, "F", 7);
    AjouteRub(7, "G", 6);
    AjouteRub(8, "H", 6);
    AjouteRub(9, "I", 9);
    // The relation is strict, so a row isn't its own ancestor even when a cycle leads back to it:
    // from 6 the climb meets 7, which makes {7, 6} true, yet {6, 6} stays false. Code 0 marks the
    // top level and counts as nobody's ancestor, though top rows carry it as their parent.
    const struct {
        int ancetre, code;
        bool descendante;
    } cas[] = {
        {1, 3, true},
        {1, 2, true},
        {2, 3, true},
        {3, 1, false},
        {1, 1, false},
        {4, 3, false},
        {0, 3, false},
        {1, 0, false},
        {0, 0, false},
        {1, 99, false},
        {1, 8, false}, // the walk up from 8 runs
                       // into the cycle of 6 and
                       // 7
        {7, 8, true},
        {6, 8, true},
        {7, 6, true},
        {6, 6, false},
        {1, 9, false},
        {9, 9, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(w_RubDescendante(c.ancetre, c.code), c.descendante) << c.ancetre << " " << c.code;
}

TEST_F(RubTest, WhatKeepsACategoryFromBeingDeleted) {
    AjouteArbre();
    AjouteRub(10, "Split", 0);
    AjouteRub(11, "Budget", 0);
    AjouteRub(12, "Payee", 0);
    AjouteRub(13, "Split and payee", 0);
    AjouteRub(14, "Split and budget", 0);
    Ajoute(QStringLiteral("Ventil"), {{"Code", 1}, {"Nr", 1}, {"Rubrique", 10}});
    Ajoute(QStringLiteral("Budetail"), {{"Budget", 1}, {"Nrlig", 1}, {"Rubrique", 11}});
    Ajoute(QStringLiteral("Tiers"), {{"Code", 1}, {"Lib", "Boulangerie"}, {"Rub", 12}});
    Ajoute(QStringLiteral("Ventil"), {{"Code", 2}, {"Nr", 1}, {"Rubrique", 13}});
    Ajoute(QStringLiteral("Tiers"), {{"Code", 2}, {"Lib", "Epicerie"}, {"Rub", 13}});
    Ajoute(QStringLiteral("Ventil"), {{"Code", 3}, {"Nr", 1}, {"Rubrique", 14}});
    Ajoute(QStringLiteral("Budetail"), {{"Budget", 1}, {"Nrlig", 2}, {"Rubrique", 14}});
    Ajoute(QStringLiteral("Ventil"), {{"Code", 4}, {"Nr", 1}, {"Rubrique", 1}}); // 1 also has a child
    // 0 means an unknown code and 1 a category free to delete; negative values name the obstacle:
    // -1 a child, -2 a Ventil row, -3 a Budetail row, -4 a Tiers row. With several obstacles a
    // child comes first, so 1 gives -1 despite its Ventil row. Among the others the lowest value
    // wins: 13 has Ventil and Tiers and gives -4, 14 has Ventil and Budetail and gives -3.
    const struct {
        int code, utilise;
    } cas[] = {{99, 0}, {3, 1}, {1, -1}, {10, -2}, {11, -3}, {12, -4}, {13, -4}, {14, -3}};
    for (const auto& c : cas)
        EXPECT_EQ(w_RubUtilise(c.code), c.utilise) << c.code;
}

TEST_F(RubTest, LoadedTreeShowsBranchesLeavesAndKinds) {
    AjouteArbre();
    TNoeuds noeuds;
    // The 2 is the number of amounts each node gets, all starting at zero, as the check on
    // Montants below shows.
    ChargeArbreRub(noeuds, 2);
    EXPECT_EQ(Dessin(noeuds), (QStringList{"A 0/1 2", "  B 0/1 2", "    C 2/3 2", "D 2/3 1", "E 2/3 3"}));
    const TNoeud* c = RechNoeudRub(noeuds, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Data()->Code, 3);
    EXPECT_EQ(c->Data()->CodeParent, 2);
    EXPECT_EQ(c->Data()->Categ, QStringLiteral("D"));
    EXPECT_EQ(c->Data()->Montants, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(RechNoeudRub(noeuds, 99), nullptr);

    // The load adds to what is there; a sub-tree loads under a given node.
    TNoeud* racine = noeuds.AddChild(nullptr, QStringLiteral("Racine"));
    // The code names the parent whose children are loaded, not the row to load: 1 brings B and C
    // but not A itself. The result tells whether anything was added, hence false for 3, which has
    // no child.
    EXPECT_TRUE(ChargeSousArbreRub(noeuds, racine, 1, 0));
    EXPECT_FALSE(ChargeSousArbreRub(noeuds, nullptr, 3, 0));
    // The first five lines are the earlier tree, still in place. Racine has state -1 because it
    // was made by a plain AddChild and has no kind.
    EXPECT_EQ(Dessin(noeuds).mid(5), (QStringList{"Racine 0/1 -1", "  B 0/1 2", "    C 2/3 2"}));
}

TEST_F(RubTest, LoadingEndsOnAParentCycle) {
    AjouteRub(6, "F", 7);
    AjouteRub(7, "G", 6);
    AjouteRub(9, "I", 9);
    TNoeuds noeuds;
    ChargeArbreRub(noeuds, 0); // neither cycle hangs from the top level
    EXPECT_EQ(noeuds.Count(), 0);

    // F is placed by hand because no load from the top can reach it. Loading under it adds G,
    // whose own child would be F again; the load stops there since 6 is already on the branch, and
    // G is drawn as a leaf.
    TNoeud* f = AjouteNoeudRub(noeuds, nullptr, 6, 7, 0, QStringLiteral("F"), QStringLiteral("D"));
    EXPECT_TRUE(ChargeSousArbreRub(noeuds, f, 6, 0));
    EXPECT_EQ(Dessin(noeuds), (QStringList{"F 0/1 2", "  G 2/3 2"}));
    // Row 9 is its own and sole child, so nothing may be added and the result is false, even
    // without a starting node.
    EXPECT_FALSE(ChargeSousArbreRub(noeuds, nullptr, 9, 0));
    EXPECT_EQ(noeuds.Count(), 2);
}

TEST_F(RubTest, EditingMovingAndRemovingNodesKeepsThePictures) {
    AjouteArbre();
    TNoeuds noeuds;
    ChargeArbreRub(noeuds, 0);

    // C, B's only child, moves under D: B becomes a leaf, D a branch.
    MajNoeudRub(noeuds, RechNoeudRub(noeuds, 3), 3, 4, QStringLiteral("C2"), QStringLiteral("R"));
    EXPECT_EQ(Dessin(noeuds), (QStringList{"A 0/1 2", "  B 2/3 2", "D 0/1 1", "  C2 2/3 1", "E 2/3 3"}));
    EXPECT_EQ(RechNoeudRub(noeuds, 3)->Data()->CodeParent, 4);

    // Same parent: text and kind only. A parent code no node has: the top level.
    MajNoeudRub(noeuds, RechNoeudRub(noeuds, 5), 5, 0, QStringLiteral("E2"), QStringLiteral("D"));
    MajNoeudRub(noeuds, RechNoeudRub(noeuds, 2), 2, 77, QStringLiteral("B"), QStringLiteral("D"));
    // B goes to the end of the top level rather than back to its old place, and A, now childless,
    // takes the leaf images.
    EXPECT_EQ(Dessin(noeuds), (QStringList{"A 2/3 2", "D 0/1 1", "  C2 2/3 1", "E2 2/3 2", "B 2/3 2"}));

    // A move into the node's own branch is refused and changes nothing.
    MajNoeudRub(noeuds, RechNoeudRub(noeuds, 3), 3, 2, QStringLiteral("C2"), QStringLiteral("R"));
    const QStringList avant = Dessin(noeuds);
    EXPECT_THROW(MajNoeudRub(noeuds, RechNoeudRub(noeuds, 2), 2, 3, QStringLiteral("B"), QStringLiteral("D")),
                 std::invalid_argument);
    EXPECT_EQ(Dessin(noeuds), avant);
    // The code 77 given earlier is kept although no node has it. Finding it here also proves that
    // the refused move failed before touching the node's data, which the drawing wouldn't show.
    EXPECT_EQ(RechNoeudRub(noeuds, 2)->Data()->CodeParent, 77);

    // Removing B's only child makes B a leaf; a top-level node has no parent to change.
    SupprimeNoeudRub(noeuds, RechNoeudRub(noeuds, 3));
    EXPECT_EQ(Dessin(noeuds), (QStringList{"A 2/3 2", "D 2/3 1", "E2 2/3 2", "B 2/3 2"}));
    SupprimeNoeudRub(noeuds, RechNoeudRub(noeuds, 2));
    EXPECT_EQ(Dessin(noeuds), (QStringList{"A 2/3 2", "D 2/3 1", "E2 2/3 2"}));
}

TEST_F(RubTest, AmountsRollUpToEveryLevel) {
    AjouteArbre();
    AjouteRub(6, "B2", 1);
    TNoeuds noeuds;
    ChargeArbreRub(noeuds, 2);
    RechNoeudRub(noeuds, 1)->Data()->Montants = {1, 0.5};
    RechNoeudRub(noeuds, 3)->Data()->Montants = {10, 1};
    RechNoeudRub(noeuds, 6)->Data()->Montants = {5, 2};
    RechNoeudRub(noeuds, 4)->Data()->Montants = {7, 7};

    // Each node adds its total, position by position, to its parent's. For 1 that is 1 + 10 + 5 =
    // 16 and 0.5 + 1 + 2 = 3.5, the 10 coming up from 3 through 2, which had nothing of its own.
    CumuleArbreRub(noeuds);

    const struct {
        int code;
        std::vector<double> montants;
    } cas[] = {{1, {16, 3.5}}, {2, {10, 1}}, {3, {10, 1}}, {6, {5, 2}}, {4, {7, 7}}, {5, {0, 0}}};
    for (const auto& c : cas)
        EXPECT_EQ(RechNoeudRub(noeuds, c.code)->Data()->Montants, c.montants) << c.code;

    // Only the data attached to the nodes goes; the six nodes stay. Afterwards a search by code
    // passes over them and finds nothing, and a new roll-up throws instead of reading missing
    // amounts.
    LibereArbreRub(noeuds);
    EXPECT_EQ(noeuds.Count(), 6);
    for (const TNoeud* n : noeuds.Tous())
        EXPECT_EQ(n->Data(), nullptr);
    EXPECT_EQ(RechNoeudRub(noeuds, 1), nullptr);
    EXPECT_THROW(CumuleArbreRub(noeuds), std::logic_error);
}

TEST_F(RubTest, NodesOfAnotherTreeAreRefused) {
    TNoeuds un, autre;
    TNoeud* n = un.AddChild(nullptr, QStringLiteral("n"));
    EXPECT_THROW(autre.AddChild(n, QStringLiteral("x")), std::invalid_argument);
    EXPECT_THROW(autre.Delete(n), std::invalid_argument);
    // The negative value stands where the number of amounts goes, and the constructor refuses it.
    // The cast to void discards the unused object.
    EXPECT_THROW((void)TRubInfo(1, 0, -1, QString()), std::invalid_argument);
}

} // namespace
