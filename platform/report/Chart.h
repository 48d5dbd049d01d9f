#pragma once

#include "Layout.h"

class QPainter;

namespace report {

// Paints a chart item into the target rectangle (device units) through Qt Charts, drawn at the
// screen's 96 dots an inch and scaled to the target. Without a widget application (Qt Charts needs
// one) only the chart's frame is drawn.
void PaintChart(QPainter& painter, const Item& item, const QRectF& target);

} // namespace report
