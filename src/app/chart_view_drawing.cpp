#include "app/chart_view.h"

#include "ui/text_pair.h"
#include "ui/twips.h"

#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

// The chart's drawing: the background picture and the symbols over it (the ports' dots, the active
// port's ring) and the legend.
namespace zephrune {

namespace {

// The smallest dot drawn, twips (one pixel of radius), so that a port stays visible on the world
// chart, where the computed radius is a fraction of a pixel.
constexpr double kMinimumDotRadius = kTwipsPerPixel;

constexpr TextPair kLegendTitle = {"Légende de la carte:", "Meaning of the colors:"};
constexpr TextPair kLegendRows[8] = {
    {"Ports principaux Zephrune", "Main stations Zephrune"},
    {"Ports secondaires Zephrune", "Subordinate stations Zephrune"},
    {"Ports principaux Wxtide32", "Main stations Wxtide32"},
    {"Ports secondaires Wxtide32", "Subordinate stations Wxtide32"},
    {"Ports principaux Base de donnée personnelle", "Main stations Owner's database"},
    {"Ports secondaires Base de donnée personnelle", "Subordinate stations Owner's database"},
    {"Ports principaux Oremill", "Main stations Oremill"},
    {"Ports secondaires Oremill", "Subordinate stations Oremill"},
};

} // namespace

std::size_t ChartView::portColourSlot(const ChartPort& port) {
    // Main then subordinate port of databases 1 to 4, as in `ChartColours::ports`.
    const int slot = 2 * (port.database - 1) + (port.mainPort ? 0 : 1);
    return static_cast<std::size_t>(std::clamp(slot, 0, 7));
}

QColor ChartView::portColour(const ChartPort& port) const {
    return m_colours.ports[portColourSlot(port)];
}

QRectF ChartView::legendRect() const {
    return QRectF(m_settings.legendPosition, QSizeF(kLegendWidth, kLegendHeight));
}

void ChartView::paint(QPainter& painter) const {
    painter.drawImage(QPointF(0, 0), m_background);
    paintSymbols(painter);
    if (m_settings.showLegend) {
        paintLegend(painter);
    }
}

void ChartView::paintSymbols(QPainter& painter) const {
    if (!m_chart) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    if (m_settings.showPortsOnMap) {
        const double radius = std::max(PortDotRadius(m_transform), kMinimumDotRadius);
        if (!stampDots(painter, radius)) {
            for (std::size_t i = 0; i < m_ports.size(); ++i) {
                if (!m_drawn[i]) {
                    continue;
                }
                const QColor colour = portColour(m_ports[i]);
                painter.setPen(QPen(colour, 0));
                painter.setBrush(colour);
                painter.drawEllipse(portPoint(static_cast<int>(i)), radius, radius);
            }
        }
    }
    if (m_activePort >= 0 && m_drawn[static_cast<std::size_t>(m_activePort)]) {
        // 50 circles of radius R + 1 .. R + 50: one ring 50 twips wide.
        const double inner = ActivePortRingRadius(m_transform);
        QPen ring(portColour(m_ports[static_cast<std::size_t>(m_activePort)]), 50.0);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(portPoint(m_activePort), inner + 25.5, inner + 25.5);
    }
    painter.restore();
}

// A dot is a small circle drawn the same way wherever it lies, but for where its centre falls
// within a pixel. Each colour's dot is therefore drawn once for each quarter of a pixel's width
// and height into a small picture, and that picture is set down on whole pixels for every port
// whose place falls in that quarter: each dot lies within an eighth of a pixel of where it would
// be drawn on its own. Drawing thousands of small circles one by one costs far more.
// This holds where the painter's own units fall on whole pixels (a raster picture or a screen at
// scale 1): elsewhere false is returned and each dot is drawn where it lies.
bool ChartView::stampDots(QPainter& painter, double radius) const {
    if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster) {
        return false;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0.0) ||
        !(toDevice.m22() > 0.0)) {
        return false;
    }
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform(); // the painter's pixels to the device's
    const bool wholePixels = base.type() <= QTransform::TxTranslate &&
                             base.dx() == std::floor(base.dx()) &&
                             base.dy() == std::floor(base.dy()) && std::fabs(base.dx()) < 1e6 &&
                             std::fabs(base.dy()) < 1e6;
    const double radiusPixels = radius * std::max(toDevice.m11(), toDevice.m22());
    if (!wholePixels || !(radiusPixels < 1000.0)) {
        painter.restore();
        return false;
    }
    constexpr int kSteps = 4; // of a pixel, across and down
    // The outline's pixel lies outside the radius: two pixels of margin on each side.
    const int half = static_cast<int>(std::ceil(radiusPixels)) + 2;
    const int side = 2 * half + 1;
    std::array<QImage, 8 * kSteps * kSteps> stamps;
    const auto stampOf = [&](const ChartPort& port, int stepX, int stepY) -> const QImage& {
        const std::size_t slot = portColourSlot(port);
        QImage& stamp = stamps[(slot * kSteps + static_cast<std::size_t>(stepY)) * kSteps +
                               static_cast<std::size_t>(stepX)];
        if (stamp.isNull()) {
            stamp = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter p(&stamp);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.translate(half + (stepX + 0.5) / kSteps, half + (stepY + 0.5) / kSteps);
            p.scale(toDevice.m11(), toDevice.m22());
            const QColor colour = portColour(port);
            p.setPen(QPen(colour, 0));
            p.setBrush(colour);
            p.drawEllipse(QPointF(0.0, 0.0), radius, radius);
        }
        return stamp;
    };
    const auto stepOf = [](double fraction) {
        return std::clamp(static_cast<int>(fraction * kSteps), 0, kSteps - 1);
    };
    // Places far outside any picture are left out before they are turned into whole pixels.
    constexpr double kFarOff = 1e6;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (!m_drawn[i]) {
            continue;
        }
        const QPointF at = toDevice.map(portPoint(static_cast<int>(i)));
        if (!(std::fabs(at.x()) < kFarOff && std::fabs(at.y()) < kFarOff)) {
            continue;
        }
        const double x = std::floor(at.x());
        const double y = std::floor(at.y());
        const QPoint corner(static_cast<int>(x - base.dx()) - half,
                            static_cast<int>(y - base.dy()) - half);
        painter.drawImage(corner, stampOf(m_ports[i], stepOf(at.x() - x), stepOf(at.y() - y)));
    }
    painter.restore();
    return true;
}

void ChartView::paintLegend(QPainter& painter) const {
    // Drawn in pixels so that the type keeps its point size.
    painter.save();
    const QRectF box = legendRect();
    const QPointF origin(pixels(box.left()), pixels(box.top()));
    const QRectF boxPx(origin, QSizeF(pixels(box.width()), pixels(box.height())));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QToolTip::palette().color(QPalette::ToolTipBase));
    painter.drawRect(boxPx);

    const QColor textColour = QToolTip::palette().color(QPalette::ToolTipText);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(10);
    title.setUnderline(true);
    painter.setFont(title);
    painter.setPen(textColour);
    const auto at = [&](double xTwips, double yTwips) {
        return origin + QPointF(pixels(xTwips), pixels(yTwips));
    };
    painter.drawText(QRectF(at(1200, 50), QSizeF(pixels(3000), pixels(400))),
                     Qt::AlignLeft | Qt::AlignTop, kLegendTitle.in(m_language));

    QFont rows(QStringLiteral("MS Sans Serif"));
    rows.setPointSizeF(8);
    painter.setFont(rows);
    for (int row = 0; row < 8; ++row) {
        painter.setPen(textColour);
        painter.drawText(QRectF(at(100, 450 + 200 * row), QSizeF(pixels(3650), pixels(220))),
                         Qt::AlignLeft | Qt::AlignTop, kLegendRows[row].in(m_language));
    }
    for (int slot = 0; slot < 8; ++slot) {
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(m_colours.ports[static_cast<std::size_t>(slot)]);
        painter.drawRect(QRectF(at(3800, 200 * slot + 500), at(4000, 200 * slot + 610)));
    }
    painter.restore();
}

QImage ChartView::renderImage() const {
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

} // namespace zephrune
