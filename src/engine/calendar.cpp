#include "engine/calendar.h"

#include "engine/numeric.h"

#include <cmath>

namespace zephrune {

namespace {

// Whether the date lies on or after 1582-10-15, the first day of the Gregorian calendar.
bool isGregorian(int year, int month, int day) {
    if (year != 1582) {
        return year > 1582;
    }
    if (month != 10) {
        return month > 10;
    }
    return day >= 15;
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

CalendarState JulianDayToDate(double workingJulianDay) {
    const double z = std::floor(workingJulianDay + 0.5);
    const float fraction = static_cast<float>(workingJulianDay + 0.5 - z);
    float a = 0.0f;
    if (z < 2299161.0) {
        a = static_cast<float>(z);
    } else {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        a = static_cast<float>(z + 1.0 + alpha - std::trunc(alpha / 4.0));
    }
    const float b = a + 1524.0f;
    const float c = static_cast<float>(std::trunc((b - 122.1) / 365.25));
    const float d = static_cast<float>(std::trunc(365.25 * c));
    const float e = static_cast<float>(std::trunc((b - d) / 30.6001));
    const float day = static_cast<float>(b - d - std::trunc(30.6001 * e) + fraction);

    CalendarState out;
    out.DateDay = static_cast<int>(std::floor(day));
    const float h = (day - static_cast<float>(out.DateDay)) * 24.0f;
    out.DateHour = std::floor(h);
    const float q = (h - out.DateHour) * 60.0f;
    out.DateMinute = static_cast<std::int32_t>(std::floor(q));
    out.DateSecond =
        static_cast<std::int32_t>(roundHalfEven((q - static_cast<float>(out.DateMinute)) * 60.0f));
    out.DateMonth = e < 13.5f ? static_cast<int>(e) - 1 : static_cast<int>(e) - 13;
    out.DateYear = out.DateMonth > 2 ? static_cast<int>(c) - 4716 : static_cast<int>(c) - 4715;
    return out;
}

double ComputeJulianCenturies(double workingJulianDay, double deltaTMinutes) {
    return (workingJulianDay - 2415020.0) / 36525.0 + deltaTMinutes / 5.2596e7;
}

} // namespace zephrune
