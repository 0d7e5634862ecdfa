#pragma once

#include "engine/calendar.h"

#include <QDateTime>
#include <QTimeZone>

namespace zephrune {

// The computer's clock and time zone. `utcNow` is universal time; `localNow` the computer's
// wall-clock time in its own zone (summer time included), as a date-time whose fields are local.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const = 0;
    virtual QDateTime localNow() const = 0;
};

// The real clock.
class SystemClock : public Clock {
public:
    QDateTime utcNow() const override { return QDateTime::currentDateTimeUtc(); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }
};

// Test double: a fixed universal time and a fixed zone offset in seconds east of Greenwich.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime utc = QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC),
                       int offsetSeconds = 0)
        : m_utc(utc.toUTC()), m_offsetSeconds(offsetSeconds) {}

    void setUtc(const QDateTime& utc) { m_utc = utc.toUTC(); }
    void setOffsetSeconds(int seconds) { m_offsetSeconds = seconds; }
    void advanceSeconds(qint64 seconds) { m_utc = m_utc.addSecs(seconds); }

    QDateTime utcNow() const override { return m_utc; }
    QDateTime localNow() const override {
        // Local wall-clock fields carried in a zone-less date-time with the same fields.
        const QDateTime shifted = m_utc.addSecs(m_offsetSeconds);
        return QDateTime(shifted.date(), shifted.time(), QTimeZone(m_offsetSeconds));
    }

private:
    QDateTime m_utc;
    int m_offsetSeconds;
};

// The computer's universal and local time read once each and handed to the engine's clock step:
// Julian days and the computer's zone rounded to the quarter hour.
SystemClockReading readComputerClock(const Clock& clock);

// The Unix epoch, 1970-01-01 0 h universal time, as a Julian day.
inline constexpr double kUnixEpochJulianDay = 2440587.5;

// Universal time now as a Julian day, to the millisecond: kUnixEpochJulianDay plus the clock's
// milliseconds since the epoch over 86,400,000.
double julianDayNow(const Clock& clock);

// Midnight starting the first day of the month that holds now in the time of `displayZone`
// (hours east of Greenwich), as a Julian day of that zone's time: the computer's wall-clock
// time shifted from its own zone (readComputerClock) to the display zone, then taken back to
// day 1 of its month, 0 h. The first month of the tide-table runs.
double firstDayOfMonthNow(const Clock& clock, float displayZone);

} // namespace zephrune
