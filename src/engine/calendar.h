#pragma once

#include <cstdint>

// Time base of the program: civil dates and Julian days, Julian centuries for the astronomical
// and tide-argument formulas.
//
// A Julian day is a double counting days from noon; midnight of a civil date ends in .5. The
// conversions below know nothing of time zones: they turn clock parts into a clock Julian day and
// back. A Julian day "in zone Z" is the universal-time Julian day plus Z/24 (Z in hours, east of
// Greenwich positive); callers add or subtract Z/24 themselves.
namespace zephrune {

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

// Julian day of the date parts. Dates from 1582-10-15 on are Gregorian; earlier dates (including
// the ten dropped days 1582-10-05..14) are taken as Julian-calendar dates. The fields are not
// range-checked: an hour, minute or second out of its usual range simply adds its amount.
// Examples: 2000-01-01 12:00 -> 2451545.0; -4712-01-01 12:00 -> 0.0.
double DateToJulianDay(const CalendarState& date);

// Date parts of a Julian day (Julian calendar before JD 2299160.5, Gregorian after). The
// intermediate values are single precision, as the program has always computed them: the day's
// fraction carries about 0.2 s, so DateSecond may differ by one from an exact computation and
// comes out as 60 when the instant lies within half a second of the next minute. Whole-number
// steps are exact for any Julian day below 16,777,216.
CalendarState JulianDayToDate(double workingJulianDay);

// Julian centuries of 36525 days since JD 2415020.0 (1899-12-31 12 h), with Delta T added:
// (workingJulianDay - 2415020)/36525 + deltaTMinutes/5.2596e7 (the minutes of 36525 days).
// A deltaTMinutes of 0 gives centuries of universal time unchanged (tide arguments).
double ComputeJulianCenturies(double workingJulianDay, double deltaTMinutes);

} // namespace zephrune
