#pragma once

// A round trip through the height units, as a user switches them from the menu.
#include <algorithm>
#include <vector>

namespace zephrune::testing {

// The units (metres a unit: metres 1, feet 0.3048, fathoms 1.8288) a round trip from `start`, one
// of them, goes through: the two others, in the order metres, feet, fathoms from `start` on, then
// `start` again.
inline std::vector<float> unitRoundTrip(float start) {
    std::vector<float> trip = {1.0f, 0.3048f, 1.8288f};
    std::rotate(trip.begin(), std::find(trip.begin(), trip.end(), start), trip.end());
    trip.erase(trip.begin());
    trip.push_back(start);
    return trip;
}

} // namespace zephrune::testing
