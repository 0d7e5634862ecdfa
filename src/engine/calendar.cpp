#include "engine/calendar.h"

#include "engine/numeric.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace zephrune {

namespace {

// Whether the date lies on or after kGregorianFirstDay, the first day of the Gregorian calendar.
bool isGregorian(int year, int month, int day) {
    const CalendarState& first = kGregorianFirstDay;
    if (year != first.DateYear) {
        return year > first.DateYear;
    }
    if (month != first.DateMonth) {
        return month > first.DateMonth;
    }
    return day >= first.DateDay;
}

// Built-in Delta T table, seconds (1690 to 2000). Rows 32..34 are one year apart, the others
// ten, so the five-row interpolation only serves years whose window stays in the ten-year rows.
struct DeltaTRow {
    float year;
    float seconds;
};
constexpr std::array<DeltaTRow, 34> kDeltaTTable = {{
    {1690, -3},     {1700, -3},     {1710, -2},     {1720, 0},      {1730, 1},      {1740, 3},
    {1750, 5},      {1760, 8.01f},  {1770, 9.01f},  {1780, 11.01f}, {1790, 12.01f}, {1800, 9.01f},
    {1810, 8.01f},  {1820, 9.01f},  {1830, 5},      {1840, 3},      {1850, 5},      {1860, 6},
    {1870, 0},      {1880, -6},     {1890, -7},     {1900, -3},     {1910, 9.63f},  {1920, 20.19f},
    {1930, 23.2f},  {1940, 24.42f}, {1950, 28.96f}, {1960, 33.32f}, {1970, 39.64f}, {1980, 51.18f},
    {1990, 57.18f}, {1998, 63.18f}, {1999, 64.18f}, {2000, 65.18f},
}};

// Delta T in seconds when the corrections table cannot serve a year from 1977 on: linear
// interpolation between the built-in rows, the last row's value after 2000.
float builtInDeltaTFallback(float year) {
    const DeltaTRow& last = kDeltaTTable.back();
    if (year >= last.year) {
        return last.seconds;
    }
    for (std::size_t i = 1; i < kDeltaTTable.size(); ++i) {
        const DeltaTRow& hi = kDeltaTTable[i];
        if (hi.year >= year) {
            const DeltaTRow& lo = kDeltaTTable[i - 1];
            return lo.seconds + (hi.seconds - lo.seconds) * (year - lo.year) / (hi.year - lo.year);
        }
    }
    return last.seconds;
}

} // namespace

double DateToJulianDay(const CalendarState& date) {
    // Meeus, Astronomical Formulae for Calculators, chapter 3.
    const double f =
        date.DateDay + (date.DateHour + (date.DateMinute + date.DateSecond / 60.0) / 60.0) / 24.0;
    int y = date.DateYear;
    int m = date.DateMonth;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    double b = 0.0;
    if (isGregorian(date.DateYear, date.DateMonth, date.DateDay)) {
        const double a = std::floor(y / 100.0);
        b = 2.0 - a + std::floor(a / 4.0);
    }
    const double c = y <= 0 ? 0.75 : 0.0;
    return std::trunc(365.25 * y - c) + std::trunc(30.6001 * (m + 1)) + f + 1720994.5 + b;
}

bool IsWithinCalendar(double t) {
    return t >= kCalendarStartJulianDay && t < kCalendarEndJulianDay;
}

double SpanStartWithinCalendar(double start, double length) {
    assert(length > 0.0 && length <= kCalendarEndJulianDay - kCalendarStartJulianDay);
    return std::clamp(start, kCalendarStartJulianDay, kCalendarEndJulianDay - length);
}

double DayWithinCalendar(double day) {
    return SpanStartWithinCalendar(day, 1.0);
}

double MinuteWithinCalendar(double t) {
    return SpanStartWithinCalendar(t, 1.0 / 1440.0);
}

int MonthsWithinCalendar(int year, int month, int count) {
    assert(year >= kFirstCalendarYear && year <= kLastCalendarYear && month >= 1 && month <= 12);
    const int monthsLeft = (kLastCalendarYear - year) * 12 + (12 - month) + 1;
    return std::clamp(count, 1, monthsLeft);
}

double midnightOf(double julianDay) {
    return basicInt(julianDay - 0.5) + 0.5;
}

double clockMinuteOf(double julianDay) {
    constexpr double kHalfMillisecondInMinutes = 0.5 / 60000.0;
    return basicInt(julianDay * 1440.0 + kHalfMillisecondInMinutes) / 1440.0;
}

int WeekdayOfJulianDay(double julianDay) {
    const double dayNumber = std::floor(julianDay + 0.5);
    return static_cast<int>(dayNumber - 7.0 * std::floor(dayNumber / 7.0));
}

namespace {

struct DayNumberDate {
    int day = 1;
    int month = 1;
    int year = 2000;
    float dayStart = 0.0f; // the whole-number part of the day of the month, single precision
};

// Day, month and year of the whole Julian day `z` (the noon of a date), by Meeus' steps in
// single precision (exact below Julian day 16,777,216).
DayNumberDate dateOfDayNumber(double z) {
    float a = 0.0f;
    // Before the noon of the first Gregorian day, a day of the Julian calendar.
    if (z < kGregorianStartJulianDay + 0.5) {
        a = static_cast<float>(z);
    } else {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        a = static_cast<float>(z + 1.0 + alpha - std::trunc(alpha / 4.0));
    }
    const float b = a + 1524.0f;
    const float c = static_cast<float>(std::trunc((b - 122.1) / 365.25));
    const float d = static_cast<float>(std::trunc(365.25 * c));
    const float e = static_cast<float>(std::trunc((b - d) / 30.6001));
    DayNumberDate out;
    out.dayStart = static_cast<float>(b - d - std::trunc(30.6001 * e));
    out.day = static_cast<int>(out.dayStart);
    out.month = e < 13.5f ? static_cast<int>(e) - 1 : static_cast<int>(e) - 13;
    out.year = out.month > 2 ? static_cast<int>(c) - 4716 : static_cast<int>(c) - 4715;
    return out;
}

} // namespace

CalendarState JulianDayToDate(double workingJulianDay) {
    const double z = std::floor(workingJulianDay + 0.5);
    const float fraction = static_cast<float>(workingJulianDay + 0.5 - z);
    DayNumberDate date = dateOfDayNumber(z);
    float day = static_cast<float>(static_cast<double>(date.dayStart) + fraction);
    if (std::floor(day) > date.dayStart) {
        // Within about 0.08 s of the next midnight the single-precision day reaches the next
        // whole number: the instant reads as that midnight, on the next date of the calendar
        // (never as 32 October or 29 February of a common year).
        date = dateOfDayNumber(z + 1.0);
        day = date.dayStart;
    }

    CalendarState out;
    out.DateDay = date.day;
    const float h = (day - date.dayStart) * 24.0f;
    out.DateHour = std::floor(h);
    const float q = (h - out.DateHour) * 60.0f;
    out.DateMinute = static_cast<std::int32_t>(std::floor(q));
    out.DateSecond =
        static_cast<std::int32_t>(roundHalfEven((q - static_cast<float>(out.DateMinute)) * 60.0f));
    out.DateMonth = date.month;
    out.DateYear = date.year;
    return out;
}

double ComputeJulianCenturies(double workingJulianDay, double deltaTMinutes) {
    return (workingJulianDay - 2415020.0) / 36525.0 + deltaTMinutes / 5.2596e7;
}

float InterpolateDeltaTTable(float deltaTYear) {
    // Rows are counted from 0 here; i is the first row whose year is not below deltaTYear and the
    // centre row c = i - 1, so that year(c) < deltaTYear <= year(i).
    constexpr int kRows = static_cast<int>(kDeltaTTable.size());
    int i = 0;
    while (i < kRows && kDeltaTTable[i].year < deltaTYear) {
        ++i;
    }
    const int c = i - 1;
    if (c < 2) {
        // 1710.0 and earlier: the window would start before the table. Years before 1710 never
        // come here from ComputeDeltaT; 1710.0 gets its own row's value, -2 s.
        return kDeltaTTable[i].seconds;
    }
    if (c + 2 >= kRows) {
        return kDeltaTTable.back().seconds;
    }
    const auto y = [c](int offset) { return kDeltaTTable[c + offset].seconds; };
    // Stirling's central-difference interpolation, single precision throughout.
    const float n =
        (deltaTYear - kDeltaTTable[c].year) / (kDeltaTTable[i].year - kDeltaTTable[c].year);
    const float a = y(1) - y(0);
    const float b = y(0) - y(-1);
    const float e = a - b;
    const float f = (y(2) - y(1)) - a - e;
    const float g = e - (b - (y(-1) - y(-2)));
    const float h = f - g;
    const float n2 = n * n;
    return y(0) + n * ((a + b) / 2.0f - (f + g) / 12.0f) + n2 * (e / 2.0f - h / 24.0f) +
           n2 * n * (f + g) / 12.0f + n2 * n2 * h / 24.0f;
}

DeltaTResult ComputeDeltaT(double astroJulianDay, std::span<const TtCorrectionRecord> corrections) {
    DeltaTResult out;
    const double t0 = (astroJulianDay - 2415020.0) / 36525.0;
    out.JulianCenturies = t0;
    if (t0 < -1.9) {
        out.source = DeltaTSource::Polynomial;
        out.DeltaTMinutes = 0.41 + 1.2053 * t0 + 0.4992 * t0 * t0;
        return out;
    }
    out.DeltaTYear = static_cast<float>(100.0 * t0 + 1900.0);
    if (t0 >= 0.77) {
        for (auto it = corrections.rbegin(); it != corrections.rend(); ++it) {
            if (static_cast<float>(it->Year) <= out.DeltaTYear) {
                out.source = DeltaTSource::Corrections;
                out.DeltaTMinutes = (it->TaiMinusUtcSeconds + 32.184) / 60.0;
                return out;
            }
        }
        out.source = DeltaTSource::CorrectionsMissing;
        out.DeltaTValue = builtInDeltaTFallback(out.DeltaTYear);
        out.DeltaTMinutes = out.DeltaTValue / 60.0;
        return out;
    }
    out.source = DeltaTSource::BuiltInTable;
    out.DeltaTValue = InterpolateDeltaTTable(out.DeltaTYear);
    out.DeltaTMinutes = out.DeltaTValue / 60.0;
    return out;
}

namespace {

CalendarState toCalendarState(const ClockParts& parts) {
    CalendarState date;
    date.DateYear = parts.year;
    date.DateMonth = parts.month;
    date.DateDay = parts.day;
    date.DateHour = static_cast<float>(parts.hour);
    date.DateMinute = parts.minute;
    date.DateSecond = parts.second;
    return date;
}

} // namespace

SystemClockReading ReadSystemClock(const SystemClockParts& clock) {
    SystemClockReading out;
    out.NowJulianDay = DateToJulianDay(toCalendarState(clock.utc));
    out.localDate = toCalendarState(clock.local);
    out.WorkingJulianDay = DateToJulianDay(out.localDate);
    out.localMinusUtcQuarters = (out.WorkingJulianDay - out.NowJulianDay) * 96.0;
    out.ComputerZone = static_cast<float>(roundHalfEven(out.localMinusUtcQuarters) / 4.0);
    return out;
}

EphemerisZoneUpdate UpdateEphemerisZone(float computerZone, float ephemerisZone,
                                        int activePortIndex,
                                        const std::vector<bool>& portListedFlags) {
    EphemerisZoneUpdate out{ephemerisZone, activePortIndex};
    if (activePortIndex == 0) {
        out.EphemerisZone = computerZone;
    } else if (activePortIndex < 0 ||
               static_cast<std::size_t>(activePortIndex) > portListedFlags.size()) {
        out.ActivePortIndex = 0;
    } else if (!portListedFlags[static_cast<std::size_t>(activePortIndex) - 1]) {
        out.EphemerisZone = computerZone;
    }
    return out;
}

} // namespace zephrune
