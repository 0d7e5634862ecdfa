#pragma once

// The reference for the high- and low-water search: the extremes of the engine's own minute curve
// found by brute force (a reading every minute, then a golden-section search between the
// neighbouring minutes), with nothing of the search's own slope or bracketing.
#include "engine/extremes.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zephrune::testing {

struct CurveExtreme {
    double time = 0.0;     // display-zone Julian day
    double heightMm = 0.0; // TideHeightAtMinute at the extreme
    double rangeMm = 0.0;  // the smaller height difference to its neighbouring extremes
    bool isHigh = false;
};

// The curve of a prepared day in double precision: every species interpolated at `minute`.
inline double curveHeight(const DayCoefficients& day, double minute) {
    const SpeciesNow now = InterpolateSpeciesAtMinute(day, minute);
    double sum = 0.0;
    for (int k = 0; k < kSpeciesCount; ++k) {
        sum += now.amplitude[static_cast<std::size_t>(k)] *
               std::cos(now.phase[static_cast<std::size_t>(k)]);
    }
    return sum;
}

// The extremes of the minute curve of calculation days first .. last (minutes 0 to 1439 of each,
// the later day's value at a shared midnight, as the drawn curve takes it).
inline std::vector<CurveExtreme> minuteCurveExtremes(const ExtremesInputs& inputs, double first,
                                                     double last) {
    std::vector<DayCoefficients> days;
    for (double d = first; d <= last + 1e-9; d += 1.0) {
        days.push_back(PrepareTideDay(inputs.tide, d));
    }
    const int minutes = static_cast<int>(days.size()) * 1440;
    const auto height = [&](int n) {
        return curveHeight(days[static_cast<std::size_t>(n / 1440)], n % 1440);
    };
    const double zoneShift =
        static_cast<double>(inputs.displayZone - inputs.tide.constituentZone) / 24.0;
    std::vector<CurveExtreme> found;
    double previous = height(0);
    double current = height(1);
    for (int n = 1; n + 1 < minutes; ++n) {
        const double next = height(n + 1);
        const bool high = current > previous && current >= next;
        const bool low = current < previous && current <= next;
        if (high || low) {
            // Golden section between the neighbouring minutes on the drawn curve, each day's
            // curve up to its end (a midnight where the slope changes sign is an extreme).
            const auto at = [&](double m) {
                const auto d =
                    std::min(static_cast<std::size_t>(std::max(m, 0.0) / 1440.0), days.size() - 1);
                return curveHeight(days[d], m - 1440.0 * static_cast<double>(d));
            };
            const double sign = high ? -1.0 : 1.0;
            const auto f = [&](double m) { return sign * at(m); };
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            double a = n - 1.0;
            double b = n + 1.0;
            for (int i = 0; i < 60; ++i) {
                const double c = b - g * (b - a);
                const double e = a + g * (b - a);
                if (f(c) < f(e)) {
                    b = e;
                } else {
                    a = c;
                }
            }
            double global = (a + b) / 2.0;
            // An extreme at a midnight belongs to the later day, at its minute 0.
            if (std::fabs(global - std::round(global / 1440.0) * 1440.0) < 1e-6) {
                global = std::round(global / 1440.0) * 1440.0;
            }
            const auto d = std::min(static_cast<std::size_t>(global / 1440.0), days.size() - 1);
            const DayCoefficients& day = days[d];
            const double minute = global - 1440.0 * static_cast<double>(d);
            CurveExtreme x;
            x.time = day.calculationJulianDay + minute / 1440.0 + zoneShift;
            x.heightMm = TideHeightAtMinute(day, minute);
            x.isHigh = high;
            found.push_back(x);
        }
        previous = current;
        current = next;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        double range = 1e9;
        if (i > 0) {
            range = std::min(range, std::fabs(found[i].heightMm - found[i - 1].heightMm));
        }
        if (i + 1 < found.size()) {
            range = std::min(range, std::fabs(found[i].heightMm - found[i + 1].heightMm));
        }
        found[i].rangeMm = range;
    }
    return found;
}

// What a check of one search found wrong, for the message of a failing test.
struct ExtremeCheck {
    int events = 0;     // events checked
    int notExtreme = 0; // no extreme of the curve within 10 s and 1 mm, or of the other kind
    int notAlternate = 0;
    int missing = 0; // curve extremes of more than 200 mm range not listed
    std::string firstFault;
};

// Checks the events of `list` between display instants `from` and `to` against the minute curve
// of the calculation days that hold them.
inline ExtremeCheck checkAgainstMinuteCurve(const ExtremesInputs& inputs, const TideEventList& list,
                                            double from, double to) {
    const double shift =
        static_cast<double>(inputs.tide.constituentZone - inputs.displayZone) / 24.0;
    const double firstDay = std::floor(from + shift - 0.5) + 0.5 - 1.0;
    const double lastDay = std::floor(to + shift - 0.5) + 0.5 + 1.0;
    const std::vector<CurveExtreme> curve = minuteCurveExtremes(inputs, firstDay, lastDay);
    const double unit = 1000.0 * inputs.heightUnitFactor; // mm per display unit
    constexpr double kTenSeconds = 10.0 / 86400.0;
    ExtremeCheck check;
    const auto fault = [&](const std::string& what, double time) {
        if (check.firstFault.empty()) {
            check.firstFault = what + " at JD " + std::to_string(time);
        }
    };
    const TideEvent* previous = nullptr;
    for (const TideEvent& e : list) {
        if (e.time < from || e.time >= to) {
            continue;
        }
        ++check.events;
        if (previous != nullptr && previous->isHigh == e.isHigh) {
            ++check.notAlternate;
            fault("two of a kind", e.time);
        }
        previous = &e;
        bool matched = false;
        for (const CurveExtreme& x : curve) {
            if (std::fabs(x.time - e.time) <= kTenSeconds && x.isHigh == e.isHigh &&
                std::fabs(x.heightMm - e.height * unit) <= 1.0) {
                matched = true;
                break;
            }
        }
        if (!matched) {
            ++check.notExtreme;
            fault("not an extreme", e.time);
        }
    }
    for (const CurveExtreme& x : curve) {
        if (x.time < from + 0.01 || x.time >= to - 0.01 || x.rangeMm <= 200.0) {
            continue;
        }
        bool listed = false;
        for (const TideEvent& e : list) {
            listed = listed || std::fabs(x.time - e.time) <= kTenSeconds;
        }
        if (!listed) {
            ++check.missing;
            fault("missing " + std::string(x.isHigh ? "high" : "low") + " water of range " +
                      std::to_string(x.rangeMm) + " mm",
                  x.time);
        }
    }
    return check;
}

} // namespace zephrune::testing
