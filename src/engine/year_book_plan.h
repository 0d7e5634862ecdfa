#pragma once

#include "engine/tide_table_layout.h"

#include <vector>

// The order of a printed year book and the sheets a month page takes on a printer.
namespace zephrune {

// One step of a year-book run: print the page of a month, ask the user to turn the bundle of
// sheets over (naming the month of the last recto page), or print the lone "." that gives the
// last recto sheet of an odd count its verso.
struct YearBookStep {
    enum class Kind { Page, TurnSheets, Dot };
    Kind kind = Kind::Page;
    int month = 0; // 1..12 (Page and TurnSheets)
    int year = 0;  // Page and TurnSheets
    friend bool operator==(const YearBookStep&, const YearBookStep&) = default;
};

// The steps of a run of `monthCount` months (1..12, clamped) from `firstMonth` (1..12) of
// `firstYear`. Single order (manual duplex off, or one month): every month in turn. Manual
// duplex with two months or more: the odd pages (1st, 3rd, ...), the turning message naming the
// month of the last of them, the even pages, and a "." when the count is odd. Months run over the
// end of a year into the next.
std::vector<YearBookStep> PlanYearBook(int firstMonth, int firstYear, int monthCount,
                                       bool manualDuplex);

// The area of the paper a printer can mark, in twips from the paper's top left corner.
struct PrintableArea {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The sheets a month page laid out by `layout` (its origin in twips from the paper's corner)
// needs on a printer that marks `printable`: 1 when it lies wholly inside; otherwise the sheets
// that the printable height, stacked from the printable top, needs to hold the page down to its
// bottom edge, and at least 2 (a page running off at the sides or the top still leaves the
// sheet). 0 for a layout that does not fit or an empty printable area.
int SheetsForPage(const TideTablePageLayout& layout, const PrintableArea& printable);

} // namespace zephrune
