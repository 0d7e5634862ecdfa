#pragma once

#include "ui/shown_inputs.h"

// What a window would show of the program as it is now, taken by a follow step made the way every
// window takes one (a Follower): for a test that composes a page or a picture of the moment.
namespace zephrune::testing {

inline ShownInputs shownNow(const AppState& state) {
    struct Taker {
        ShownInputs shown;
        void take(const FollowStep& step) { shown.follow(step); }
    };
    Taker taker;
    const Follower<Taker> follower(state, taker, &Taker::take);
    follower.follow();
    return taker.shown;
}

} // namespace zephrune::testing
