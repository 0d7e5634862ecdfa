/*
 * Paints a scaled sheet with its margins and computes where its printable area falls. The setters
 * only store the page, margins or colours and call update(), so all drawing happens in paintEvent.
 * Both paintEvent and printableAreaTwips start from geometryNow, which passes the widget's size in
 * twips to sketchGeometryOf, so the hatched area lines up with the drawn sheet.
 */
#include "print_setup/sheet_sketch.h"

#include <QPainter>

#include "ui/twips.h"

namespace zephrune {

namespace {

constexpr double kPixelTwips = kTwipsPerPixel;
constexpr double kShadowTwips = 45.0;

} // namespace

SheetSketch::SheetSketch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setAutoFillBackground(false);
}

void SheetSketch::setPage(int widthTwips, int heightTwips) {
    m_pageWidth = widthTwips;
    m_pageHeight = heightTwips;
    update();
}

void SheetSketch::setMargins(const std::array<double, 4>& millimetres) {
    m_margins = millimetres;
    update();
}

void SheetSketch::setColours(QColor background, QColor sheet, QColor foreground,
                             QColor areaOutline) {
    m_background = background;
    m_sheet = sheet;
    m_foreground = foreground;
    m_areaOutline = areaOutline;
    update();
}

SketchGeometry SheetSketch::geometryNow() const {
    return sketchGeometryOf(m_pageWidth, m_pageHeight, width() * kPixelTwips,
                            height() * kPixelTwips);
}

QRectF SheetSketch::printableAreaTwips() const {
    const SketchGeometry g = geometryNow();
    const double w = g.scale * m_pageWidth;
    const double h = g.scale * m_pageHeight;
    // Margins go from millimetres to page twips and are scaled like the page: at scale 0.5, a 10
    // mm margin moves its edge by 5 mm worth of twips. The right and bottom edges also lose the
    // one pixel that the outline keeps inside the sheet.
    const double left = g.left + kTwipsPerMillimetre * m_margins[0] * g.scale;
    const double top = g.top + kTwipsPerMillimetre * m_margins[2] * g.scale;
    const double right = g.left + w - kPixelTwips - kTwipsPerMillimetre * m_margins[1] * g.scale;
    const double bottom = g.top + h - kPixelTwips - kTwipsPerMillimetre * m_margins[3] * g.scale;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void SheetSketch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const SketchGeometry g = geometryNow();
    // Without a positive scale only the background is drawn.
    if (g.scale <= 0.0) {
        return;
    }
    painter.scale(1.0 / kPixelTwips, 1.0 / kPixelTwips);
    const double w = g.scale * m_pageWidth;
    const double h = g.scale * m_pageHeight;
    // The sheet and its outline.
    painter.fillRect(QRectF(g.left, g.top, w, h), m_sheet);
    QPen pen(m_foreground);
    // Width 0 gives a cosmetic pen, one device pixel thick under any scale.
    pen.setWidthF(0); // one pixel
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The right and bottom corners sit one pixel in, so the outline ends on the sheet's last pixel
    // rather than just past it.
    const QPointF corners[] = {{g.left, g.top},
                               {g.left + w - kPixelTwips, g.top},
                               {g.left + w - kPixelTwips, g.top + h - kPixelTwips},
                               {g.left, g.top + h - kPixelTwips}};
    painter.drawPolygon(corners, 4);
    // The shadow, right and below.
    painter.fillRect(QRectF(QPointF(g.left + w, g.top + kShadowTwips),
                            QPointF(g.left + w + kShadowTwips, g.top + h + kShadowTwips)),
                     m_foreground);
    painter.fillRect(QRectF(QPointF(g.left + kShadowTwips, g.top + h),
                            QPointF(g.left + w + kShadowTwips, g.top + h + kShadowTwips)),
                     m_foreground);
    // The printable area, hatched.
    const QRectF area = printableAreaTwips();
    // Margins that meet or cross leave no area, and then nothing is hatched.
    if (area.width() > 0 && area.height() > 0) {
        QPen outline(m_areaOutline);
        outline.setWidthF(0);
        painter.setPen(outline);
        QBrush hatch(m_foreground, Qt::HorPattern);
        // Scaling the brush by kPixelTwips undoes the painter's scale, so the hatch lines stay
        // spaced in screen pixels.
        hatch.setTransform(QTransform::fromScale(kPixelTwips, kPixelTwips));
        painter.setBrush(hatch);
        painter.drawRect(area);
    }
}

} // namespace zephrune
