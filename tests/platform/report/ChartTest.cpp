/*
 * Lays out a one-chart page from a small data set and checks the summed points, the painted pixels
 * and the errors. Depenses supplies the rows and Graphique turns them into a document for a given
 * chart type, so that the tests differ only in what they look at.
 */
#include "report/Layout.h"
#include "report/Output.h"

#include "base/Errors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Out of order on purpose, with month 3 twice and a Null amount for month 2, so that sorting,
// summing and Null handling all show in the result.
report::MemoryDataset Depenses() {
    report::MemoryDataset d(QStringLiteral("Dep"),
                            {QStringLiteral("mois"), QStringLiteral("nom"), QStringLiteral("montant")});
    const QVariantList rows[] = {
        {3, "mars", 10.0}, {1, "janv.", 40.0}, {3, "mars", 5.0}, {2, "févr.", QVariant()}};
    for (const QVariantList& row : rows)
        d.append(row);
    return d;
}

report::Document Graphique(const char* type, const report::MemoryDataset& d) {
    // "type=" ends the template so that the type can simply be appended.
    const report::Template t = report::ParseTemplate(
        QStringLiteral("page width=100 height=80 left=0 top=0 right=0 bottom=0\n"
                       "band kind=summary height=60\n"
                       "chart x=10 y=10 w=80 h=50 dataset=Dep category=mois label=nom value=montant "
                       "title=Dépenses type=") +
        QString::fromUtf8(type));
    report::Sources sources;
    // Only the address is stored, so d must outlive the call to Lay.
    sources.datasets = {&d};
    return report::Lay(t, sources);
}

TEST(ChartTest, SumsByCategoryInCategoryOrder) {
    const report::MemoryDataset d = Depenses();
    const report::Document doc = Graphique("bar", d);
    ASSERT_EQ(doc.pages.size(), 1);
    ASSERT_EQ(doc.pages[0].items.size(), 1);
    const report::Item& chart = doc.pages[0].items[0];
    EXPECT_EQ(chart.kind, report::Element::Kind::Chart);
    EXPECT_EQ(chart.text, QStringLiteral("Dépenses"));
    EXPECT_EQ(chart.rect, QRectF(10, 10, 80, 50));
    // Ordered by number, 1, 2, 3, and not by name. March is 10 + 5 = 15, and the Null amount
    // counts as 0 but keeps its point.
    const QList<std::pair<QString, double>> expected{{"janv.", 40.0}, {"févr.", 0.0}, {"mars", 15.0}};
    EXPECT_EQ(chart.points, expected);
}

// Each type paints inside its rectangle and nowhere else.
TEST(ChartTest, EveryTypePaintsInsideItsRectangle) {
    const report::MemoryDataset d = Depenses();
    for (const char* type : {"bar", "line", "pie"}) {
        const report::Document doc = Graphique(type, d);
        // Four pixels per page unit: 100 x 80 becomes 400 x 320, and the chart at 10, 10, 80 x 50
        // becomes 40, 40, 320 x 200. A new QImage has undefined pixels, so the white around the
        // chart must come from PaintPage.
        QImage image(400, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        report::PaintPage(painter, doc.pages[0], doc.pageSize, 4);
        painter.end();
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                (QRect(40, 40, 320, 200).contains(x, y) ? inside : outside) += 1;
            }
        // Out of 64000 pixels in the rectangle; keeps a chart that paints nothing from passing.
        EXPECT_GT(inside, 1000) << type;
        EXPECT_EQ(outside, 0) << type;
    }
}

TEST(ChartTest, RefusesWhatItDoesNotKnow) {
    const report::MemoryDataset d = Depenses();
    EXPECT_THROW(Graphique("radar", d), base::Exception);
    report::Sources sources;
    sources.datasets = {&d};
    EXPECT_THROW(
        report::Lay(report::ParseTemplate(QStringLiteral(
                        "band kind=summary height=5\nchart w=9 h=9 dataset=Dep category=x value=montant")),
                    sources),
        base::Exception);
    // Without a category the template is refused while it is parsed, before any data set is
    // involved.
    EXPECT_THROW(
        report::ParseTemplate(QStringLiteral("band kind=summary height=5\nchart dataset=Dep value=montant")),
        base::Exception);
}

} // namespace
