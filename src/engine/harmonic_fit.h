#pragma once

#include "engine/outcome.h"
#include "engine/port_types.h"

#include <functional>
#include <optional>
#include <span>

// Harmonic constants of a port from observed water heights, by least squares on the design rows
// of the simplified or the extended method (engine/analysis_rows.h).
//
// Conversion of a fitted pair (C, S) (millimetres): the amplitude is hypot(C, S) rounded to a
// whole millimetre (halves to even); the phase lag is atan2(S, C) in degrees rounded to a whole
// degree (halves to even), 360 added when negative: 0 to 359. A constituent whose cosine term is
// exactly 0 therefore gets its amplitude |S| and a phase of 90 or 270.
namespace zephrune {

// A fitted pair (C, S) as an amplitude (whole millimetres) and a phase lag (whole degrees, 0 to
// 359), by the rule above; nullopt when the amplitude is above kMaxFittedAmplitude or not a number.
struct FittedConstituent {
    float amplitude = 0.0f;
    float phase = 0.0f;
};
std::optional<FittedConstituent> ConvertFittedPair(double cosineTerm, double sineTerm);

// One observed height: its date and time as a Julian day in the local time of the observation
// file, and the height in millimetres.
struct ObservedHeight {
    double localJulianDay = 0.0;
    float heightMillimetres = 0.0f;
};

// The most observations one analysis takes.
inline constexpr int kMaxAnalysisObservations = 32766;

// The largest amplitude (mm) and the range of Z0 (cm) that a port record holds.
inline constexpr double kMaxFittedAmplitude = 32767.0;
inline constexpr double kMinFittedZ0 = -32768.0;
inline constexpr double kMaxFittedZ0 = 32767.0;

// Why a fit gave no constants:
// - NoConvergence: the normal equations were refused (fewer observations than unknowns, too short
//   a series to tell its constituents apart, a design without full rank);
// - BadValue: an amplitude or Z0 does not fit its field (detail: "Z0" or the constituent's index
//   in the fitted order, as a number), or no observation was given, or more than
//   kMaxAnalysisObservations.
//
// Called with the number of observations taken so far, every 1,024 observations, from the thread
// that runs the fit (the analysis window runs it away from its event loop and shows the count).
using FitProgress = std::function<void(int observationsDone)>;

// The simplified fit: Z0 and the ten stored constituents (Sa, K1, O1, Q1, M2, N2, S2, MN4, M4,
// MS4); Sa's amplitude and phase are 0 when `includeSa` is false. The mean level is x1/10 cm,
// not rounded, its sign kept.
Outcome<TenConstituentTable> FitSimplifiedConstituents(std::span<const ObservedHeight> heights,
                                                       float zone, bool includeSa,
                                                       const FitProgress& progress = {});

// The extended fit: Z0 (x1/10 rounded to whole centimetres, halves to even, sign kept) and all 116
// constituents of the constituent order.
Outcome<ConstituentSet> FitExtendedConstituents(std::span<const ObservedHeight> heights, float zone,
                                                const FitProgress& progress = {});

} // namespace zephrune
