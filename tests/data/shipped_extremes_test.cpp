// The high- and low-water search on the shipped ports: on a sample of every shipped database's
// main ports, a month each and both methods, every listed event is an extreme of the engine's own
// minute curve, the kinds alternate and no extreme of more than 200 mm range is missing. Slow
// (about a minute and a half on two cores): its own test executable, labelled "slow".
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/port_database.h"
#include "engine/extremes.h"
#include "support/minute_curve_extremes.h"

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
    // Every n-th main port of each database: about 150 of each.
    for (const PortDatabaseId database : {PortDatabaseId::BuiltIn, PortDatabaseId::Wxtide32}) {
        int mains = 0;
        for (const PortListEntry& entry : load->list.entries) {
            mains += entry.database == database && entry.kind == PortRecordKind::Main ? 1 : 0;
        }
        const int stride = std::max(1, mains / 150);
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
        EXPECT_GT(ports, 100);
    }
}

} // namespace
} // namespace zephrune
