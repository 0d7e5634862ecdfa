// The tidal-stream computations below the viewer: the reference port's verdict (form factor), the
// chart list of a catalogue, the slot time line, the start page, slot captions and the chart view.
#include "engine/chart_slots.h"
#include "engine/stream_chart_view.h"
#include "engine/stream_tide.h"
#include "support/civil_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace zephrune {
namespace {

constexpr double kDay = 2461041.5; // 2026-01-01 0 h (display zone)

double at(int day, int hour, int minute, int second = 0) {
    return kDay + day + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

TenConstituentTable table(float k1, float o1, float m2, float s2) {
    TenConstituentTable t;
    t.amplitudes[1] = k1;
    t.amplitudes[2] = o1;
    t.amplitudes[4] = m2;
    t.amplitudes[6] = s2;
    return t;
}

// The form-factor gate, F = (K1 + O1) / (M2 + S2): the bounds 0.25, 1.5 and 3 exactly.
TEST(StreamReferencePort, FormFactorGate) {
    struct Case {
        float k1, o1, m2, s2;
        ReferencePortVerdict verdict;
    };
    const Case cases[] = {
        {0, 0, 1500, 500, ReferencePortVerdict::Accepted},              // F = 0
        {250, 250, 1500, 500, ReferencePortVerdict::Accepted},          // F = 0.25 exactly
        {260, 250, 1500, 500, ReferencePortVerdict::MixedSemidiurnal},  // just above 0.25
        {2000, 980, 1500, 500, ReferencePortVerdict::MixedSemidiurnal}, // 1.49
        {2000, 1000, 1500, 500, ReferencePortVerdict::MixedDiurnal},    // F = 1.5 exactly: refused
        {4000, 1980, 1500, 500, ReferencePortVerdict::MixedDiurnal},    // 2.99
        {4000, 2000, 1500, 500, ReferencePortVerdict::Accepted},        // F = 3 exactly: diurnal
        {900, 300, 0, 0, ReferencePortVerdict::NoSemidiurnalTide},      // before any F
        {0, 0, 0, 0, ReferencePortVerdict::NoTide},
    };
    for (const Case& c : cases) {
        const TenConstituentTable t = table(c.k1, c.o1, c.m2, c.s2);
        EXPECT_EQ(JudgeReferencePort(t, setFromTenTable(t), PredictionMethod::Simplified),
                  c.verdict)
            << c.k1 << " " << c.o1 << " " << c.m2 << " " << c.s2;
    }
}

// The method follows the 106 constituents outside the ten; the tide test follows the method.
TEST(StreamReferencePort, MethodAndTideFollowTheConstants) {
    TenConstituentTable ten = table(0, 0, 1500, 500);
    ConstituentSet set = setFromTenTable(ten);
    EXPECT_EQ(DetectStreamPredictionMethod(set), PredictionMethod::Simplified);
    set.pairs[39].amplitude = 3.0f; // one constituent outside the ten
    EXPECT_EQ(DetectStreamPredictionMethod(set), PredictionMethod::Extended);

    // Only a constituent outside the ten: a tide under the extended method, none under the ten.
    const TenConstituentTable none;
    ConstituentSet other;
    other.pairs[39].amplitude = 3.0f;
    EXPECT_EQ(JudgeReferencePort(none, other, PredictionMethod::Simplified),
              ReferencePortVerdict::NoTide);
    EXPECT_EQ(JudgeReferencePort(none, other, PredictionMethod::Extended),
              ReferencePortVerdict::NoSemidiurnalTide);
}

// Twelve calculation days around any instant of the start day.
TEST(StreamReferencePort, EventWindowIsTwelveDaysAroundTheStartDay) {
    for (const double start : {at(0, 0, 0), at(0, 13, 7), at(0, 23, 59)}) {
        const SearchDays days = StreamEventWindow(start, 1.0f, 1.0f);
        EXPECT_DOUBLE_EQ(days.first, kDay - 5.0);
        EXPECT_DOUBLE_EQ(days.last, kDay + 6.0);
    }
}

// The search is bounded: a tide whose extremes are flat (M4 a quarter of M2 in phase, so the
// curve's second derivative vanishes at every low water, where a Newton step is undefined) and a
// tide of a few millimetres both end with events inside the window only, in time order.
TEST(StreamReferencePort, SearchIsBoundedOnFlatExtremes) {
    for (const float m4 : {375.0f, 0.0f}) {
        StreamReferencePort reference;
        reference.port.tenTable.amplitudes[4] = m4 == 0.0f ? 2.0f : 1500.0f;
        reference.port.tenTable.amplitudes[8] = m4;
        reference.port.constituents = setFromTenTable(reference.port.tenTable);
        const auto events = ComputeReferenceEvents(reference, at(0, 12, 0), 0.0f, 1.0f);
        ASSERT_TRUE(events.ok());
        const SearchDays days = StreamEventWindow(at(0, 12, 0), 0.0f, 0.0f);
        EXPECT_GT(events->count(), 30);
        for (int i = 0; i < events->count(); ++i) {
            EXPECT_GE((*events)[i].time, days.first);
            EXPECT_LE((*events)[i].time, days.last + 1.0);
            if (i > 0) {
                EXPECT_GT((*events)[i].time, (*events)[i - 1].time);
            }
        }
    }
}

TEST(ChartSlots, CatalogueKeepsTheFirstRecordOfEachGridOffsetInOrder) {
    const std::vector<float> offsets = {2.0f, -1.0f, 0.25f, 2.0f, 0.0f, -14.0f, 13.0f, -13.0f};
    EXPECT_EQ(SelectAtlasCharts(offsets), (std::vector<int>{7, 1, 4, 0, 6}));
    EXPECT_TRUE(SelectAtlasCharts({}).empty());
}

TEST(ChartSlots, HalfWindowIsTwelveHoursForADiurnalTideOnly) {
    EXPECT_EQ(StreamHalfWindowHours(table(0, 0, 1500, 500)), 6.0);
    EXPECT_EQ(StreamHalfWindowHours(table(2000, 980, 1500, 500)), 6.0);
    EXPECT_EQ(StreamHalfWindowHours(table(4000, 2000, 1500, 500)), 12.0);
}

TideEvent event(bool high, double time, std::int16_t coefficient) {
    TideEvent e;
    e.isHigh = high;
    e.time = time;
    e.correctedTime = time;
    e.coefficient = coefficient;
    return e;
}

std::vector<float> hourlyAtlas() {
    std::vector<float> offsets;
    for (int h = -6; h <= 6; ++h) {
        offsets.push_back(static_cast<float>(h));
    }
    return offsets;
}

// A low water, a high water at 10:12, a low water, the next high water at 22:16 (or 22:14), a low
// water: an hourly atlas from -6 to +6 h.
TEST(ChartSlots, TheHighWaterAt1012Example) {
    for (const int nextHighMinute : {16, 14}) {
        TideEventList events;
        events.insert(0, event(false, at(0, 4, 0), 70));
        events.insert(1, event(true, at(0, 10, 12), 80));
        events.insert(2, event(false, at(0, 16, 20), 81));
        events.insert(3, event(true, at(0, 22, nextHighMinute), 82));
        events.insert(4, event(false, at(1, 4, 25), 82));
        const auto slots = BuildChartSlots(events, hourlyAtlas(), table(0, 0, 1500, 500));
        ASSERT_TRUE(slots.ok());
        const std::vector<ChartSlot>& s = *slots;
        // 04:12 .. 10:12 (charts -6..0 before the high water), 11:12 .. 16:12 (+1..+6)
        for (int i = 0; i < 13; ++i) {
            EXPECT_NEAR(s[static_cast<std::size_t>(i)].time, at(0, 4 + i, 12), 1e-9) << i;
            EXPECT_EQ(s[static_cast<std::size_t>(i)].chart, i);
            EXPECT_EQ(s[static_cast<std::size_t>(i)].coefficient, 80.0f);
        }
        if (nextHighMinute == 16) {
            ASSERT_EQ(s.size(), 26u);
            EXPECT_NEAR(s[13].time, at(0, 16, 16), 1e-9); // 4 minutes after 16:12: kept
            EXPECT_EQ(s[13].chart, 0);
            EXPECT_EQ(s[13].coefficient, 82.0f);
        } else {
            ASSERT_EQ(s.size(), 25u);
            EXPECT_NEAR(s[13].time, at(0, 17, 14), 1e-9); // 16:14 was 2 minutes after: dropped
            EXPECT_EQ(s[13].chart, 1);
        }
        EXPECT_NEAR(s.back().time, at(1, 4, nextHighMinute), 1e-9); // +6 h after 22:1x
    }
}

// A subordinate port's list in corrected-time order, where a low water came out at 09:50, before
// the high water of 10:12 it followed at the reference port: the kinds do not alternate there, and
// each high water still carries the charts of -6 .. +6 h around it with its own coefficient.
TEST(ChartSlots, EachHighWaterKeepsItsChartsWhereALowWaterCameBeforeIt) {
    TideEventList events;
    events.insert(0, event(false, at(0, 4, 0), 70));
    events.insert(1, event(false, at(0, 9, 50), 71));
    events.insert(2, event(true, at(0, 10, 12), 80));
    events.insert(3, event(false, at(0, 16, 20), 81));
    events.insert(4, event(true, at(0, 22, 16), 82));
    events.insert(5, event(false, at(1, 4, 25), 82));
    const auto slots = BuildChartSlots(events, hourlyAtlas(), table(0, 0, 1500, 500));
    ASSERT_TRUE(slots.ok());
    const std::vector<ChartSlot>& s = *slots;
    ASSERT_EQ(s.size(), 26u);
    for (int i = 0; i < 13; ++i) {
        const auto first = static_cast<std::size_t>(i);
        const auto second = static_cast<std::size_t>(13 + i);
        EXPECT_NEAR(s[first].time, at(0, 4 + i, 12), 1e-9) << i; // 04:12 .. 16:12
        EXPECT_EQ(s[first].chart, i);
        EXPECT_EQ(s[first].coefficient, 80.0f);
        EXPECT_NEAR(s[second].time, at(0, 16 + i, 16), 1e-9) << i; // 16:16 .. 04:16
        EXPECT_EQ(s[second].chart, i);
        EXPECT_EQ(s[second].coefficient, 82.0f);
    }
}

// Too few slots is a corrupted atlas: one low and one high water, or an atlas whose charts lie
// outside the half-window.
TEST(ChartSlots, FewerThanFourteenSlotsIsACorruptedAtlas) {
    TideEventList two;
    two.insert(0, event(false, at(0, 4, 0), 70));
    two.insert(1, event(true, at(0, 10, 12), 80));
    const auto none = BuildChartSlots(two, hourlyAtlas(), table(0, 0, 1500, 500));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), ErrorCode::FileDamaged);

    TideEventList five;
    for (int i = 0; i < 5; ++i) {
        five.insert(i, event(i % 2 == 1, at(0, 4 + 6 * i, 0), 80));
    }
    // 13 slots: one short.
    EXPECT_EQ(
        BuildChartSlots(five, {std::vector<float>{-1.0f, 0.0f, 1.0f, 2.0f}}, table(0, 0, 1500, 500))
            .error(),
        ErrorCode::FileDamaged);
    EXPECT_EQ(
        BuildChartSlots(five, {std::vector<float>{6.5f, 12.0f}}, table(0, 0, 1500, 500)).error(),
        ErrorCode::FileDamaged);
}

// A half-hourly atlas from -6 to +6 h over twelve days of a semidiurnal tide: far more than 400
// slots, all kept, in time order.
TEST(ChartSlots, AHalfHourlyAtlasOverTwelveDaysHoldsMoreThan400Slots) {
    TideEventList events;
    const double halfPeriod = 12.42 / 24.0 / 2.0;
    for (int i = 0; i < 46; ++i) {
        events.insert(i, event(i % 2 == 1, kDay - 5.0 + i * halfPeriod, 90));
    }
    std::vector<float> offsets;
    for (int h = -12; h <= 12; ++h) {
        offsets.push_back(0.5f * static_cast<float>(h));
    }
    const auto slots = BuildChartSlots(events, offsets, table(0, 0, 1500, 500));
    ASSERT_TRUE(slots.ok());
    EXPECT_GT(slots->size(), 400u);
    EXPECT_EQ(slots->size(), 22u * 13u + 22u * 12u); // 22 low waters of 13 charts, 22 highs of 12
    for (std::size_t i = 1; i < slots->size(); ++i) {
        EXPECT_GE(24.0 * ((*slots)[i].time - (*slots)[i - 1].time), kMinimumSlotSpacingHours);
    }
}

TEST(ChartSlots, StartPageHoldsTheSlotInForceWithSixSlotsOnEachSide) {
    std::vector<ChartSlot> slots;
    for (int i = 0; i < 30; ++i) {
        slots.push_back({at(0, 0, 0) + i / 24.0, i % 13, 80.0f});
    }
    struct Case {
        double start;
        std::optional<int> page;
    };
    const Case cases[] = {
        {slots[10].time, 10},                 // a slot's own time: that slot first
        {slots[10].time + 0.5 / 24.0, 10},    // between two slots: the one in force
        {slots[6].time, 6},                   // six slots before it: the lowest page
        {slots[6].time - 1e-6, std::nullopt}, // earlier: recompute
        {slots[23].time, 23},                 // count - 7
        {slots[24].time, std::nullopt},       // at count - 6: recompute
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindStartPage(slots, c.start), c.page) << (c.start - kDay) * 24.0;
    }
}

TEST(ChartSlots, CaptionRoundsThirtySecondsDown) {
    struct Case {
        int second;
        const char* fr;
        const char* en;
    };
    const Case cases[] = {
        {30, "10 heures 12", "10 : 12"},
        {29, "10 heures 12", "10 : 12"},
        {31, "10 heures 13", "10 : 13"},
    };
    for (const Case& c : cases) {
        const ChartSlot slot{at(0, 10, 12, c.second), 0, 95.0f};
        const std::string fr = SlotCaption(slot, 1.0f, Language::French);
        const std::string en = SlotCaption(slot, 1.0f, Language::English);
        EXPECT_NE(fr.find(std::string(" ") + c.fr + "; Coef : 95"), std::string::npos) << fr;
        EXPECT_NE(en.find(std::string(" ") + c.en + "; Coef : 95"), std::string::npos) << en;
        EXPECT_EQ(fr.rfind("jeudi, 1 janvier 2026", 0), 0u) << fr;
    }
    // No coefficient (-1000): nothing after the time.
    const std::string none = SlotCaption({at(0, 10, 12), 0, -1000.0f}, 0.0f, Language::English);
    EXPECT_EQ(none.find("Coef"), std::string::npos) << none;
}

// Six zoom steps in from 1 reach 1.5^6 and stop; out again returns to the fitted view.
TEST(ChartView, ZoomStepsReachOnePointFiveToTheSixth) {
    const float boxW = 3945.0f;
    const float boxH = 3412.0f;
    // A crop narrower than the box (in proportion): the box's height.
    const StreamChartView fitted = FitChartView(boxW, boxH, 4000.0f, 6000.0f);
    EXPECT_FLOAT_EQ(fitted.paintHeight, boxH);
    EXPECT_FLOAT_EQ(fitted.paintWidth, boxH * 4000.0f / 6000.0f);
    EXPECT_FLOAT_EQ(fitted.panX, (boxW - fitted.paintWidth) / 2.0f);
    StreamChartView v = fitted;
    EXPECT_FALSE(canZoomChartOut(v));
    int steps = 0;
    while (canZoomChartIn(v) && steps < 20) {
        v = ZoomChartView(v, boxW, boxH, true);
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    EXPECT_NEAR(v.zoomFactor, std::pow(1.5, 6), 1e-4);
    EXPECT_NEAR(v.paintWidth, fitted.paintWidth * std::pow(1.5, 6), 1e-2);
    // Zooming about the centre keeps the centre of the box on the same chart point.
    EXPECT_NEAR((boxW / 2 - v.panX) / v.paintWidth, (boxW / 2 - fitted.panX) / fitted.paintWidth,
                1e-5);
    while (canZoomChartOut(v) && steps > -20) {
        v = ZoomChartView(v, boxW, boxH, false);
        --steps;
    }
    EXPECT_EQ(steps, 0);
    EXPECT_NEAR(v.panX, fitted.panX, 0.05);
    EXPECT_NEAR(v.paintWidth, fitted.paintWidth, 0.05);
    // A crop wider than the box: the box's width, centred vertically.
    const StreamChartView wide = FitChartView(boxW, boxH, 10000.0f, 2000.0f);
    EXPECT_FLOAT_EQ(wide.paintWidth, boxW);
    EXPECT_FLOAT_EQ(wide.panY, (boxH - boxW * 0.2f) / 2.0f);
    // Centring on the centre of the box changes nothing.
    EXPECT_EQ(CentreChartView(fitted, boxW, boxH, boxW / 2, boxH / 2), fitted);
    EXPECT_TRUE(isOnChart(fitted, fitted.panX, boxH / 2));
    EXPECT_FALSE(isOnChart(fitted, fitted.panX - 1.0f, boxH / 2));
}

// A slot of one build of the time line is found in another by its chart and its minute, where the
// slots of two high waters overlap too; a page lies in the period with six slots before it and
// seven from it on.
TEST(ChartSlots, TheSameSlotIsFoundInAnotherBuildByItsChart) {
    const double hour = 1.0 / 24.0;
    const double minute = hour / 60.0;
    // Two high waters 9 hours apart: the later one's -6 h chart (2) before the earlier one's +6 h
    // chart (4).
    const std::vector<ChartSlot> slots{{2.0, 0, 80.0f},
                                       {2.0 + 6 * hour, 2, 80.0f},
                                       {2.0 + 12 * hour, 4, 80.0f},
                                       {2.0 + 9 * hour, 2, 70.0f},
                                       {2.0 + 15 * hour, 3, 70.0f}};
    struct Case {
        ChartSlot slot;
        std::optional<int> found;
    };
    const Case cases[] = {
        {{2.0 + 9 * hour, 2, 0.0f}, 3},
        {{2.0 + 9 * hour + minute, 2, 0.0f}, 3},
        {{2.0 + 9 * hour - minute, 2, 0.0f}, 3},
        {{2.0 + 9 * hour + 2 * minute, 2, 0.0f}, std::nullopt},
        {{2.0 + 9 * hour, 4, 0.0f}, std::nullopt},
        {{2.0 + 12 * hour, 4, 0.0f}, 2},
        {{3.0, 0, 0.0f}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSameSlot(slots, c.slot), c.found) << c.slot.chart << " " << c.slot.time;
    }
    for (const auto& [first, count, lies] :
         std::vector<std::tuple<int, int, bool>>{{5, 20, false},
                                                 {6, 20, true},
                                                 {13, 20, true},
                                                 {14, 20, false},
                                                 {6, 12, false},
                                                 {0, 0, false}}) {
        EXPECT_EQ(PageLiesInPeriod(first, count), lies) << first << " of " << count;
    }
}

// A step may show a page while the caption minute of each of its slots lies within the calendar on
// the side the step goes to; a caption shows seconds above 30 as the next minute. The calendar's
// ends as Julian days, by the tests' own calendar (support/civil_calendar.h): the midnight that
// begins 1 January 4700 BC (Julian calendar) and the one that ends 31 December AD 4700.
TEST(ChartSlots, APageKeepsWithinTheCalendarByTheMinutesItsCaptionsShow) {
    const double calendarEnd = testing::midnightOfDayNumber(testing::lastAcceptedDayNumber() + 1);
    const double calendarStart = testing::midnightOfDayNumber(testing::firstAcceptedDayNumber());
    constexpr double kSecond = 1.0 / 86400.0;
    struct Case {
        const char* what;
        double edge; // the page's last slot (step on) or first slot (step back)
        int step;
        bool keeps;
    };
    const Case cases[] = {
        {"31 Dec 4700 23:59:29 shows 23:59", calendarEnd - 31 * kSecond, 1, true},
        {"23:59:31 shows 00:00 of 1 Jan 4701", calendarEnd - 29 * kSecond, 6, false},
        {"1 Jan 4701 01:00", calendarEnd + 3600 * kSecond, 1, false},
        {"4701 on the side a step back does not go to", calendarEnd + 3600 * kSecond, -6, true},
        {"1 Jan 4700 BC 00:00", calendarStart, -1, true},
        {"31 Dec 4701 BC 23:59:31 shows 00:00 of 1 Jan 4700 BC", calendarStart - 29 * kSecond, -6,
         true},
        {"23:59:29 shows 23:59 of 31 Dec 4701 BC", calendarStart - 31 * kSecond, -1, false},
        {"4701 BC on the side a step on does not go to", calendarStart - 3600 * kSecond, 1, true},
    };
    for (const Case& c : cases) {
        // Six slots an hour apart, the edge slot last for a step on and first for a step back.
        std::vector<ChartSlot> slots;
        for (int i = 0; i < kSlotsPerPage; ++i) {
            const int hoursFromEdge = c.step > 0 ? i - (kSlotsPerPage - 1) : i;
            slots.push_back({c.edge + hoursFromEdge / 24.0, i, 0.0f});
        }
        // The page amid others, which are not looked at.
        std::vector<ChartSlot> line{{c.edge - 30.0, 0, 0.0f}};
        line.insert(line.end(), slots.begin(), slots.end());
        line.push_back({c.edge + 30.0, 0, 0.0f});
        EXPECT_EQ(PageKeepsWithinCalendar(line, 1, c.step), c.keeps) << c.what;
    }
}

} // namespace
} // namespace zephrune
