#pragma once

#include "engine/language.h"
#include "engine/tide_event_list.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The period of the daily tide graph and its list of high and low waters: the days a period
// covers, the steps between periods, the lines of the list, and the day a list line stands for.
//
// Days are Julian days of a local midnight in the display zone (fraction .5); event times are
// Julian days of the display zone (clock readings, as the texts show them).
namespace zephrune {

// `DailyPeriodLength`: the day, the Monday-to-Sunday week that holds the shown day, or its
// calendar month.
enum class DailyPeriod { Day = 1, Week = 7, Month = 30 };

// The stored period length (1, 7 or 30) as a period; any other value is the day.
DailyPeriod dailyPeriodFromLength(int length);

// First and last day of a period (`JulianDaySlots` 8 and 9), both midnights.
struct DailyPeriodBounds {
    double firstDay = 0.0;
    double lastDay = 0.0;
};

// The period that holds the shown day: the day itself; the Monday on or before it to the Sunday
// six days later; the 1st to the last day of its month (Julian calendar before 15 October 1582,
// Gregorian from then on). Only days of the calendar: the week of 31 December 4700 (a Monday) is
// that day alone, the week of 1 January 4700 BC starts on that day. A shown day outside the
// calendar is taken as the calendar's nearest day.
DailyPeriodBounds ComputeDailyPeriodBounds(double shownDay, DailyPeriod period);

// The shown day one period earlier (direction -1) or later (+1): a day, seven days, or the same
// day of the previous or next month (across the year's end). A day that the target month lacks
// falls back to that month's last day: 31 March back gives the last day of February. A step that
// would leave the calendar's days gives its first or last day when that lies in another period
// (a week on from Tuesday 25 December 4700 gives Monday 31 December 4700), else the shown day
// itself: nothing after 31 December 4700, nothing before 1 January 4700 BC.
double StepDailyPeriod(double shownDay, DailyPeriod period, int direction);

// The lines of the list, and where the shown day's date line is.
struct DailyTideListLines {
    QStringList lines;
    int shownDayLine = 0; // index of the date line of the shown day (0 when it has none)
    // For each line, the index in the listed events of the high or low water it shows, -1 for
    // the date, blank and range lines.
    std::vector<int> eventOfLine;
};

// The date line of a day: "-" and its weekday and date in upper case, "-DIMANCHE, 21 JUIN 2026" /
// "-SUNDAY JUNE, 21 2026".
QString dailyDateLine(double day, Language language);

// The list's line of a high or low water: its marker ("P.M. " / "B.M. ", "H.W. " / " L.W. ")
// and its event line (engine/event_line.h): "P.M. 08 heures 06 : +  4,57  m : Coef  95".
QString dailyTideListLine(const TideEvent& event, float heightUnitFactor, Language language);

// The list of the period from the corrected times and heights of `events` (in time order). Each
// event is listed under the day of its shown minute (ShownDayOf, engine/texts.h): 23:59:59.7 under
// its own day at "24 : 00", 00:00:00.0 under the new day at "00 : 00". Events of days before the
// first day are skipped and the list stops at the first event of a day after the last one. Each
// day with events gets a blank line " " (except before the first), its date line and a blank line
// " "; each event a line of its marker ("P.M. " / "B.M. ", "H.W. " / " L.W. "), its time
// ("08 heures 06" / "08 : 06"), " : ", its height ("+  4,57  m") and, for a high water that has a
// coefficient, " : Coef " and the coefficient (" 95"). Two empty lines end the list.
DailyTideListLines FillDailyTideList(const TideEventList& events, DailyPeriodBounds bounds,
                                     double shownDay, float heightUnitFactor, Language language);

// The list of a port without harmonic constants: for each day its date line, the low-range text of
// the unit and an empty line; three empty lines end it.
DailyTideListLines FillDailyTideListNoTide(DailyPeriodBounds bounds, double shownDay,
                                           float heightUnitFactor, Language language);

// "Marnage inférieur à 50 cm." / "Tidal range lower than 50 cm." and the feet and fathom forms;
// any other unit factor gives the metre text.
QString lowRangeText(float heightUnitFactor, Language language);

// The nearest line at or above `index` whose trimmed text begins with "-" (0 when none).
int dateLineAtOrAbove(const QStringList& lines, int index);
// The first date line after `index`, or nothing.
std::optional<int> nextDateLine(const QStringList& lines, int index);
// The last date line before `index`, or nothing.
std::optional<int> previousDateLine(const QStringList& lines, int index);

// The day a click on line `index` stands for: the date line at or above it is matched with the
// date line of every day of the period, and the day whose date it shows is given. The match
// is made on the day itself, in the display zone, so that every day of the period can be chosen
// whatever the zone of the constants. Nothing when no day matches.
std::optional<double> dayOfListLine(const QStringList& lines, int index, DailyPeriodBounds bounds,
                                    Language language);

} // namespace zephrune
