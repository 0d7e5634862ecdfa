// The maker of made-up station files (tools/observation_series): the file the recorder's reader
// takes whole, at the port's position and zone, whose heights give back the port's constants.
#include "observation_series.h"

#include "data/observation_file.h"
#include "data/observation_position.h"
#include "engine/harmonic_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune::observationseries {
namespace {

// A simplified main port, phases in zone +1, Z0 4.30 m (no Sa: a month cannot tell it).
DaySamplingInputs knownPort() {
    DaySamplingInputs port;
    port.tide.method = PredictionMethod::Simplified;
    port.tide.constituentZone = 1.0f;
    port.tide.tenTable.meanLevel = 430.0f;
    port.tide.tenTable.amplitudes = {0, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    port.tide.tenTable.phases = {0, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    return port;
}

TEST(ObservationSeries, TheNoiseIsNormalAndTheSameForTheSameSeed) {
    SeededNoise a(7);
    SeededNoise b(7);
    SeededNoise c(8);
    double sum = 0.0;
    double squares = 0.0;
    bool differs = false;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const double x = a.next();
        ASSERT_EQ(x, b.next());
        differs = differs || x != c.next();
        ASSERT_TRUE(std::isfinite(x));
        sum += x;
        squares += x * x;
    }
    EXPECT_TRUE(differs);
    const double mean = sum / kDraws;
    // Standard errors over 100,000 draws: 0.0032 for the mean, 0.0022 for the deviation.
    EXPECT_NEAR(mean, 0.0, 0.015);
    EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 1.0, 0.011);
}

TEST(ObservationSeries, TheHeaderSitsAtThePortRoundedToTheMinute) {
    struct Case {
        float latitude, longitudeWest, zone;
        int latDeg, latMin;
        bool south;
        int lonDeg, lonMin;
        bool east;
        int quarters;
    };
    const Case cases[] = {
        {47.7167f, 3.3667f, 1.0f, 47, 43, false, 3, 22, false, 4},
        {-33.85f, -151.2f, 10.0f, 33, 51, true, 151, 12, true, 40},
        // 10° 59.99' rounds up into the next degree.
        {10.99985f, 179.99995f, -5.75f, 11, 0, false, 180, 0, false, -23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude);
        const auto header = StationHeaderAt(QStringLiteral("Port Kelp"), c.latitude,
                                            c.longitudeWest, c.zone, Language::French);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->latitudeDegrees, c.latDeg);
        EXPECT_EQ(header->latitudeMinutes, c.latMin);
        EXPECT_EQ(header->south, c.south);
        EXPECT_EQ(header->longitudeDegrees, c.lonDeg);
        EXPECT_EQ(header->longitudeMinutes, c.lonMin);
        EXPECT_EQ(header->east, c.east);
        EXPECT_EQ(header->zoneQuarterHours, c.quarters);
    }
    EXPECT_EQ(StationHeaderAt("P", 0, 0, 1.3f, Language::French).detail(), "zone");
    EXPECT_EQ(StationHeaderAt("P", 0, 0, 13.25f, Language::French).detail(), "zone");
    EXPECT_EQ(StationHeaderAt("P", 91, 0, 0, Language::French).detail(), "latitude");
    EXPECT_EQ(StationHeaderAt("P:1", 0, 0, 0, Language::French).detail(), "name");
}

SeriesRequest monthOfHalfHours(Language language) {
    SeriesRequest request;
    request.port = knownPort();
    request.header =
        *StationHeaderAt(QStringLiteral("Kernevel"), 47.7167f, 3.3667f, 1.0f, language);
    request.firstUtc = QDateTime(QDate(2026, 2, 28), QTime(23, 0), Qt::UTC); // 1 March, 00:00
    request.count = 30 * 48;
    request.stepMinutes = 30;
    request.noiseMillimetres = 10.0;
    request.seed = 3;
    return request;
}

// The file is read back by the recorder's reader in both languages (day first, month first),
// every line taken, and a simplified fit of it gives the port's constants back. With 1,440
// heights and a noise of 10 mm each fitted coefficient carries a standard error of about 0.4 mm;
// the larger part of the error is the prediction's own: it interpolates each species' amplitude
// between midnights, which the fit's model does not, and S2 comes back up to 8 mm short (the
// engine's harmonic-fit tests allow 10 mm for the same reason).
TEST(ObservationSeries, AMonthOfNoisyHeightsGivesBackThePortsConstants) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(static_cast<int>(language));
        const SeriesRequest request = monthOfHalfHours(language);
        const auto bytes = MakeObservationSeries(request);
        ASSERT_TRUE(bytes.ok()) << bytes.detail();
        const QString text = decodeObservationText(*bytes);
        const auto header = ReadObservationHeader(text);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->stationName, QStringLiteral("Kernevel"));
        EXPECT_EQ(header->zoneHours, 1.0f);
        EXPECT_EQ(header->order,
                  language == Language::French ? DateOrder::DayFirst : DateOrder::MonthFirst);
        const auto position = ReadObservationPosition(text);
        ASSERT_TRUE(position.ok());
        EXPECT_NEAR(position->latitude, 47.0 + 43.0 / 60.0, 1e-9);
        EXPECT_NEAR(position->longitudeWest, 3.0 + 22.0 / 60.0, 1e-9);

        const ObservationScan scan = ScanObservationLines(text, header->order, header->bodyLine);
        EXPECT_EQ(scan.refusedCount, 0);
        ASSERT_EQ(scan.observations.size(), 1440u);
        EXPECT_EQ(scan.observations.front().time, (ObservationTime{2026, 3, 1, 0, 0, 0}));
        EXPECT_EQ(scan.observations.back().time, (ObservationTime{2026, 3, 30, 23, 30, 0}));

        std::vector<ObservedHeight> heights;
        for (const Observation& o : scan.observations) {
            heights.push_back({o.julianDay, static_cast<float>(o.metres * 1000.0)});
        }
        const auto fitted = FitSimplifiedConstituents(heights, header->zoneHours, false);
        ASSERT_TRUE(fitted.ok());
        const TenConstituentTable& known = request.port.tide.tenTable;
        EXPECT_NEAR(fitted->meanLevel, known.meanLevel, 1.0f);
        for (int r = 1; r < 10; ++r) {
            SCOPED_TRACE(r);
            EXPECT_NEAR(fitted->amplitudes[r], known.amplitudes[r], 10.0f);
            double phase = std::fmod(fitted->phases[r] - known.phases[r] + 540.0, 360.0) - 180.0;
            EXPECT_NEAR(phase, 0.0, known.amplitudes[r] >= 100 ? 2.0 : 8.0);
        }
    }
}

TEST(ObservationSeries, ARequestOutsideTheFilesLimitsIsRefused) {
    struct Case {
        int count, step;
        double noise;
        const char* field;
    };
    const Case cases[] = {
        {0, 30, 0, "count"},   {kMaxObservationLines + 1, 30, 0, "count"},
        {10, 0, 0, "step"},    {10, 1441, 0, "step"},
        {10, 30, -1, "noise"}, {10, 30, std::nan(""), "noise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SeriesRequest request = monthOfHalfHours(Language::French);
        request.count = c.count;
        request.stepMinutes = c.step;
        request.noiseMillimetres = c.noise;
        const auto bytes = MakeObservationSeries(request);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.detail(), c.field);
    }
    SeriesRequest last = monthOfHalfHours(Language::French);
    last.count = 3;
    last.noiseMillimetres = 0;
    const auto bytes = MakeObservationSeries(last);
    ASSERT_TRUE(bytes.ok());
    EXPECT_FALSE(bytes->endsWith('\n')) << "the recorder's layout: no line end after the last";
}

} // namespace
} // namespace zephrune::observationseries
