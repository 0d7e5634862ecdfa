#pragma once

// Where the chart shows its ports, for tests that click on them: a port's pixel, and the port a
// press at a place would find on the chart as it stands now.
#include "app/chart_view.h"
#include "ui/twips.h"

#include <QPoint>

#include <cmath>
#include <limits>

namespace zephrune::testing {

// The pixel of port `port` (0-based) on the chart as it stands now.
inline QPoint chartPixelOf(const ChartView& chart, int port) {
    const QPointF t = chart.portPoint(port) / kTwipsPerPixel;
    return QPoint(static_cast<int>(std::floor(t.x())), static_cast<int>(std::floor(t.y())));
}

// The named drawn port nearest `pixel` on the chart as it stands now, found from the ports'
// places: what a run that kept only a press's place would pick (0-based; -1 none).
inline int nearestDrawnPort(const ChartView& chart, QPoint pixel) {
    const QPointF twips = QPointF(pixel) * kTwipsPerPixel;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < chart.ports().size(); ++i) {
        if (!chart.drawnFlags()[i] || chart.ports()[i].name.trimmed().isEmpty()) {
            continue;
        }
        const QPointF p = chart.portPoint(static_cast<int>(i));
        const double d = std::hypot(p.x() - twips.x(), p.y() - twips.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace zephrune::testing
