#pragma once

#include "engine/extremes.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "engine/tide_event_list.h"

// The tide of a tidal-stream atlas's reference port: whether the port suits stream charts, which
// prediction method its constants call for, and its high and low waters over the twelve-day window
// around a display date. The reference port is a `PortData` of its own (never the active port);
// every computation here is the engine's own day set-up and high/low-water search run on that
// port's data, so the reference port's events are exactly the engine's for the same constants.
namespace zephrune {

// The verdict on a reference port. The form factor is F = (K1 + O1) / (M2 + S2), stored
// amplitudes in single precision.
enum class ReferencePortVerdict {
    Accepted,          // F <= 0.25 (semidiurnal) or F >= 3 (diurnal): no message
    MixedSemidiurnal,  // 0.25 < F < 1.5: the user is warned and may go on
    NoTide,            // every amplitude of the method's table is 0
    NoSemidiurnalTide, // M2 + S2 = 0 (tested before any form factor is formed)
    MixedDiurnal,      // 1.5 <= F < 3: refused
};

// The method the reference port's constants call for: Extended when any of the 106 amplitudes
// outside the ten of the simplified method is not 0 (their sum in double precision), else
// Simplified.
PredictionMethod DetectStreamPredictionMethod(const ConstituentSet& constituents);

// Judges a reference port: the tide test runs on the ten amplitudes (Simplified) or the 116
// (Extended), then M2 + S2, then the form factor from the ten-constituent table.
ReferencePortVerdict JudgeReferencePort(const TenConstituentTable& tenTable,
                                        const ConstituentSet& constituents,
                                        PredictionMethod method);

// The atlas's reference port as the stream computations read it: the port (a subordinate port
// carries its main port's constants and constituent zone, and its own corrections) and the method
// its constants call for.
struct StreamReferencePort {
    PortData port;
    PredictionMethod method = PredictionMethod::Simplified;
};

// The calculation days searched for a display start date (Julian day in the display zone): the
// display-zone midnight M that begins the start's day, S = M - 4, E = S + 8, and the search days
// of SearchDaysForPeriod(S, E): from the day before the one holding S to two days after the one
// holding E, twelve calculation days in the port's constituent zone.
SearchDays StreamEventWindow(double displayStartDate, float constituentZone, float displayZone);

// The high and low waters of the reference port over StreamEventWindow(displayStartDate): the
// engine's FindHighLowWaters on the port's constants (its kinds, heights in the display unit and
// coefficients, -1000 at every event when the tide takes none), then the subordinate-port
// corrections of the port (ApplySecondaryPortCorrections). The stream time of event i is
// `correctedTime`; heights are read uncorrected from `height`. The search is the engine's bounded
// bracketing search: it ends after a fixed number of readings per day whatever the constants.
// Errors: those of FindHighLowWaters.
Outcome<TideEventList> ComputeReferenceEvents(const StreamReferencePort& reference,
                                              double displayStartDate, float displayZone,
                                              float heightUnitFactor);

} // namespace zephrune
