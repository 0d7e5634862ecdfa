/*
 * Turns layouts computed in twips into painting. beginTwipsPicture sets the painter's transform so
 * that one unit is one twip. paintGraphParts then draws boxes, then lines, then labels in that
 * space, so later parts cover earlier ones.
 */
#include "ui/graph_parts.h"

#include "ui/window_look.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace zephrune {

namespace {

// The scale labels' font, "Courier New" of 9.75 points.
constexpr double kScaleFontPoints = 9.75;

} // namespace

QFont twipsFont(const QString& family, double points) {
    QFont font(family);
    font.setStyleHint(family.startsWith(QLatin1String("Courier")) ? QFont::TypeWriter
                                                                  : QFont::SansSerif);
    // At 20 twips to a point, 9.75 points gives lround(195.0) = 195 units, which the painter's
    // scale then brings to screen size.
    font.setPixelSize(static_cast<int>(std::lround(points * 20.0)));
    return font;
}

void beginTwipsPicture(QPainter& painter, const QRectF& target, double width, double height) {
    painter.save();
    painter.translate(target.topLeft());
    // The scale factors map the picture's twips onto the target's pixels; for example, 4500 twips
    // across 300 pixels gives 1/15.
    painter.scale(target.width() / width, target.height() / height);
    // Set after the transform, so the clip is in picture units.
    painter.setClipRect(QRectF(0, 0, width, height));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintGraphParts(QPainter& painter, const QVector<GraphBox>& boxes,
                     const QVector<GraphLine>& lines,
                     std::initializer_list<const QVector<GraphLabel>*> labels,
                     const ColourTable& colours) {
    for (const GraphBox& box : boxes) {
        painter.fillRect(box.rect, toQColor(colours[box.colourEntry]));
    }
    for (const GraphLine& line : lines) {
        QPen pen(toQColor(colours[line.colourEntry]));
        // A cosmetic pen stays one device pixel wide whatever the twip scale, instead of being one
        // twip wide.
        pen.setCosmetic(true);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.drawLine(line.from, line.to);
    }
    painter.setFont(twipsFont(QStringLiteral("Courier New"), kScaleFontPoints));
    painter.setPen(toQColor(colours[ColourEntry::ScaleText]));
    for (const QVector<GraphLabel>* group : labels) {
        for (const GraphLabel& label : *group) {
            // Each label's box is filled just before its text, so the text sits on a plain patch
            // over any line beneath it.
            painter.fillRect(label.box, toQColor(colours[ColourEntry::GraphBackground]));
            // TextDontClip lets text that overruns its box still show in full.
            painter.drawText(QRectF(label.textOrigin, label.box.bottomRight()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.text);
        }
    }
}

} // namespace zephrune
