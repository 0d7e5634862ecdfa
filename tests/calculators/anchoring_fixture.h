#pragma once

#include "engine/anchoring.h"
#include "support/qstring_print.h"

#include <QString>
#include <ostream>

namespace zephrune::anchoring_fixture {

constexpr double kJune21of2026 = 2461212.5; // Sunday 21 June 2026, 0 h, clock Julian day
constexpr double kMinute = 1.0 / 1440.0;

inline double at(int day, int hour, int minute) {
    return kJune21of2026 + day + (hour * 60 + minute) * kMinute;
}

// A ship of 1.8 m with 1 m of clearance anchored on a place charted at 1 m, from Sunday 21 June
// 2026 at 18:00 for one day, the tide at 3 m at the start (depth 4 m). The clearance is lost at
// 22:10 and regained at exactly midnight; on Monday the ship grounds (07:00) and floats again
// (09:15) between a loss (05:30) and a regain (11:00) of the clearance. Greatest depth 5.5 m at
// 03:00, least 1.2 m at 08:00 on Monday.
inline AnchoringResult mondayAground() {
    AnchoringResult r;
    r.start = at(0, 18, 0);
    r.days = 1;
    r.end = r.start;
    r.levels = {1.0f, 1.8f, 1.0f};
    r.startTideHeight = 3.0f;
    r.initialDepth = 4.0f;
    r.startStates = AnchoringStartStates(r.startTideHeight, r.levels);
    r.maxDepth = 5.5f;
    r.maxDepthTime = at(1, 3, 0);
    r.minDepth = 1.2f;
    r.minDepthTime = at(1, 8, 0);
    r.leastInitialDepths = ComputeAnchoringLevels(r.initialDepth, r.minDepth, r.levels);
    using C = AnchoringEventCode;
    r.events = {{at(0, 22, 10), C::ClearanceLost}, {at(1, 0, 0), C::ClearanceRegained},
                {at(1, 5, 30), C::ClearanceLost},  {at(1, 7, 0), C::Grounding},
                {at(1, 9, 15), C::AfloatAgain},    {at(1, 11, 0), C::ClearanceRegained}};
    return r;
}

} // namespace zephrune::anchoring_fixture
