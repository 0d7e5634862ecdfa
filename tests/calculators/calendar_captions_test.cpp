// Every date line, heading, caption and readout the calculation windows write, and the calendar
// parts they take from a Julian day (the daily periods, the calendar sheet) give the calendar
// date of the instant shown: every day from 1583 to 4700 (before 1583, back to 4700 BC, the first
// and last day of each month and one day in seven), at times across the day, in both languages,
// against the tests' own civil calendar (support/civil_calendar.h).
#include "calculators/anchoring_graph.h"
#include "calculators/anchoring_texts.h"
#include "calculators/calendar_sheet.h"
#include "calculators/daily_tide_list.h"
#include "calculators/height_table_texts.h"
#include "calculators/sill_results.h"
#include "engine/calendar.h"
#include "support/civil_calendar.h"
#include "ui/captions.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace zephrune {
namespace {

using testing::CivilDate;
using testing::civilDateOfDayNumber;
using testing::dayNumberOfCivilDate;

// A time of day and whether the date and time texts show it on the next day (seconds that round
// to 60 show the next minute, at 23:59 the next day's 00:00:05).
struct TimeOfDay {
    int hour;
    int minute;
    double second;
    bool nextDayInTexts;
};
constexpr std::array<TimeOfDay, 8> kTimes = {{
    {0, 0, 0.0, false},
    {0, 0, 30.0, false},
    {6, 0, 0.0, false},
    {12, 0, 0.0, false},
    {21, 30, 0.0, false},
    {23, 59, 30.0, false},
    {23, 59, 59.7, true},
    {23, 59, 59.95, true},
}};
constexpr std::array<Language, 2> kLanguages = {Language::French, Language::English};

QString text(const CivilDate& date, Language language) {
    return QString::fromStdString(testing::civilDateText(date, language));
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

constexpr int kShards = 8;

class EveryCaptionDate : public ::testing::TestWithParam<int> {};

TEST_P(EveryCaptionDate, IsTheCivilDateOfTheInstantShown) {
    const int shard = GetParam();
    const long first = testing::firstAcceptedDayNumber();
    const long last = testing::lastAcceptedDayNumber();
    const long firstFull = dayNumberOfCivilDate(1583, 1, 1);
    long days = 0;
    int failures = 0;
    // The texts of a failure are made only when it happens (the sweep makes tens of millions).
    const auto report = [&failures](long n, const char* what, const QString& shown,
                                    const QString& expected) {
        if (++failures <= 20) {
            ADD_FAILURE() << what << " of day " << n << ": \"" << shown.toStdString()
                          << "\", not \"" << expected.toStdString() << "\"";
        }
    };
    for (long n = first; n <= last; ++n) {
        if (n % kShards != shard) {
            continue;
        }
        const CivilDate date = civilDateOfDayNumber(n);
        if (!testing::sweptDate(n, date)) {
            continue;
        }
        const CivilDate next = civilDateOfDayNumber(n + 1);
        // Before 1583 (the Julian calendar and the reform) the first and last day of every month
        // and one day in seven.
        if (n < firstFull && date.day != 1 && next.day != 1 && n % 7 != 0) {
            continue;
        }
        ++days;
        const double midnight = testing::midnightOfDayNumber(n);
        // One time of the day and one language a day, in turn.
        const int cycle = static_cast<int>(n / kShards % 16);
        const TimeOfDay& time = kTimes[static_cast<std::size_t>(cycle % 8)];
        const Language language = kLanguages[static_cast<std::size_t>(cycle / 8)];
        const double seconds = time.hour * 3600.0 + time.minute * 60.0 + time.second;
        const double instant = midnight + seconds / 86400.0;
        const QString own = text(date, language);
        const QString shownDate = time.nextDayInTexts ? text(next, language) : own;

        // The date of an instant (display zone), and the readouts built on it.
        QString shown = dateTextOf(instant, 1.0f, language);
        if (shown != shownDate) {
            report(n, "dateTextOf", shown, shownDate);
        }
        shown = anchoringCrossHairText(instant, QStringLiteral("5.00 m"), language);
        if (!shown.startsWith(QStringLiteral("\n  ") + shownDate + QLatin1Char(' '))) {
            report(n, "anchoringCrossHairText", shown, shownDate);
        }
        // The height table's lines and balloon take the day the instant lies in.
        const QString ownUpper = own.toUpper();
        shown = heightDateLine(instant, language);
        if (shown != ownUpper) {
            report(n, "heightDateLine", shown, ownUpper);
        }
        shown = heightBalloonDate(instant, language);
        if (shown != QStringLiteral("  ") + ownUpper + QStringLiteral("  ")) {
            report(n, "heightBalloonDate", shown, ownUpper);
        }
        // A start is chosen to the minute.
        const double start = midnight + (time.hour * 60 + time.minute) / 1440.0;
        const QString startText =
            own + QLatin1Char(' ') + twoDigits(time.hour) +
            (language == Language::French ? QStringLiteral(" heures ") : QStringLiteral(" : ")) +
            twoDigits(time.minute);
        shown = heightStartText(start, language);
        if (shown != startText) {
            report(n, "heightStartText", shown, startText);
        }

        // The date lines of a day (a midnight).
        shown = dailyDateLine(midnight, language);
        if (shown != QLatin1Char('-') + ownUpper) {
            report(n, "dailyDateLine", shown, ownUpper);
        }
        shown = sillDateLine(midnight, 1.0f, language);
        if (shown != ownUpper) {
            report(n, "sillDateLine", shown, ownUpper);
        }
        shown = anchoringDayHeading(midnight, language);
        if (shown != ownUpper) {
            report(n, "anchoringDayHeading", shown, ownUpper);
        }

        // The daily window's periods: the Monday-to-Sunday week and the calendar month of the
        // day, and the same day a month later or earlier (the month's last day when it has no
        // such day). The week holds only days of the calendar: it is cut at its ends.
        const int mondayFirst = (date.weekday + 6) % 7;
        if (WeekdayOfJulianDay(midnight) != mondayFirst) {
            report(n, "WeekdayOfJulianDay", QString::number(WeekdayOfJulianDay(midnight)),
                   QString::number(mondayFirst));
        }
        const DailyPeriodBounds week = ComputeDailyPeriodBounds(midnight, DailyPeriod::Week);
        const double monday = std::max(midnight - mondayFirst, testing::midnightOfDayNumber(first));
        const double sunday =
            std::min(midnight - mondayFirst + 6.0, testing::midnightOfDayNumber(last));
        if (week.firstDay != monday || week.lastDay != sunday) {
            report(n, "ComputeDailyPeriodBounds (week)", QString::number(week.firstDay, 'f', 1),
                   QString::number(monday, 'f', 1));
        }
        const long firstOfMonth = dayNumberOfCivilDate(date.year, date.month, 1);
        const int nextMonth = date.month % 12 + 1;
        const long firstOfNext =
            dayNumberOfCivilDate(date.month == 12 ? date.year + 1 : date.year, nextMonth, 1);
        const DailyPeriodBounds month = ComputeDailyPeriodBounds(midnight, DailyPeriod::Month);
        if (!(month.firstDay == testing::midnightOfDayNumber(firstOfMonth) &&
              month.lastDay == testing::midnightOfDayNumber(firstOfNext - 1))) {
            report(n, "ComputeDailyPeriodBounds (month)", QString::number(month.firstDay, 'f', 1),
                   QString::number(testing::midnightOfDayNumber(firstOfMonth), 'f', 1));
        }
        for (const int direction : {-1, 1}) {
            int targetYear = date.year;
            int targetMonth = date.month + direction;
            if (targetMonth > 12) {
                targetMonth = 1;
                ++targetYear;
            } else if (targetMonth < 1) {
                targetMonth = 12;
                --targetYear;
            }
            // The target month's last day: the day before the first of the month after it.
            const long afterTarget = targetMonth == 12
                                         ? dayNumberOfCivilDate(targetYear + 1, 1, 1)
                                         : dayNumberOfCivilDate(targetYear, targetMonth + 1, 1);
            const int lastDay = civilDateOfDayNumber(afterTarget - 1).day;
            if (targetYear < -4699 || targetYear > 4700 ||
                (targetYear == 1582 && targetMonth == 10 && date.day > 4 && date.day < 15)) {
                continue; // beyond the calendar, or a day the reform dropped
            }
            const long target =
                dayNumberOfCivilDate(targetYear, targetMonth, std::min(date.day, lastDay));
            const double stepped = StepDailyPeriod(midnight, DailyPeriod::Month, direction);
            if (stepped != testing::midnightOfDayNumber(target)) {
                report(n, "StepDailyPeriod", QString::number(stepped, 'f', 1),
                       QString::number(testing::midnightOfDayNumber(target), 'f', 1));
            }
        }
    }
    // The calendar picker's month sheets, one month in kShards: Monday first, the days of the
    // month enabled, the days around it those of the neighbouring months; October 1582 from the
    // 4th straight to the 15th.
    int sheets = 0;
    for (int year = -4699; year <= 4700; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (((year + 4700) * 12 + month) % kShards != shard) {
                continue;
            }
            ++sheets;
            const long firstDay = dayNumberOfCivilDate(year, month, 1);
            const int column = (civilDateOfDayNumber(firstDay).weekday + 6) % 7;
            const CalendarSheet sheet = LayOutMonth(month, year);
            bool good = sheet.weekdayOfFirst == column;
            for (int cell = 0; cell < kSheetCells && good; ++cell) {
                const CivilDate day = civilDateOfDayNumber(firstDay - column + cell);
                const SheetCell& shown = sheet.cells[static_cast<std::size_t>(cell)];
                good = shown.day == day.day &&
                       shown.enabled == (day.month == month && day.year == year);
            }
            if (!good) {
                report(firstDay, "LayOutMonth", QString::number(sheet.weekdayOfFirst),
                       QString::number(column));
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(days, 0);
    std::printf("shard %d: %ld days, %d month sheets\n", shard, days, sheets);
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryCaptionDate, ::testing::Range(0, kShards));

} // namespace
} // namespace zephrune
