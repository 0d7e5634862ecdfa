/*
 * Plans the order in which a year book's month pages are printed, and counts the sheets one
 * laid-out month page takes on a printer. PlanYearBook returns a flat list of steps for the caller
 * to run in order. SheetsForPage compares the page rectangle, in twips, with the printable area,
 * allowing a small slack at each edge.
 */
#include "engine/year_book_plan.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// The month `offset` months after `month` of `year`.
YearBookStep pageAfter(int month, int year, int offset) {
    // Months are counted from zero so that the division by 12 carries into the year. For example,
    // month 11 with offset 3 gives index 13, which is month 2 of year + 1.
    const int index = (month - 1) + offset;
    return {YearBookStep::Kind::Page, index % 12 + 1, year + index / 12};
}

// Slack for the rounding of page sizes given in points or millimetres (a twentieth of a point).
constexpr double kEdgeSlack = 1.0;

} // namespace

std::vector<YearBookStep> PlanYearBook(int firstMonth, int firstYear, int monthCount,
                                       bool manualDuplex) {
    firstMonth = std::clamp(firstMonth, 1, 12);
    monthCount = std::clamp(monthCount, 1, 12);
    std::vector<YearBookStep> steps;
    if (!manualDuplex || monthCount == 1) {
        for (int page = 0; page < monthCount; ++page) {
            steps.push_back(pageAfter(firstMonth, firstYear, page));
        }
        return steps;
    }
    // For example, five months from March give March, May, July, a turn naming July, then April,
    // June, and a Dot because the count is odd.
    for (int page = 0; page < monthCount; page += 2) {
        steps.push_back(pageAfter(firstMonth, firstYear, page));
    }
    // At least two months reach this line, so the loop above pushed one page or more and back()
    // has an element.
    const YearBookStep lastRecto = steps.back();
    steps.push_back({YearBookStep::Kind::TurnSheets, lastRecto.month, lastRecto.year});
    for (int page = 1; page < monthCount; page += 2) {
        steps.push_back(pageAfter(firstMonth, firstYear, page));
    }
    if (monthCount % 2 == 1) {
        steps.push_back({YearBookStep::Kind::Dot, 0, 0});
    }
    return steps;
}

int SheetsForPage(const TideTablePageLayout& layout, const PrintableArea& printable) {
    if (!layout.fits() || printable.width <= 0.0 || printable.height <= 0.0) {
        return 0;
    }
    const double left = layout.originX();
    const double top = layout.originY();
    const double right = left + layout.pageWidth();
    const double bottom = top + layout.pageHeight();
    const bool inside = left >= printable.left - kEdgeSlack && top >= printable.top - kEdgeSlack &&
                        right <= printable.left + printable.width + kEdgeSlack &&
                        bottom <= printable.top + printable.height + kEdgeSlack;
    if (inside) {
        return 1;
    }
    // Counts the printable heights needed from the printable top down to the page bottom. For
    // example, top 300, height 15000 and bottom 31000 give 30699 / 15000 = 2.05, so 3 sheets. The
    // max of 2 covers a page that leaves the area only at a side or at the top.
    const double below = bottom - printable.top - kEdgeSlack;
    const int sheets = static_cast<int>(std::ceil(below / printable.height));
    return std::max(2, sheets);
}

} // namespace zephrune
