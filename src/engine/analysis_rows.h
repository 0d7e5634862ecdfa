#pragma once

#include <span>

// Design rows of the harmonic analysis: for one observed height, the value of each unknown's
// term at the observation's instant, with unit amplitude and zero phase lag.
//
// The model of a height is the mean level plus, for each fitted constituent, c·X + s·Y, where
// X and Y are the row's cosine and sine columns of that constituent. A fitted pair (c, s) stands
// for A·cos(G) and A·sin(G), with A and G the amplitude and phase lag that the day set-up of the
// same method uses: the prediction of that set-up is, at the same instant, the mean level plus
// Σ A·(X·cos G + Y·sin G). The rows use the set-up's own tables and astronomy, so a fitted port
// predicts the heights it was fitted on.
//
// Instants: `localJulianDay` is the observation's date and time as a Julian day in the local time
// of the observation file; `zone` is that local time minus universal time, in hours. The hour term
// k·15°·H of species k uses H, the hours since the local midnight (0 <= H < 24); the astronomical
// arguments are taken at the universal time localJulianDay − zone/24, with no Delta T.
namespace zephrune {

// The extended method: the mean level, then a cosine column for each of the 116 constituents in
// the constituent order (Sa first), then a sine column for each in the same order. The columns of
// constituent j are 1 + j and 117 + j (from 0); each holds f·cos(V + u) or f·sin(V + u), with the
// constituent's nodal factor f and nodal angle u at the observation's instant.
inline constexpr int kExtendedAnalysisUnknowns = 233;

// Fills `row` (kExtendedAnalysisUnknowns values).
void FillExtendedAnalysisRow(double localJulianDay, float zone, std::span<double> row);

// The simplified method: the mean level, then a cosine and a sine column for each stored
// constituent in the order Sa, K1, O1, Q1, M2, N2, S2, MN4, M4, MS4 (Sa's pair left out when
// `includeSa` is false). The derived terms (P1, the node satellites, 2N2, Mu2, Nu2, L2, K2, T2)
// add their ratio times their cosine and sine into the columns of the constituent they derive
// from, so that they bring no unknown of their own.
inline constexpr int kSimplifiedAnalysisUnknownsWithSa = 21;
inline constexpr int kSimplifiedAnalysisUnknownsWithoutSa = 19;

int SimplifiedAnalysisUnknowns(bool includeSa);

// Fills `row` (SimplifiedAnalysisUnknowns(includeSa) values).
void FillSimplifiedAnalysisRow(double localJulianDay, float zone, bool includeSa,
                               std::span<double> row);

} // namespace zephrune
