/*
 * Runs CocheRubriques over a table of cases, each giving the ticks before, the line changed and
 * the whole tick list expected after.
 */
#include "CochesRub.h"

#include <gtest/gtest.h>

namespace {

// 1 Maison / 2 Travaux / 3 Peinture, 4 Loyer; 5 Loisirs.
const QList<TLigneRub> kLignes{{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {1, 4, 1}, {0, 5, 0}};

struct Cas {
    const char* nom;
    QList<bool> avant;
    // A position in kLignes and in both tick lists, not a code: 2 is the line whose code is 3.
    int index;
    bool coche;
    QList<bool> apres;
};

TEST(CochesRubTest, TickRules) {
    const Cas cas[] = {
        {"a sub-category ticks its parent and grand-parent", {0, 0, 0, 0, 0}, 2, true, {1, 1, 1, 0, 0}},
        {"a parent ticks its descendants", {0, 0, 0, 0, 0}, 0, true, {1, 1, 1, 1, 0}},
        {"unticking a parent unticks its descendants only", {1, 1, 1, 1, 1}, 1, false, {1, 0, 0, 1, 1}},
        {"a top-level line alone", {0, 0, 0, 0, 0}, 4, true, {0, 0, 0, 0, 1}},
        {"an index outside the list changes nothing", {0, 1, 0, 0, 0}, 9, true, {0, 1, 0, 0, 0}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CocheRubriques(kLignes, c.avant, c.index, c.coche), c.apres) << c.nom;
}

} // namespace
