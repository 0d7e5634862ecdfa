#pragma once

// The sampling inputs of a port of the shipped databases as the program loads it, with the method
// its constants call for (the extended method when it has constituents beyond the simplified
// set), in metres, shown in its own zone.
#include "data/port_database.h"
#include "engine/day_sampling.h"
#include "ports/prediction_method.h"

namespace zephrune::testing {

inline DaySamplingInputs shippedSamplingInputs(const PortListEntry& entry, const PortData& port) {
    DaySamplingInputs in;
    const bool extended = extraConstituentAmplitudeSum(port.constituents) != 0.0;
    in.tide.method = extended ? PredictionMethod::Extended : PredictionMethod::Simplified;
    in.tide.constituentZone = port.constituentZone;
    in.tide.tenTable = port.tenTable;
    in.tide.constituents = port.constituents;
    in.tide.hasHarmonicData =
        extended
            ? CheckExtendedConstantsPresent(port.constituents, false, 0.0f, 0.0f).hasHarmonicData
            : CheckHarmonicData(port.tenTable, false, 0.0f, 0.0f).hasHarmonicData;
    in.displayZone = port.displayZone;
    in.heightUnitFactor = 1.0f;
    in.kind = entry.kind;
    in.foreign = port.foreign;
    in.french = port.french;
    return in;
}

} // namespace zephrune::testing
