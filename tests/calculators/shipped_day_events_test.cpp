// Every shipped port, main and subordinate, over the years 2026 to 2028: the high and low waters
// that each output lists on a day are those of the month page of the tide tables (and so of the
// year book, which prints month pages), whatever period its own search covers. Each list is the
// program's own search of that output's period, corrected for a subordinate port:
// - the month page: SetUpTideTableMonth, the reference;
// - the daily tide window's Month, Week and Day lists: the daily search over the period's days
//   (SearchDaysForPeriod of the month, the Monday-to-Sunday week, the day), read as the day walk
//   of the list (EventsListedOnDay);
// - over 2027, the Day list's lines and its text export, and the day walk of the period search
//   around the day that the water-height export with high and low waters, the anchoring report's
//   day tables and the sill report read.
//
// The small-swing filter took the pairs of a list in time order from the list's first event, so a
// day's events could depend on where the search started: at Neponset River at Milton Village, the
// Day list of Sunday 2 May 2027 listed four events where the month page lists three.
//
// The ports are shared among kShards tests that run side by side; under the sanitizers they share
// every 8th port of the list (its first and last included), which still meets both databases,
// main and subordinate ports, and both ends of the list.
#include "calculators/clipboard_text_export.h"
#include "calculators/daily_export.h"
#include "calculators/daily_tide_list.h"
#include "data/port_database.h"
#include "engine/calendar.h"
#include "engine/day_sampling.h"
#include "engine/event_line.h"
#include "engine/extremes.h"
#include "engine/height_table.h"
#include "engine/secondary_port.h"
#include "engine/texts.h"
#include "engine/tide_table_month.h"
#include "support/direct_harmonic_sum.h"
#include "support/report_lines.h"
#include "support/sanitizer_sweep.h"
#include "support/shipped_inputs.h"
#include "support/test_days.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace shipped_day_events_test {

const QString kPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
constexpr int kShards = 32;
// Under the sanitizers the shards share every 8th port (support/sanitizer_sweep.h).
constexpr int kSanitizerStride = 8;
constexpr int kFirstYear = 2026;
constexpr int kLastYear = 2028;
constexpr int kWindowYear = 2027; // the year of the window-level outputs

using Events = std::vector<TideEvent>;

// The corrected daily search of the days first .. last, as the daily tide window runs it.
std::unique_ptr<TideEventList> dailySearch(const DaySamplingInputs& in, double first, double last) {
    Outcome<TideEventList> found = FindDailyHighLowWaters(
        searchInputsOf(in),
        SearchDaysForPeriod(first, last, in.tide.constituentZone, in.displayZone));
    if (!found) {
        return nullptr;
    }
    return std::make_unique<TideEventList>(ApplySecondaryPortCorrectionsDaily(
        std::move(found).value(), in.foreign, in.french, in.heightUnitFactor));
}

std::string eventsText(const Events& events) {
    std::string text;
    for (const TideEvent& e : events) {
        text +=
            (e.isHigh ? " H.W. " : " L.W. ") + FormatEventLine(e, 1.0f, Language::English) + ",";
    }
    return text;
}

// The events of the Day list's lines, in their order.
Events dayListEvents(const TideEventList& list, double day) {
    const DailyTideListLines lines =
        FillDailyTideList(list, {day, day}, day, 1.0f, Language::English);
    Events events;
    for (const int index : lines.eventOfLine) {
        if (index >= 0) {
            events.push_back(list[index]);
        }
    }
    return events;
}

QStringList exportedLines(const TideEventList& list, double day, float displayZone) {
    DailyTextReportInputs report;
    report.language = Language::English;
    report.bounds = {day, day};
    report.displayZone = displayZone;
    return testing::reportedLines(BuildDailyTideReport(
        report, list, [](CelestialBody, double) { return std::array<QString, 2>{}; }));
}

QStringList expectedLines(const Events& page) {
    QStringList lines;
    for (const TideEvent& e : page) {
        lines << (e.isHigh ? QStringLiteral(" H.W. : ") : QStringLiteral(" L.W. : ")) +
                     QString::fromStdString(FormatEventLine(e, 1.0f, Language::English));
    }
    return lines;
}

struct PortCheck {
    int days = 0;
    int faultyDays = 0; // port-days on which an output lists other events than the page
    std::vector<std::string> faults;
};

PortCheck checkPort(const DaySamplingInputs& in) {
    PortCheck check;
    const double first = testing::midnightOfDate(kFirstYear, 1, 1);
    const double last = testing::midnightOfDate(kLastYear, 12, 31);
    const auto indexOf = [first](double day) { return static_cast<std::size_t>(day - first); };
    std::vector<Events> page(indexOf(last) + 1);
    std::vector<bool> faulty(page.size(), false);
    const auto fault = [&](const char* output, double day, const std::string& listed) {
        if (!faulty[indexOf(day)]) {
            faulty[indexOf(day)] = true;
            ++check.faultyDays;
        }
        if (check.faults.size() < 3) {
            check.faults.push_back(FormatDateTimeText(day, 0.0f, Language::English).dateText +
                                   ", " + output + ":" + listed +
                                   "; month page:" + eventsText(page[indexOf(day)]));
        }
    };
    const auto compare = [&](const char* output, double day, const Events& listed) {
        if (listed != page[indexOf(day)]) {
            fault(output, day, eventsText(listed));
        }
    };
    const auto failed = [&](const char* output, double day) {
        fault(output, day, " search failed");
    };

    // The month pages, then the daily window's Month list over the same days.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const Outcome<TideTableMonth> set =
                SetUpTideTableMonth(in, testing::midnightOfDate(year, month, 1));
            if (!set) {
                failed("month page", testing::midnightOfDate(year, month, 1));
                continue;
            }
            for (double day = set->firstDay; day <= set->lastDay; day += 1.0) {
                page[indexOf(day)] = EventsListedOnDay(*set->events, day);
            }
            const auto list = dailySearch(in, set->firstDay, set->lastDay);
            for (double day = set->firstDay; day <= set->lastDay; day += 1.0) {
                if (list == nullptr) {
                    failed("Month list", day);
                } else {
                    compare("Month list", day, EventsListedOnDay(*list, day));
                }
            }
        }
    }
    // The Week lists, Monday to Sunday, the weeks at the ends of the years in part.
    const DailyPeriodBounds firstWeek = ComputeDailyPeriodBounds(first, DailyPeriod::Week);
    for (double monday = firstWeek.firstDay; monday <= last; monday += 7.0) {
        const auto list = dailySearch(in, monday, monday + 6.0);
        for (double day = std::max(monday, first); day <= std::min(monday + 6.0, last);
             day += 1.0) {
            if (list == nullptr) {
                failed("Week list", day);
            } else {
                compare("Week list", day, EventsListedOnDay(*list, day));
            }
        }
    }
    // The Day lists; over one year also their lines and text export, and the period search around
    // the day of the calculators' reports.
    const double windowFirst = testing::midnightOfDate(kWindowYear, 1, 1);
    const double windowLast = testing::midnightOfDate(kWindowYear, 12, 31);
    for (double day = first; day <= last; day += 1.0) {
        ++check.days;
        const auto list = dailySearch(in, day, day);
        if (list == nullptr) {
            failed("Day list", day);
            continue;
        }
        compare("Day list", day, EventsListedOnDay(*list, day));
        if (day < windowFirst || day > windowLast) {
            continue;
        }
        compare("Day list lines", day, dayListEvents(*list, day));
        const QStringList exported = exportedLines(*list, day, in.displayZone);
        if (exported != expectedLines(page[indexOf(day)])) {
            fault("Day text export", day, " " + exported.join(QStringLiteral(",")).toStdString());
        }
        Outcome<TideEventList> around = FindCorrectedHighLowWaters(
            in, SearchDaysForPeriod(day, day, in.tide.constituentZone, in.displayZone));
        if (!around) {
            failed("reports", day);
        } else {
            compare("reports' day walk", day, EventsListedOnDay(*around, day));
        }
    }
    return check;
}

// The extremes of the direct harmonic sum (support/direct_harmonic_sum.h) between two display
// instants: a reading every minute, then a golden-section search between the neighbouring minutes;
// then the small-swing rule (RemoveWiggles) over them all, from far before the day it is read on.
TideEventList directExtremes(const ExtremesInputs& inputs, double from, double to) {
    TideEventList list;
    const auto at = [&](double minute) {
        return testing::directHeightMm(inputs, from + minute / 1440.0);
    };
    const int minutes = static_cast<int>(std::lround((to - from) * 1440.0));
    double previous = at(0);
    double current = at(1);
    for (int n = 1; n + 1 < minutes; ++n) {
        const double next = at(n + 1);
        const bool high = current > previous && current >= next;
        if (high || (current < previous && current <= next)) {
            const double sign = high ? -1.0 : 1.0;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            double a = n - 1.0;
            double b = n + 1.0;
            for (int i = 0; i < 60; ++i) {
                const double c = b - g * (b - a);
                const double d = a + g * (b - a);
                if (sign * at(c) < sign * at(d)) {
                    b = d;
                } else {
                    a = c;
                }
            }
            TideEvent e;
            e.isHigh = high;
            e.time = from + (a + b) / 2.0 / 1440.0;
            e.height = at((a + b) / 2.0) / 1000.0;
            e.correctedTime = e.time;
            e.correctedHeight = static_cast<float>(e.height);
            EXPECT_TRUE(list.insert(list.count(), e));
        }
        previous = current;
        current = next;
    }
    RemoveWiggles(list, inputs.heightUnitFactor);
    return list;
}

// Neponset River at Milton Village (a main port of the built-in database), Sunday 2 May 2027: the
// Day list, the Week list and the month page list the same events, those of the direct sum with
// the small-swing rule taken from two weeks before (within a minute and 5 mm).
TEST(ShippedDayEvents, NeponsetRiverListsOneDayWhateverThePeriodSearched) {
    auto load = LoadPortList(kPorts);
    ASSERT_TRUE(load.ok()) << load.detail();
    const PortListEntry* neponset = nullptr;
    for (const PortListEntry& entry : load->list.entries) {
        if (entry.name == "Neponset River at Milton Village" &&
            entry.kind == PortRecordKind::Main) {
            neponset = &entry;
        }
    }
    ASSERT_NE(neponset, nullptr);
    auto loaded = LoadActivePort(kPorts, *neponset);
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    const DaySamplingInputs in = testing::shippedSamplingInputs(*neponset, loaded->port);
    ASSERT_TRUE(in.tide.hasHarmonicData);
    const double day = testing::midnightOfDate(2027, 5, 2);

    const TideEventList reference = directExtremes(searchInputsOf(in), day - 14.0, day + 15.0);
    const Events expected = EventsListedOnDay(reference, day);
    ASSERT_EQ(expected.size(), 3u) << eventsText(expected);

    const Outcome<TideTableMonth> month = SetUpTideTableMonth(in, day);
    ASSERT_TRUE(month.ok());
    const DailyPeriodBounds week = ComputeDailyPeriodBounds(day, DailyPeriod::Week);
    const auto dayList = dailySearch(in, day, day);
    const auto weekList = dailySearch(in, week.firstDay, week.lastDay);
    ASSERT_TRUE(dayList != nullptr && weekList != nullptr);
    const struct {
        const char* output;
        Events listed;
    } outputs[] = {
        {"month page", EventsListedOnDay(*month->events, day)},
        {"Week list", EventsListedOnDay(*weekList, day)},
        {"Day list", EventsListedOnDay(*dayList, day)},
        {"Day list lines", dayListEvents(*dayList, day)},
    };
    for (const auto& [output, listed] : outputs) {
        ASSERT_EQ(listed.size(), expected.size()) << output << ":" << eventsText(listed);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].isHigh, expected[i].isHigh) << output << " " << i;
            EXPECT_NEAR(listed[i].correctedTime, expected[i].correctedTime, testing::kMinute)
                << output << " " << i;
            EXPECT_NEAR(listed[i].correctedHeight, expected[i].correctedHeight, 0.005)
                << output << " " << i;
        }
    }
}

class ShippedDayEvents : public ::testing::TestWithParam<int> {};

TEST_P(ShippedDayEvents, EveryOutputListsTheMonthPagesEventsOfEachDayWhateverItSearched) {
    const int shard = GetParam();
    auto load = LoadPortList(kPorts);
    ASSERT_TRUE(load.ok()) << load.detail();
    int ports = 0;
    int portDays = 0;
    int faultyDays = 0;
    const int count = static_cast<int>(load->list.entries.size());
    int swept = 0; // ports of the sweep met so far, shared among the shards in turn
    for (int index = 0; index < count; ++index) {
        if (!testing::inSweep(index, count, kSanitizerStride) || swept++ % kShards != shard) {
            continue;
        }
        const PortListEntry& entry = load->list.entries[static_cast<std::size_t>(index)];
        auto loaded = LoadActivePort(kPorts, entry);
        ASSERT_TRUE(loaded.ok()) << entry.name << ": " << loaded.detail();
        const DaySamplingInputs in = testing::shippedSamplingInputs(entry, loaded->port);
        if (!in.tide.hasHarmonicData) {
            continue; // no high and low waters: every output shows the low-range text
        }
        ++ports;
        const PortCheck check = checkPort(in);
        portDays += check.days;
        faultyDays += check.faultyDays;
        EXPECT_EQ(check.faultyDays, 0) << entry.name;
        for (const std::string& text : check.faults) {
            ADD_FAILURE() << entry.name << ", " << text;
        }
    }
    std::printf("shard %d: %d ports, %d port-days, %d on which an output lists other events "
                "than the month page\n",
                shard, ports, portDays, faultyDays);
    EXPECT_GT(ports, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedDayEvents, ::testing::Range(0, kShards));

} // namespace shipped_day_events_test
} // namespace
} // namespace zephrune
