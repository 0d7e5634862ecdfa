// The high- and low-water search over whole years of a port whose 116 constituents are all
// non-zero and of Brest (shipped data, both methods), against two references:
// - the results the search gave before its readings were rotated and its day set-ups chained
//   (tests/data/extremes/*.txt: kind, minutes from the year's first display midnight, height in
//   metres, coefficient), which it must still give. One line differs from what that search gave:
//   the low water of event 282 of brest-simplified-2026.txt, which it placed 5e-5 minute before
//   the zero of the curve's slope (its narrowing stopped once the bracket was narrower than 1e-4
//   minute, without the last Newton step); the line holds the zero itself, 102613.257995, as a
//   bisection of the slope to the last bit finds it;
// - a direct double-precision harmonic sum of the constituents at each instant (no species, no
//   interpolation through the day), whose own extremes lie within a few minutes and millimetres.
// Slow (several port-years and a golden-section search per event): in the slow executable.
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_ports.h"
#include "data/port_database.h"
#include "engine/constituents.h"
#include "engine/extremes.h"
#include "engine/sine_cosine.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"
#include "support/direct_harmonic_sum.h"

namespace zephrune {
namespace {

using testing::directHeightMm;

const QString kIdentityPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
const QString kGolden = QStringLiteral(ZEPHRUNE_TEST_DATA_DIR) + "/extremes";

// The benchmarks' port whose 116 constituents are all non-zero, shown in zone +2.
ExtremesInputs fullPort() {
    ExtremesInputs inputs;
    inputs.tide = bench::extendedTideInputs();
    inputs.displayZone = 2.0f;
    return inputs;
}

Outcome<ExtremesInputs> brest(PredictionMethod method) {
    auto load = LoadPortList(kIdentityPorts);
    if (!load.ok()) {
        return Outcome<ExtremesInputs>::failure(load.error());
    }
    for (const PortListEntry& entry : load->list.entries) {
        if (entry.name != "Brest" || entry.kind != PortRecordKind::Main) {
            continue;
        }
        auto loaded = LoadActivePort(kIdentityPorts, entry);
        if (!loaded.ok()) {
            return Outcome<ExtremesInputs>::failure(loaded.error());
        }
        ExtremesInputs inputs;
        inputs.tide.method = method;
        inputs.tide.constituentZone = loaded->port.constituentZone;
        inputs.tide.tenTable = loaded->port.tenTable;
        inputs.tide.constituents = loaded->port.constituents;
        inputs.displayZone = loaded->port.displayZone;
        return inputs;
    }
    return Outcome<ExtremesInputs>::failure(ErrorCode::RecordNotFound);
}

struct IdentityCase {
    const char* file; // under tests/data/extremes
    double firstDisplayDay;
    PredictionMethod method;
    bool full; // the 116-constituent port, else Brest
};

constexpr double k2026 = 2461041.5; // 2026-01-01 0 h
constexpr double k2035 = 2464328.5; // 2035-01-01 0 h
const IdentityCase kIdentityCases[] = {
    {"full-2026.txt", k2026, PredictionMethod::Extended, true},
    {"full-2035.txt", k2035, PredictionMethod::Extended, true},
    {"brest-extended-2026.txt", k2026, PredictionMethod::Extended, false},
    {"brest-extended-2035.txt", k2035, PredictionMethod::Extended, false},
    {"brest-simplified-2026.txt", k2026, PredictionMethod::Simplified, false},
    {"brest-simplified-2035.txt", k2035, PredictionMethod::Simplified, false},
};

ExtremesInputs inputsOf(const IdentityCase& c) {
    if (c.full) {
        return fullPort();
    }
    auto inputs = brest(c.method);
    EXPECT_TRUE(inputs.ok()) << "Brest";
    return inputs.ok() ? *inputs : fullPort();
}

// The events of the 365 display days from c.firstDisplayDay, as the period search lists them.
std::vector<TideEvent> yearOf(const ExtremesInputs& inputs, double firstDisplayDay) {
    const SearchDays days = SearchDaysForPeriod(firstDisplayDay, firstDisplayDay + 364.0,
                                                inputs.tide.constituentZone, inputs.displayZone);
    const Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
    EXPECT_TRUE(found.ok());
    std::vector<TideEvent> events;
    if (found.ok()) {
        for (const TideEvent& e : *found) {
            events.push_back(e);
        }
    }
    return events;
}

struct GoldenEvent {
    bool isHigh = false;
    double minutes = 0.0; // from the year's first display midnight
    double height = 0.0;  // m
    int coefficient = 0;
};

std::vector<GoldenEvent> readGolden(const char* name) {
    QFile file(kGolden + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
    std::vector<GoldenEvent> events;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).trimmed().split(' ');
        if (fields.size() != 4) {
            ADD_FAILURE() << name << ": line " << events.size() + 1;
            break;
        }
        events.push_back(
            {fields[0] == "H", fields[1].toDouble(), fields[2].toDouble(), fields[3].toInt()});
    }
    return events;
}

// Every event of every year as before: same count, kinds and coefficients, times and heights to
// the precision the file holds them (1e-6 minute, 1e-7 m).
TEST(ExtremesIdentity, EveryYearGivesTheEventsItGaveBefore) {
    // Both ways the engine computes: four lanes at a time where the processor has them, and two.
    for (const bool twoLanes : {false, true}) {
        std::optional<TwoLanesOnly> twoLanesOnly;
        if (twoLanes) {
            twoLanesOnly.emplace();
        }
        for (const IdentityCase& c : kIdentityCases) {
            const std::vector<GoldenEvent> golden = readGolden(c.file);
            const std::vector<TideEvent> events = yearOf(inputsOf(c), c.firstDisplayDay);
            ASSERT_EQ(events.size(), golden.size()) << c.file;
            ASSERT_GT(events.size(), 1400u) << c.file;
            int faults = 0;
            for (std::size_t i = 0; i < events.size() && faults < 5; ++i) {
                const TideEvent& e = events[i];
                const GoldenEvent& g = golden[i];
                const double minutes = (e.time - c.firstDisplayDay) * 1440.0;
                const bool same = e.isHigh == g.isHigh && std::fabs(minutes - g.minutes) <= 2e-6 &&
                                  std::fabs(e.height - g.height) <= 2e-7 &&
                                  e.coefficient == g.coefficient;
                if (!same) {
                    ++faults;
                    ADD_FAILURE() << c.file << (twoLanes ? " (two lanes)" : "") << " event " << i
                                  << ": " << (e.isHigh ? 'H' : 'L') << " " << minutes << " "
                                  << e.height << " " << e.coefficient << ", before "
                                  << (g.isHigh ? 'H' : 'L') << " " << g.minutes << " " << g.height
                                  << " " << g.coefficient;
                }
            }
        }
    }
}

// The reference itself: at every midnight of the years the species curve is the sum of its
// constituents exactly, so the direct sum there equals the program's height.
TEST(ExtremesIdentity, TheDirectSumIsTheProgramsHeightAtEveryMidnight) {
    for (const IdentityCase& c : kIdentityCases) {
        if (c.method != PredictionMethod::Extended) {
            continue;
        }
        const ExtremesInputs inputs = inputsOf(c);
        const double shift =
            static_cast<double>(inputs.displayZone - inputs.tide.constituentZone) / 24.0;
        double worst = 0.0;
        for (int d = 0; d < 365; ++d) {
            const double day = c.firstDisplayDay + d;
            const DayCoefficients prepared = PrepareTideDay(inputs.tide, day);
            worst = std::max(worst, std::fabs(directHeightMm(inputs, day + shift) -
                                              TideHeightAtMinute(prepared, 0.0)));
        }
        EXPECT_LT(worst, 0.01) << c.file;
    }
}

// The events of the extended method's years are extremes of the direct sum: within kMinutes of an
// extreme of the same kind found by a golden-section search around the event, and of its height
// within kMillimetres. The species curve the program draws interpolates each species' amplitude
// and phase linearly from one midnight to the next (exact at the midnights, above), so inside a
// day it departs from the direct sum by up to about 5 cm where the spring-neap envelope bends
// most, and that moves a flat extreme by up to about 12 minutes (measured: Brest 2026, 7.1 min
// and 52 mm; the 116-constituent port in 2035, 12.6 min and 49 mm).
TEST(ExtremesIdentity, ExtendedEventsAreExtremesOfTheDirectHarmonicSum) {
    constexpr double kMinutes = 15.0;
    constexpr double kMillimetres = 60.0;
    for (const IdentityCase& c : kIdentityCases) {
        if (c.method != PredictionMethod::Extended) {
            continue;
        }
        const ExtremesInputs inputs = inputsOf(c);
        const std::vector<TideEvent> events = yearOf(inputs, c.firstDisplayDay);
        double worstMinutes = 0.0;
        double worstMillimetres = 0.0;
        for (const TideEvent& e : events) {
            const double sign = e.isHigh ? -1.0 : 1.0;
            const auto f = [&](double t) { return sign * directHeightMm(inputs, t); };
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            double low = e.time - 20.0 / 1440.0;
            double high = e.time + 20.0 / 1440.0;
            for (int i = 0; i < 40; ++i) {
                const double x1 = high - g * (high - low);
                const double x2 = low + g * (high - low);
                (f(x1) < f(x2) ? high : low) = f(x1) < f(x2) ? x2 : x1;
            }
            const double extreme = 0.5 * (low + high);
            worstMinutes = std::max(worstMinutes, std::fabs(extreme - e.time) * 1440.0);
            worstMillimetres = std::max(
                worstMillimetres, std::fabs(directHeightMm(inputs, extreme) - e.height * 1000.0));
        }
        std::printf("%s: %zu events, worst %.3f min, %.3f mm\n", c.file, events.size(),
                    worstMinutes, worstMillimetres);
        EXPECT_LT(worstMinutes, kMinutes) << c.file;
        EXPECT_LT(worstMillimetres, kMillimetres) << c.file;
    }
}

} // namespace
} // namespace zephrune
