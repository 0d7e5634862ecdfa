/*
 * Shifts each high and low water of a main port's event list to a subordinate port, adding the
 * fixed corrections of one set and the coefficient-dependent corrections of the other, then
 * re-sorts the list by corrected time. Both sets are always applied, and the period and daily
 * entry points share one body.
 */
#include "engine/secondary_port.h"

#include <algorithm>
#include <utility>

namespace zephrune {

// The line through (45, neap) and (95, spring), worked for spring 2, neap 1 and coefficient 70:
// slope 0.02, intercept 1 - 0.9 = 0.1, value 0.1 + 1.4 = 1.5.
float InterpolateFrenchCorrection(float springValue, float neapValue, float coefficient) {
    const float slope = (springValue - neapValue) / 50.0f;
    const float intercept = neapValue - 45.0f * slope;
    const float varying = slope * coefficient;
    return intercept + varying;
}

TideEventList ApplySecondaryPortCorrections(TideEventList list, const ForeignCorrectionSet& foreign,
                                            const FrenchCorrectionSet& french,
                                            float heightUnitFactor) {
    for (int i = 0; i < list.count(); ++i) {
        TideEvent& event = list[i];
        const float coefficient = event.coefficient == kNoCoefficient
                                      ? kMeanTideCoefficient
                                      : static_cast<float>(event.coefficient);
        const bool high = event.isHigh;
        const float timeMinutes = high ? foreign.hwTimeMinutes : foreign.lwTimeMinutes;
        const float offset = high ? foreign.hwHeightOffset : foreign.lwHeightOffset;
        const float ratio = high ? foreign.hwHeightRatio : foreign.lwHeightRatio;
        const float frenchHours =
            high ? InterpolateFrenchCorrection(french.hwTimeSpring, french.hwTimeNeap, coefficient)
                 : InterpolateFrenchCorrection(french.lwTimeSpring, french.lwTimeNeap, coefficient);
        const float frenchMetres =
            high ? InterpolateFrenchCorrection(french.hwHeightSpring, french.hwHeightNeap,
                                               coefficient)
                 : InterpolateFrenchCorrection(french.lwHeightSpring, french.lwHeightNeap,
                                               coefficient);

        // Offsets and the French heights are metres, so they are converted to the display unit
        // first; for example 0.3 m in feet (u = 0.3048) adds about 0.984 before the ratio.
        const float offsetInUnit = offset / heightUnitFactor;
        const float frenchInUnit = frenchMetres / heightUnitFactor;
        event.correctedHeight =
            static_cast<float>((event.height + offsetInUnit) * ratio + frenchInUnit);
        // Times are Julian days, so minutes are divided by 1440 and hours by 24; for example 30
        // minutes adds about 0.0208 day.
        const float frenchDays = frenchHours / 24.0f;
        event.correctedTime = event.time + timeMinutes / 1440.0 + frenchDays;
    }
    // High and low waters get different time corrections, so two neighbouring events may change
    // places; every reader walks the list in time order.
    std::stable_sort(list.begin(), list.end(), [](const TideEvent& a, const TideEvent& b) {
        return a.correctedTime < b.correctedTime;
    });
    return list;
}

TideEventList ApplySecondaryPortCorrectionsDaily(TideEventList list,
                                                 const ForeignCorrectionSet& foreign,
                                                 const FrenchCorrectionSet& french,
                                                 float heightUnitFactor) {
    // The list is moved in, so it is not copied.
    return ApplySecondaryPortCorrections(std::move(list), foreign, french, heightUnitFactor);
}

} // namespace zephrune
