#include "engine/height_list.h"

#include "engine/texts.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// Units beyond which a height is shown as this many units (a damaged value: no list reaches it).
constexpr long kLargestShown = 1000000;

} // namespace

int HeightListGrid::count() const {
    const long span = falling() ? first - last : last - first;
    return static_cast<int>(span / step) + 1;
}

long HeightListGrid::hundredthsOf(int item) const {
    return falling() ? first - item * step : first + item * step;
}

long ShownSignedHundredths(float metres, float unitFactor) {
    const float height = metres / unitFactor;
    if (!std::isfinite(height)) {
        return 0;
    }
    if (std::fabs(height) > kLargestShown) {
        return height < 0.0f ? -kLargestShown * 100 : kLargestShown * 100;
    }
    const auto hundredths = static_cast<long>(ShownHeightHundredths(height));
    return height < 0.0f ? -hundredths : hundredths;
}

HeightListPlace PlaceHeightInList(const HeightListGrid& grid, float metres, float unitFactor) {
    const long shown = ShownSignedHundredths(metres, unitFactor);
    // Steps from item 0 towards the end of the list.
    const long offset = grid.falling() ? grid.first - shown : shown - grid.first;
    const int count = grid.count();
    // The nearest item, a half step going to the lower index.
    const double nearest = std::ceil((offset - grid.step / 2.0) / grid.step);
    HeightListPlace place;
    place.item = static_cast<int>(std::clamp(nearest, 0.0, count - 1.0));
    const long itemOffset = static_cast<long>(place.item) * grid.step;
    place.between = offset != itemOffset;
    place.row = place.between && offset > itemOffset ? place.item + 1 : place.item;
    return place;
}

int OwnRowBeside(const HeightListGrid& grid, int item, float metres, float unitFactor) {
    const double itemMetres = grid.hundredthsOf(item) / 100.0 * unitFactor;
    const bool towardsStart =
        grid.falling() ? double(metres) > itemMetres : double(metres) < itemMetres;
    return towardsStart ? item : item + 1;
}

} // namespace zephrune
