/*
 * Maps between the full 116-constituent set and the ten-constituent table through
 * `kTenConstituentPositions`, tests whether any amplitude is non-zero, and checks port values
 * against their limits. The range checks share `within`, which rejects non-finite values.
 * `firstRecordValueOutOfRange` copies only the fields a record of the given kind stores into a
 * default `PortData`, passes that to `firstPortValueOutOfRange`, then checks the constituent set
 * for a main port only.
 */
#include "engine/port_types.h"

#include <cmath>

namespace zephrune {

// Table index i reads the set's pair at `kTenConstituentPositions[i]`, so index 1 (K1) reads
// position 18; the other 106 pairs are not read.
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

// The set starts default-built, so every pair outside the ten positions stays 0, and
// `tenTableFromSet(setFromTenTable(t))` gives `t` back.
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
    // The zone is chosen from `keepDisplayZone` alone, whether or not any amplitude was found.
    return {any, keepDisplayZone ? savedDisplayZone : portDisplayZone};
}

// A NaN amplitude counts as present, since `fabs(NaN) != 0` is true.
HarmonicCheck CheckExtendedConstantsPresent(const ConstituentSet& set, bool keepDisplayZone,
                                            float savedDisplayZone, float portDisplayZone) {
    bool any = false;
    for (const ConstituentPair& pair : set.pairs) {
        any = any || std::fabs(pair.amplitude) != 0.0f;
    }
    return {any, keepDisplayZone ? savedDisplayZone : portDisplayZone};
}

namespace {

// The limit is inclusive: 14.0 passes for a zone and 14.001 fails. NaN and infinities fail
// whatever the limit.
bool within(float value, float limit) {
    return std::isfinite(value) && std::fabs(value) <= limit;
}

} // namespace

bool isZoneInRange(float hours) {
    return within(hours, kMaxZoneHours);
}

// The table fixes the reporting order, so a port with both a bad standard zone and a bad latitude
// returns "StandardZone".
std::string_view firstPortValueOutOfRange(const PortData& port) {
    const struct {
        std::string_view name;
        float value;
        float limit;
    } checks[] = {
        {"StandardZone", port.standardZone, kMaxZoneHours},
        {"DisplayZone", port.displayZone, kMaxZoneHours},
        {"ConstituentZone", port.constituentZone, kMaxZoneHours},
        {"Latitude", port.latitude, 90.0f},
        {"Longitude", port.longitude, 360.0f},
        {"HighWaterTimeDifference", port.foreign.hwTimeMinutes, 1440.0f},
        {"HighWaterHeightOffset", port.foreign.hwHeightOffset, 100.0f},
        {"HighWaterHeightRatio", port.foreign.hwHeightRatio, 100.0f},
        {"LowWaterTimeDifference", port.foreign.lwTimeMinutes, 1440.0f},
        {"LowWaterHeightOffset", port.foreign.lwHeightOffset, 100.0f},
        {"LowWaterHeightRatio", port.foreign.lwHeightRatio, 100.0f},
        {"HighWaterTimeSpring", port.french.hwTimeSpring, 24.0f},
        {"HighWaterTimeNeap", port.french.hwTimeNeap, 24.0f},
        {"HighWaterHeightSpring", port.french.hwHeightSpring, 100.0f},
        {"HighWaterHeightNeap", port.french.hwHeightNeap, 100.0f},
        {"LowWaterTimeSpring", port.french.lwTimeSpring, 24.0f},
        {"LowWaterTimeNeap", port.french.lwTimeNeap, 24.0f},
        {"LowWaterHeightSpring", port.french.lwHeightSpring, 100.0f},
        {"LowWaterHeightNeap", port.french.lwHeightNeap, 100.0f},
    };
    for (const auto& check : checks) {
        if (!within(check.value, check.limit)) {
            return check.name;
        }
    }
    return {};
}

// Z0 is tested first, then each pair in constituent order, amplitude before phase. The name
// returned does not say which constituent failed.
std::string_view firstConstituentValueOutOfRange(const ConstituentSet& set) {
    if (!within(set.z0, 10000.0f)) {
        return "Z0";
    }
    for (const ConstituentPair& pair : set.pairs) {
        if (!within(pair.amplitude, 50000.0f)) {
            return "Amplitude";
        }
        if (!within(pair.phase, 10000.0f)) {
            return "Phase";
        }
    }
    return {};
}

std::string_view firstRecordValueOutOfRange(PortRecordKind kind, const PortData& port) {
    // Every field not copied keeps its default (zones and position 0, ratios 1, corrections 0),
    // all inside their limits, so fields the record does not store are never named.
    PortData seen;
    seen.standardZone = port.standardZone;
    seen.displayZone = port.displayZone;
    seen.latitude = port.latitude;
    seen.longitude = port.longitude;
    switch (kind) {
    case PortRecordKind::Main:
        seen.constituentZone = port.constituentZone;
        break;
    case PortRecordKind::ForeignSubordinate:
        seen.foreign = port.foreign;
        break;
    case PortRecordKind::FrenchSubordinate:
        seen.french = port.french;
        break;
    }
    if (const std::string_view field = firstPortValueOutOfRange(seen); !field.empty()) {
        return field;
    }
    // A subordinate port's constituents belong to its main port and are not checked here.
    return kind == PortRecordKind::Main ? firstConstituentValueOutOfRange(port.constituents)
                                        : std::string_view();
}

} // namespace zephrune
