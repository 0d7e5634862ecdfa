#include "engine/tide_table_month.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "support/test_days.h"
#include "support/test_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrune {
namespace {

TideEvent event(double time, bool high) {
    TideEvent e;
    e.time = time;
    e.correctedTime = time;
    e.isHigh = high;
    return e;
}

TEST(TideTableMonth, FebruaryHas28DaysAndItsSearchReachesADayBeyond) {
    AppState state;
    testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
    const Outcome<TideTableMonth> month = SetUpTideTableMonth(
        activePortSamplingInputs(state), testing::midnightOfDate(2026, 2, 17) + 0.3);
    ASSERT_TRUE(month.ok());
    EXPECT_EQ(month->year, 2026);
    EXPECT_EQ(month->month, 2);
    EXPECT_EQ(month->dayCount, 28);
    EXPECT_DOUBLE_EQ(month->firstDay, testing::midnightOfDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(month->lastDay, testing::midnightOfDate(2026, 2, 28));
    // Int(D + (0 - 1)/24 + 0.5) - 1.5 and + 1.5.
    EXPECT_DOUBLE_EQ(month->searchDays.first, testing::midnightOfDate(2026, 1, 31) - 1.0);
    EXPECT_DOUBLE_EQ(month->searchDays.last, testing::midnightOfDate(2026, 3, 1));

    // Every high and low water of the month is listed on exactly one day, each day shows three
    // or four of them (a semidiurnal tide), in time order.
    const TideEventList& list = *month->events;
    int inMonth = 0;
    for (const TideEvent& e : list) {
        if (e.correctedTime >= month->firstDay && e.correctedTime < month->lastDay + 1.0) {
            ++inMonth;
        }
    }
    int listed = 0;
    for (int d = 0; d < month->dayCount; ++d) {
        const TideTableDay day = TidesOfTableDay(list, month->firstDay + d, true);
        EXPECT_TRUE(day.hasTides);
        EXPECT_GE(day.count, 3);
        EXPECT_LE(day.count, 4);
        for (int n = 1; n < day.count; ++n) {
            EXPECT_LT(list[day.events[n - 1]].correctedTime, list[day.events[n]].correctedTime);
        }
        listed += day.count;
    }
    EXPECT_EQ(listed, inMonth);
}

TEST(TideTableMonth, SubordinateCorrectionsAreApplied) {
    AppState state;
    testing::useTestPort(state, testing::TestPortKind::Subordinate);
    const Outcome<TideTableMonth> month =
        SetUpTideTableMonth(activePortSamplingInputs(state), testing::midnightOfDate(2026, 11, 1));
    ASSERT_TRUE(month.ok());
    ASSERT_GT(month->events->count(), 25);
    // High waters 1 h later and 0.5 m higher, low waters 30 minutes later (by construction).
    for (const TideEvent& e : *month->events) {
        const double shift = e.isHigh ? 60.0 : 30.0;
        EXPECT_NEAR((e.correctedTime - e.time) * 1440.0, shift, 1e-6);
        EXPECT_NEAR(e.correctedHeight - e.height, e.isHigh ? 0.5 : 0.0, 1e-5);
    }
}

TEST(TideTableMonth, APortWithoutHarmonicDataHasRowsWithoutTides) {
    AppState state;
    testing::useTestPort(state, testing::TestPortKind::ConstantOnly);
    const Outcome<TideTableMonth> month =
        SetUpTideTableMonth(activePortSamplingInputs(state), testing::midnightOfDate(2026, 12, 5));
    ASSERT_TRUE(month.ok());
    EXPECT_EQ(month->dayCount, 31);
    EXPECT_TRUE(month->events->empty());
    const TideTableDay day =
        TidesOfTableDay(*month->events, testing::midnightOfDate(2026, 12, 31), false);
    EXPECT_TRUE(day.hasTides);
    EXPECT_EQ(day.count, 0);
}

TEST(TideTableMonth, ATideAtMidnightBelongsToTheDayItStarts) {
    const double d = testing::midnightOfDate(2026, 3, 10);
    TideEventList list;
    list.insert(0, event(d - 0.1, true));
    list.insert(1, event(d, false)); // exactly at midnight: day d only
    list.insert(2, event(d + 0.5, true));
    list.insert(3, event(d + 1.0, false)); // exactly at the next midnight: day d + 1 only
    list.insert(4, event(d + 1.4, true));
    const TideTableDay today = TidesOfTableDay(list, d, true);
    ASSERT_EQ(today.count, 2);
    EXPECT_EQ(today.events[0], 1);
    EXPECT_EQ(today.events[1], 2);
    const TideTableDay tomorrow = TidesOfTableDay(list, d + 1.0, true);
    ASSERT_EQ(tomorrow.count, 2);
    EXPECT_EQ(tomorrow.events[0], 3);
    const TideTableDay before = TidesOfTableDay(list, d - 1.0, true);
    EXPECT_EQ(before.count, 1);
}

TEST(TideTableMonth, ADayShowsItsFirstFourTides) {
    const double d = testing::midnightOfDate(2026, 3, 10);
    TideEventList list;
    for (int i = 0; i < 6; ++i) {
        list.insert(i, event(d + 0.1 + 0.15 * i, i % 2 == 0));
    }
    const TideTableDay day = TidesOfTableDay(list, d, true);
    EXPECT_TRUE(day.hasTides);
    ASSERT_EQ(day.count, 4);
    EXPECT_EQ(day.events[3], 3);
    const TideTableDay empty = TidesOfTableDay(list, d + 2.0, true);
    EXPECT_FALSE(empty.hasTides);
}

// A day row shows four high and low waters; a day with more is told so (its row is marked on the
// page), a day with four or fewer is not.
TEST(TideTableMonth, ADayWithMoreTidesThanItsRowShowsIsTold) {
    const double d = testing::midnightOfDate(2027, 1, 28);
    for (const int tides : {0, 3, 4, 5, 8}) {
        TideEventList list;
        list.insert(0, event(d - 0.2, false)); // the day before
        for (int i = 0; i < tides; ++i) {
            list.insert(i + 1, event(d + 0.05 + 0.1 * i, i % 2 == 0));
        }
        list.insert(tides + 1, event(d + 1.05, true)); // the day after
        const TideTableDay day = TidesOfTableDay(list, d, true);
        EXPECT_EQ(day.count, std::min(tides, kTidesPerTableDay)) << tides;
        EXPECT_EQ(day.total, tides) << tides;
        EXPECT_EQ(day.hasMoreThanShown(), tides > kTidesPerTableDay) << tides;
    }
    // A port without harmonic data shows no tides and is never marked.
    EXPECT_FALSE(TidesOfTableDay(TideEventList(), d, false).hasMoreThanShown());
}

} // namespace
} // namespace zephrune
