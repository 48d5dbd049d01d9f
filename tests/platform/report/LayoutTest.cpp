#include "Fixture.h"

#include "base/Errors.h"

#include <QDate>

#include <algorithm>

#include <limits>

#include <gtest/gtest.h>

namespace {

QStringList Texts(const report::Page& page) {
    QStringList texts;
    for (const report::Item& item : page.items)
        texts << item.text;
    return texts;
}

TEST(LayoutTest, GroupsTotalsAndSummaryOnOnePage) {
    const report::Document doc = Liste(4);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(Texts(doc.pages[0]),
              (QStringList{"Liste Euro", "Compte", "Classeur A", "Compte 1", "10,50", "Compte 2", "21,00",
                           "31,50", "Classeur B", "Compte 3", "31,50", "Compte 4", "42,00", "73,50",
                           "Total (4)", "105,00", "Page 1 / 1"}));
}

TEST(LayoutTest, BandsThatDoNotFitStartAPageAndPagesAreNumbered) {
    // 60 mm of room below the page header: the title and 10 bands, then 12 bands a page.
    const report::Document doc = Liste(20);
    ASSERT_EQ(doc.pages.size(), 3);
    for (int i = 0; i < doc.pages.size(); ++i) {
        const QStringList texts = Texts(doc.pages[i]);
        EXPECT_TRUE(texts.mid(0, 2).contains(QStringLiteral("Compte"))); // page header on every page
        EXPECT_EQ(texts.last(), QStringLiteral("Page %1 / 3").arg(i + 1));
        for (const report::Item& item : doc.pages[i].items)
            EXPECT_LE(item.rect.bottom(), 75.0 + 1e-9);
    }
    EXPECT_EQ(Texts(doc.pages[2]).at(Texts(doc.pages[2]).size() - 3), QStringLiteral("Total (20)"));
}

TEST(LayoutTest, SingleReferenceKeepsItsValue) {
    const report::Document doc = Liste(2);
    const report::Item& solde = doc.pages[0].items[4];
    ASSERT_EQ(doc.pages[0].items[3].text, QStringLiteral("Compte 1"));
    EXPECT_EQ(solde.text, QStringLiteral("10,50"));
    EXPECT_EQ(solde.value, QVariant(10.5));
    EXPECT_FALSE(doc.pages[0].items[2].value.isValid()); // "Classeur A": text around the reference
}

TEST(LayoutTest, EmptyDatasetGivesTitleAndZeroTotals) {
    const report::Document doc = Liste(0);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(Texts(doc.pages[0]), (QStringList{"Liste Euro", "Compte", "Total (0)", "0,00", "Page 1 / 1"}));
}

TEST(LayoutTest, UnknownReferencesAreErrors) {
    const report::MemoryDataset comptes = Comptes(1);
    report::Sources sources;
    sources.datasets = {&comptes};
    const char* cases[] = {
        "band kind=masterdata dataset=Autre height=5",
        "band kind=masterdata dataset=Comptes height=5\ntext text=\"[Comptes.Inconnu]\"",
        "band kind=masterdata dataset=Comptes height=5\ntext text=\"[Inconnue]\"",
        "band kind=masterdata dataset=Comptes height=5\ntext text=\"[Comptes.Libellé\"",
        "band kind=groupheader key=Inconnu height=5\nband kind=masterdata dataset=Comptes height=5",
        "band kind=masterdata dataset=Comptes height=5\nband kind=detaildata dataset=Comptes key=lib "
        "masterkey=Inconnu height=5",
        "band kind=summary height=5\ncrosstab dataset=Autre row=lib column=lib function=count",
    };
    for (const char* text : cases)
        EXPECT_THROW(report::Lay(report::ParseTemplate(QString::fromUtf8(text)), sources), base::Exception)
            << text;
}

// A cross-tab wider than the page goes on in tables below, each with the caption column again,
// and a slice at the foot of a page starts on the next one with its caption line.
TEST(LayoutTest, CrossTabColumnsPastTheMarginGoBelow) {
    // 90 mm of room: the 30 mm caption column and three 20 mm columns a slice; 60 mm of height:
    // the third slice's totals line goes to a second page.
    const report::MemoryDataset comptes = Comptes(8);
    report::Sources sources;
    sources.datasets = {&comptes};
    const report::Template t = report::ParseTemplate(QStringLiteral(
        "page width=100 height=70 left=5 top=5 right=5 bottom=5\n"
        "band kind=summary height=5\n"
        "crosstab w=30 h=5 cellw=20 dataset=Comptes row=classeur column=lib value=solde title=Classeur "
        "mask=\"0.00\""));
    const report::Document doc = report::Lay(t, sources, QStringLiteral("Soldes"));
    QStringList captions;
    for (const report::Page& page : doc.pages)
        for (const report::Item& item : page.items) {
            EXPECT_LE(item.rect.right(), 95.0 + 1e-9) << item.text.toStdString();
            EXPECT_LE(item.rect.bottom(), 65.0 + 1e-9) << item.text.toStdString();
            if (item.text.startsWith(QLatin1String("Compte")))
                captions << item.text;
        }
    // Eight columns and a totals column: three slices of three, the last one's captions again on
    // the second page.
    EXPECT_EQ(captions, (QStringList{"Compte 1", "Compte 2", "Compte 3", "Compte 4", "Compte 5", "Compte 6",
                                     "Compte 7", "Compte 8", "Compte 7", "Compte 8"}));
    int titles = 0;
    for (const report::Page& page : doc.pages)
        titles += static_cast<int>(std::count_if(page.items.begin(), page.items.end(),
                                                 [](const report::Item& i) { return i.text == "Classeur"; }));
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(titles, 4);
    EXPECT_EQ(Texts(doc.pages.last()).last(), QStringLiteral("378,00")); // the grand total, last
}

TEST(LayoutTest, DetailRowsFollowTheirMasterRowWithTheirTotals) {
    report::MemoryDataset comptes(QStringLiteral("Comptes"), {QStringLiteral("num"), QStringLiteral("lib")});
    for (const QVariantList& row : {QVariantList{1, "Courant"}, {2, "Livret"}, {3, "Vide"}})
        comptes.append(row);
    report::MemoryDataset ops(QStringLiteral("Ops"), {QStringLiteral("cpte"), QStringLiteral("montant")});
    for (const QVariantList& row : {QVariantList{2, 7.0}, {1, 10.0}, {9, 99.0}, {1, 5.0}})
        ops.append(row);
    const report::Template t = report::ParseTemplate(
        QStringLiteral("band kind=masterdata dataset=Comptes height=5\n"
                       "text w=40 h=5 text=\"[Comptes.lib] [count(Ops)] [sum(Ops.montant)]\"\n"
                       "band kind=detaildata dataset=Ops key=cpte masterkey=num height=5\n"
                       "text w=40 h=5 text=\"- [Ops.montant]\"\n"
                       "band kind=summary height=5\n"
                       "text w=40 h=5 text=\"[count(Ops)] [count(Comptes)]\"\n"));
    report::Sources sources;
    sources.datasets = {&comptes, &ops};
    const report::Document doc = report::Lay(t, sources);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(Texts(doc.pages[0]),
              (QStringList{"Courant 2 15", "- 10", "- 5", "Livret 1 7", "- 7", "Vide 0 0",
                           "4 3"})); // the unlinked row counts only in the summary
}

// A few pages at a time: finished pages stay as they are, the page total is filled in at the end,
// and the whole is what Lay makes.
TEST(LayoutTest, LayouterMakesThePagesOfLayInSteps) {
    const report::Template t = report::ParseTemplate(QString::fromUtf8(kGabarit));
    const report::MemoryDataset comptes = Comptes(20);
    report::Sources sources;
    sources.datasets = {&comptes};
    sources.variables.insert(QStringLiteral("Devise"), QStringLiteral("Euro"));
    report::Layouter layouter(t, sources, QStringLiteral("Liste"));
    sources = {}; // the layouter keeps its own copy
    EXPECT_FALSE(layouter.layOut(1));
    EXPECT_EQ(layouter.finishedPages(), 1);
    EXPECT_EQ(Texts(layouter.document().pages[0]).last(), QStringLiteral("Page 1 / ") + report::kTotalPages);
    EXPECT_TRUE(layouter.layOut(std::numeric_limits<int>::max()));
    EXPECT_EQ(layouter.finishedPages(), 3);
    const report::Document whole = Liste(20);
    ASSERT_EQ(layouter.document().pages.size(), whole.pages.size());
    for (int i = 0; i < whole.pages.size(); ++i)
        EXPECT_EQ(Texts(layouter.document().pages[i]), Texts(whole.pages[i]));
}

TEST(LayoutTest, ShowFormatsByType) {
    EXPECT_EQ(report::Show(QVariant(), QString()), QString());
    EXPECT_EQ(report::Show(QDate(2024, 3, 9), QString()), QStringLiteral("09/03/2024"));
    EXPECT_EQ(report::Show(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1\u00A0234,50"));
    EXPECT_EQ(report::Show(QStringLiteral("[x]"), QString()), QStringLiteral("[x]"));
}

} // namespace
