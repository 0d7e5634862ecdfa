#pragma once

#include "data/observation_file.h"
#include "engine/day_sampling.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <random>

// A station file of made-up observations, for trying the harmonic analysis on a port whose
// constants are known: the heights the program predicts for that port, plus a seeded noise,
// written line by line by the recorder's own formatter (data/observation_file.h), so that the
// file is exactly what a tide-gauge recording would have left.
namespace zephrune::observationseries {

// Normal deviates of mean 0 and standard deviation 1 from a seed, by the Box-Muller transform
// over the 32-bit Mersenne twister: the same seed gives the same series on every platform (the
// standard library's normal distribution is not specified bit for bit).
class SeededNoise {
public:
    explicit SeededNoise(std::uint32_t seed) : m_engine(seed) {}
    double next();

private:
    double uniformOpen(); // in (0, 1)
    std::mt19937 m_engine;
    double m_spare = 0.0;
    bool m_hasSpare = false;
};

// What to write.
struct SeriesRequest {
    // The known port: method, tables, constituent zone. Its display zone is ignored: the heights
    // are taken at the file's clock times, in the zone of `header`.
    DaySamplingInputs port;
    StationHeader header;
    QDateTime firstUtc;            // the first observation, universal time, whole seconds
    int count = 0;                 // observations, 1 to kMaxObservationLines
    int stepMinutes = 30;          // 1 to 1440 minutes between observations
    double noiseMillimetres = 0.0; // standard deviation of the noise added, 0 to 1000 mm
    std::uint32_t seed = 1;
};

// The whole file: the header, then `count` observations `stepMinutes` apart from `firstUtc`, each
// the port's predicted height (metres) plus noise, rounded to the centimetre by the formatter.
// BadValue (detail: the field) when the request is out of its ranges or the header is refused;
// the prediction's own error when a height cannot be computed.
Outcome<QByteArray> MakeObservationSeries(const SeriesRequest& request);

// The header of a station at a port's position (degrees, North and West positive), the minutes
// rounded (halves to even) with their carry into the degrees, and a zone in hours east that
// must be a whole number of quarter hours from -13 to 13. BadValue (detail: the field) otherwise.
Outcome<StationHeader> StationHeaderAt(const QString& name, float latitude, float longitudeWest,
                                       float zoneHours, Language language);

// The prediction inputs of a main port (the method the caller chooses; the constants as read).
DaySamplingInputs PredictionInputsOf(const PortData& port, PredictionMethod method);

} // namespace zephrune::observationseries
