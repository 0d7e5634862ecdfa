#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Time base of the program: civil dates and Julian days, Julian centuries for the astronomical
// and tide-argument formulas.
//
// A Julian day is a double counting days from noon; midnight of a civil date ends in .5. The
// conversions below know nothing of time zones: they turn clock parts into a clock Julian day and
// back. A Julian day "in zone Z" is the universal-time Julian day plus Z/24 (Z in hours, east of
// Greenwich positive); callers add or subtract Z/24 themselves.
namespace zephrune {

// The years the calendar takes, astronomical numbering: 4700 BC (-4699) to AD 4700. Its first day
// is 1 January 4700 BC of the Julian calendar, its last 31 December 4700 of the Gregorian one.
inline constexpr int kFirstCalendarYear = -4699;
inline constexpr int kLastCalendarYear = 4700;
// The midnight that begins the calendar's first day and the one that ends its last day (the
// midnight of 1 January 4701), as DateToJulianDay gives them. A clock Julian day t of any zone
// shows a date of the calendar in that zone when kCalendarStartJulianDay <= t <
// kCalendarEndJulianDay.
inline constexpr double kCalendarStartJulianDay = 4748.5;
inline constexpr double kCalendarEndJulianDay = 3438064.5;

// ---- Keeping within the calendar --------------------------------------------------------------
// The one clamp of the calendar's ends: every period, step, clock and page of the program keeps
// its dates within the calendar through these. Julian days here are clock Julian days of the zone
// the dates are written in, so a start is kept within the calendar in the zone that shows it.

// Whether the clock Julian day `t` writes a date of the calendar: kCalendarStartJulianDay <= t <
// kCalendarEndJulianDay (31 December 4700 23:59:59 is within, the midnight of 1 January 4701 is
// not).
bool IsWithinCalendar(double t);

// The start of a span of `length` days (0 < length <= the calendar's length) that begins at
// `start`, moved as little as needed for the span [start, start + length) to lie within the
// calendar: a span that would reach past the end of 31 December 4700 begins `length` before that
// end, one that would begin before 1 January 4700 BC begins at its first midnight; any other start
// is given back unchanged. A span that writes its end instant too (a table listing both ends)
// passes its length plus the last step it writes (a minute). The result is exact at the
// calendar's first midnight; at the end it carries the rounding of one subtraction (about
// 0.05 ms near 3.4 million days), which a caller cutting to a whole minute absorbs (clockMinuteOf).
double SpanStartWithinCalendar(double start, double length);

// A midnight kept to the calendar's days (SpanStartWithinCalendar over one day): a midnight before
// 1 January 4700 BC gives that day's, one on or after 1 January 4701 that of 31 December 4700.
// Exact: both ends are midnights (fraction .5).
double DayWithinCalendar(double day);

// An instant kept to the calendar's minutes (SpanStartWithinCalendar over one minute): before the
// calendar, its first midnight (1 January 4700 BC 00:00); from the start of its last minute on,
// that minute, 31 December 4700 23:59:00: an instant within that minute loses its seconds, as does
// one at or after the calendar's end (the minute carries the rounding of one subtraction). Any
// earlier instant is given back unchanged, its seconds kept: a caller showing whole minutes cuts
// them itself.
double MinuteWithinCalendar(double t);

// The number of months, of the `count` (>= 1) asked for from month `month` (1..12) of the
// calendar year `year` (kFirstCalendarYear..kLastCalendarYear) on, that lie within the calendar:
// `count` cut so that the last month is December 4700 at the latest (12 months from December 4700
// give 1). The first month is itself a month of the calendar, so the result is at least 1.
int MonthsWithinCalendar(int year, int month, int count);

// Date parts: the input of DateToJulianDay and the output of JulianDayToDate.
struct CalendarState {
    int DateDay = 1;   // day of the month
    int DateMonth = 1; // 1..12
    // Astronomical numbering: 0 is the year 1 BC, -1 the year 2 BC.
    int DateYear = 2000;
    // As an input the hour may be negative or fractional (a search passes minus the zone).
    float DateHour = 0.0f;
    std::int32_t DateMinute = 0;
    // As an input the second may run far beyond 59 (a search passes the seconds of the day,
    // 0..86400). As an output it is rounded and may be 60 (nothing is carried into the minute).
    std::int32_t DateSecond = 0;
};

// The first day of the Gregorian calendar, Friday 15 October 1582, the day after Thursday
// 4 October of the Julian calendar (the ten days between were never counted), and the midnight
// that begins it as DateToJulianDay gives it. Every earlier date is a date of the Julian calendar.
inline constexpr CalendarState kGregorianFirstDay = {15, 10, 1582};
inline constexpr double kGregorianStartJulianDay = 2299160.5;

// Julian day of the date parts. Dates from 1582-10-15 on are Gregorian; earlier dates (including
// the ten dropped days 1582-10-05..14) are taken as Julian-calendar dates. The fields are not
// range-checked: an hour, minute or second out of its usual range simply adds its amount.
// Examples: 2000-01-01 12:00 -> 2451545.0; -4712-01-01 12:00 -> 0.0.
double DateToJulianDay(const CalendarState& date);

// Date parts of a Julian day (Julian calendar before kGregorianStartJulianDay, Gregorian from it).
// The intermediate values are single precision, as the program has always computed them: the day's
// fraction carries about 0.2 s, so DateSecond may differ by one from an exact computation and
// comes out as 60 when the instant lies within half a second of the next minute. Whole-number
// steps are exact for any Julian day below 16,777,216, so the date is always a date of the
// calendar: an instant within about 0.08 s of the next midnight, whose single-precision day
// reaches that midnight, reads as 00:00:00 of the next date (1 November, never 32 October).
// Every text, caption, heading or file name that writes the date of a Julian day takes its
// day, month and year from here.
CalendarState JulianDayToDate(double workingJulianDay);

// The day of the week of the date that holds the instant `julianDay` (a clock Julian day of any
// zone; the date runs from its midnight, .5, to the next): 0 Monday, 1 Tuesday .. 5 Saturday,
// 6 Sunday. It is the date's Julian day number (the whole day of its noon, Int(julianDay + 0.5))
// modulo 7, Julian day number 0 (1 January 4713 BC of the Julian calendar) being a Monday, so it
// holds across the calendar reform (Thursday 4 October 1582 is followed by Friday 15 October) and
// is exact for every day of the calendar; a day before Julian day 0 counts back (floor modulo).
// `julianDay` is finite and its whole days fit a double exactly (|julianDay| < 2^52).
// A caller that lists the days from Sunday takes (weekday + 1) mod 7.
int WeekdayOfJulianDay(double julianDay);

// The midnight on or before an instant, in the instant's own zone: Int(t - 0.5) + 0.5. A midnight
// gives itself; 2451545.0 (noon) gives 2451544.5.
double midnightOf(double julianDay);

// A clock reading (a Julian day in the zone it is wanted in) cut down to its whole minute:
// Int(t x 1440 + half a millisecond) / 1440. A Julian day near 2.5 million carries about 0.05 ms,
// and a reading on a whole minute may come a few hundredths of a millisecond short of it: the half
// millisecond (the clock reads whole ones) keeps such a reading on its own minute; one a
// millisecond before it gives the minute before. 00:05:58 gives 00:05.
double clockMinuteOf(double julianDay);

// Julian centuries of 36525 days since JD 2415020.0 (1899-12-31 12 h), with Delta T added:
// (workingJulianDay - 2415020)/36525 + deltaTMinutes/5.2596e7 (the minutes of 36525 days).
// A deltaTMinutes of 0 gives centuries of universal time unchanged (tide arguments).
double ComputeJulianCenturies(double workingJulianDay, double deltaTMinutes);

// ---- Delta T ----------------------------------------------------------------------------------

// One record of the TAI - UTC table (the file "CorrectionsTT.dat": 16-byte records, ascending
// years): from the decimal year `Year` on, TAI - UTC is `TaiMinusUtcSeconds` (the accumulated
// leap seconds). The decimal year is counted as ComputeDeltaT counts it: 1900 + 100 * T0.
struct TtCorrectionRecord {
    double Year = 0.0;
    double TaiMinusUtcSeconds = 0.0;
};

// Where a Delta T value came from.
enum class DeltaTSource {
    Polynomial,        // before 1710: 0.41 + 1.2053 T0 + 0.4992 T0^2 minutes
    BuiltInTable,      // 1710 to 1977: Stirling interpolation in the built-in table
    Corrections,       // from 1977 on: TAI - UTC of the corrections table + 32.184 s
    CorrectionsMissing // from 1977 on, but no record of the corrections table applies (table
                       // empty or missing, or the year lies before its first record): the
                       // built-in table's value is used instead (see ComputeDeltaT)
};

struct DeltaTResult {
    double JulianCenturies = 0.0; // T0 of the instant, WITHOUT Delta T
    double DeltaTMinutes = 0.0;   // TT - UT, minutes
    float DeltaTYear = 0.0f;      // the decimal year 1900 + 100 T0 (single precision)
    float DeltaTValue = 0.0f;     // table years only: the interpolated Delta T, seconds
    DeltaTSource source = DeltaTSource::Polynomial;
    // True when the corrections table could not serve the year: the caller tells the user once
    // that Delta T is an estimate (the value is still usable, never a stale one).
    bool fellBack() const { return source == DeltaTSource::CorrectionsMissing; }
};

// Delta T (TT - UT) for a universal-time instant, in three ranges of T0 = (JD - 2415020)/36525:
// - T0 < -1.9 (before 1710): the polynomial above.
// - T0 >= 0.77 (from 1977 on): the last record of `corrections` whose Year (taken in single
//   precision) is not after DeltaTYear gives (TaiMinusUtcSeconds + 32.184)/60 minutes (TT - TAI
//   is 32.184 s). When no record applies, the built-in table is read instead: linear
//   interpolation between its rows up to 2000, its last value (65.18 s) after that; the result is
//   flagged CorrectionsMissing.
// - otherwise (1710 to 1977): InterpolateDeltaTTable; the table holds Delta T itself.
// Callers wanting astronomy run this once for the day, then ComputeJulianCenturies with the
// instant and the DeltaTMinutes returned.
DeltaTResult ComputeDeltaT(double astroJulianDay, std::span<const TtCorrectionRecord> corrections);

// Delta T in seconds from the built-in table of 34 rows (1690..2000) by Stirling's central-
// difference formula on five rows around the year. At a year of the table the row's value comes
// back. Serves 1710 to 1977; at exactly 1710.0 (where the five-row window would start before the
// table) the row value -2 s is returned, and a year whose window would run past the table's
// last row gives the value of the last row.
float InterpolateDeltaTTable(float deltaTYear);

// ---- Computer clock --------------------------------------------------------------------------

// A date and time of day as the platform clock reports it (milliseconds dropped).
struct ClockParts {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One reading of the computer clock: the same instant in universal time and in local time.
struct SystemClockParts {
    ClockParts utc;
    ClockParts local;
};

struct SystemClockReading {
    CalendarState localDate;          // the local date parts
    double WorkingJulianDay = 0.0;    // local time as a Julian day
    double NowJulianDay = 0.0;        // universal time as a Julian day
    double localMinusUtcQuarters = 0; // local minus UTC in quarter hours, before rounding
    // Local minus UTC in hours, rounded to the nearest quarter hour (halves to even): +05:45
    // gives 5.75, -03:30 gives -3.5.
    float ComputerZone = 0.0f;
};

SystemClockReading ReadSystemClock(const SystemClockParts& clock);

struct EphemerisZoneUpdate {
    float EphemerisZone = 0.0f;
    int ActivePortIndex = 0;
};

// The zone in which the moon's rise and set search starts its day, after a clock reading.
// `activePortIndex` is 1-based (0: no active port); `portListedFlags[i - 1]` tells whether port i
// passes the list filters. No active port, or an active port filtered out of the list: the
// computer's zone. A listed active port: `ephemerisZone` unchanged. An index outside the list:
// the index is reset to 0 and `ephemerisZone` stays unchanged.
EphemerisZoneUpdate UpdateEphemerisZone(float computerZone, float ephemerisZone,
                                        int activePortIndex,
                                        const std::vector<bool>& portListedFlags);

} // namespace zephrune
