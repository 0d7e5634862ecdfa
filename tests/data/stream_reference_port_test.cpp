// The reference port of an atlas loaded from the shipped port database, and its high and low
// waters: the engine's own events for the same constants, extremes of a direct double-precision
// harmonic sum, and a missing record that loads nothing.
#include "data/stream_reference_port.h"
#include "engine/chart_slots.h"
#include "engine/constituents.h"
#include "engine/extremes.h"
#include "engine/numeric.h"
#include "engine/stream_tide.h"
#include "support/direct_harmonic_sum.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

const QString kPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
constexpr double kStart = 2461200.5 + 10.0 / 24.0; // 2026-06-09 10 h in the display zone

PortList shippedList() {
    auto load = LoadPortList(kPorts);
    EXPECT_TRUE(load.ok());
    return load.ok() ? load->list : PortList{};
}

TEST(StreamReferencePortLoad, BrestIsASemidiurnalExtendedReference) {
    const auto loaded = LoadAtlasReferencePort(kPorts, shippedList(), "  Brest ");
    ASSERT_TRUE(loaded.ok()) << static_cast<int>(loaded.error());
    const StreamReferencePort& brest = loaded->reference;
    EXPECT_EQ(brest.port.name, "Brest");
    EXPECT_EQ(brest.method, PredictionMethod::Extended);
    EXPECT_EQ(JudgeReferencePort(brest.port.tenTable, brest.port.constituents, brest.method),
              ReferencePortVerdict::Accepted);
    EXPECT_EQ(shippedList().at(loaded->listIndex).name, "Brest");
}

// The stream events are the engine's events for the same constants and days, and each one is an
// extreme of the direct harmonic sum (within the species curve's known departure from it).
TEST(StreamReferencePortLoad, BrestEventsAreTheEnginesAndExtremesOfTheDirectSum) {
    const auto loaded = LoadAtlasReferencePort(kPorts, shippedList(), "Brest");
    ASSERT_TRUE(loaded.ok());
    const StreamReferencePort& brest = loaded->reference;
    const float zone = 2.0f;
    const auto events = ComputeReferenceEvents(brest, kStart, zone, 1.0f);
    ASSERT_TRUE(events.ok());

    ExtremesInputs inputs;
    inputs.tide.method = PredictionMethod::Extended;
    inputs.tide.constituentZone = brest.port.constituentZone;
    inputs.tide.tenTable = brest.port.tenTable;
    inputs.tide.constituents = brest.port.constituents;
    inputs.displayZone = zone;
    const SearchDays days = StreamEventWindow(kStart, brest.port.constituentZone, zone);
    EXPECT_NEAR(days.last - days.first, 11.0, 1e-9);
    const auto engine = FindHighLowWaters(inputs, days);
    ASSERT_TRUE(engine.ok());
    ASSERT_EQ(events->count(), engine->count());
    EXPECT_GT(events->count(), 4 * 11);
    for (int i = 0; i < events->count(); ++i) {
        EXPECT_EQ((*events)[i].time, (*engine)[i].time);
        EXPECT_EQ((*events)[i].correctedTime, (*engine)[i].time); // a main port: no correction
        EXPECT_EQ((*events)[i].isHigh, (*engine)[i].isHigh);
        EXPECT_EQ((*events)[i].coefficient, (*engine)[i].coefficient);
        if ((*events)[i].isHigh) {
            EXPECT_GE((*events)[i].coefficient, 20);
            EXPECT_LE((*events)[i].coefficient, 120);
        }
    }
    double worst = 0.0;
    for (const TideEvent& e : *events) {
        const double sign = e.isHigh ? -1.0 : 1.0;
        const auto f = [&](double t) { return sign * testing::directHeightMm(inputs, t); };
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        double low = e.time - 20.0 / 1440.0;
        double high = e.time + 20.0 / 1440.0;
        for (int i = 0; i < 40; ++i) {
            const double x1 = high - g * (high - low);
            const double x2 = low + g * (high - low);
            (f(x1) < f(x2) ? high : low) = f(x1) < f(x2) ? x2 : x1;
        }
        worst = std::max(worst, std::fabs(0.5 * (low + high) - e.time) * 1440.0);
    }
    EXPECT_LT(worst, 15.0);

    // An hourly atlas on them: two slots an hour through the window, the page of the start found.
    std::vector<float> offsets;
    for (int h = -6; h <= 6; ++h) {
        offsets.push_back(static_cast<float>(h));
    }
    const auto chartSlots = BuildChartSlots(*events, offsets, brest.port.tenTable);
    ASSERT_TRUE(chartSlots.ok());
    EXPECT_GT(chartSlots->size(), 200u);
    const auto page = FindStartPage(*chartSlots, kStart);
    ASSERT_TRUE(page.has_value());
    EXPECT_LE((*chartSlots)[static_cast<std::size_t>(*page)].time, kStart);
    EXPECT_GT((*chartSlots)[static_cast<std::size_t>(*page) + 1].time, kStart);
}

// A subordinate reference port: its main port's constants, its own time differences applied.
TEST(StreamReferencePortLoad, SubordinateTimesAreShiftedByTheirDifferences) {
    StreamReferencePort reference;
    reference.port.tenTable.meanLevel = 200.0f;
    reference.port.tenTable.amplitudes[4] = 1500.0f;
    reference.port.constituents = setFromTenTable(reference.port.tenTable);
    const auto main = ComputeReferenceEvents(reference, kStart, 0.0f, 1.0f);
    reference.port.foreign.hwTimeMinutes = 60.0f;
    reference.port.foreign.lwTimeMinutes = -30.0f;
    const auto subordinate = ComputeReferenceEvents(reference, kStart, 0.0f, 1.0f);
    ASSERT_TRUE(main.ok() && subordinate.ok());
    ASSERT_EQ(main->count(), subordinate->count());
    for (int i = 0; i < main->count(); ++i) {
        const double shift = (*main)[i].isHigh ? 60.0 : -30.0;
        EXPECT_NEAR(((*subordinate)[i].correctedTime - (*main)[i].time) * 1440.0, shift, 1e-6);
    }
}

// A reference port named in no list entry, or whose record is missing from its file: a failure,
// and nothing loaded (never the earlier port's constants under the new name).
TEST(StreamReferencePortLoad, AMissingPortOrRecordIsAFailure) {
    const PortList list = shippedList();
    const auto absent = LoadAtlasReferencePort(kPorts, list, "Nowhere Harbour");
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error(), ErrorCode::RecordNotFound);
    EXPECT_EQ(absent.detail(), "Nowhere Harbour");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(kPorts + "/ListePorts.dat", folder.path() + "/ListePorts.dat"));
    testing::writeFile(folder.path() + "/1Zephrune.dat", QByteArray());
    const auto missing = LoadAtlasReferencePort(folder.path(), list, "Brest");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), ErrorCode::RecordNotFound);
}

} // namespace
} // namespace zephrune
