/*
 * Lays out a printed tide-table page scaled to a drawing area, and fits its heading to the page
 * width. fit picks one scale from the area less its margins, centres the page, and derives the
 * column widths and grid pen from that scale. The accessors derive every font size, cell, text
 * position and grid line from the same scale and widths. The page has two halves of six columns,
 * separated by the seventh width. FitTableHeading reads the layout's sizes, drawn width and
 * heading band, and measures text only through the callbacks it is given.
 */
#include "engine/tide_table_layout.h"

#include "engine/numeric.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace zephrune {

namespace {

// Rounds half to even, so a value exactly halfway goes to the even integer: at scale 0.875 the
// weekday size 10.5 gives 10, and at 0.625 the value 7.5 gives 8.
int roundedPoints(double value) {
    return static_cast<int>(roundHalfEven(value));
}

// Removes leading and trailing spaces only, not tabs; an empty text, or one of spaces alone, gives
// an empty string.
std::string trimmedBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A two-line break of a heading: the two trimmed lines and the longer line's width.
struct HeadingBreak {
    std::string first;
    std::string second;
    double width = 0.0;
};

// The break of `text` at one of `positions` (byte offsets; the line ends before the offset) that
// makes the longer line the shortest at `points`; nothing when `positions` is empty.
std::optional<HeadingBreak> bestBreak(const std::string& text,
                                      const std::vector<std::size_t>& positions, int points,
                                      const TableTextWidth& widthOf) {
    // Ties keep the earlier position, since only a strictly narrower candidate replaces the best.
    // A break that leaves either line empty after trimming is never chosen.
    std::optional<HeadingBreak> best;
    for (const std::size_t at : positions) {
        HeadingBreak candidate{trimmedBlanks(text.substr(0, at)), trimmedBlanks(text.substr(at)),
                               0.0};
        if (candidate.first.empty() || candidate.second.empty()) {
            continue;
        }
        candidate.width =
            std::max(widthOf(candidate.first, points), widthOf(candidate.second, points));
        if (!best || candidate.width < best->width) {
            best = std::move(candidate);
        }
    }
    return best;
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
    // Takes the smaller ratio so the page fits both ways; basicInt of eight times it makes the
    // scale a whole number of eighths.
    double s = ry >= rx ? rx : ry;
    s = basicInt(8.0 * s) / 8.0;
    // Also catches a NaN ratio and an area no larger than its margins; the default layout keeps
    // scale 0.
    if (!(s > 0.0)) {
        return layout; // s = 0: fits() is false
    }
    layout.m_scale = s;
    // Centres the scaled page in the inner area, then shifts it by the left and top margins.
    layout.m_originX = (innerWidth - kTablePageWidth * s) / 2.0 + left;
    layout.m_originY = (innerHeight - kTablePageHeight * s) / 2.0 + top;
    for (std::size_t i = 0; i < kTableModelWidths.size(); ++i) {
        layout.m_widths[i] = static_cast<int>(roundHalfEven(kTableModelWidths[i] * s));
    }
    // A picture target gets the thinner pen: at scale 1 that is 1 point instead of 5.
    layout.m_gridPen = roundedPoints((pictureTarget ? 1.0 : 5.0) * s);
    return layout;
}

TideTablePageLayout TideTablePageLayout::forPicture() {
    return fit(kTablePictureWidth, kTablePictureHeight, 0.0, 0.0, 0.0, 0.0, true);
}

int TideTablePageLayout::halfWidth() const {
    // Sums the six column widths of one half. Width 6 is the gap between the halves, counted once
    // in drawnWidth and in halfLeft(1).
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
    // Column 6 is accepted here and gives the half's right edge, which gridLines uses for the last
    // vertical line.
    const int c = std::clamp(column, 0, 6);
    return halfLeft(half) + std::accumulate(m_widths.begin(), m_widths.begin() + c, 0);
}

TableRect TideTablePageLayout::cellOf(int day, int column) const {
    const int half = halfOfDay(day);
    const int row = rowOfDay(day);
    // Cells exist for columns 0 to 5 only. Row r spans (r - 0.5) to (r + 0.5) pitches.
    const int c = std::clamp(column, 0, 5);
    return {columnLeft(half, c), pitch() * (row - 0.5), static_cast<double>(m_widths[c]), pitch()};
}

double TideTablePageLayout::tideTextTop(int day, int slot) const {
    const double p = pitch();
    // Slots stack a quarter pitch apart, with slot 1 at the cell top; each text sits two tide-font
    // sizes below its slot line.
    return p * (rowOfDay(day) - 0.5) + (p / 4.0) * (slot - 1) + 2.0 * tideFontPoints();
}

TableRect TideTablePageLayout::noteArea() const {
    const double p = pitch();
    // Starts an eighth of a pitch below the left half's rows and runs to the page bottom, across
    // the left half only.
    const double top = p * (kTableLeftRows + 0.5 + 0.125);
    return {halfLeft(0), top, static_cast<double>(halfWidth()), pageHeight() - top};
}

std::vector<TableLine> TideTablePageLayout::gridLines(int dayCount) const {
    std::vector<TableLine> lines;
    const double p = pitch();
    const double w = halfWidth();
    const double right = halfLeft(1);
    // The left half draws 15 rows, with 16 lines from 0.5 to 15.5 pitches. The right half draws n
    // - 15 rows: for 31 days, 17 lines from 0.5 to 16.5 pitches. The clamp keeps at least one row
    // there.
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
        // These verticals end at (n - 14.5) pitches, on the right half's last horizontal line.
        lines.push_back({x, p / 2.0, x, (n - 14.5) * p});
    }
    return lines;
}

TableHeadingSetting FitTableHeading(const std::string& heading, const TideTablePageLayout& layout,
                                    const TableTextWidth& widthOf,
                                    const TableLineHeight& lineHeightOf) {
    const std::string text = trimmedBlanks(heading);
    // Sizes run from the heading's designed size down to the tide size, each at least 1.
    const int largest = std::max(1, layout.headingFontPoints());
    const int smallest = std::clamp(layout.tideFontPoints(), 1, largest);
    const double width = layout.drawnWidth();
    const double band = layout.headingBandHeight();
    // One line, from the designed size down.
    for (int points = largest; points >= smallest; --points) {
        if (widthOf(text, points) <= width) {
            return {points, {text}};
        }
    }
    // Two lines: at a blank, else (a name without blanks) between any two characters.
    std::vector<std::size_t> blanks;
    std::vector<std::size_t> characters;
    // Positions start at 1 so the first line is never empty. UTF-8 continuation bytes are skipped
    // so no multibyte character is split.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) {
            continue; // inside a UTF-8 character
        }
        characters.push_back(i);
        if (text[i] == ' ') {
            blanks.push_back(i);
        }
    }
    // The port on the first line and the month on the second when that fits, else the most even
    // break at a blank; within a word only when no size serves with a blank.
    std::vector<std::size_t> afterPort;
    if (const std::size_t separator = text.rfind("; "); separator != std::string::npos) {
        // Breaking just after the semicolon of the last "; " ends the first line with it; trimming
        // then drops the space.
        afterPort.push_back(separator + 1);
    }
    // Every size is tried with the port/month break before any blank is, so that break at a
    // smaller size wins over a blank break at a larger one.
    for (const auto* choices : {&afterPort, &blanks}) {
        for (int points = largest; points >= smallest; --points) {
            // Sizes whose two lines overflow the heading band are skipped.
            if (2.0 * lineHeightOf(points) > band) {
                continue;
            }
            const std::optional<HeadingBreak> found = bestBreak(text, *choices, points, widthOf);
            if (found && found->width <= width) {
                return {points, {found->first, found->second}};
            }
        }
    }
    for (int points = largest; points >= smallest; --points) {
        if (2.0 * lineHeightOf(points) > band) {
            continue;
        }
        const std::optional<HeadingBreak> found = bestBreak(text, characters, points, widthOf);
        if (found && found->width <= width) {
            return {points, {found->first, found->second}};
        }
    }
    // When no size fits, this takes the most even character break at the smallest size, even if it
    // is wider than the page. A text of one character or less has no break and stays on one line.
    const std::optional<HeadingBreak> last = bestBreak(text, characters, smallest, widthOf);
    if (!last) {
        return {smallest, {text}};
    }
    return {smallest, {last->first, last->second}};
}

} // namespace zephrune
