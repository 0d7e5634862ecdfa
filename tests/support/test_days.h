#pragma once

#include "engine/calendar.h"

// Days the tests compute on, as clock Julian days (days and fractions of the zone shown).
namespace zephrune::testing {

// Sunday 21 June 2026, 00:00 (JD 2461212.5: Meeus, Astronomical Algorithms, chapter 7).
inline constexpr double kJune21of2026 = 2461212.5;

// One minute, in days.
inline constexpr double kMinute = 1.0 / 1440.0;

// Midnight starting a calendar date, by the program's own date conversion.
inline double midnightOfDate(int year, int month, int day) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    return DateToJulianDay(date);
}

} // namespace zephrune::testing
