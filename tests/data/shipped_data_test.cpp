// Checks the data files shipped under data/ (written by tools/make-data): every port loads, names
// are valid keys, two ports carry the constants of their published sources, the chart index and
// its coastlines are usable and the TAI - UTC table is complete.
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/chart_files.h"
#include "data/delta_t_file.h"
#include "data/port_database.h"
#include "engine/constituents.h"
#include "engine/extremes.h"
#include "engine/synthesis.h"
#include "engine/win1252.h"

namespace zephrune {
namespace {

const QString kShipped = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
const QString kPorts = kShipped + "/Ports";
const QString kCharts = kShipped + "/Cartes";

constexpr int kM2 = 38; // position of M2 in the constituent order

const PortList& shippedList() {
    static const PortList list = [] {
        auto load = LoadPortList(kPorts);
        EXPECT_TRUE(load.ok()) << load.detail();
        if (!load.ok()) {
            return PortList{};
        }
        EXPECT_TRUE(load->unknownDatabaseRecords.empty());
        EXPECT_EQ(load->ignoredTrailingBytes, 0);
        EXPECT_TRUE(load->offEarthRecords.empty());
        return load->list;
    }();
    return list;
}

const PortListEntry* findPort(const std::string& name, PortDatabaseId database) {
    for (const PortListEntry& entry : shippedList().entries) {
        if (entry.name == name && entry.database == database) {
            return &entry;
        }
    }
    return nullptr;
}

// Loads every port of one database (one test per database, to keep each within its timeout).
struct PortCounts {
    int mains = 0;
    int subordinates = 0;
};

PortCounts loadEveryPort(PortDatabaseId database) {
    PortCounts counts;
    for (const PortListEntry& entry : shippedList().entries) {
        if (entry.database != database) {
            continue;
        }
        auto loaded = LoadActivePort(kPorts, entry);
        EXPECT_TRUE(loaded.ok()) << entry.name << ": error " << static_cast<int>(loaded.error())
                                 << " " << loaded.detail();
        if (!loaded.ok()) {
            continue;
        }
        const PortData& port = loaded->port;
        EXPECT_EQ(port.name, entry.name);
        EXPECT_EQ(port.displayZone, port.standardZone) << entry.name;
        EXPECT_EQ(std::fmod(port.standardZone * 4.0f, 1.0f), 0.0f) << entry.name;
        EXPECT_EQ(port.constituentZone, 0.0f) << entry.name;
        const auto check = CheckExtendedConstantsPresent(port.constituents, false, 0.0f, 0.0f);
        EXPECT_TRUE(check.hasHarmonicData) << entry.name;
        if (entry.kind == PortRecordKind::Main) {
            ++counts.mains;
        } else {
            EXPECT_EQ(entry.kind, PortRecordKind::ForeignSubordinate) << entry.name;
            EXPECT_EQ(entry.referenceDatabase, entry.database) << entry.name;
            ++counts.subordinates;
        }
    }
    return counts;
}

// Sizes of the sources: @neaps/tide-database 0.10.20260924 and XTide's free data of 2019-12-29.
TEST(ShippedData, EveryBuiltInPortLoads) {
    const PortCounts counts = loadEveryPort(PortDatabaseId::BuiltIn);
    EXPECT_GT(counts.mains, 2000);
    EXPECT_EQ(counts.subordinates, 0);
}

TEST(ShippedData, EveryWxtide32PortLoadsAndEverySubordinateFindsItsMainPort) {
    const PortCounts counts = loadEveryPort(PortDatabaseId::Wxtide32);
    EXPECT_GT(counts.mains, 1000);
    EXPECT_GT(counts.subordinates, 2000);
}

TEST(ShippedData, TheListHoldsOnlyTheTwoShippedDatabases) {
    int others = 0;
    for (const PortListEntry& entry : shippedList().entries) {
        if (entry.database != PortDatabaseId::BuiltIn &&
            entry.database != PortDatabaseId::Wxtide32) {
            ++others;
        }
    }
    EXPECT_EQ(others, 0);
}

TEST(ShippedData, NamesAreUniqueStorableKeysOfAtMostNinetyCharacters) {
    std::set<std::string> names;
    for (const PortListEntry& entry : shippedList().entries) {
        const auto bytes = utf8ToWin1252(entry.name);
        ASSERT_TRUE(bytes.has_value()) << entry.name;
        EXPECT_FALSE(bytes->empty());
        EXPECT_LE(bytes->size(), 90u) << entry.name;
        EXPECT_EQ(bytes->find_first_of("\\/:*?<>|\""), std::string::npos) << entry.name;
        EXPECT_NE(bytes->front(), ' ') << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
    }
}

TEST(ShippedData, TheOwnAndTheFourthDatabasesShipEmpty) {
    for (const PortDatabaseId id : {PortDatabaseId::Own, PortDatabaseId::Fourth}) {
        for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                          PortRecordKind::FrenchSubordinate}) {
            const QFileInfo file(portRecordPath(kPorts, kind, id));
            EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
            EXPECT_EQ(file.size(), 0) << file.filePath().toStdString();
        }
    }
}

// Standard zones are the clock time outside summer time, on either hemisphere and in zones
// whose tz data write winter time as a negative saving (Ireland).
TEST(ShippedData, StandardZonesAreWinterClockTime) {
    struct Case {
        const char* name;
        float zone;
    };
    const Case cases[] = {
        {"Dublin Port", 0.0f}, {"Brest", 1.0f},     {"Fort Denison", 10.0f}, {"Auckland", 12.0f},
        {"Chatham", 12.75f},   {"St Johns", -3.5f}, {"Valparaiso", -4.0f},
    };
    for (const Case& c : cases) {
        const PortListEntry* entry = findPort(c.name, PortDatabaseId::BuiltIn);
        ASSERT_NE(entry, nullptr) << c.name;
        auto loaded = LoadActivePort(kPorts, *entry);
        ASSERT_TRUE(loaded.ok()) << c.name;
        EXPECT_EQ(loaded->port.standardZone, c.zone) << c.name;
    }
}

// Brest, TICON-4 (CC BY 4.0) through @neaps/tide-database: M2 2.0509 m, Greenwich phase lag
// 108.917 degrees; MSL 4.205 m and LAT 0.424 m above the gauge datum.
TEST(ShippedData, BrestCarriesTheGreenwichConstantsOfItsSource) {
    const PortListEntry* brest = findPort("Brest", PortDatabaseId::BuiltIn);
    ASSERT_NE(brest, nullptr);
    EXPECT_NEAR(brest->latitude, 48.383f, 1e-3f);
    EXPECT_NEAR(brest->longitude, 4.5f, 1e-3f); // West positive
    auto loaded = LoadActivePort(kPorts, *brest);
    ASSERT_TRUE(loaded.ok());
    const PortData& port = loaded->port;
    EXPECT_NEAR(port.constituents.pairs[kM2].amplitude, 2051.0f, 1.0f);
    EXPECT_NEAR(port.constituents.pairs[kM2].phase, 108.917f, 0.01f);
    EXPECT_EQ(port.constituentZone, 0.0f);
    EXPECT_EQ(port.standardZone, 1.0f); // Europe/Paris standard time
    EXPECT_NEAR(port.constituents.z0, 378.1f, 0.1f);
    EXPECT_EQ(port.tenTable.amplitudes[4], port.constituents.pairs[kM2].amplitude);
}

// Boston, NOAA 8443970 in XTide's free harmonics: M2 4.59 ft, phase 109.4 degrees (Greenwich),
// datum offset 5.21 ft above MLLW; Boston Light (sub) on Boston: high water -1 min, ratio 0.95,
// low water -2 min, ratio 0.97.
TEST(ShippedData, BostonCarriesItsConstantsInMetricUnits) {
    const std::string boston = "Boston, Boston Harbor, Massachusetts";
    const PortListEntry* main = findPort(boston, PortDatabaseId::Wxtide32);
    ASSERT_NE(main, nullptr);
    auto loaded = LoadActivePort(kPorts, *main);
    ASSERT_TRUE(loaded.ok());
    EXPECT_NEAR(loaded->port.constituents.pairs[kM2].amplitude, 4.59f * 304.8f, 0.5f);
    EXPECT_NEAR(loaded->port.constituents.pairs[kM2].phase, 109.4f, 0.01f);
    EXPECT_NEAR(loaded->port.constituents.z0, 5.21f * 30.48f, 0.05f);
    EXPECT_EQ(loaded->port.standardZone, -5.0f);

    const PortListEntry* light =
        findPort("Boston Light, Boston Harbor, Massachusetts (sub)", PortDatabaseId::Wxtide32);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, PortRecordKind::ForeignSubordinate);
    EXPECT_EQ(light->referenceName, boston);
    auto sub = LoadActivePort(kPorts, *light);
    ASSERT_TRUE(sub.ok());
    const ForeignCorrectionSet& c = sub->port.foreign;
    EXPECT_EQ(c.hwTimeMinutes, -1.0f);
    EXPECT_EQ(c.lwTimeMinutes, -2.0f);
    EXPECT_FLOAT_EQ(c.hwHeightRatio, 0.95f);
    EXPECT_FLOAT_EQ(c.lwHeightRatio, 0.97f);
    EXPECT_EQ(c.hwHeightOffset, 0.0f);
    EXPECT_EQ(c.lwHeightOffset, 0.0f);
    EXPECT_EQ(sub->port.constituents, loaded->port.constituents);
}

// Phases in the program's conventions: its arguments of S1, S3, OP2, KJ2 and OQ2 at 0 h are 270,
// 0, 0, 0 and 0 degrees where both sources write 180 (S1 = T, S3 = 3T, OP2 = O1 + P1, KJ2-IHO =
// K1 + J1, OQ2-HORN = O1 + Q1), so the stored phase lag is the source's plus 90, 180, 180, 180
// and 180. Sources: XTide's harmonics-dwf-20191229-free.tcd (Boston S1 0.01 ft 122.8 deg;
// Anchorage OP2 0.02 ft 100.5 deg, KJ2-IHO 0.02 ft 314.9 deg, OQ2-HORN 0.08 ft 31.0 deg) and
// TICON-4 through @neaps/tide-database 0.10.20260924 (Brest S1 7.99 mm 11.590 deg, S3 3.00 mm
// 149.394 deg).
TEST(ShippedData, PhasesAreInTheProgramsConventions) {
    struct Case {
        const char* port;
        PortDatabaseId database;
        const char* constituent;
        float amplitude; // mm
        float phase;     // degrees
    };
    const Case cases[] = {
        {"Boston, Boston Harbor, Massachusetts", PortDatabaseId::Wxtide32, "S1", 3.048f, 212.8f},
        {"Anchorage, Knik Arm, Cook Inlet, Alaska", PortDatabaseId::Wxtide32, "OP2", 6.096f,
         280.5f},
        {"Anchorage, Knik Arm, Cook Inlet, Alaska", PortDatabaseId::Wxtide32, "KJ2", 6.096f,
         134.9f},
        {"Anchorage, Knik Arm, Cook Inlet, Alaska", PortDatabaseId::Wxtide32, "OQ2", 24.384f,
         211.0f},
        {"Brest", PortDatabaseId::BuiltIn, "S1", 7.99f, 101.590f},
        {"Brest", PortDatabaseId::BuiltIn, "S3", 3.00f, 329.394f},
    };
    for (const Case& c : cases) {
        const PortListEntry* entry = findPort(c.port, c.database);
        ASSERT_NE(entry, nullptr) << c.port;
        auto loaded = LoadActivePort(kPorts, *entry);
        ASSERT_TRUE(loaded.ok()) << c.port;
        int index = -1;
        for (const ConstituentDefinition& d : ConstituentDefinitions) {
            index = d.name == c.constituent ? d.index : index;
        }
        ASSERT_GE(index, 0) << c.constituent;
        const ConstituentPair& pair =
            loaded->port.constituents.pairs[static_cast<std::size_t>(index)];
        EXPECT_NEAR(pair.amplitude, c.amplitude, 0.01f) << c.port << " " << c.constituent;
        EXPECT_NEAR(pair.phase, c.phase, 0.01f) << c.port << " " << c.constituent;
    }
}

// Scheveningen by the simplified method, 15 June 2026 in UTC+1: the ebb slows almost to a stand
// near 08:16 (a slope of a few hundredths of a millimetre a minute), and the low water is 0.269 m
// at 11:09 (read off the program's own minute curve, sampled every minute). The stand is no low
// water, and the evening lists nothing between the high water of about 15:32 and the low water
// before midnight: no low water on the flood.
TEST(ShippedData, ScheveningenListsItsLowWaterAfterTheStandNotAtIt) {
    const PortListEntry* entry = findPort("Scheveningen", PortDatabaseId::BuiltIn);
    ASSERT_NE(entry, nullptr);
    auto loaded = LoadActivePort(kPorts, *entry);
    ASSERT_TRUE(loaded.ok());
    ExtremesInputs inputs;
    inputs.tide.method = PredictionMethod::Simplified;
    inputs.tide.constituentZone = loaded->port.constituentZone;
    inputs.tide.tenTable = loaded->port.tenTable;
    inputs.tide.constituents = loaded->port.constituents;
    inputs.displayZone = 1.0f;
    constexpr double kJune15 = 2461206.5; // 2026-06-15 0 h, UTC+1
    for (const auto search : {&FindDailyHighLowWaters, &FindHighLowWaters}) {
        const auto found = search(inputs, SearchDaysForPeriod(kJune15, kJune15, 0.0f, 1.0f));
        ASSERT_TRUE(found.ok());
        std::vector<TideEvent> day;
        for (const TideEvent& e : *found) {
            if (e.time >= kJune15 && e.time < kJune15 + 1.0) {
                day.push_back(e);
            }
        }
        ASSERT_EQ(day.size(), 4u);
        const auto minuteOf = [](const TideEvent& e) { return (e.time - kJune15) * 1440.0; };
        EXPECT_TRUE(day[0].isHigh);
        EXPECT_FALSE(day[1].isHigh);
        EXPECT_NEAR(minuteOf(day[1]), 11 * 60 + 9, 1.0);
        EXPECT_NEAR(day[1].height, 0.269, 0.001);
        EXPECT_TRUE(day[2].isHigh);
        EXPECT_NEAR(minuteOf(day[2]), 15 * 60 + 32, 5.0);
        EXPECT_FALSE(day[3].isHigh);
        EXPECT_GT(minuteOf(day[3]), 23 * 60);
    }
}

TEST(ShippedData, TheChartIndexHoldsSixteenDrawableChartsWithTheirCoastlines) {
    const QString indexPath = kCharts + "/" + kChartIndexFileName;
    auto charts = ReadChartIndex(indexPath);
    ASSERT_TRUE(charts.ok()) << charts.detail();
    ASSERT_EQ(charts->size(), 16u);
    for (const MapChart& chart : *charts) {
        SCOPED_TRACE(chart.index);
        auto drawable = LoadMapChart(indexPath, chart.index);
        ASSERT_TRUE(drawable.ok()) << drawable.detail();
        const ChartBounds& b = chart.bounds;
        EXPECT_GT(b.North, b.South);
        EXPECT_GT(b.West, b.East);
        EXPECT_EQ(chart.ZoomFactor, 1.0f);
        const QString coastPath = coastlineFilePath(kCharts, chart);
        const QFileInfo coastFile(coastPath);
        ASSERT_TRUE(coastFile.isFile()) << coastPath.toStdString();
        EXPECT_GT(coastFile.size(), 0);
        EXPECT_EQ(coastFile.size() % 16, 0);
        EXPECT_LE(coastFile.size(), 2 * 1024 * 1024);
        auto segments = ReadCoastline(coastPath);
        ASSERT_TRUE(segments.ok());
        // The coastline belongs to the chart: every first end lies inside its bounds, taken as
        // the drawing takes them (West positive, plus 360 east of 180 on a chart spanning it).
        int outside = 0;
        for (const CoastlineSegment& s : *segments) {
            float lon = s.Longitude1;
            if (b.West >= 180.0f && b.East >= 0.0f && lon < 0.0f) {
                lon += 360.0f;
            }
            const float tolerance = 1e-3f;
            if (s.Latitude1 > b.North + tolerance || s.Latitude1 < b.South - tolerance ||
                lon > b.West + tolerance || lon < b.East - tolerance) {
                ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
    }
    const ChartBounds& world = charts->front().bounds;
    EXPECT_EQ(world.West - world.East, 360.0f);
}

// TAI - UTC from the IERS leap seconds: 10 s from 1972-01-01 up to 37 s from 2017-01-01.
TEST(ShippedData, CorrectionsTTRiseWithTheYearsToThirtySevenSeconds) {
    auto table = ReadDeltaTCorrections(kShipped + "/" + kDeltaTFileName);
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->size(), 28u);
    EXPECT_NEAR(table->front().Year, 1972.0, 0.01);
    EXPECT_EQ(table->front().TaiMinusUtcSeconds, 10.0);
    for (std::size_t i = 1; i < table->size(); ++i) {
        EXPECT_GT((*table)[i].Year, (*table)[i - 1].Year);
        EXPECT_EQ((*table)[i].TaiMinusUtcSeconds, (*table)[i - 1].TaiMinusUtcSeconds + 1.0);
    }
    EXPECT_NEAR(table->back().Year, 2017.0, 0.01);
    EXPECT_EQ(table->back().TaiMinusUtcSeconds, 37.0);
}

// A year of every minute of Brest by the extended method: the heights of a whole day at a time
// equal those of one minute at a time within 0.01 mm.
TEST(ShippedData, BrestMinuteHeightsOfAYearAgreeByDayAndByMinute) {
    const PortListEntry* brest = findPort("Brest", PortDatabaseId::BuiltIn);
    ASSERT_NE(brest, nullptr);
    auto loaded = LoadActivePort(kPorts, *brest);
    ASSERT_TRUE(loaded.ok());
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.constituentZone = loaded->port.constituentZone;
    in.tenTable = loaded->port.tenTable;
    in.constituents = loaded->port.constituents;
    double worst = 0.0;
    for (int d = 0; d < 365; ++d) {
        const DayCoefficients day = PrepareTideDay(in, 2461041.5 + d); // from 2026-01-01
        const DayMinuteHeights heights = MinuteHeightsOfDay(day);
        for (int m = 0; m <= 1440; ++m) {
            worst = std::max(
                worst, std::fabs(static_cast<double>(heights[m]) - TideHeightAtMinute(day, m)));
        }
    }
    EXPECT_LT(worst, 0.01);
}

} // namespace
} // namespace zephrune
