/*
 * Turns one FES grid node's seven wave values into a port: its constituent set, its position in
 * degrees West and the standard zone of that longitude. FesNodeComplete tells whether every wave
 * of the node has data.
 */
#include "engine/fes_solution.h"

#include <cmath>
#include <cstddef>

namespace zephrune {

bool FesNodeComplete(const FesNodeValues& node) {
    for (const FesWaveValue& wave : node) {
        if (wave.amplitude == kFesNoData || wave.phase == kFesNoData) {
            return false;
        }
    }
    return true;
}

ConstituentSet FesConstituentSet(const FesNodeValues& node) {
    ConstituentSet set;
    for (std::size_t i = 0; i < kFesWaves.size(); ++i) {
        const FesWaveValue& wave = node[i];
        ConstituentPair& pair = set.pairs[static_cast<std::size_t>(kFesWaves[i].constituentIndex)];
        pair.amplitude = wave.amplitude;
        pair.phase = wave.phase;
        // The no-data test leaves -9999 as it is rather than turning it into a phase of 9639.
        if (wave.phase != kFesNoData && wave.phase < 0) {
            pair.phase += 360.0f;
        }
    }
    return set;
}

FesNodePosition FesNodePositionOf(const FesGridPoint& node) {
    // Adding 360 below 180 and taking it back above 180 maps 10 E (west -10) to -10, and 180 E to
    // 180.
    float west = -node.FesGridLongitude;
    if (west < 180.0f) {
        west += 360.0f;
    }
    if (west > 180.0f) {
        west -= 360.0f;
    }
    return {node.FesGridLatitude, west};
}

int FesStandardZone(float longitudeWest) {
    // The division by 15 is exact on the boundaries (odd multiples of 7.5 degrees).
    return static_cast<int>(std::floor((7.5 - static_cast<double>(longitudeWest)) / 15.0));
}

} // namespace zephrune
