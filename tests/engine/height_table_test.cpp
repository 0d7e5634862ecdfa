#include "engine/height_table.h"

#include "engine/extremes.h"
#include "engine/numeric.h"
#include "engine/secondary_port.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"
#include "support/civil_calendar.h"
#include "support/sanitizer_sweep.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

// A semidiurnal main port of the ten stored constituents (Z0 4.3 m, M2 1.5 m).
DaySamplingInputs mainPort(PredictionMethod method, float constituentZone, float displayZone) {
    DaySamplingInputs in;
    in.tide.method = method;
    in.tide.constituentZone = constituentZone;
    in.tide.tenTable.meanLevel = 430.0f;
    in.tide.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tide.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.tide.constituents = setFromTenTable(in.tide.tenTable);
    in.displayZone = displayZone;
    return in;
}

// The same tide seen at a foreign subordinate port: high waters 35 minutes later, low waters 20
// minutes earlier, heights changed by offsets and ratios.
DaySamplingInputs subordinatePort(float heightUnitFactor) {
    DaySamplingInputs in = mainPort(PredictionMethod::Simplified, 0.0f, 1.0f);
    in.kind = PortRecordKind::ForeignSubordinate;
    in.heightUnitFactor = heightUnitFactor;
    in.foreign.hwTimeMinutes = 35.0f;
    in.foreign.hwHeightOffset = 0.3f;
    in.foreign.hwHeightRatio = 1.1f;
    in.foreign.lwTimeMinutes = -20.0f;
    in.foreign.lwHeightOffset = -0.1f;
    in.foreign.lwHeightRatio = 0.9f;
    return in;
}

// The reference for a main port: the height at an instant by the engine's day set-up of the
// calculation day holding it, cached per day, with no day sampling and no table index involved.
class InstantHeights {
public:
    explicit InstantHeights(const DaySamplingInputs& in) : m_in(in) {}
    double metres(double instant) {
        const DayAndMinute at =
            CalculationDayOfInstant(instant, m_in.tide.constituentZone, m_in.displayZone);
        auto found = m_days.find(at.calculationJulianDay);
        if (found == m_days.end()) {
            found = m_days
                        .emplace(at.calculationJulianDay,
                                 PrepareTideDay(m_in.tide, at.calculationJulianDay))
                        .first;
        }
        return TideHeightAtMinute(found->second, at.minuteOfDay) / 1000.0;
    }

private:
    DaySamplingInputs m_in;
    std::map<double, DayCoefficients> m_days;
};

// The reference for a subordinate port: the half cosine between consecutive corrected extremes
// of one search over the whole period, in double precision (display unit).
double halfCosine(const TideEventList& list, double instant) {
    for (int i = 0; i + 1 < list.count(); ++i) {
        const double t0 = list[i].correctedTime;
        const double t1 = list[i + 1].correctedTime;
        if (t0 <= instant && instant < t1) {
            const double h0 = list[i].correctedHeight;
            const double h1 = list[i + 1].correctedHeight;
            return h0 + (h1 - h0) * (1.0 - std::cos(M_PI * (instant - t0) / (t1 - t0))) / 2.0;
        }
    }
    ADD_FAILURE() << "no extremes around " << instant;
    return 0.0;
}

std::unique_ptr<TideEventList> periodExtremes(const DaySamplingInputs& in, double first,
                                              double last) {
    ExtremesInputs search;
    search.tide = in.tide;
    search.displayZone = in.displayZone;
    search.heightUnitFactor = in.heightUnitFactor;
    Outcome<TideEventList> found = FindHighLowWaters(
        search, SearchDaysForPeriod(first, last, in.tide.constituentZone, in.displayZone));
    EXPECT_TRUE(found.ok());
    return std::make_unique<TideEventList>(ApplySecondaryPortCorrections(
        std::move(found).value(), in.foreign, in.french, in.heightUnitFactor));
}

TEST(HeightTable, LeastIncrementKeepsTheListNearNineHundredSixtyValues) {
    struct Case {
        int hours;
        int least;
    };
    const Case cases[] = {
        {1, 1},  {24, 1},   {25, 2},            // 1.5 rounds to 2
        {41, 2},                                // 2.5 rounds to 2 (halves to even)
        {57, 4}, {240, 15}, {0, 1},  {500, 15}, // outside the range: clamped to 1 .. 240 hours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeastHeightIncrement(c.hours), c.least) << c.hours;
    }
}

TEST(HeightTable, StartIsTheDisplayZoneTimeCutToItsMinute) {
    // The computer's clock reads 14:05:37.8 in zone +2; the display zone is +1: 13:05.
    const double now = kJune21of2026 + (14.0 + 5.0 / 60.0 + 37.8 / 3600.0) / 24.0;
    const double start = HeightTableStartAt(now, 2.0f, 1.0f);
    EXPECT_NEAR(start, kJune21of2026 + (13.0 * 60.0 + 5.0) * kMinute, 1e-9);
    EXPECT_DOUBLE_EQ(start * 1440.0, std::floor(start * 1440.0 + 1e-6));
    // Half an hour west of the computer's zone, just after midnight: the previous day's 23:35.
    const double late = kJune21of2026 + (5.0 / 60.0 + 59.0 / 3600.0) / 24.0;
    EXPECT_NEAR(HeightTableStartAt(late, 0.5f, 0.0f), kJune21of2026 - 25.0 * kMinute, 1e-9);
}

// A clock reading on a whole minute, or at its 59th second, starts the table at that minute, for
// every minute of the first and middle day of every month from 1970 to 2100 (under the
// sanitizers every tenth year), in the computer's zone and in display zones on either side
// (quarter hours included). The reading goes through the clock's own conversion, as the window's
// "now" does; the expected minute is counted in whole numbers from a civil calendar of the
// test's own.
TEST(HeightTable, AReadingOnAWholeMinuteStartsAtThatMinute) {
    struct Zones {
        int computerQuarters; // local minus universal time
        int displayQuarters;
    };
    const Zones zonePairs[] = {{0, 0}, {4, 4}, {8, 4}, {4, -14}, {22, 0}, {-14, 23}};
    long wrong = 0;
    long first = 0;
    constexpr int kFirstYear = 1970;
    constexpr int kLastYear = 2100;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        if (!testing::inSweep(year - kFirstYear, kLastYear - kFirstYear + 1, 10)) {
            continue;
        }
        for (int month = 1; month <= 12; ++month) {
            for (const int day : {1, 15}) {
                const long dayNumber = testing::dayNumberOfCivilDate(year, month, day);
                for (int minute = 0; minute < 1440; ++minute) {
                    for (const int second : {0, 59}) {
                        for (const Zones& z : zonePairs) {
                            SystemClockParts parts;
                            // The local reading; universal time is left at the same parts, the
                            // zone being handed over as the window hands it over.
                            parts.local = {year, month, day, minute / 60, minute % 60, second};
                            parts.utc = parts.local;
                            const SystemClockReading reading = ReadSystemClock(parts);
                            const double start = HeightTableStartAt(reading.WorkingJulianDay,
                                                                    z.computerQuarters / 4.0f,
                                                                    z.displayQuarters / 4.0f);
                            // Minutes from the day's midnight, in the display zone.
                            const long expected =
                                minute + (z.displayQuarters - z.computerQuarters) * 15;
                            const double minutes =
                                (start - testing::midnightOfDayNumber(dayNumber)) * 1440.0;
                            if (std::fabs(minutes - static_cast<double>(expected)) > 1e-4) {
                                if (wrong++ == 0) {
                                    first = static_cast<long>(year) * 100000000L +
                                            month * 1000000L + day * 10000L + minute;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first: " << first << " (yyyymmddmmmm)";
}

// Every minute of the table against the height at its instant, for starts with and without a
// time of day, display zones east and west of the constants' zone, and both methods.
// Every duration the window takes (1 to 240 hours), started before the calendar, at its first
// minute, inside it, at 31 December 4700 23:00 and on 1 January 4701 (a start written in a zone
// to the east): every minute the table lists, both ends, writes a date of the tests' calendar,
// the start is a whole minute, and a table that reached past the end now ends on 31 December
// 4700 at 23:59.
TEST(HeightTable, EveryMinuteOfATableOfEveryDurationLiesWithinTheCalendar) {
    const double first = testing::midnightOfDayNumber(testing::firstAcceptedDayNumber());
    const double end = testing::midnightOfDayNumber(testing::lastAcceptedDayNumber() + 1);
    const double minute = 1.0 / 1440.0;
    const double lastMinute = end - minute;
    for (int hours = 1; hours <= 240; ++hours) {
        SCOPED_TRACE(::testing::Message() << hours << " hours");
        const double span = hours / 24.0;
        for (const double start : {first - 13.0 / 24.0, first, first + 1.0, end - 1.0 / 24.0,
                                   end + 13.0 / 24.0, end - span - minute}) {
            const double kept = HeightTableStartWithinCalendar(start, hours);
            const double wholeMinutes = std::round(kept * 1440.0);
            EXPECT_NEAR(kept * 1440.0, wholeMinutes, 1e-3) << start;
            EXPECT_GE(kept, first) << start;
            EXPECT_LT(kept + span, end) << start;
            if (start < first) {
                EXPECT_EQ(kept, first);
            } else if (start + span >= end) {
                EXPECT_NEAR((kept + span - lastMinute) * 86400.0, 0.0, 1e-3) << start;
            } else {
                EXPECT_EQ(kept, start);
            }
        }
    }
}

TEST(HeightTable, EveryMinuteHoldsTheHeightOfItsInstant) {
    struct Case {
        PredictionMethod method;
        float displayZone;
        double startMinutes; // after 21 June 2026 00:00
        int hours;
    };
    const Case cases[] = {
        {PredictionMethod::Simplified, 0.0f, 0.0, 24},
        {PredictionMethod::Simplified, 1.0f, 7 * 60 + 5, 30},
        {PredictionMethod::Simplified, -1.0f, 23 * 60 + 50, 1},
        {PredictionMethod::Extended, 2.0f, 18 * 60, 49},
        {PredictionMethod::Simplified, 1.0f, 11 * 60 + 59, 240},
    };
    for (const Case& c : cases) {
        const DaySamplingInputs in = mainPort(c.method, 0.0f, c.displayZone);
        const double start = kJune21of2026 + c.startMinutes * kMinute;
        const Outcome<HeightTable> table = ComputeHeightTable(in, start, c.hours);
        ASSERT_TRUE(table.ok());
        ASSERT_EQ(table->heights.size(), static_cast<std::size_t>(c.hours * 60 + 1));
        InstantHeights reference(in);
        double worst = 0.0;
        for (int k = 0; k <= c.hours * 60; ++k) {
            const double expected = reference.metres(start + k * kMinute);
            worst =
                std::max(worst, std::fabs(table->heights[static_cast<std::size_t>(k)] - expected));
        }
        // Single-precision sums of metres; a minute off would be up to 17 mm.
        EXPECT_LT(worst, 0.002) << c.hours << " h from minute " << c.startMinutes;
    }
}

TEST(HeightTable, SubordinatePortFollowsTheHalfCosineOfItsCorrectedExtremes) {
    const double start = kJune21of2026 + (7 * 60 + 5) * kMinute;
    for (float unit : {1.0f, 0.3048f}) {
        const DaySamplingInputs in = subordinatePort(unit);
        const Outcome<HeightTable> table = ComputeHeightTable(in, start, 72);
        ASSERT_TRUE(table.ok());
        const auto list = periodExtremes(in, kJune21of2026 - 1.0, kJune21of2026 + 4.0);
        double worst = 0.0;
        for (int k = 0; k <= 72 * 60; ++k) {
            worst = std::max(worst, std::fabs(table->heights[static_cast<std::size_t>(k)] -
                                              halfCosine(*list, start + k * kMinute)));
        }
        EXPECT_LT(worst, 0.001 / unit) << unit;
    }
}

TEST(HeightTable, PortWithoutConstantsHoldsItsCorrectedLevel) {
    DaySamplingInputs in = subordinatePort(0.3048f);
    in.tide.hasHarmonicData = false;
    in.tide.tenTable.meanLevel = 250.0f; // 2.5 m
    in.foreign.hwHeightOffset = 0.5f;
    in.foreign.hwHeightRatio = 1.2f;
    // (2.5 + 0.5) x 1.2 = 3.6 m = 11.811 ft.
    const Outcome<HeightTable> table = ComputeHeightTable(in, kJune21of2026 + 0.3, 50);
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->heights.size(), 3001u);
    for (float h : table->heights) {
        ASSERT_NEAR(h, 3.6 / 0.3048, 1e-4);
    }
    EXPECT_NEAR(*ComputeHeightAtInstant(in, kJune21of2026 + 0.7), 3.6, 1e-5);

    // A French subordinate port takes its high-water correction at coefficient 70, halfway
    // between the values at 95 (0.4 m) and 45 (0.2 m).
    in.kind = PortRecordKind::FrenchSubordinate;
    in.foreign = ForeignCorrectionSet{};
    in.french.hwHeightSpring = 0.4f;
    in.french.hwHeightNeap = 0.2f;
    EXPECT_NEAR(*ComputeHeightAtInstant(in, kJune21of2026), 2.5 + 0.3, 1e-5);
}

// The readout between two minutes of the table: on a tide that moves at most 17 mm a minute, the
// height at a fraction of a minute lies on the chord of the two minutes' heights within a few
// hundredths of a millimetre of curvature.
TEST(HeightTable, ReadoutAtAFractionalMinute) {
    struct Case {
        PortRecordKind kind;
        float unit;
        double fraction;
    };
    const Case cases[] = {
        {PortRecordKind::Main, 1.0f, 0.5},
        {PortRecordKind::Main, 1.8288f, 0.25},
        {PortRecordKind::ForeignSubordinate, 1.0f, 0.5},
        {PortRecordKind::ForeignSubordinate, 0.3048f, 0.75},
    };
    const double start = kJune21of2026 + (7 * 60 + 5) * kMinute;
    for (const Case& c : cases) {
        DaySamplingInputs in = c.kind == PortRecordKind::Main
                                   ? mainPort(PredictionMethod::Simplified, 0.0f, 1.0f)
                                   : subordinatePort(c.unit);
        in.heightUnitFactor = c.unit;
        const Outcome<HeightTable> table = ComputeHeightTable(in, start, 24);
        ASSERT_TRUE(table.ok());
        for (int k : {0, 137, 600, 1439}) {
            const double t = start + (k + c.fraction) * kMinute;
            const Outcome<float> readout = ComputeHeightAtInstant(in, t);
            ASSERT_TRUE(readout.ok()) << k;
            const double h0 = table->heights[static_cast<std::size_t>(k)] * double(c.unit);
            const double h1 = table->heights[static_cast<std::size_t>(k + 1)] * double(c.unit);
            EXPECT_NEAR(*readout, h0 + (h1 - h0) * c.fraction, 2e-4) << k;
        }
    }

    // A subordinate port against the half cosine of its extremes, read directly.
    const DaySamplingInputs in = subordinatePort(1.0f);
    const auto list = periodExtremes(in, kJune21of2026 - 1.0, kJune21of2026 + 2.0);
    for (double minutes : {100.5, 555.25, 1234.875}) {
        const double t = kJune21of2026 + minutes * kMinute;
        EXPECT_NEAR(*ComputeHeightAtInstant(in, t), halfCosine(*list, t), 1e-5) << minutes;
    }
}

TEST(HeightTable, ReadoutWithoutBracketingExtremesIsUnavailable) {
    // Corrections that move every high and low water four days later leave nothing around the
    // instant within the three days searched on either side.
    DaySamplingInputs in = subordinatePort(1.0f);
    in.foreign.hwTimeMinutes = 4.0f * 1440.0f;
    in.foreign.lwTimeMinutes = 4.0f * 1440.0f;
    const Outcome<float> readout = ComputeHeightAtInstant(in, kJune21of2026 + 0.5);
    ASSERT_FALSE(readout.ok());
    EXPECT_EQ(readout.error(), ErrorCode::BadValue);
    EXPECT_EQ(readout.detail(), "no extremes around the instant");
}

TEST(HeightTable, DayExtremesLieWithinTheDayAndIncludeThoseBeforeAStart) {
    const DaySamplingInputs in = subordinatePort(1.0f);
    const Outcome<std::vector<TideEvent>> day = CorrectedExtremesOfDay(in, kJune21of2026);
    ASSERT_TRUE(day.ok());
    ASSERT_GE(day->size(), 3u);
    ASSERT_LE(day->size(), 4u);
    const auto list = periodExtremes(in, kJune21of2026 - 1.0, kJune21of2026 + 2.0);
    // An event is listed under the date it is shown with: the dates shown read an instant 0.1 ms
    // later, so the day holds its events from that much before its midnight to that much before
    // the next one, excluded (an event at the next midnight opens the next day).
    constexpr double kDateReadingLater = 1.0e-4 / 86400.0;
    const double from = kJune21of2026 - kDateReadingLater;
    const double to = kJune21of2026 + 1.0 - kDateReadingLater;
    std::vector<TideEvent> expected;
    for (const TideEvent& e : *list) {
        if (e.correctedTime >= from && e.correctedTime < to) {
            expected.push_back(e);
        }
    }
    ASSERT_EQ(day->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*day)[i].correctedTime, expected[i].correctedTime, 1.0 / 86400.0);
        EXPECT_NEAR((*day)[i].correctedHeight, expected[i].correctedHeight, 1e-4);
        EXPECT_EQ((*day)[i].isHigh, expected[i].isHigh);
    }
}

} // namespace
} // namespace zephrune
