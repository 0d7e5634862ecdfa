#pragma once

#include <QColor>
#include <QWidget>

#include <array>

#include "engine/print_tables.h"

// The sketch of the sheet with its margins, shown by the margin dialog and the printer test
// window (`Picture1`): the sheet in near white with a one-pixel outline and a shadow of 45 twips,
// and the printable area inside the margins hatched with horizontal lines. The geometry
// (sketchGeometryOf) is computed from the page and the picture's size; the margins follow each
// change.
namespace zephrune {

class SheetSketch : public QWidget {
    Q_OBJECT
public:
    explicit SheetSketch(QWidget* parent);

    // The page, twips; a page without a size shows no sheet.
    void setPage(int widthTwips, int heightTwips);
    // Left, right, header and footer, millimetres.
    void setMargins(const std::array<double, 4>& millimetres);
    // The picture's background, the sheet, its outline, shadow and hatching, and the printable
    // area's outline.
    void setColours(QColor background, QColor sheet, QColor foreground, QColor areaOutline);

    SketchGeometry geometryNow() const;
    // The printable area in twips of the picture (left, top, right, bottom edges).
    QRectF printableAreaTwips() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    std::array<double, 4> m_margins{};
    QColor m_background = QColor(240, 240, 240);
    QColor m_sheet = QColor(250, 250, 250);
    QColor m_foreground = Qt::black;
    QColor m_areaOutline = Qt::black;
};

} // namespace zephrune
