/*
 * Draws the echo-sounder transducer diagram with a QPainter from fixed twip coordinates, which
 * `at` turns into pixels. `setDiagram` and `setNight` store their value and schedule a repaint.
 * `paintEvent` hands a widget painter to `paint`, which tests can call on an image painter as
 * well. `paint` fills the sky, water and bottom bands, then draws the hull, keel and transducer.
 * It then draws the arrows picked by the diagram's offset class and text count, and the texts
 * last. Every colour passes through the night tint; the texts are matched against the water
 * colour.
 */
#include "observations/transducer_view.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/twips.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {

// The scene, in twips of the 5655 x 3615 diagram.
constexpr int kWaterLine = 700;
constexpr int kHullBottom = 1250;
constexpr int kKeelBottom = 1750;
constexpr int kBottom = 3300;
// The texts take the left (to 2100) and the right (from 3500) of the diagram; the boat and the
// arrows stay between.
constexpr int kBoatLeft = 2500;
constexpr int kBoatRight = 3150;
constexpr int kTransducerX = 2650;
constexpr int kArrowX = 2250;

// Divides by kTwipsPerPixel in doubles, so positions that fall between pixels keep their fraction
// for the antialiased drawing.
QPointF at(int left, int top) {
    return {static_cast<double>(left) / kTwipsPerPixel, static_cast<double>(top) / kTwipsPerPixel};
}

// Each head is a triangle 8 px wide whose base lies 7 px inside the line. At `fromTop` the base is
// 7 px lower (direction +1), and at `toTop` 7 px higher, so with `fromTop` above `toTop` both
// heads point outward. The painter keeps this pen and brush after the call.
void arrow(QPainter& painter, QColor colour, int x, int fromTop, int toTop) {
    QPen pen(colour, 2);
    painter.setPen(pen);
    painter.drawLine(at(x, fromTop), at(x, toTop));
    for (const int end : {fromTop, toTop}) {
        const double direction = end == fromTop ? 1.0 : -1.0;
        const QPointF tip = at(x, end);
        QPolygonF head;
        head << tip << tip + QPointF(-4, 7 * direction) << tip + QPointF(4, 7 * direction);
        painter.setBrush(colour);
        painter.drawPolygon(head);
    }
}

// The water under the boat, where the texts stand.
constexpr QRgb kWater = qRgb(10, 40, 100);

// Green is also what any value outside the switch gets, since its case only breaks to the final
// return.
QColor diagramColour(DiagramColour colour) {
    switch (colour) {
    case DiagramColour::Yellow:
        return {255, 255, 0};
    case DiagramColour::Red:
        return {255, 0, 0};
    case DiagramColour::Green:
        break;
    }
    return {0, 255, 0};
}

} // namespace

// Set because `paint` fills the whole widget itself, so Qt need not clear the background first.
TransducerView::TransducerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TransducerView::setDiagram(TransducerDiagram diagram) {
    m_diagram = std::move(diagram);
    update();
}

void TransducerView::setNight(bool night) {
    m_night = night;
    update();
}

void TransducerView::paint(QPainter& painter) const {
    // Every colour of the picture, tinted red at night.
    const auto shown = [this](const QColor& colour) { return tintedAtNight(m_night, colour); };
    const auto colourOf = [&shown](DiagramColour colour) { return shown(diagramColour(colour)); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, width(), height());
    // The white fill covers any part of the widget beyond the 5655 x 3615 twip diagram, which the
    // bands below do not reach.
    painter.fillRect(all, shown(Qt::white));
    // Sky, water and the bottom.
    painter.fillRect(QRectF(at(0, 0), at(5655, kWaterLine)), shown(QColor(200, 225, 250)));
    painter.fillRect(QRectF(at(0, kWaterLine), at(5655, kBottom)), shown(QColor(kWater)));
    painter.fillRect(QRectF(at(0, kBottom), at(5655, 3615)), shown(QColor(150, 120, 70)));
    // The hull, its keel and the transducer under it.
    QPainterPath hull;
    // The deck lies 350 twips above the water line and 150 twips wider on each side. Two quadratic
    // curves, pulled by points 100 twips above the hull bottom at the boat's sides, meet at its
    // middle.
    hull.moveTo(at(kBoatLeft - 150, kWaterLine - 350));
    hull.lineTo(at(kBoatRight + 150, kWaterLine - 350));
    hull.quadTo(at(kBoatRight, kHullBottom - 100), at((kBoatLeft + kBoatRight) / 2, kHullBottom));
    hull.quadTo(at(kBoatLeft, kHullBottom - 100), at(kBoatLeft - 150, kWaterLine - 350));
    painter.setPen(QPen(shown(Qt::black), 1));
    painter.setBrush(shown(QColor(235, 235, 235)));
    painter.drawPath(hull);
    // (2500 + 3150) / 2 = 2825: the keel and the offset arrows of a keel offset hang from this
    // line.
    const int keelX = (kBoatLeft + kBoatRight) / 2;
    QPolygonF keel;
    keel << at(keelX - 120, kHullBottom - 20) << at(keelX + 120, kHullBottom - 20)
         << at(keelX + 60, kKeelBottom) << at(keelX - 60, kKeelBottom);
    painter.setBrush(shown(QColor(60, 60, 60)));
    painter.drawPolygon(keel);
    // An offset class of -1 (offset to the keel) puts the box's top at 1130, otherwise at 1190.
    // Its lower edge (+90, so 1220 or 1280) is where the depth arrows start.
    const int transducerTop = m_diagram.offsetClass == -1 ? kHullBottom - 120 : kHullBottom - 60;
    painter.setBrush(shown(QColor(255, 140, 0)));
    painter.drawRect(
        QRectF(at(kTransducerX - 60, transducerTop), at(kTransducerX + 60, transducerTop + 90)));
    // The arrows: depth below the transducer, offset, and their sum.
    if (!m_diagram.texts.empty()) {
        arrow(painter, colourOf(DiagramColour::Green), kTransducerX, transducerTop + 90, kBottom);
    }
    // Class 1 with three texts: a yellow offset arrow from the water line to the transducer at x
    // 2450, and a red total from the water line to the bottom at 2250. Class -1 with three texts:
    // both arrows at x 3025, yellow from the transducer to the keel bottom, then red to the
    // bottom. Anything else shows only the green depth arrow.
    if (m_diagram.offsetClass == 1 && m_diagram.texts.size() == 3) {
        arrow(painter, colourOf(DiagramColour::Yellow), kTransducerX - 200, kWaterLine,
              transducerTop + 90);
        arrow(painter, colourOf(DiagramColour::Red), kArrowX, kWaterLine, kBottom);
    } else if (m_diagram.offsetClass == -1 && m_diagram.texts.size() == 3) {
        arrow(painter, colourOf(DiagramColour::Yellow), keelX + 200, transducerTop + 90,
              kKeelBottom);
        arrow(painter, colourOf(DiagramColour::Red), keelX + 200, kKeelBottom, kBottom);
    }
    // The texts at their places, Arial 12 bold.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const DiagramText& text : m_diagram.texts) {
        // On the water, as readable at night as by day.
        const QColor day = diagramColour(text.colour);
        painter.setPen(m_night ? nightTextOn(day, QColor(kWater)) : day);
        // `drawText` takes a baseline, so adding the ascent makes `text.top` the top of the
        // letters.
        painter.drawText(at(text.left, text.top) + QPointF(0, metrics.ascent()),
                         QString::fromUtf8(text.text.c_str()));
    }
    // Gives the caller's painter back its pen, brush, font and render hints unchanged.
    painter.restore();
}

void TransducerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

} // namespace zephrune
