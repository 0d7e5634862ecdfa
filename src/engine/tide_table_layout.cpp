#include "engine/tide_table_layout.h"

#include "engine/numeric.h"

#include <algorithm>
#include <numeric>

namespace zephrune {

namespace {

int roundedPoints(double value) {
    return static_cast<int>(roundHalfEven(value));
}

} // namespace

TideTablePageLayout TideTablePageLayout::fit(double areaWidth, double areaHeight, double left,
                                             double right, double top, double bottom,
                                             bool pictureTarget) {
    TideTablePageLayout layout;
    const double innerWidth = areaWidth - left - right;
    const double innerHeight = areaHeight - top - bottom;
    const double rx = innerWidth / kTablePageWidth;
    const double ry = innerHeight / kTablePageHeight;
    double s = ry >= rx ? rx : ry;
    s = basicInt(8.0 * s) / 8.0;
    if (!(s > 0.0)) {
        return layout; // s = 0: fits() is false
    }
    layout.m_scale = s;
    layout.m_originX = (innerWidth - kTablePageWidth * s) / 2.0 + left;
    layout.m_originY = (innerHeight - kTablePageHeight * s) / 2.0 + top;
    for (std::size_t i = 0; i < kTableModelWidths.size(); ++i) {
        layout.m_widths[i] = static_cast<int>(roundHalfEven(kTableModelWidths[i] * s));
    }
    layout.m_gridPen = roundedPoints((pictureTarget ? 1.0 : 5.0) * s);
    return layout;
}

TideTablePageLayout TideTablePageLayout::forPicture() {
    return fit(kTablePictureWidth, kTablePictureHeight, 0.0, 0.0, 0.0, 0.0, true);
}

int TideTablePageLayout::halfWidth() const {
    return std::accumulate(m_widths.begin(), m_widths.begin() + 6, 0);
}

int TideTablePageLayout::drawnWidth() const {
    return 2 * halfWidth() + m_widths[6];
}

int TideTablePageLayout::tideFontPoints() const {
    return roundedPoints(8.0 * m_scale);
}

int TideTablePageLayout::weekdayFontPoints() const {
    return roundedPoints(12.0 * m_scale);
}

int TideTablePageLayout::headingFontPoints() const {
    return roundedPoints(14.0 * m_scale);
}

double TideTablePageLayout::halfLeft(int half) const {
    return half == 0 ? 0.0 : static_cast<double>(halfWidth() + m_widths[6]);
}

double TideTablePageLayout::columnLeft(int half, int column) const {
    const int c = std::clamp(column, 0, 6);
    return halfLeft(half) + std::accumulate(m_widths.begin(), m_widths.begin() + c, 0);
}

TableRect TideTablePageLayout::cellOf(int day, int column) const {
    const int half = halfOfDay(day);
    const int row = rowOfDay(day);
    const int c = std::clamp(column, 0, 5);
    return {columnLeft(half, c), pitch() * (row - 0.5), static_cast<double>(m_widths[c]), pitch()};
}

double TideTablePageLayout::tideTextTop(int day, int slot) const {
    const double p = pitch();
    return p * (rowOfDay(day) - 0.5) + (p / 4.0) * (slot - 1) + 2.0 * tideFontPoints();
}

std::vector<TableLine> TideTablePageLayout::gridLines(int dayCount) const {
    std::vector<TableLine> lines;
    const double p = pitch();
    const double w = halfWidth();
    const double right = halfLeft(1);
    const int n = std::clamp(dayCount, 16, 31);
    for (int i = 0; i <= 15; ++i) {
        lines.push_back({0.0, p * (i + 0.5), w, p * (i + 0.5)});
    }
    for (int i = 1; i <= n - 14; ++i) {
        lines.push_back({right, p * (i - 0.5), right + w, p * (i - 0.5)});
    }
    for (int c = 0; c <= 6; ++c) {
        const double x = columnLeft(0, c);
        lines.push_back({x, p / 2.0, x, 15.5 * p});
    }
    for (int c = 0; c <= 6; ++c) {
        const double x = columnLeft(1, c);
        lines.push_back({x, p / 2.0, x, (n - 14.5) * p});
    }
    return lines;
}

} // namespace zephrune
