/*
 * Builds the 42-cell month sheet from the date conversions and maps day numbers to cells and back.
 * LayOutMonth walks Julian days backward and forward from day 1 of the month, so the days skipped
 * in October 1582 drop out through the conversion itself. CellOfDay and DayOfCell apply the same
 * ten-day shift by arithmetic and must match that layout.
 */
#include "calculators/calendar_sheet.h"

#include "engine/calendar.h"

namespace zephrune {

CalendarSheet LayOutMonth(int month, int year) {
    CalendarSheet sheet;
    sheet.month = month;
    sheet.year = year;

    CalendarState date;
    date.DateDay = 1;
    date.DateMonth = month;
    date.DateYear = year;
    date.DateHour = 0.0f;
    date.DateMinute = 0;
    date.DateSecond = 0;
    const double first = midnightOf(DateToJulianDay(date));
    sheet.weekdayOfFirst = WeekdayOfJulianDay(first);

    int cell = sheet.weekdayOfFirst - 1;
    // Starts from the last day of the previous month and fills leftwards. Example: with
    // weekdayOfFirst 3 after a 31-day month, cells 2, 1 and 0 get 31, 30 and 29.
    for (int day = JulianDayToDate(first - 1.0).DateDay; cell >= 0; --cell, --day) {
        sheet.cells[static_cast<std::size_t>(cell)] = {day, false};
    }

    cell = sheet.weekdayOfFirst;
    double current = first;
    CalendarState parts = JulianDayToDate(current);
    // The loop stops at the first day whose month differs. parts then already holds day 1 of the
    // next month, which the trailing loop writes first.
    while (parts.DateMonth == month && cell < kSheetCells) {
        sheet.cells[static_cast<std::size_t>(cell)] = {parts.DateDay, true};
        ++cell;
        current += 1.0;
        parts = JulianDayToDate(current);
    }
    for (; cell < kSheetCells; ++cell) {
        sheet.cells[static_cast<std::size_t>(cell)] = {parts.DateDay, false};
        current += 1.0;
        parts = JulianDayToDate(current);
    }
    return sheet;
}

int CellOfDay(const CalendarSheet& sheet, int day) {
    const int cell = sheet.weekdayOfFirst + day - 1;
    // Example: in October 1582 day 15 gives weekdayOfFirst + 14 - 10, the cell right after day 4.
    // DayOfCell turns that cell back into 5 + 10 = 15.
    return sheet.isOctober1582() && day >= 15 ? cell - 10 : cell;
}

int DayOfCell(const CalendarSheet& sheet, int cell) {
    const int day = cell - sheet.weekdayOfFirst + 1;
    return sheet.isOctober1582() && day > 4 ? day + 10 : day;
}

} // namespace zephrune
