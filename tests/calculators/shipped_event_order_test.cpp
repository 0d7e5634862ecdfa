// Every shipped subordinate port over the year 2027, with the main ports they refer to: the high
// and low waters that each output lists on a day are those of the month page of the tide tables,
// in time order, and none is lost. The outputs are the day list of the daily tide window, its text
// export, and the walk of a day that the water-height export with high and low waters, the sill
// report and the anchoring report read (EventsListedOnDay); the month page is TidesOfTableDay of
// the month's list.
//
// Where a subordinate port's high and low waters are corrected by different times, a low water
// that follows a high water closely at the main port may come out before it (at Eagle Point,
// Galveston Bay, the high water of Thursday 7 January 2027 at 18:27 at Galveston Pier 21 becomes
// Friday 00:01, the low water of 21:08 Thursday 23:46). Every list must hold them in time order:
// a walk that stops at the first event of a later day would otherwise miss the last of the day.
//
// Each output reads a list as the program searches it, here taken from one search of the whole
// year per main port and display zone (the events of a day do not depend on the days searched,
// engine/extremes.h): for a day, the events found on the calculation days its own search covers
// (SearchDaysForPeriod of the day); for a month, those of the month's search; each corrected with
// the port's own sets. A main port that no subordinate port refers to is not searched here: its
// sets are neutral (checked for every one), so its list is the search's own, in time order.
//
// The ports are shared among kShards tests that run side by side.
#include "calculators/daily_export.h"
#include "calculators/daily_tide_list.h"
#include "data/port_database.h"
#include "engine/calendar.h"
#include "engine/day_sampling.h"
#include "engine/event_line.h"
#include "engine/extremes.h"
#include "engine/secondary_port.h"
#include "engine/texts.h"
#include "engine/tide_table_month.h"
#include "support/report_lines.h"
#include "support/shipped_inputs.h"
#include "support/test_days.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zephrune {
namespace {
namespace shipped_event_order_test {

const QString kPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
constexpr int kShards = 16;
constexpr int kYear = 2027;

// A port as the program loads it (testing::shippedSamplingInputs) with its entry.
struct LoadedInputs {
    const PortListEntry* entry = nullptr;
    DaySamplingInputs inputs;
};

LoadedInputs inputsOf(const PortListEntry& entry, const PortData& port) {
    return {&entry, testing::shippedSamplingInputs(entry, port)};
}

// The events of `list` found on the calculation days `days` would search (their reference times,
// display zone, within those days), in the order of `list`.
void takeSearchedDays(const TideEventList& list, SearchDays days, const DaySamplingInputs& in,
                      TideEventList& into) {
    into.erase(0, into.count());
    const double shift = static_cast<double>(in.displayZone - in.tide.constituentZone) / 24.0;
    const double from = days.first + shift;
    const double to = days.last + 1.0 + shift;
    for (const TideEvent& e : list) {
        if (e.time >= from && e.time < to) {
            into.insert(into.count(), e);
        }
    }
}

// What one port gave: its figures and the first faults, for the message.
struct PortCheck {
    int pairsOutOfOrder = 0;  // consecutive events of the year's list whose times go back
    int faultyDays = 0;       // days on which an output does not list the page's events
    int daysLosingEvents = 0; // of those, days on which an output lists fewer events
    std::vector<std::string> faults;
};

std::string dayText(double day) {
    return FormatDateTimeText(day, 0.0f, Language::English).dateText;
}

std::vector<TideEvent> eventsAt(const TideEventList& list, const std::vector<int>& indexes) {
    std::vector<TideEvent> events;
    for (int i : indexes) {
        events.push_back(list[i]);
    }
    return events;
}

bool ordered(const std::vector<TideEvent>& events) {
    return std::is_sorted(events.begin(), events.end(), [](const TideEvent& a, const TideEvent& b) {
        return a.correctedTime < b.correctedTime;
    });
}

PortCheck checkPort(const LoadedInputs& port, const TideEventList& searched, double firstDay,
                    double lastDay) {
    PortCheck check;
    const DaySamplingInputs& in = port.inputs;
    const auto year = std::make_unique<TideEventList>(
        ApplySecondaryPortCorrections(searched, in.foreign, in.french, in.heightUnitFactor));
    const auto fault = [&check](const std::string& text) {
        if (check.faults.size() < 3) {
            check.faults.push_back(text);
        }
    };

    // Every searched event is kept, with its reference time.
    std::vector<double> before;
    std::vector<double> after;
    for (const TideEvent& e : searched) {
        before.push_back(e.time);
    }
    for (const TideEvent& e : *year) {
        after.push_back(e.time);
    }
    std::sort(after.begin(), after.end());
    if (before != after) {
        fault("the corrected list does not hold the searched events");
    }
    for (int i = 0; i + 1 < year->count(); ++i) {
        const double day = ShownDayOf((*year)[i].correctedTime);
        if (day >= firstDay && day <= lastDay &&
            (*year)[i + 1].correctedTime < (*year)[i].correctedTime) {
            ++check.pairsOutOfOrder;
        }
    }

    const auto month = std::make_unique<TideEventList>();
    const auto daily = std::make_unique<TideEventList>();
    for (int m = 1; m <= 12; ++m) {
        const double first = testing::midnightOfDate(kYear, m, 1);
        const double last = (m == 12 ? testing::midnightOfDate(kYear + 1, 1, 1)
                                     : testing::midnightOfDate(kYear, m + 1, 1)) -
                            1.0;
        takeSearchedDays(*year,
                         SearchDaysForPeriod(first, last, in.tide.constituentZone, in.displayZone),
                         in, *month);
        for (double day = first; day <= last; day += 1.0) {
            // The month page's row: every event of the day, in the month list's order.
            const TideTableDay row = TidesOfTableDay(*month, day, true);
            std::vector<int> rowIndexes(row.events.begin(), row.events.begin() + row.count);
            std::vector<TideEvent> page = eventsAt(*month, rowIndexes);

            // (The month's search covers the day's.)
            takeSearchedDays(*month,
                             SearchDaysForPeriod(day, day, in.tide.constituentZone, in.displayZone),
                             in, *daily);
            // The walk of the water-height export, the sill and the anchoring reports.
            const std::vector<TideEvent> walked = EventsListedOnDay(*daily, day);
            // The daily tide window's list of the day.
            const DailyTideListLines list =
                FillDailyTideList(*daily, {day, day}, day, in.heightUnitFactor, Language::English);
            std::vector<int> listIndexes;
            for (int index : list.eventOfLine) {
                if (index >= 0) {
                    listIndexes.push_back(index);
                }
            }
            const std::vector<TideEvent> listed = eventsAt(*daily, listIndexes);
            // Its text export.
            DailyTextReportInputs report;
            report.language = Language::English;
            report.bounds = {day, day};
            report.displayZone = in.displayZone;
            report.heightUnitFactor = in.heightUnitFactor;
            QStringList expectedLines;
            for (const TideEvent& e : page) {
                expectedLines << (e.isHigh ? QStringLiteral(" H.W. : ")
                                           : QStringLiteral(" L.W. : ")) +
                                     QString::fromStdString(
                                         FormatEventLine(e, in.heightUnitFactor, report.language));
            }
            const QStringList exported = testing::reportedLines(BuildDailyTideReport(
                report, *daily, [](CelestialBody, double) { return std::array<QString, 2>{}; }));

            // The page's row shows four; a day with more is marked, its events all in the lists.
            const auto sameStart = [&page](const std::vector<TideEvent>& events) {
                return events.size() >= page.size() &&
                       std::equal(page.begin(), page.end(), events.begin());
            };
            // Every event of the day in time order, the fifth and later ones as well.
            const bool inOrder = ordered(page) && ordered(walked) && ordered(listed);
            const bool same = inOrder && sameStart(walked) && sameStart(listed) &&
                              static_cast<int>(walked.size()) == row.total &&
                              static_cast<int>(listed.size()) == row.total &&
                              exported.mid(0, static_cast<int>(page.size())) == expectedLines &&
                              static_cast<int>(exported.size()) == row.total;
            if (!same) {
                ++check.faultyDays;
                if (std::min(
                        {walked.size(), listed.size(), static_cast<std::size_t>(exported.size())}) <
                    static_cast<std::size_t>(row.total)) {
                    ++check.daysLosingEvents;
                }
                char text[200];
                std::snprintf(text, sizeof text,
                              "%s: page %d event(s)%s, day walk %zu, day list %zu, text export "
                              "%lld",
                              dayText(day).c_str(), row.total, inOrder ? "" : " out of order",
                              walked.size(), listed.size(),
                              static_cast<long long>(exported.size()));
                fault(text);
            }
        }
    }
    return check;
}

using GroupKey = std::tuple<std::string, PortDatabaseId>; // a main port: name and database

class ShippedEventOrder : public ::testing::TestWithParam<int> {};

TEST_P(ShippedEventOrder, EveryOutputListsTheMonthPagesEventsOfEachDayInTimeOrder) {
    const int shard = GetParam();
    auto load = LoadPortList(kPorts);
    ASSERT_TRUE(load.ok()) << load.detail();
    const std::vector<PortListEntry>& entries = load->list.entries;

    // The main ports that subordinate ports refer to, each with the ports searched on its tide:
    // the subordinate ports and the main port itself.
    std::map<GroupKey, std::vector<const PortListEntry*>> groups;
    for (const PortListEntry& entry : entries) {
        if (entry.kind != PortRecordKind::Main) {
            groups[{entry.referenceName, entry.referenceDatabase}].push_back(&entry);
        }
    }
    int mainPorts = 0;
    for (const PortListEntry& entry : entries) {
        if (entry.kind != PortRecordKind::Main) {
            continue;
        }
        const auto group = groups.find({entry.name, entry.database});
        if (group != groups.end()) {
            group->second.push_back(&entry);
            continue;
        }
        // Every other main port: its own sets are neutral, so its list is the search's.
        if (mainPorts++ % kShards != shard) {
            continue;
        }
        auto loaded = LoadActivePort(kPorts, entry);
        ASSERT_TRUE(loaded.ok()) << entry.name << ": " << loaded.detail();
        EXPECT_EQ(loaded->port.foreign, ForeignCorrectionSet{}) << entry.name;
        EXPECT_EQ(loaded->port.french, FrenchCorrectionSet{}) << entry.name;
    }

    const double firstDay = testing::midnightOfDate(kYear, 1, 1);
    const double lastDay = testing::midnightOfDate(kYear, 12, 31);
    int groupIndex = 0;
    int ports = 0;
    int pairsOutOfOrder = 0;
    int faultyDays = 0;
    int daysLosingEvents = 0;
    auto searched = std::make_unique<TideEventList>();
    for (const auto& [key, members] : groups) {
        if (groupIndex++ % kShards != shard) {
            continue;
        }
        // The ports of one search: same constants, method and display zone.
        std::map<std::tuple<float, int, bool>, std::vector<LoadedInputs>> searches;
        for (const PortListEntry* entry : members) {
            auto loaded = LoadActivePort(kPorts, *entry);
            ASSERT_TRUE(loaded.ok()) << entry->name << ": " << loaded.detail();
            const LoadedInputs port = inputsOf(*entry, loaded->port);
            searches[{port.inputs.displayZone, static_cast<int>(port.inputs.tide.method),
                      port.inputs.tide.hasHarmonicData}]
                .push_back(port);
        }
        for (const auto& [search, sharing] : searches) {
            const DaySamplingInputs& in = sharing.front().inputs;
            if (!in.tide.hasHarmonicData) {
                continue; // no high and low waters: every output shows the low-range text
            }
            // The year and a margin at each end for the searches of its first and last days.
            Outcome<TideEventList> found = FindHighLowWaters(
                searchInputsOf(in),
                SearchDaysForPeriod(firstDay, lastDay, in.tide.constituentZone, in.displayZone));
            ASSERT_TRUE(found.ok()) << std::get<0>(key) << ": " << found.detail();
            *searched = std::move(found).value();
            for (const LoadedInputs& port : sharing) {
                ++ports;
                const PortCheck check = checkPort(port, *searched, firstDay, lastDay);
                pairsOutOfOrder += check.pairsOutOfOrder;
                faultyDays += check.faultyDays;
                daysLosingEvents += check.daysLosingEvents;
                EXPECT_EQ(check.pairsOutOfOrder, 0) << port.entry->name;
                EXPECT_EQ(check.faultyDays, 0) << port.entry->name;
                for (const std::string& text : check.faults) {
                    ADD_FAILURE() << port.entry->name << ", " << text;
                }
            }
        }
    }
    std::printf("shard %d: %d ports searched, %d pairs out of order, %d port-days with an output "
                "that differs from the month page, %d of them losing an event\n",
                shard, ports, pairsOutOfOrder, faultyDays, daysLosingEvents);
    EXPECT_GT(ports, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedEventOrder, ::testing::Range(0, kShards));

} // namespace shipped_event_order_test
} // namespace
} // namespace zephrune
