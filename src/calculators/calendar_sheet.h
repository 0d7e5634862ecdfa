#pragma once

#include <array>

// The month sheet of the calendar picker: 42 day cells, six weeks of seven days, Monday first.
// Qt-free so that the layout rules can be checked on their own.
//
// Years are astronomical (0 is 1 BC). The Julian calendar runs up to 4 October 1582 and the
// Gregorian calendar from 15 October 1582; the sheet of October 1582 has 21 days: 1 to 4, then
// 15 to 31.
namespace zephrune {

constexpr int kSheetCells = 42;

struct SheetCell {
    int day = 0;          // the number shown (a day of the previous or next month when disabled)
    bool enabled = false; // true for the days of the sheet's own month
};

struct CalendarSheet {
    int month = 1; // 1..12
    int year = 2000;
    int weekdayOfFirst = 0; // column of day 1: its WeekdayOfJulianDay, 0 Monday .. 6 Sunday
    std::array<SheetCell, kSheetCells> cells{};

    bool isOctober1582() const { return month == 10 && year == 1582; }
};

// Lays out `month` of `year`: the last days of the previous month (disabled) in the columns
// before day 1, the days of the month (enabled), then the first days of the next month
// (disabled) up to the 42nd cell.
CalendarSheet LayOutMonth(int month, int year);

// The cell of day `day` of the sheet's month: weekdayOfFirst + day - 1, except for 15 .. 31
// October 1582, which sit ten cells earlier. Days outside the month give cells outside 0..41 or
// the neighbouring months' cells, as the rule gives them.
int CellOfDay(const CalendarSheet& sheet, int day);

// The day number that cell `cell` stands for in the sheet's month: cell - weekdayOfFirst + 1, plus
// 10 in October 1582 when above 4. A number of 0 or below is a day of the previous month and one
// beyond the month's end a day of the next month, as the date conversion reads them.
int DayOfCell(const CalendarSheet& sheet, int cell);

} // namespace zephrune
