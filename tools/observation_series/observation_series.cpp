/*
 * Makes the bytes of a station file of made-up observations. The header comes from
 * ObservationHeaderBytes and is read back so that each line follows its date order. At each step
 * the predicted height at that instant, plus normal noise from SeededNoise, becomes one line.
 * StationHeaderAt turns a port's position and zone into the header. PredictionInputsOf turns a
 * port into the prediction inputs used for each height.
 */
#include "observation_series.h"

#include "engine/height_table.h"
#include "engine/numeric.h"

#include <cmath>
#include <string>

namespace zephrune::observationseries {

// A draw of 0 gives about 1.16e-10 and the largest 32-bit draw stays just under 1.
double SeededNoise::uniformOpen() {
    // 32 random bits into (0, 1): never 0, so that the logarithm below is finite.
    return (static_cast<double>(m_engine()) + 0.5) / 4294967296.0;
}

// Box–Muller: two uniform draws give two independent standard normal values. One is returned and
// the other is kept for the next call, so the uniform source is used on every second call only.
double SeededNoise::next() {
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    const double radius = std::sqrt(-2.0 * std::log(uniformOpen()));
    const double angle = kTwoPi * uniformOpen();
    m_spare = radius * std::sin(angle);
    m_hasSpare = true;
    return radius * std::cos(angle);
}

Outcome<QByteArray> MakeObservationSeries(const SeriesRequest& request) {
    const auto refuse = [](const char* field) {
        return Outcome<QByteArray>::failure(ErrorCode::BadValue, field);
    };
    if (request.count < 1 || request.count > kMaxObservationLines) {
        return refuse("count");
    }
    if (request.stepMinutes < 1 || request.stepMinutes > 1440) {
        return refuse("step");
    }
    // Written as a negated range test so that a NaN noise is refused too.
    if (!(request.noiseMillimetres >= 0.0 && request.noiseMillimetres <= 1000.0)) {
        return refuse("noise");
    }
    if (!request.firstUtc.isValid()) {
        return refuse("start");
    }
    Outcome<QByteArray> header = ObservationHeaderBytes(request.header);
    if (!header) {
        return header;
    }
    QByteArray bytes = std::move(header).value();
    // The date order as the recorder takes it: from the header it has just been given.
    const Outcome<ObservationHeaderInfo> info = ReadObservationHeader(decodeObservationText(bytes));
    if (!info) {
        return refuse("header");
    }
    // Quarter hours become hours, so 6 gives a zone of 1.5 h. Setting the display zone and a unit
    // factor of 1 makes each computed value the height, taken as metres below, at the file's clock
    // reading.
    const float zone = static_cast<float>(request.header.zoneQuarterHours) / 4.0f;
    DaySamplingInputs port = request.port;
    port.displayZone = zone;
    port.heightUnitFactor = 1.0f;
    SeededNoise noise(request.seed);
    QDateTime utc = request.firstUtc;
    // About 48 bytes per line is only a guess for the allocation; a longer line still fits.
    bytes.reserve(bytes.size() + static_cast<qsizetype>(request.count) * 48);
    for (int i = 0; i < request.count; ++i) {
        const ObservationTime time = observationTimeAt(utc, zone);
        // A time the file cannot hold, such as one reached by stepping past the supported range,
        // refuses the whole series under "start".
        if (!isValidObservationTime(time)) {
            return refuse("start");
        }
        // The file's clock reading is the display zone's: the height at that very instant.
        const Outcome<float> metres = ComputeHeightAtInstant(port, observationJulianDay(time));
        if (!metres) {
            return Outcome<QByteArray>::failure(metres.error(), metres.detail());
        }
        // The noise has standard deviation 1, so it is scaled from millimetres to metres: with 20
        // mm, a draw of 1.5 adds 0.03 m.
        const double height =
            static_cast<double>(*metres) + noise.next() * request.noiseMillimetres / 1000.0;
        const std::optional<QByteArray> line = ObservationLineBytes(time, info->order, height);
        if (!line) {
            return refuse("height");
        }
        bytes += *line;
        // The step is taken on the UTC time, so 30 minutes adds 1800 s.
        utc = utc.addSecs(static_cast<qint64>(request.stepMinutes) * 60);
    }
    return bytes;
}

// Degrees become unsigned degrees and minutes, and the sign goes to the south and east flags. A
// west longitude is positive, so a negative one means east.
Outcome<StationHeader> StationHeaderAt(const QString& name, float latitude, float longitudeWest,
                                       float zoneHours, Language language) {
    const auto refuse = [](const char* field) {
        return Outcome<StationHeader>::failure(ErrorCode::BadValue, field);
    };
    // Whole minutes, halves to even, the carry into the degrees.
    const auto split = [](double degrees, int& whole, int& minutes) {
        // The rounding carries into the degrees: 12.9999° gives 779.994 minutes, rounded to 780,
        // which is 13° 0′.
        const double total = roundHalfEven(std::fabs(degrees) * 60.0);
        whole = static_cast<int>(total / 60.0);
        minutes = static_cast<int>(total - 60.0 * whole);
    };
    if (!(std::fabs(latitude) <= 90.0f)) {
        return refuse("latitude");
    }
    if (!(std::fabs(longitudeWest) <= 180.0f)) {
        return refuse("longitude");
    }
    const double quarters = static_cast<double>(zoneHours) * 4.0;
    // The zone must be a whole number of quarter hours within ±13 h: 5.5 h gives 22 quarters and
    // is taken, while 5.6 h gives 22.4 and is refused.
    if (!(std::fabs(quarters) <= 52.0) || quarters != std::floor(quarters)) {
        return refuse("zone");
    }
    StationHeader header;
    header.name = name;
    split(latitude, header.latitudeDegrees, header.latitudeMinutes);
    header.south = latitude < 0.0f;
    split(longitudeWest, header.longitudeDegrees, header.longitudeMinutes);
    header.east = longitudeWest < 0.0f;
    header.zoneQuarterHours = static_cast<int>(quarters);
    header.language = language;
    // The name is checked only after the other fields are filled; any problem refuses the header.
    if (checkStationName(name) != StationNameProblem::None) {
        return refuse("name");
    }
    return header;
}

// The port's constants are copied, and the port is marked as a main port with harmonic data
// whatever it is. The display zone and unit factor are left as they are here;
// MakeObservationSeries sets both.
DaySamplingInputs PredictionInputsOf(const PortData& port, PredictionMethod method) {
    DaySamplingInputs inputs;
    inputs.tide.method = method;
    inputs.tide.constituentZone = port.constituentZone;
    inputs.tide.tenTable = port.tenTable;
    inputs.tide.constituents = port.constituents;
    inputs.tide.hasHarmonicData = true;
    inputs.kind = PortRecordKind::Main;
    return inputs;
}

} // namespace zephrune::observationseries
