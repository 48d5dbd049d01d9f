/*
 * Checks how rows become a grid of sums or counts, and how that grid is cut into pages. The first
 * tests call report::CrossTab directly on an element parsed from one template line and compare the
 * whole table, captions and totals included. The last one goes through Lay and looks at the placed
 * items, where the borders tell the table's cells from the other texts.
 */
#include "report/Layout.h"

#include "base/Errors.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Operations by category and month: months as numbers with their names, categories unsorted, one
// Null amount, a month that only one category has.
report::MemoryDataset Operations() {
    // The third list gives display names, and a template may use either form: the tests write both
    // "row=Catégorie" and "column=cat".
    report::MemoryDataset d(
        QStringLiteral("Ops"),
        {QStringLiteral("cat"), QStringLiteral("mois"), QStringLiteral("nom"), QStringLiteral("montant")},
        {QStringLiteral("cat=Catégorie"), QStringLiteral("montant=Montant")});
    const QVariantList rows[] = {
        {"Loyer", 2, "févr.", 500.0},  {"Courses", 1, "janv.", 80.5}, {"Loyer", 1, "janv.", 500.0},
        {"Courses", 1, "janv.", 19.5}, {"Courses", 10, "oct.", 30.0}, {"Loyer", 10, "oct.", QVariant()},
    };
    for (const QVariantList& row : rows)
        d.append(row);
    return d;
}

report::Element CrossTabOf(const char* line) {
    const report::Template t =
        report::ParseTemplate(QStringLiteral("band kind=summary height=5\n") + QString::fromUtf8(line));
    // Returns a copy, since the template ends with this function. The line must describe a
    // cross-tab, as the pointer is not checked.
    return *t.bands[0].crossTab();
}

TEST(CrossTabTest, SumsByLineAndColumnWithTotals) {
    const report::MemoryDataset ops = Operations();
    const auto table = report::CrossTab(
        CrossTabOf("crosstab w=30 h=5 dataset=Ops row=Catégorie column=mois columnlabel=nom value=Montant "
                   "title=\"Poste\""),
        ops);
    // An invalid QVariant marks a cell that no row fell into, which differs from a sum of 0.
    const QVariant none;
    // Courses in January is 80.5 + 19.5 = 100, and its line total adds 30 for October to give 130.
    // The last line sums the columns the same way, ending with 130 + 1000 = 1130.
    const QList<QVariantList> expected{
        {"Poste", "janv.", "févr.", "oct.", "Total"}, // months by number, not by name
        {"Courses", 100.0, none, 30.0, 130.0},
        {"Loyer", 500.0, 500.0, 0.0, 1000.0}, // a Null amount still opens its cell
        {"Total", 600.0, 500.0, 30.0, 1130.0},
    };
    EXPECT_EQ(table, expected);
}

TEST(CrossTabTest, CountsRowsWithoutTotals) {
    const report::MemoryDataset ops = Operations();
    const auto table = report::CrossTab(
        CrossTabOf("crosstab dataset=Ops row=mois rowlabel=nom column=cat function=count totals=0"), ops);
    const QVariant none;
    // The Null amount of Loyer in October still counts as one row, since counting names no value
    // field. With no title the corner is empty, and the columns come out sorted though Loyer is
    // first in the data.
    const QList<QVariantList> expected{
        {"", "Courses", "Loyer"}, {"janv.", 2.0, 1.0}, {"févr.", none, 1.0}, {"oct.", 1.0, 1.0}};
    EXPECT_EQ(table, expected);
}

TEST(CrossTabTest, UnknownFieldIsAnError) {
    const report::MemoryDataset ops = Operations();
    EXPECT_THROW(
        report::CrossTab(CrossTabOf("crosstab dataset=Ops row=Inconnu column=mois value=montant"), ops),
        base::Exception);
}

TEST(CrossTabTest, LongTableRepeatsItsCaptionLineOnEachPage) {
    report::MemoryDataset d(QStringLiteral("D"),
                            {QStringLiteral("l"), QStringLiteral("c"), QStringLiteral("v")});
    // Even numbers fall in column 0 and odd ones in column 1, so the grid is four cells wide: line
    // caption, "0", "1" and "Total".
    for (int i = 0; i < 30; ++i)
        d.append({i, i % 2, 1.0});
    const report::Template t = report::ParseTemplate(
        QStringLiteral("page width=100 height=100 left=5 top=5 right=5 bottom=5\n"
                       "band kind=summary height=10\n"
                       "text x=0 y=0 w=90 h=5 text=\"Grille\"\n"
                       "crosstab x=0 y=5 w=20 h=5 cellw=15 dataset=D row=l column=c value=v mask=0.00\n"
                       "band kind=pagefooter height=5\n"
                       "text x=0 y=0 w=90 h=5 text=\"[Page]\"\n"));
    report::Sources sources;
    sources.datasets = {&d};
    const report::Document doc = report::Lay(t, sources);
    // 32 lines (caption, 30 values, totals): 16 below the title, then the caption again and 16 more.
    ASSERT_EQ(doc.pages.size(), 2);
    for (const report::Page& page : doc.pages) {
        // The title and the page footer have no border, so the first bordered item is the corner
        // of the table on that page.
        const auto first = std::find_if(page.items.begin(), page.items.end(),
                                        [](const report::Item& i) { return i.border; });
        // Must stop the test here, because the next lines dereference the iterator.
        ASSERT_NE(first, page.items.end());
        // The top margin is 5. On the first page the 5 mm title pushes the table down to 10.
        EXPECT_EQ(first->rect.top(), page.items.first().text == u"Grille" ? 10.0 : 5.0);
        EXPECT_EQ(std::next(first, 1)->text, QStringLiteral("0"));
        EXPECT_EQ(std::next(first, 3)->text, QStringLiteral("Total"));
        for (const report::Item& item : page.items)
            EXPECT_LE(item.rect.bottom(), item.border ? 90.0 : 95.0); // the table above the page footer
    }
    // The page footer is the last item, so the grand total is the one before it.
    const report::Item& grand = doc.pages[1].items[doc.pages[1].items.size() - 2];
    EXPECT_EQ(grand.text, QStringLiteral("30,00"));
    // The mask shapes only the text; the item keeps the number itself.
    EXPECT_EQ(grand.value, QVariant(30.0));
}

} // namespace
