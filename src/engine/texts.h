#pragma once

#include "engine/language.h"
#include "engine/tide_event_list.h"

#include <optional>
#include <string>
#include <vector>

// Fixed-layout texts of dates, times, heights and tide coefficients, in French or English, and
// the day under whose date an instant or a high or low water is listed.
// Every text is UTF-8. French texts use the decimal comma, English texts the decimal point.
// Julian days given to these functions are clock Julian days of the zone to be shown (the
// universal-time value plus zone/24); the formatters know nothing of zones beyond printing one.
// A value no text can show (not a number, a Julian day beyond 10 million days of the epoch, a
// height or coefficient beyond a million) gives "?" in place of the whole text, never a read
// outside the name tables.
namespace zephrune {

// The four texts of one date and time.
struct DateTimeTexts {
    std::string dateText;      // weekday and date: "lundi, 5 mars 2007" / "Monday March, 5 2007"
    std::string shortTimeText; // "14:05"
    std::string timeText;      // time with seconds, three blanks, zone text
    std::string dateTimeText;  // dateText, two blanks, timeText
};

// Date and time to the second with the zone `textZone` (hours east of Greenwich) printed after
// it: "UTC + 1 H 00" / "UTC + 1 : 00" ("TU" instead of "UTC" for years before 1978, "UTC" alone
// for zone 0). The weekday, day, month and year are those of the calendar conversion
// (JulianDayToDate, calendar.h) for the instant shown; the time of day is kept in double
// precision. Seconds that round to 60 are shown as the next minute with 05 seconds (12:34:59.7
// gives 12:35:05, at the end of a day with the next day's date). Years before year 1 are shown as
// "n av. J.C." / "n B.C." (astronomical year 0 is 1 BC).
DateTimeTexts FormatDateTimeText(double workingJulianDay, float textZone, Language language);

// The name of month 1 to 12: "janvier" / "January"; empty outside 1..12.
std::string MonthNameText(int month, Language language);

// A year of the calendar as every date, heading and caption writes it, from its astronomical
// number (0 is 1 BC, -1 is 2 BC): "2007"; years before year 1 as "4700 av. J.C." / "4700 B.C."
// (astronomical -4699). The one way a year is written: FormatDateTimeText and every month heading
// take it from here.
std::string YearText(int astronomicalYear, Language language);

// A whole number with at least two digits: 5 gives "05", 123 gives "123".
std::string TwoDigitsText(long value);

// The minute at which the program shows an instant given to the minute (a high or low water, a
// chart of an atlas): the whole minutes of its day, plus one when its seconds, rounded half to
// even, are above 30 (08:06:30.4 is 08:06, 08:06:30.6 is 08:07). The minute is not carried into
// the date: 23:59:45 is minute 1440 of its own day, which FormatTimeText writes "24 heures 00".
// Its `instant()`, though, is the next midnight: a caller that writes that instant again, as the
// atlas slot captions do (SlotCaptionTime, chart_slots.h), shows the next day's date at
// "00 heures 00". Every text that shows such an instant takes its minute from here, so one event
// shows one minute in every window, page and export. Nothing for an instant no text can show (see
// above).
struct ShownMinute {
    double midnight = 0.0; // the midnight that starts the instant's day (fraction .5)
    int minuteOfDay = 0;   // 0 .. 1440
    int hour() const { return minuteOfDay / 60; }   // 0 .. 24
    int minute() const { return minuteOfDay % 60; } // 0 .. 59
    // The instant of the shown minute: `midnight` + minuteOfDay / 1440.
    double instant() const { return midnight + minuteOfDay / 1440.0; }
};
std::optional<ShownMinute> ShownMinuteOf(double workingJulianDay);

// The day under whose date an instant given to the minute is listed: the midnight of its shown
// minute (ShownMinuteOf). 23:59:59.7 stays on its own day at "24 : 00"; 00:00:00.0 and
// 00:00:00.3 open the new day at "00 : 00", as the month page lists them. Every list that groups
// events under dates takes the day from here, so an event's date line and time agree and the
// event falls on one day only. An instant no text can show gives itself (its date reads "?").
double ShownDayOf(double workingJulianDay);

// The events of `list` (in time order) listed under the display-zone day that starts at midnight
// `day`: those whose corrected time has its shown minute on that day (ShownDayOf), in list order,
// the walk ending at the first one of a later day. 23:59:59.7 is the day's last event
// ("24 : 00"); an event at exactly `day` + 1 is the next day's first ("00 : 00").
std::vector<TideEvent> EventsListedOnDay(const TideEventList& list, double day);

// Hours and minutes of a high or low water at its shown minute (ShownMinuteOf): "08 heures 06" /
// "08 : 06"; 23:59:45 gives "24 heures 00".
std::string FormatTimeText(double workingJulianDay, Language language);

// Hours and minutes to a tenth of a minute: "06heures 42,3 min" / "06 : 42.3". The tenths are
// rounded half to even and never reach 60 minutes (23:59:59.99 gives 59,9).
std::string FormatTimeTenthsText(double workingJulianDay, Language language);

// The hundredths of the display unit that a height text shows for `height` (already in the
// display unit, as the program holds it): the exact value of the float times 100, rounded half to
// even. 2.9568 gives 296; 1.01, held as 1.00999999, gives 101; 1.245, held as 1.24500000477,
// gives 125 and 6.075, held as 6.07499981, gives 607 (a product rounded to single precision
// would read 124.5 and 607.5 and give 124 and 608); only a height held exactly on a half
// hundredth, such as 0.125, goes to the even digit (12). Every text that writes a height to the
// hundredth of its unit, whatever its layout (the month page, the lists, the exports, the
// readouts), takes its digits from here, so one height reads alike in every window, list, page
// and export. A whole number; meaningless for a height that is not finite.
double ShownHeightHundredths(float height);

// Signed height with its unit, in hundredths: "+  4,57  m", "+12,34  m", " -  0.40  ft",
// "+123.45  ft". Every whole digit is written; a single one has two blanks in front, so that the
// heights below 100 units line up. `tideHeight` is already in the display unit;
// `heightUnitFactor` is 1 (" m"), 0.3048 (" ft") or 1.8288 (" fath"), compared in single
// precision; any other factor gives no unit word. A height that is not finite, or beyond a
// million units, reads "?".
std::string FormatHeightText(float tideHeight, float heightUnitFactor, Language language);

// The coefficient, a whole number, with a blank in front below 100 (" 95", "112"); -1000 (no
// coefficient) gives "  ---".
std::string FormatCoefficientText(float tideCoefficientValue);

} // namespace zephrune
