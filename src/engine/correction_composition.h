#pragma once

#include "engine/outcome.h"
#include "engine/port_types.h"

// Composition of subordinate-port corrections. A port may be attached to another subordinate port;
// it is then stored against that port's main port with corrections that do both steps at once, and
// ports attached to a port that changes are re-expressed against the changed port's main port.
//
// A foreign-method height is (reference height + offset) x ratio. Applying the reference's set R
// and then the port's own set P equals applying once
//   time   = R.time + P.time                      (minutes)
//   offset = R.offset + P.offset / R.ratio        (metres)
//   ratio  = R.ratio x P.ratio
// high and low water each with their own values. French-method values add, each to its own.
// Values are computed in double precision and stored as float, as the records hold them.
namespace zephrune {

// Both correction sets of a port; the one that does not belong to the port's kind describes the
// same correction (see the conversions below) or is neutral.
struct CorrectionSets {
    ForeignCorrectionSet foreign;
    FrenchCorrectionSet french;

    friend bool operator==(const CorrectionSets&, const CorrectionSets&) = default;
};

// The French set of a foreign-method correction: both high-water times = high-water time
// difference / 60 (hours), both high-water heights = high-water offset; the same for low water.
// The ratios have no French equivalent and are dropped.
FrenchCorrectionSet frenchFromForeign(const ForeignCorrectionSet& foreign);

// The foreign set of a French-method correction: time difference = (spring + neap) x 30 (the mean
// in hours, in minutes), offset = (spring + neap) / 2, ratios 1; high and low water alike.
ForeignCorrectionSet foreignFromFrench(const FrenchCorrectionSet& french);

// Both sets of a port of `kind` describing the correction it carries: a main port neutral, a
// foreign-method port its foreign set and the French one derived from it, a French-method port its
// French set and the foreign one derived from it. BadValue when the kind is none of the three.
Outcome<CorrectionSets> equivalentCorrections(PortRecordKind kind, const CorrectionSets& stored);

// Composes the own corrections of a port of `ownKind` with those of the port it is attached to
// (`reference`, of `referenceKind`), giving the corrections against the reference's main port:
//   main port: neutral;
//   French-method: each French value + the reference's French equivalent; foreign from the result;
//   foreign-method: the foreign composition above; French from the result.
// A main reference is neutral, so the own values come back unchanged. BadValue (detail
// "HwHeightRatio" or "LwHeightRatio") when a ratio of the reference is 0 or not a number, or a
// kind is none of the three; nothing is ever divided by 0.
Outcome<CorrectionSets> composeWithReference(PortRecordKind ownKind, const CorrectionSets& own,
                                             PortRecordKind referenceKind,
                                             const CorrectionSets& reference);

// ---- The tide of a main port -------------------------------------------------------------------

// Form factor (K1 + O1) / (M2 + S2) of four amplitudes (any one unit), in double precision; 1 when
// M2 + S2 is 0, so that a port without semi-diurnal constituents counts as diurnal.
double formFactor(double o1, double k1, double m2, double s2);

// The same from a constituent set (O1, K1, M2 and S2 at their places in the constituent order).
double formFactor(const ConstituentSet& set);

// Whether a tide may serve the French method, which applies only to semi-diurnal tides. A reference
// port is accepted up to F = 0.25 included; a main port being saved, whose attached French-method
// ports would follow it, must stay below 0.25 (F = 0.25 is refused there).
enum class SemiDiurnalLimit {
    ReferenceAccepted, // F <= 0.25
    SavedPortBelow,    // F < 0.25
};
bool isSemiDiurnal(double formFactorValue, SemiDiurnalLimit limit);

} // namespace zephrune
