#include "Fixture.h"

#include "report/Preview.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

report::Sources Sources(const report::MemoryDataset& comptes) {
    report::Sources sources;
    sources.datasets = {&comptes};
    sources.variables.insert(QStringLiteral("Devise"), QStringLiteral("Euro"));
    return sources;
}

std::unique_ptr<report::Layouter> Mise(const report::Template& t, const report::MemoryDataset& comptes) {
    return std::make_unique<report::Layouter>(t, Sources(comptes));
}

// The preview shows the first page before the layout ends and goes on from the event loop; an
// export's complete layout gives every page with its total.
TEST(PreviewTest, ShowsTheFirstPagesAndLaysTheRestOutLater) {
    const report::Template t = report::ParseTemplate(QString::fromUtf8(kGabarit));
    const report::MemoryDataset comptes = Comptes(200);
    report::Preview preview;
    QSignalSpy finished(&preview, &report::Preview::layoutFinished);
    auto mise = Mise(t, comptes);
    mise->layOut(1);
    preview.setLayouter(std::move(mise));
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_TRUE(preview.layingOut());
    for (int i = 0; i < 1000 && preview.layingOut(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(preview.layingOut());
    EXPECT_EQ(finished.count(), 1);
    const report::Document whole = report::Lay(t, Sources(comptes));
    ASSERT_EQ(preview.pageCount(), whole.pages.size());
    EXPECT_EQ(preview.document().pages.last().items.last().text, whole.pages.last().items.last().text);

    preview.setLayouter(Mise(t, comptes));
    preview.completeLayout();
    EXPECT_EQ(preview.pageCount(), whole.pages.size());
    preview.setLayouter(Mise(t, comptes)); // nothing laid out yet
    EXPECT_EQ(preview.pageCount(), 0);
    preview.stopLayout(); // before the datasets change: nothing more is read
    EXPECT_FALSE(preview.layingOut());
    EXPECT_LT(preview.pageCount(), whole.pages.size());
}

} // namespace
