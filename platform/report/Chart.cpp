/*
 * Draws one chart item by building a QChart for that single call, laying it out at a size in
 * pixels worked out from the item's millimetres, and rendering its scene scaled into the target. A
 * pie is filled straight from the item's points, while other kinds get their series and axes from
 * AddSeriesOnAxes. Nothing is kept from one call to the next.
 */
#include "Chart.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace report {

namespace {

constexpr double kPixelsMm = 96 / 25.4;

// Bars or a line over the categories, with a value axis that holds 0.
void AddSeriesOnAxes(QChart& chart, const Item& item) {
    QStringList categories;
    // Both ends start from 0, so values 5 and 8 span 0 to 8 and a lone -3 spans -3 to 0.
    double low = 0, high = 0;
    for (const auto& [caption, value] : item.points) {
        categories << caption;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    QAbstractSeries* series = nullptr;
    if (item.chart == u"line") {
        auto* line = new QLineSeries;
        // The x of a point is its index, which lines it up with the category at the same position.
        for (int i = 0; i < item.points.size(); ++i)
            line->append(i, item.points[i].second);
        series = line;
    } else {
        auto* set = new QBarSet(item.text);
        for (const auto& point : item.points)
            *set << point.second;
        auto* bars = new QBarSeries;
        bars->append(set);
        series = bars;
    }
    series->setName(item.text);
    chart.addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    // With no points or nothing but zeros the range would have no height, so it becomes 0 to 1.
    y->setRange(low, high > low ? high : low + 1);
    y->applyNiceNumbers();
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

void PaintChart(QPainter& painter, const Item& item, const QRectF& target) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        painter.drawRect(target);
        return;
    }
    QGraphicsScene scene;
    auto* chart = new QChart; // the scene owns it
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setLocale(QLocale(QLocale::French, QLocale::France));
    chart->setLocalizeNumbers(true);
    chart->setTitle(item.text);
    chart->legend()->setVisible(item.legend);
    if (item.chart == u"pie") {
        auto* pie = new QPieSeries;
        for (const auto& [caption, value] : item.points)
            if (value > 0) // a pie shows shares of a whole
                pie->append(caption, value);
        chart->addSeries(pie);
    } else {
        AddSeriesOnAxes(*chart, item);
    }
    scene.addItem(chart);
    // The item's size in pixels: one 100 mm wide is laid out about 378 pixels wide, whatever the
    // target's resolution.
    const QRectF drawn(0, 0, item.rect.width() * kPixelsMm, item.rect.height() * kPixelsMm);
    chart->setGeometry(drawn);
    scene.setSceneRect(drawn);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, drawn);
    painter.restore();
}

} // namespace report
