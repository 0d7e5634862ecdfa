#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

// Geometry of the month page of the tide tables, in twips (567 to a centimetre).
//
// The model page is 9,895 x 16,800 twips: a heading band, then two halves of six columns (day
// label, kind of tide, time, height, coefficient, moon) with a gutter between them; the month's
// days 1 to 15 on the left, 16 to the last on the right, one row of pitch 960 per day, counted in
// the order of the dates (the day numbers a row shows are TableDayOfRow's). A target
// scales the model page by s, a multiple of 1/8, the largest that fits its drawing area, and
// centres it there.
//
// Contract: every position a layout gives is relative to the page origin (x right, y down), in
// twips of the target; `origin` places the page on the target. Widths are the model widths x s
// rounded half to even; the pitch is 960 x s, not rounded.
namespace zephrune {

constexpr int kTablePageWidth = 9895;
constexpr int kTablePageHeight = 16800;
constexpr int kTableRowPitch = 960;
// Day label, kind of tide, time, height, coefficient, moon; then the gutter.
constexpr std::array<int, 7> kTableModelWidths = {780, 720, 855, 825, 600, 955, 425};
// The page picture written to files: 10,300 x 17,000 twips.
constexpr int kTablePictureWidth = 10300;
constexpr int kTablePictureHeight = 17000;
// The largest day count a month has, and the rows of a half.
constexpr int kTableLeftRows = 15;

struct TableLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    friend bool operator==(const TableLine&, const TableLine&) = default;
};

struct TableRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

class TideTablePageLayout {
public:
    // The page fitted inside `areaWidth` x `areaHeight` twips less the four margins:
    // s = Int(8 min(rx, ry)) / 8 with rx = inner width / 9895 and ry = inner height / 16800, the
    // page centred in the inner area. `pictureTarget` draws the grid with round(1 s) instead of
    // round(5 s). A printable area below one eighth of the model page gives s = 0: fits() is
    // false and the page must not be drawn.
    static TideTablePageLayout fit(double areaWidth, double areaHeight, double left, double right,
                                   double top, double bottom, bool pictureTarget);
    // The page picture: the 10,300 x 17,000 area without margins (s = 1, origin 202.5, 100).
    static TideTablePageLayout forPicture();

    bool fits() const { return m_scale > 0.0; }
    double scale() const { return m_scale; }
    double originX() const { return m_originX; }
    double originY() const { return m_originY; }
    double pageWidth() const { return kTablePageWidth * m_scale; }
    double pageHeight() const { return kTablePageHeight * m_scale; }
    // w1 .. w6, then the gutter g.
    const std::array<int, 7>& widths() const { return m_widths; }
    int halfWidth() const;  // W = w1 + .. + w6
    int drawnWidth() const; // 2W + g
    double pitch() const { return kTableRowPitch * m_scale; }

    // Font sizes in points, rounded half to even: tides round(8 s), weekday round(12 s), day
    // number and heading round(14 s).
    int tideFontPoints() const;
    int weekdayFontPoints() const;
    int headingFontPoints() const;
    int gridPenWidth() const { return m_gridPen; }

    // Left edge of half h (0 left, 1 right) and of column c (0..5) in it.
    double halfLeft(int half) const;
    double columnLeft(int half, int column) const;

    // Day d (1..31, the month's d-th day): its half, its row r (1..15 on the left, 1..16 on the
    // right) and the row's rectangle (y from p (r - 1/2) to p (r + 1/2)).
    int halfOfDay(int day) const { return day <= kTableLeftRows ? 0 : 1; }
    int rowOfDay(int day) const { return day <= kTableLeftRows ? day : day - kTableLeftRows; }
    TableRect cellOf(int day, int column) const;
    // Top of the text of tide slot n (1..4) of a day: p (r - 1/2) + (p/4)(n - 1) + 2 F, F the
    // tide font in points taken as twips.
    double tideTextTop(int day, int slot) const;

    // The area of the page's note, under the left half's last row: the width of the half, from
    // p (15.5 + 1/8) down to the foot of the page (1.875 p high).
    TableRect noteArea() const;

    // The grid of a month of `dayCount` days (28..31): 16 horizontal lines on the left, dayCount
    // - 14 on the right, then 7 verticals on each half.
    std::vector<TableLine> gridLines(int dayCount) const;

    // The lines of the heading band, from y = 0 to y = p/2: the heading is centred on p/4.
    double headingBandHeight() const { return pitch() / 2.0; }

private:
    double m_scale = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    std::array<int, 7> m_widths{};
    int m_gridPen = 0;
};

// The heading of a month page set on the page's width and heading band. The heading is drawn
// at round(14 s) points on one line when it fits the drawn width (2W + g); a longer one (a long
// port name) takes the largest smaller size, down to the tide size round(8 s), at which one line
// fits. Failing that, it goes on two lines whose heights together fit the band (p/2) and whose
// widths fit the page, at the largest size that serves: the port on the first line and the month,
// year and zone on the second; else broken at the blank that makes the longer line the shortest;
// else, for a name without blanks, between two characters. A heading that fits in no way (a
// layout too small for any text) is set on two lines at the smallest size, broken as evenly as it
// can be.
struct TableHeadingSetting {
    int points = 0;
    std::vector<std::string> lines; // one or two, trimmed
};
// The width in twips of a UTF-8 `text` drawn in the heading font of `points` points.
using TableTextWidth = std::function<double(const std::string& text, int points)>;
// The height in twips of one line of the heading font of `points` points.
using TableLineHeight = std::function<double(int points)>;
TableHeadingSetting FitTableHeading(const std::string& heading, const TideTablePageLayout& layout,
                                    const TableTextWidth& widthOf,
                                    const TableLineHeight& lineHeightOf);

} // namespace zephrune
