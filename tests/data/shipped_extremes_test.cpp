// The high- and low-water search on the shipped ports: on a sample of every shipped database's
// main ports, a month each and both methods, every listed event is an extreme of the engine's own
// minute curve, the kinds alternate and no extreme of more than 200 mm range is missing; and every
// port searches whole years. Slow (in the ci build about 3 s for the sample and 25 s for the
// years; under the sanitizers, which take a part of each, about 30 and 50 s): its own test
// executable, labelled "slow".
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/port_database.h"
#include "engine/extremes.h"
#include "support/minute_curve_extremes.h"
#include "support/sanitizer_sweep.h"
#include "support/test_days.h"

namespace zephrune {
namespace {

const QString kPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";

ExtremesInputs inputsOf(const PortData& port, PredictionMethod method) {
    ExtremesInputs inputs;
    inputs.tide.method = method;
    inputs.tide.constituentZone = port.constituentZone;
    inputs.tide.tenTable = port.tenTable;
    inputs.tide.constituents = port.constituents;
    inputs.tide.hasHarmonicData =
        CheckExtendedConstantsPresent(port.constituents, false, 0.0f, 0.0f).hasHarmonicData;
    inputs.displayZone = port.displayZone;
    inputs.heightUnitFactor = 1.0f;
    return inputs;
}

TEST(ShippedExtremes, ASampleOfEveryDatabaseListsTrueExtremesOnly) {
    auto load = LoadPortList(kPorts);
    ASSERT_TRUE(load.ok());
    constexpr double kFirst = 2461207.5; // 2026-06-16 0 h, display zone
    constexpr double kDays = 30.0;
    // Every n-th main port of each database: about 150 of each, under the sanitizers about 37.
    for (const PortDatabaseId database : {PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32}) {
        int mains = 0;
        for (const PortListEntry& entry : load->list.entries) {
            mains += entry.database == database && entry.kind == PortRecordKind::Main ? 1 : 0;
        }
        const int stride = std::max(1, mains / 150) * testing::sweepStride(4);
        int index = 0;
        int ports = 0;
        int events = 0;
        for (const PortListEntry& entry : load->list.entries) {
            if (entry.database != database || entry.kind != PortRecordKind::Main) {
                continue;
            }
            if (index++ % stride != 0) {
                continue;
            }
            auto loaded = LoadActivePort(kPorts, entry);
            ASSERT_TRUE(loaded.ok()) << entry.name;
            ++ports;
            for (const PredictionMethod method :
                 {PredictionMethod::Simplified, PredictionMethod::Extended}) {
                const ExtremesInputs inputs = inputsOf(loaded->port, method);
                const SearchDays days = SearchDaysForPeriod(
                    kFirst, kFirst + kDays - 1, inputs.tide.constituentZone, inputs.displayZone);
                const Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
                ASSERT_TRUE(found.ok()) << entry.name;
                const testing::ExtremeCheck check =
                    testing::checkAgainstMinuteCurve(inputs, *found, kFirst, kFirst + kDays);
                events += check.events;
                const char* m = method == PredictionMethod::Simplified ? "simplified" : "extended";
                EXPECT_EQ(check.notExtreme, 0)
                    << entry.name << " " << m << ": " << check.firstFault;
                EXPECT_EQ(check.notAlternate, 0)
                    << entry.name << " " << m << ": " << check.firstFault;
                EXPECT_EQ(check.missing, 0) << entry.name << " " << m << ": " << check.firstFault;
            }
        }
        std::printf("database %d: %d ports, %d events checked\n", static_cast<int>(database), ports,
                    events);
        EXPECT_GT(ports, testing::kUnderSanitizers ? 25 : 100);
    }
}

// A search of any span whose events fit a list succeeds, however many small swings the days
// around it hold: every shipped port, main and subordinate (its reference port's constants in its
// own display zone), searches each calendar year of 2026 to 2029 as one period
// (SearchDaysForPeriod: a day before it, two after it). The reference is the same days searched in
// two halves: a year fails only with ListFull and only when the two halves list more than 1,500
// events; at the main ports the year lists the halves' events of 2026. Under the sanitizers every
// 16th port. The ports are shared among kYearShards tests, side by side.
constexpr int kYearShards = 8;

class ShippedExtremesYears : public ::testing::TestWithParam<int> {};

TEST_P(ShippedExtremesYears, EveryYearOfEveryPortIsSearchedAsOnePeriodWhenItsEventsFit) {
    const int shard = GetParam();
    auto load = LoadPortList(kPorts);
    ASSERT_TRUE(load.ok());
    const int count = static_cast<int>(load->list.entries.size());
    int searched = 0;
    int full = 0;
    int largest = 0;
    int swept = 0;
    for (int index = 0; index < count; ++index) {
        if (!testing::inSweep(index, count, 16) || swept++ % kYearShards != shard) {
            continue;
        }
        const PortListEntry& entry = load->list.entries[static_cast<std::size_t>(index)];
        auto loaded = LoadActivePort(kPorts, entry);
        ASSERT_TRUE(loaded.ok()) << entry.name;
        const ExtremesInputs inputs = inputsOf(loaded->port, PredictionMethod::Extended);
        if (!inputs.tide.hasHarmonicData) {
            continue;
        }
        for (int year = 2026; year <= 2029; ++year) {
            const SearchDays days = SearchDaysForPeriod(
                testing::midnightOfDate(year, 1, 1), testing::midnightOfDate(year, 12, 31),
                inputs.tide.constituentZone, inputs.displayZone);
            const Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
            ++searched;
            const bool compare = year == 2026 && entry.kind == PortRecordKind::Main;
            if (found.ok() && !compare) {
                largest = std::max(largest, found->count());
                continue;
            }
            const double middle = days.first + std::floor((days.last - days.first) / 2.0);
            std::vector<TideEvent> halves;
            for (const SearchDays half :
                 {SearchDays{days.first, middle}, SearchDays{middle + 1.0, days.last}}) {
                const Outcome<TideEventList> part = FindHighLowWaters(inputs, half);
                ASSERT_TRUE(part.ok()) << entry.name << ", " << year;
                halves.insert(halves.end(), part->begin(), part->end());
            }
            const std::string what = entry.name + ", " + std::to_string(year) + ": " +
                                     std::to_string(halves.size()) + " events";
            if (!found.ok()) {
                ++full;
                EXPECT_EQ(found.error(), ErrorCode::ListFull) << what;
                EXPECT_GT(halves.size(), static_cast<std::size_t>(TideEventList::kCapacity))
                    << what;
                continue;
            }
            largest = std::max(largest, found->count());
            ASSERT_EQ(static_cast<std::size_t>(found->count()), halves.size()) << what;
            for (std::size_t i = 0; i < halves.size(); ++i) {
                const TideEvent& e = (*found)[static_cast<int>(i)];
                ASSERT_TRUE(e.isHigh == halves[i].isHigh && e.time == halves[i].time &&
                            e.height == halves[i].height)
                    << what << ", event " << i;
            }
        }
    }
    std::printf("%d port-years searched, %d with more events than a list holds, at most %d "
                "events in a list\n",
                searched, full, largest);
    EXPECT_GT(searched, (testing::kUnderSanitizers ? 1000 : 20000) / kYearShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedExtremesYears, ::testing::Range(0, kYearShards));

} // namespace
} // namespace zephrune
