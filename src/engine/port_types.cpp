#include "engine/port_types.h"

#include <cmath>

namespace zephrune {

TenConstituentTable tenTableFromSet(const ConstituentSet& set) {
    TenConstituentTable table;
    table.meanLevel = set.z0;
    for (std::size_t i = 0; i < kTenConstituentPositions.size(); ++i) {
        const ConstituentPair& pair = set.pairs[kTenConstituentPositions[i]];
        table.amplitudes[i] = pair.amplitude;
        table.phases[i] = pair.phase;
    }
    return table;
}

ConstituentSet setFromTenTable(const TenConstituentTable& table) {
    ConstituentSet set;
    set.z0 = table.meanLevel;
    for (std::size_t i = 0; i < kTenConstituentPositions.size(); ++i) {
        set.pairs[kTenConstituentPositions[i]] = {table.amplitudes[i], table.phases[i]};
    }
    return set;
}

HarmonicCheck CheckHarmonicData(const TenConstituentTable& table, bool keepDisplayZone,
                                float savedDisplayZone, float portDisplayZone) {
    // Each amplitude is tested on its own: a sum of absolute values can only be 0 when every term
    // is, and testing term by term cannot overflow to infinity.
    bool any = false;
    for (float amplitude : table.amplitudes) {
        any = any || std::fabs(amplitude) != 0.0f;
    }
    return {any, keepDisplayZone ? savedDisplayZone : portDisplayZone};
}

HarmonicCheck CheckExtendedConstantsPresent(const ConstituentSet& set, bool keepDisplayZone,
                                            float savedDisplayZone, float portDisplayZone) {
    bool any = false;
    for (const ConstituentPair& pair : set.pairs) {
        any = any || std::fabs(pair.amplitude) != 0.0f;
    }
    return {any, keepDisplayZone ? savedDisplayZone : portDisplayZone};
}

} // namespace zephrune
