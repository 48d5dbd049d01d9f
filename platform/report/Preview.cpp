/*
 * Shows a report's pages in a scrolled grid, painting those in view with PaintPage. A finished
 * document is shown at once; a Layouter is instead run in short slices from a zero timer, so that
 * the window stays responsive while pages appear. While `layouter_` is set a layout is in
 * progress, and completeLayout or stopLayout copies its pages into `doc_` before dropping it. Page
 * geometry is computed from the page size in `doc_` and the zoom, so a change to either is
 * followed by updateScrollBars and a repaint.
 */
#include "Preview.h"

#include "Output.h"

#include "base/Errors.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {
constexpr int kGap = 10;     // pixels around and between the pages
constexpr int kSliceMs = 15; // layout work between two turns of the event loop
} // namespace

Preview::Preview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        viewport()->update();
        emitPage();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

void Preview::setDocument(const Document& doc) {
    // Dropping the layouter first makes a slice still waiting on the timer return without doing
    // anything.
    layouter_.reset();
    doc_ = doc;
    showDocument();
}

void Preview::showDocument() {
    // The zoom comes first because the scroll ranges depend on the page's size in pixels.
    fitZoom();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emitPage();
}

void Preview::setLayouter(std::unique_ptr<Layouter> layouter) {
    doc_ = Document();
    layouter_ = std::move(layouter);
    // The geometry reads the page size from `doc_`, so it is needed before any page is finished.
    doc_.pageSize = layouter_->document().pageSize;
    showDocument();
    if (layouter_->finished())
        return completeLayout();
    emit pageCountChanged(pageCount());
    // The slice runs once control is back in the event loop, which lets the empty view and its
    // first pages be painted.
    QTimer::singleShot(0, this, &Preview::layOutSlice);
}

// About a screen's refresh of work, then back to the event loop.
void Preview::layOutSlice() {
    // The layout may have been completed, stopped or replaced since the timer was set.
    if (!layouter_)
        return;
    const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    try {
        // Asks for one more page at a time and checks the clock between pages, so a slice can
        // overrun by the time one page takes.
        while (!layouter_->finished() && started.elapsed() < kSliceMs)
            layouter_->layOut(layouter_->finishedPages() + 1);
    } catch (const base::Exception& e) {
        // The finished pages are kept and their count announced before the failure is reported.
        stopLayout();
        emit layoutFailed(e.message());
        return;
    }
    if (layouter_->finished())
        return completeLayout();
    updateScrollBars();
    viewport()->update();
    emit pageCountChanged(pageCount());
    QTimer::singleShot(0, this, &Preview::layOutSlice);
}

void Preview::completeLayout() {
    if (!layouter_)
        return;
    // Lays out all that remains in one go. When called before the end, it blocks until then, and
    // an exception from the layout reaches the caller.
    layouter_->layOut(std::numeric_limits<int>::max());
    doc_ = layouter_->document();
    layouter_.reset();
    updateScrollBars();
    viewport()->update();
    emit pageCountChanged(pageCount());
    emitPage();
    emit layoutFinished();
}

void Preview::stopLayout() {
    if (!layouter_)
        return;
    doc_ = layouter_->document();
    // Drops the page still being filled, which may be incomplete.
    doc_.pages.resize(layouter_->finishedPages());
    layouter_.reset();
    updateScrollBars();
    viewport()->update();
    emit pageCountChanged(pageCount());
}

void Preview::clear() {
    setDocument(Document());
}

// At zoom 1 and 96 dpi a millimetre is about 3.78 pixels, so an A4 page is 794 by 1123.
double Preview::pixelsPerMm() const {
    return logicalDpiX() / 25.4 * zoom_;
}

QSizeF Preview::pagePixels() const {
    return doc_.pageSize * pixelsPerMm();
}

// The rectangle is in content coordinates, before scrolling, and the grid is centred when the
// viewport is wider. With 2 columns, pages of 400 by 600 and a viewport 1000 wide, `left` is 85
// and index 3 lands at x 505, y 620.
QRect Preview::pageRect(int index) const {
    const QSizeF size = pagePixels();
    const int w = static_cast<int>(std::lround(size.width()));
    const int h = static_cast<int>(std::lround(size.height()));
    const int n = columns();
    const int contentWidth = n * w + (n + 1) * kGap;
    const int left = std::max(0, (viewport()->width() - contentWidth) / 2);
    return QRect(left + kGap + (index % n) * (w + kGap), kGap + (index / n) * (h + kGap), w, h);
}

void Preview::setZoom(double zoom) {
    // Fixed mode keeps the next resize from fitting the zoom again.
    mode_ = ZoomMode::Fixed;
    zoom_ = std::clamp(zoom, 0.05, 10.0);
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoom_);
    emitPage();
}

void Preview::setZoomMode(ZoomMode mode) {
    mode_ = mode;
    fitZoom();
    updateScrollBars();
    viewport()->update();
    emitPage();
}

void Preview::fitZoom() {
    if (mode_ == ZoomMode::Fixed || doc_.pageSize.isEmpty())
        return;
    const double mm = logicalDpiX() / 25.4;
    // Takes off the gaps and 2 spare pixels. With one column at 96 dpi, a viewport 816 wide leaves
    // 794 for an A4 page, a zoom of about 1.
    const double width = viewport()->width() - (columns() + 1) * kGap - 2;
    const double height = viewport()->height() - 2 * kGap - 2;
    const double byWidth = width / columns() / (doc_.pageSize.width() * mm);
    const double byHeight = height / (doc_.pageSize.height() * mm);
    const double zoom = mode_ == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
    // A viewport smaller than its gaps would give a zero or negative zoom.
    zoom_ = std::max(0.05, zoom);
    emit zoomChanged(zoom_);
}

void Preview::updateScrollBars() {
    const int n = pageCount();
    const QRect last = n ? pageRect(n - 1) : QRect();
    const int contentHeight = n ? last.bottom() + kGap : 0;
    // The first row is as wide as any other, so its last page gives the content's width.
    const int contentWidth = n ? pageRect(std::min(n, columns()) - 1).right() + kGap : 0;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int Preview::currentPage() const {
    const int n = pageCount();
    if (!n)
        return 0;
    const int rowHeight = static_cast<int>(std::lround(pagePixels().height())) + kGap;
    // Adding half a row moves to the next row once the current one is half scrolled away: with
    // rows of 1000 pixels, 499 is still row 0 and 500 is row 1. The result is the first page of
    // that row, counted from 1.
    const int row = std::clamp((verticalScrollBar()->value() + rowHeight / 2) / std::max(1, rowHeight), 0,
                               (n - 1) / columns());
    return std::min(n, row * columns() + 1);
}

void Preview::setPage(int page) {
    if (!pageCount())
        return;
    page = std::clamp(page, 1, pageCount());
    // The scroll bar limits the value to its range, so a page near the end may not reach the top
    // of the view.
    verticalScrollBar()->setValue(pageRect(page - 1).top() - kGap);
    emitPage();
}

// Positive steps scroll up, towards the first page.
void Preview::scrollBy(int steps) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() - steps * verticalScrollBar()->singleStep());
}

// Reports only a real change, so callers can call it after any move without repeating the signal.
void Preview::emitPage() {
    const int page = currentPage();
    if (page != lastPage_) {
        lastPage_ = page;
        emit pageChanged(page);
    }
}

void Preview::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = event->rect().translated(offset);
    const double scale = pixelsPerMm();
    for (int i = 0; i < pageCount(); ++i) {
        const QRect r = pageRect(i);
        // Page tops never decrease with the index, so no later page can be visible.
        if (r.top() > visible.bottom())
            break;
        if (!r.intersects(visible))
            continue;
        painter.save();
        painter.translate(r.topLeft() - offset);
        // Keeps items that stick out of the page from being drawn over the gap or a neighbour.
        painter.setClipRect(QRect(QPoint(0, 0), r.size()));
        PaintPage(painter, document().pages[i], doc_.pageSize, scale);
        painter.restore();
        painter.setPen(Qt::black);
        // The outline lies one pixel outside the page, so it covers none of its content.
        painter.drawRect(r.translated(-offset).adjusted(-1, -1, 0, 0));
    }
}

void Preview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The new viewport size changes a fitted zoom, and the scroll ranges follow from both.
    fitZoom();
    updateScrollBars();
    emitPage();
}

} // namespace report
