/*
 * Runs the engine's tide search on a tidal-stream atlas's reference port. The method from
 * DetectStreamPredictionMethod decides which amplitudes JudgeReferencePort checks for any tide.
 * ComputeReferenceEvents copies the port into ExtremesInputs, searches the StreamEventWindow days
 * and then applies the port's subordinate corrections.
 */
#include "engine/stream_tide.h"

#include "engine/atlas_situations.h"
#include "engine/secondary_port.h"
#include "engine/simplified_terms.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

bool isTenConstituentPosition(int position) {
    // Linear scan of the ten positions, repeated for each constituent index.
    return std::find(kTenConstituentPositions.begin(), kTenConstituentPositions.end(), position) !=
           kTenConstituentPositions.end();
}

} // namespace

PredictionMethod DetectStreamPredictionMethod(const ConstituentSet& constituents) {
    double sum = 0.0;
    for (int i = 0; i < kConstituentCount; ++i) {
        if (!isTenConstituentPosition(i)) {
            sum += static_cast<double>(constituents.pairs[static_cast<std::size_t>(i)].amplitude);
        }
    }
    // Compared exactly with 0, so a single amplitude of 0.001 outside the ten makes the method
    // Extended.
    return sum == 0.0 ? PredictionMethod::Simplified : PredictionMethod::Extended;
}

ReferencePortVerdict JudgeReferencePort(const TenConstituentTable& tenTable,
                                        const ConstituentSet& constituents,
                                        PredictionMethod method) {
    float absoluteSum = 0.0f;
    // Only the any-tide test depends on the method; K1, O1, M2 and S2 come from the
    // ten-constituent table either way.
    if (method == PredictionMethod::Extended) {
        for (const ConstituentPair& pair : constituents.pairs) {
            absoluteSum += std::fabs(pair.amplitude);
        }
    } else {
        for (const float amplitude : tenTable.amplitudes) {
            absoluteSum += std::fabs(amplitude);
        }
    }
    // The form factor and its bounds are the wizard's judgement of a reference port.
    switch (judgeTideForm(absoluteSum != 0.0f, tenTable.amplitudes[kK1], tenTable.amplitudes[kO1],
                          tenTable.amplitudes[kM2], tenTable.amplitudes[kS2])) {
    // The wizard's MixedSemidiurnalAsk becomes MixedSemidiurnal; the other judgements map one to
    // one.
    case ReferencePortJudgement::NoTide:
        return ReferencePortVerdict::NoTide;
    case ReferencePortJudgement::NoSemidiurnalTide:
        return ReferencePortVerdict::NoSemidiurnalTide;
    case ReferencePortJudgement::MixedSemidiurnalAsk:
        return ReferencePortVerdict::MixedSemidiurnal;
    case ReferencePortJudgement::MixedDiurnalRefused:
        return ReferencePortVerdict::MixedDiurnal;
    case ReferencePortJudgement::Accepted:
        break;
    }
    return ReferencePortVerdict::Accepted;
}

SearchDays StreamEventWindow(double displayStartDate, float constituentZone, float displayZone) {
    // Julian days begin at noon, so midnights fall on .5: 100.75 gives floor(100.25) + 0.5 =
    // 100.5, and 100.3 gives 99.5.
    const double startMidnight = std::floor(displayStartDate - 0.5) + 0.5;
    const double first = startMidnight - 4.0;
    // S and E lie four days either side of that midnight.
    const double last = first + 8.0;
    return SearchDaysForPeriod(first, last, constituentZone, displayZone);
}

Outcome<TideEventList> ComputeReferenceEvents(const StreamReferencePort& reference,
                                              double displayStartDate, float displayZone,
                                              float heightUnitFactor) {
    ExtremesInputs inputs;
    inputs.tide.method = reference.method;
    inputs.tide.constituentZone = reference.port.constituentZone;
    inputs.tide.tenTable = reference.port.tenTable;
    inputs.tide.constituents = reference.port.constituents;
    // Set without checking the port, so the search always takes these constants as harmonic data.
    inputs.tide.hasHarmonicData = true;
    inputs.displayZone = displayZone;
    inputs.heightUnitFactor = heightUnitFactor;
    const SearchDays days =
        StreamEventWindow(displayStartDate, reference.port.constituentZone, displayZone);
    Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
    // An error is returned as it is, with no corrections applied.
    if (!found) {
        return found;
    }
    return ApplySecondaryPortCorrections(std::move(found).value(), reference.port.foreign,
                                         reference.port.french, heightUnitFactor);
}

} // namespace zephrune
