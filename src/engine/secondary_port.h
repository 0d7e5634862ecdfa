#pragma once

#include "engine/port_types.h"
#include "engine/tide_event_list.h"

// Corrections of a subordinate port: its high and low waters are those of its main port, shifted
// in time and changed in height.
namespace zephrune {

// Coefficient of a mean tide, used to interpolate the spring and neap values of the French
// method for an event that has no coefficient of its own.
constexpr float kMeanTideCoefficient = 70.0f;

// A French-method pair (value at spring, coefficient 95; value at neap, coefficient 45)
// interpolated linearly on the coefficient, in single precision: slope = (spring - neap) / 50,
// value = (neap - 45 slope) + slope x coefficient. The line continues beyond both ends.
float InterpolateFrenchCorrection(float springValue, float neapValue, float coefficient);

// Fills the corrected time and height of every event of `list` from both correction sets (the
// set that does not belong to the port's kind is neutral, so a main port's corrected values equal
// its reference values). High-water fields for a high water, low-water fields otherwise;
// u = heightUnitFactor (1, 0.3048 or 1.8288):
//   correctedHeight = (height + offset / u) x ratio + V_height(C) / u   (offset before ratio)
//   correctedTime   = time + minutes / 1440 + V_time(C) / 24            (V_time in hours)
// with C the event's coefficient, or kMeanTideCoefficient when it has none (-1000), so that a
// port without coefficients is not extrapolated to absurd values; the stored coefficient is kept.
// The other fields are returned unchanged. Applies to the period list and the daily list alike.
// The list comes back in the order of the corrected times (equal times in the order given): where
// the high- and low-water time corrections bring an event before the one it followed at the
// reference port (a few hours of difference between them, a high and a low water close
// together), the two change places, each with all its own fields (kind, reference time and
// height, coefficient), so that every day's events are read in time order and a walk that stops
// at the first event of a later day misses none. The kinds then no longer alternate there. Every
// event is kept; a main port's neutral sets leave the order as it is.
TideEventList ApplySecondaryPortCorrections(TideEventList list, const ForeignCorrectionSet& foreign,
                                            const FrenchCorrectionSet& french,
                                            float heightUnitFactor);

// The same operation on the daily list (kept as its own name for the daily graph's callers).
TideEventList ApplySecondaryPortCorrectionsDaily(TideEventList list,
                                                 const ForeignCorrectionSet& foreign,
                                                 const FrenchCorrectionSet& french,
                                                 float heightUnitFactor);

} // namespace zephrune
