/*
 * Builds the port and zone labels and the month boundaries shared by the tide-table runs, from the
 * app state, the shown inputs and the calendar's Julian day conversions.
 */
#include "tables/annual_print_choice.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/tide_table_month.h"
#include "ui/shown_inputs.h"

namespace zephrune {

QString annualPortLabel(const ShownInputs& shown, const AppState& state) {
    const int index = shown.portIndexIn(state);
    // An index the port list no longer holds gives an empty label rather than a read out of range.
    return state.portList.isValidIndex(index)
               ? QString::fromStdString(state.portList.at(index).name).trimmed()
               : QString();
}

QString annualZoneLabel(float zone, Language language) {
    const TableZoneParts parts = TableZonePartsOf(zone);
    const QString head = QStringLiteral(" U.T.C. ") + QString::fromStdString(parts.sign) +
                         QString::fromStdString(parts.hours);
    if (language == Language::French) {
        return head + QStringLiteral("Heures ") + QString::fromStdString(parts.minutes) +
               QStringLiteral("Min");
    }
    return head + QStringLiteral(" : ") + QString::fromStdString(parts.minutes);
}

double firstDayOfMonth(int year, int month) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = 1;
    return DateToJulianDay(date);
}

double firstDayMonthsLater(double day, int months) {
    const CalendarState date = JulianDayToDate(day);
    // The month is counted from zero and carried into years: December (12) plus 1 month gives
    // index 12, so the next year and month 1.
    const int index = date.DateMonth - 1 + months;
    return firstDayOfMonth(date.DateYear + index / 12, index % 12 + 1);
}

} // namespace zephrune
