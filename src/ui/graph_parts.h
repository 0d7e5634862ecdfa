#pragma once

#include "data/colour_scheme.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <initializer_list>

class QPainter;

// The parts every graph of the program is laid out with, in twips (15 to a pixel at 96 dpi): a
// graph computes its boxes, lines and scale labels in plain code, then paints them at any size,
// so that the same layout serves a window, an export picture, a printed page and a test image.
namespace zephrune {

// One label of a scale, painted as a small box of GraphBackground with its text in ScaleText.
struct GraphLabel {
    QRectF box;         // twips
    QPointF textOrigin; // top left of the text, twips
    QString text;
};

// A one-pixel line in a colour of the colour table.
struct GraphLine {
    QPointF from; // twips
    QPointF to;
    ColourEntry colourEntry = ColourEntry::WholeLine;
};

// A filled rectangle in a colour of the colour table.
struct GraphBox {
    QRectF rect; // twips
    ColourEntry colourEntry = ColourEntry::GraphBackground;
};

// A font of `points` for painting in twips (20 twips to a point); "Courier…" families get the
// typewriter style hint, any other the sans-serif one.
QFont twipsFont(const QString& family, double points);

// Begins painting a picture of `width` x `height` twips into `target` (pixels): saves the
// painter, maps the picture onto the target, clips to the picture and turns antialiasing off for
// the background. The caller ends with `painter.restore()`.
void beginTwipsPicture(QPainter& painter, const QRectF& target, double width, double height);

// Paints laid-out boxes, one-pixel lines and scale labels (a box of GraphBackground with its text
// in ScaleText, "Courier New" 9.75) with a painter that already maps twips.
void paintGraphParts(QPainter& painter, const QVector<GraphBox>& boxes,
                     const QVector<GraphLine>& lines,
                     std::initializer_list<const QVector<GraphLabel>*> labels,
                     const ColourTable& colours);

} // namespace zephrune
