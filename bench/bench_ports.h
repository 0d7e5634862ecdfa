#pragma once

#include "engine/port_types.h"
#include "engine/tide_day.h"

// Ports shared by the benchmarks.
namespace zephrune::bench {

// A semidiurnal port of the extended method with every one of the 116 constituents non-zero, ten
// of them realistic, its constants in zone +1.
inline TideInputs extendedTideInputs() {
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.hasHarmonicData = true;
    in.constituentZone = 1.0f;
    in.tenTable.meanLevel = 430.0f;
    in.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.constituents = setFromTenTable(in.tenTable);
    for (int i = 0; i < kConstituentCount; ++i) {
        if (in.constituents.pairs[static_cast<std::size_t>(i)].amplitude == 0.0f) {
            in.constituents.pairs[static_cast<std::size_t>(i)] = {
                5.0f + static_cast<float>(i % 11), static_cast<float>((47 * i) % 360)};
        }
    }
    return in;
}

} // namespace zephrune::bench
