#pragma once

// The readout of the daily tide graph, as the user reads it: the left button held over the curve.
#include "calculators/daily_graph_drawing.h"
#include "calculators/daily_graph_window.h"

#include <QString>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace zephrune::testing {

// The left button pressed over the graph `Picture1` of `window` at `minute` of the shown day,
// half-way up the picture; the readout's text it shows then; the button released.
inline QString readoutHeldAt(DailyGraphWindow& window, double minute) {
    auto* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
    const double x =
        DailyGraphDrawing::xOfMinute(minute) * picture->width() / DailyGraphDrawing::kWidth;
    const QPoint at(static_cast<int>(std::lround(x)), picture->height() / 2);
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, at);
    const QString text = window.readoutText();
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, at);
    return text;
}

} // namespace zephrune::testing
