/*
 * Turns the Clock's readings into the engine's calendar terms. `readComputerClock` splits
 * universal and local date-times into fields for ReadSystemClock, and `julianDayNow` counts days
 * from the Unix epoch. `firstDayOfMonthNow` combines the computer reading with the engine's date
 * conversions.
 */
#include "platform/clock.h"

namespace zephrune {

namespace {

ClockParts partsOf(const QDateTime& time) {
    ClockParts p;
    p.year = time.date().year();
    p.month = time.date().month();
    p.day = time.date().day();
    p.hour = time.time().hour();
    p.minute = time.time().minute();
    p.second = time.time().second();
    return p;
}

} // namespace

SystemClockReading readComputerClock(const Clock& clock) {
    SystemClockParts parts;
    parts.utc = partsOf(clock.utcNow());
    parts.local = partsOf(clock.localNow());
    return ReadSystemClock(parts);
}

double julianDayNow(const Clock& clock) {
    // For example, 86,400,000 ms after the epoch gives 2440587.5 + 1 = 2440588.5.
    return kUnixEpochJulianDay + clock.utcNow().toMSecsSinceEpoch() / 86400000.0;
}

double firstDayOfMonthNow(const Clock& clock, float displayZone) {
    const SystemClockReading now = readComputerClock(clock);
    const CalendarState today =
        JulianDayToDate(now.WorkingJulianDay + (displayZone - now.ComputerZone) / 24.0);
    CalendarState first;
    first.DateYear = today.DateYear;
    first.DateMonth = today.DateMonth;
    first.DateDay = 1;
    return DateToJulianDay(first);
}

} // namespace zephrune
