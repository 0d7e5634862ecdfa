// A year of high and low waters of shipped ports of both databases, both methods, main and
// subordinate ports (foreign method from the Wxtide32 database, French method on corrections given
// here), in metres and in feet, against the events the search gave for the same year before its
// day set-up and its narrowing were made faster (tests/data/extremes/ports-2026/*.txt).
//
// The files were written by this very test, run on the search as it stood before that change
// (commit "Tests: a year of events of shipped ports kept as a fixture"), with
//     ZEPHRUNE_WRITE_EXTREMES_FIXTURES=<source>/tests/data/extremes/ports-2026
//         shipped_extremes_tests --gtest_filter='ExtremesPortsYear.*'
// (the variable set in the environment of the test program).
// One line per event: kind (H or L), minutes of the reference time from the year's first display
// midnight, reference height, coefficient, minutes of the corrected time, corrected height
// (heights in the case's display unit).
//
// Every event must still be there, of the same kind and coefficient, its times within a second
// and its heights within a millimetre.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/port_database.h"
#include "engine/extremes.h"
#include "engine/secondary_port.h"
#include "engine/sine_cosine.h"

namespace zephrune {
namespace {

const QString kYearPorts = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
const QString kFixtures = QStringLiteral(ZEPHRUNE_TEST_DATA_DIR) + "/extremes/ports-2026";
constexpr double kYear2026 = 2461041.5; // 2026-01-01 0 h in the display zone

constexpr double kSecondInMinutes = 1.0 / 60.0;
constexpr double kMillimetre = 1.0;

// French-method corrections of a made-up subordinate port of Brest: hours and metres at spring
// (coefficient 95) and neap (45).
FrenchCorrectionSet frenchSubordinate() {
    FrenchCorrectionSet french;
    french.hwTimeSpring = 0.45f;
    french.hwTimeNeap = 0.25f;
    french.hwHeightSpring = -0.6f;
    french.hwHeightNeap = -0.3f;
    french.lwTimeSpring = -0.2f;
    french.lwTimeNeap = 0.1f;
    french.lwHeightSpring = 0.15f;
    french.lwHeightNeap = 0.05f;
    return french;
}

struct YearCase {
    const char* file;
    const char* port; // name in the port list
    PortDatabaseId database;
    PredictionMethod method;
    float heightUnitFactor;
    bool frenchCorrections; // the French set above on top of the port's own (neutral) sets
};

const YearCase kYearCases[] = {
    {"hon-dau-extended.txt", "Hon Dau", PortDatabaseId::BuiltIn, PredictionMethod::Extended, 1.0f,
     false},
    {"hon-dau-simplified.txt", "Hon Dau", PortDatabaseId::BuiltIn, PredictionMethod::Simplified,
     1.0f, false},
    {"saint-malo-extended.txt", "Saint Malo", PortDatabaseId::BuiltIn, PredictionMethod::Extended,
     1.0f, false},
    {"brest-french-extended.txt", "Brest", PortDatabaseId::BuiltIn, PredictionMethod::Extended,
     1.0f, true},
    {"anchorage-extended.txt", "Anchorage, Knik Arm, Cook Inlet, Alaska", PortDatabaseId::Wxtide32,
     PredictionMethod::Extended, 1.0f, false},
    {"seattle-simplified-feet.txt", "Seattle, Puget Sound, Washington", PortDatabaseId::Wxtide32,
     PredictionMethod::Simplified, 0.3048f, false},
    {"alcatraz-extended.txt", "Alcatraz Island, San Francisco Bay, California",
     PortDatabaseId::Wxtide32, PredictionMethod::Extended, 1.0f, false},
    {"texas-city-simplified.txt", "Texas City, Turning Basin, Galveston Bay, Texas",
     PortDatabaseId::Wxtide32, PredictionMethod::Simplified, 1.0f, false},
};

struct Event {
    bool isHigh = false;
    double minutes = 0.0; // reference time, from the year's first display midnight
    double height = 0.0;  // display unit
    int coefficient = 0;
    double correctedMinutes = 0.0;
    double correctedHeight = 0.0;
};

// The corrected events of the 365 display days of 2026, as the tide tables search them.
Outcome<std::vector<Event>> yearOf(const YearCase& c) {
    auto load = LoadPortList(kYearPorts);
    if (!load.ok()) {
        return Outcome<std::vector<Event>>::failure(load.error(), load.detail());
    }
    for (const PortListEntry& entry : load->list.entries) {
        if (entry.name != c.port || entry.database != c.database) {
            continue;
        }
        auto loaded = LoadActivePort(kYearPorts, entry);
        if (!loaded.ok()) {
            return Outcome<std::vector<Event>>::failure(loaded.error(), loaded.detail());
        }
        const PortData& port = loaded->port;
        ExtremesInputs inputs;
        inputs.tide.method = c.method;
        inputs.tide.constituentZone = port.constituentZone;
        inputs.tide.tenTable = port.tenTable;
        inputs.tide.constituents = port.constituents;
        inputs.tide.hasHarmonicData =
            c.method == PredictionMethod::Extended
                ? CheckExtendedConstantsPresent(port.constituents, false, 0.0f, 0.0f)
                      .hasHarmonicData
                : CheckHarmonicData(port.tenTable, false, 0.0f, 0.0f).hasHarmonicData;
        inputs.displayZone = port.displayZone;
        inputs.heightUnitFactor = c.heightUnitFactor;
        const SearchDays days = SearchDaysForPeriod(
            kYear2026, kYear2026 + 364.0, inputs.tide.constituentZone, inputs.displayZone);
        Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
        if (!found.ok()) {
            return Outcome<std::vector<Event>>::failure(found.error(), found.detail());
        }
        const TideEventList corrected = ApplySecondaryPortCorrections(
            std::move(found).value(), port.foreign,
            c.frenchCorrections ? frenchSubordinate() : port.french, c.heightUnitFactor);
        std::vector<Event> events;
        for (const TideEvent& e : corrected) {
            events.push_back({e.isHigh, (e.time - kYear2026) * 1440.0, e.height, e.coefficient,
                              (e.correctedTime - kYear2026) * 1440.0, e.correctedHeight});
        }
        return events;
    }
    return Outcome<std::vector<Event>>::failure(ErrorCode::RecordNotFound, c.port);
}

bool write(const QString& path, const std::vector<Event>& events) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    for (const Event& e : events) {
        char line[160];
        std::snprintf(line, sizeof line, "%c %.6f %.7f %d %.6f %.7f\n", e.isHigh ? 'H' : 'L',
                      e.minutes, e.height, e.coefficient, e.correctedMinutes, e.correctedHeight);
        file.write(line);
    }
    return file.error() == QFileDevice::NoError;
}

std::vector<Event> read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::vector<Event> events;
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(' ');
        if (f.size() != 6) {
            ADD_FAILURE() << path.toStdString() << ": line " << events.size() + 1;
            break;
        }
        events.push_back({f[0] == "H", f[1].toDouble(), f[2].toDouble(), f[3].toInt(),
                          f[4].toDouble(), f[5].toDouble()});
    }
    return events;
}

TEST(ExtremesPortsYear, EveryEventAsBeforeWithinASecondAndAMillimetre) {
    const QString writeTo = qEnvironmentVariable("ZEPHRUNE_WRITE_EXTREMES_FIXTURES");
    // Both ways the engine computes: four lanes at a time where the processor has them, and two.
    for (const bool twoLanes : {false, true}) {
        std::optional<TwoLanesOnly> twoLanesOnly;
        if (twoLanes) {
            twoLanesOnly.emplace();
        }
        for (const YearCase& c : kYearCases) {
            const auto year = yearOf(c);
            ASSERT_TRUE(year.ok()) << c.file << ": " << year.detail();
            if (!writeTo.isEmpty()) {
                QDir().mkpath(writeTo);
                EXPECT_TRUE(write(writeTo + "/" + c.file, *year)) << c.file;
                continue;
            }
            const std::vector<Event> before = read(kFixtures + "/" + c.file);
            ASSERT_EQ(year->size(), before.size()) << c.file;
            ASSERT_GT(before.size(), 600u) << c.file;
            // Heights compared in millimetres whatever the unit.
            const double toMillimetres = 1000.0 * c.heightUnitFactor;
            int faults = 0;
            for (std::size_t i = 0; i < before.size() && faults < 5; ++i) {
                const Event& e = (*year)[i];
                const Event& b = before[i];
                const bool same =
                    e.isHigh == b.isHigh && e.coefficient == b.coefficient &&
                    std::fabs(e.minutes - b.minutes) <= kSecondInMinutes &&
                    std::fabs(e.correctedMinutes - b.correctedMinutes) <= kSecondInMinutes &&
                    std::fabs(e.height - b.height) * toMillimetres <= kMillimetre &&
                    std::fabs(e.correctedHeight - b.correctedHeight) * toMillimetres <= kMillimetre;
                if (!same) {
                    ++faults;
                    ADD_FAILURE() << c.file << (twoLanes ? " (two lanes)" : "") << " event " << i
                                  << ": " << (e.isHigh ? 'H' : 'L') << " " << e.minutes << " "
                                  << e.height << " " << e.coefficient << " " << e.correctedMinutes
                                  << " " << e.correctedHeight << ", before "
                                  << (b.isHigh ? 'H' : 'L') << " " << b.minutes << " " << b.height
                                  << " " << b.coefficient << " " << b.correctedMinutes << " "
                                  << b.correctedHeight;
                }
            }
        }
    }
}

} // namespace
} // namespace zephrune
