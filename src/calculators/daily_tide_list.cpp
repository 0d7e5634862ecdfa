/*
 * Works out the day, Monday-to-Sunday week or calendar month that holds the shown day, kept to the
 * calendar's days by `DayWithinCalendar`, and the step to the next or previous such period. It
 * also builds the lines of the tide list for a period, and maps a list row back to its day.
 * `FillDailyTideList` and `FillDailyTideListNoTide` write each day's header as "-" plus the
 * upper-cased date text. `dayOfListLine` finds a row's day by matching that header against
 * `dailyDateLine` for each day of the bounds, so the list must be read back with the same bounds
 * and language it was built with.
 */
#include "calculators/daily_tide_list.h"

#include "engine/calendar.h"
#include "engine/event_line.h"
#include "engine/height_unit.h"
#include "engine/texts.h"
#include "ui/captions.h"

#include <algorithm>

namespace zephrune {

namespace {

// Date parts of a midnight, with the time of day cleared.
CalendarState dateOfMidnight(double midnight) {
    // The time of day is cleared so that `DateToJulianDay` on these parts gives back a midnight,
    // which the month bounds and month steps rely on.
    CalendarState date = JulianDayToDate(midnight);
    date.DateHour = 0.0f;
    date.DateMinute = 0;
    date.DateSecond = 0;
    return date;
}

// The month after (direction +1) or before (-1), across the year's end.
void shiftMonth(CalendarState& date, int direction) {
    // For example, month 12 with direction +1 becomes month 1 of the next year, and month 1 with
    // -1 becomes month 12 of the year before.
    date.DateMonth += direction;
    if (date.DateMonth > 12) {
        date.DateMonth = 1;
        ++date.DateYear;
    } else if (date.DateMonth < 1) {
        date.DateMonth = 12;
        --date.DateYear;
    }
}

bool isDateLine(const QString& line) {
    // Event lines begin with a marker and blank lines hold only spaces, so after trimming only the
    // date headers start with '-'.
    return line.trimmed().startsWith(QLatin1Char('-'));
}

// The period that holds `shownDay`, reaching past the calendar's days when it must.
DailyPeriodBounds unclippedBounds(double shownDay, DailyPeriod period) {
    switch (period) {
    case DailyPeriod::Day:
        return {shownDay, shownDay};
    case DailyPeriod::Week: {
        // The week starts `WeekdayOfJulianDay(shownDay)` days before the shown day and ends six
        // days after that start, seven days in all.
        const double monday = shownDay - WeekdayOfJulianDay(shownDay);
        return {monday, monday + 6.0};
    }
    case DailyPeriod::Month: {
        CalendarState date = dateOfMidnight(shownDay);
        date.DateDay = 1;
        // The last day is the first of the following month less one: for a 30-day month, `lastDay`
        // is `first` + 29.
        const double first = DateToJulianDay(date);
        shiftMonth(date, +1);
        return {first, DateToJulianDay(date) - 1.0};
    }
    }
    return {shownDay, shownDay};
}

// The step before the calendar's days are kept to.
double unclippedStep(double shownDay, DailyPeriod period, int direction) {
    switch (period) {
    case DailyPeriod::Day:
        return shownDay + direction;
    case DailyPeriod::Week:
        return shownDay + 7.0 * direction;
    case DailyPeriod::Month: {
        const CalendarState start = dateOfMidnight(shownDay);
        CalendarState target = start;
        shiftMonth(target, direction);
        // A day the target month lacks runs into the month after it: step back one day at a
        // time until the day exists (at most three steps, 31 to 28).
        for (int day = start.DateDay; day >= 1; --day) {
            target.DateDay = day;
            const double joined = DateToJulianDay(target);
            if (JulianDayToDate(joined).DateMonth == target.DateMonth) {
                return joined;
            }
        }
        // This is reached only if no day from the start day down to 1 stays in the target month.
        return shownDay;
    }
    }
    return shownDay;
}

} // namespace

DailyPeriod dailyPeriodFromLength(int length) {
    switch (length) {
    case 7:
        return DailyPeriod::Week;
    case 30:
        return DailyPeriod::Month;
    default:
        return DailyPeriod::Day;
    }
}

DailyPeriodBounds ComputeDailyPeriodBounds(double shownDay, DailyPeriod period) {
    // The shown day is clamped first, and the bounds are clamped again because a week or month
    // around a day near the calendar's end can reach past it.
    const DailyPeriodBounds bounds = unclippedBounds(DayWithinCalendar(shownDay), period);
    return {DayWithinCalendar(bounds.firstDay), DayWithinCalendar(bounds.lastDay)};
}

double StepDailyPeriod(double shownDay, DailyPeriod period, int direction) {
    const double day = DayWithinCalendar(shownDay);
    // The step is clamped too, so a step past the calendar's end lands on its first or last day.
    const double stepped = DayWithinCalendar(unclippedStep(day, period, direction));
    // A step kept at the calendar's first or last day that stays in the period shown does not
    // move.
    if (ComputeDailyPeriodBounds(stepped, period).firstDay ==
        ComputeDailyPeriodBounds(day, period).firstDay) {
        return day;
    }
    return stepped;
}

QString dailyDateLine(double day, Language language) {
    return QStringLiteral("-") + dateTextOf(day, 0.0f, language).toUpper();
}

QString lowRangeText(float heightUnitFactor, Language language) {
    const bool fr = language == Language::French;
    const std::optional<HeightUnit> unit = heightUnitOf(heightUnitFactor);
    // `heightUnitOf` may give no unit. A factor that matches neither feet nor fathoms falls
    // through to the centimetre text.
    if (unit == HeightUnit::Feet) {
        return fr ? QStringLiteral("Marnage inférieur à 1,64 pieds.")
                  : QStringLiteral("Tidal range lower than 1.64 ft");
    }
    if (unit == HeightUnit::Fathoms) {
        return fr ? QStringLiteral("Marnage inférieur à 0,273 brasses.")
                  : QStringLiteral("Tidal range lower than 0.273 fath");
    }
    return fr ? QStringLiteral("Marnage inférieur à 50 cm.")
              : QStringLiteral("Tidal range lower than 50 cm.");
}

QString dailyTideListLine(const TideEvent& event, float heightUnitFactor, Language language) {
    const bool fr = language == Language::French;
    const QString marker = event.isHigh ? (fr ? QStringLiteral("P.M. ") : QStringLiteral("H.W. "))
                                        : (fr ? QStringLiteral("B.M. ") : QStringLiteral(" L.W. "));
    return marker + QString::fromStdString(FormatEventLine(event, heightUnitFactor, language));
}

DailyTideListLines FillDailyTideList(const TideEventList& events, DailyPeriodBounds bounds,
                                     double shownDay, float heightUnitFactor, Language language) {
    DailyTideListLines result;
    QString previousDate = dateTextOf(1.0, 0.0f, language); // never matches a day of the period
    for (int index = 0; index < events.count(); ++index) {
        const TideEvent& event = events[index];
        // Stopping at the first event past `lastDay` assumes the events are in ascending time
        // order. Events before `firstDay` are skipped.
        const double day = ShownDayOf(event.correctedTime);
        if (day > bounds.lastDay) {
            break;
        }
        if (day < bounds.firstDay) {
            continue;
        }
        const QString date = dateTextOf(day, 0.0f, language);
        if (date != previousDate) {
            previousDate = date;
            // Each new day after the first is preceded by a blank separator. Its header is
            // followed by one more blank line, so a day's block reads " ", "-DATE", " ", then its
            // events.
            if (!result.lines.isEmpty()) {
                result.lines << QStringLiteral(" ");
            }
            if (day == shownDay) {
                // This is set before the header is appended, so `shownDayLine` is the index of the
                // shown day's "-DATE" line.
                result.shownDayLine = static_cast<int>(result.lines.size());
            }
            result.lines << QStringLiteral("-") + date.toUpper() << QStringLiteral(" ");
        }
        result.lines << dailyTideListLine(event, heightUnitFactor, language);
        // Separator and header lines get -1. The event's line gets its index in `events`: the
        // first event gives lines "-DATE", " ", "H.W. …" and `eventOfLine` -1, -1, 0.
        result.eventOfLine.resize(static_cast<std::size_t>(result.lines.size()), -1);
        result.eventOfLine.back() = index;
    }
    // Two trailing empty lines end the list, and neither maps to an event.
    result.lines << QString() << QString();
    result.eventOfLine.resize(static_cast<std::size_t>(result.lines.size()), -1);
    return result;
}

DailyTideListLines FillDailyTideListNoTide(DailyPeriodBounds bounds, double shownDay,
                                           float heightUnitFactor, Language language) {
    DailyTideListLines result;
    // Each day takes three lines (date header, low-range text, blank), and no line maps to an
    // event.
    for (double day = bounds.firstDay; day <= bounds.lastDay; day += 1.0) {
        if (day == shownDay) {
            result.shownDayLine = static_cast<int>(result.lines.size());
        }
        result.lines << dailyDateLine(day, language) << lowRangeText(heightUnitFactor, language)
                     << QString();
    }
    result.lines << QString() << QString() << QString();
    result.eventOfLine.assign(static_cast<std::size_t>(result.lines.size()), -1);
    return result;
}

int dateLineAtOrAbove(const QStringList& lines, int index) {
    // An index past the end starts at the last line. The scan stops before row 0, which is
    // returned as the fallback whether or not it is a header.
    for (int i = std::min(index, static_cast<int>(lines.size()) - 1); i > 0; --i) {
        if (isDateLine(lines[i])) {
            return i;
        }
    }
    return 0;
}

std::optional<int> nextDateLine(const QStringList& lines, int index) {
    // The search starts strictly after `index`, so a header at `index` itself is not returned.
    for (int i = index + 1; i < lines.size(); ++i) {
        if (isDateLine(lines[i])) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> previousDateLine(const QStringList& lines, int index) {
    // The search starts strictly before `index`, or at the last line when `index` is past the end.
    for (int i = std::min(index, static_cast<int>(lines.size())) - 1; i >= 0; --i) {
        if (isDateLine(lines[i])) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<double> dayOfListLine(const QStringList& lines, int index, DailyPeriodBounds bounds,
                                    Language language) {
    if (lines.isEmpty() || index < 0) {
        return std::nullopt;
    }
    // The row's header is compared trimmed. No match within the bounds, as when the list was built
    // in another language, gives no day.
    const QString clicked = lines[dateLineAtOrAbove(lines, index)].trimmed();
    for (double day = bounds.firstDay; day <= bounds.lastDay; day += 1.0) {
        if (clicked == dailyDateLine(day, language).trimmed()) {
            return day;
        }
    }
    return std::nullopt;
}

} // namespace zephrune
