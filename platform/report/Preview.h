#pragma once

#include "Layout.h"

#include <QAbstractScrollArea>

#include <memory>

namespace report {

// Shows the pages of a laid-out report, painting only those on screen: one column of pages, or two
// side by side in the two-page mode. The zoom is 1.0 for the page at its real size (at the screen's
// resolution); the modes other than Fixed compute it from the width or height of the view.
class Preview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, PageWidth, WholePage, TwoPages };

    explicit Preview(QWidget* parent = nullptr);

    void setDocument(const Document& doc);
    // Shows the pages of a layout as they are made: the layout goes on in slices from the event loop
    // until its end (layoutFinished) or an error (layoutFailed, the pages so far stay).
    void setLayouter(std::unique_ptr<Layouter> layouter);
    // Lays the rest out at once (before printing or exporting); errors go up.
    void completeLayout();
    // Stops a layout under way, keeping the pages so far (before its datasets change).
    void stopLayout();
    bool layingOut() const { return layouter_ != nullptr; }
    const Document& document() const { return layouter_ ? layouter_->document() : doc_; }
    void clear();

    double zoom() const { return zoom_; }
    void setZoom(double zoom); // the mode becomes Fixed
    ZoomMode zoomMode() const { return mode_; }
    void setZoomMode(ZoomMode mode);

    // The pages shown: those finished so far while laying out.
    int pageCount() const {
        return layouter_ ? layouter_->finishedPages() : static_cast<int>(doc_.pages.size());
    }
    // The page at the top of the view, from 1; 0 without pages.
    int currentPage() const;
    void setPage(int page);
    void firstPage() { setPage(1); }
    void priorPage() { setPage(currentPage() - 1); }
    void nextPage() { setPage(currentPage() + 1); }
    void lastPage() { setPage(pageCount()); }
    // Scrolls by `steps` wheel steps (negative: down).
    void scrollBy(int steps);

signals:
    void pageChanged(int page);
    void zoomChanged(double zoom);
    void pageCountChanged(int pages);
    void layoutFinished();
    void layoutFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pixelsPerMm() const;
    QSizeF pagePixels() const;
    int columns() const { return mode_ == ZoomMode::TwoPages ? 2 : 1; }
    QRect pageRect(int index) const; // in content coordinates
    void fitZoom();
    void updateScrollBars();
    void emitPage();
    void layOutSlice();
    void showDocument();

    Document doc_;
    std::unique_ptr<Layouter> layouter_;
    double zoom_ = 1.0;
    ZoomMode mode_ = ZoomMode::Fixed;
    int lastPage_ = -1;
};

} // namespace report
