#pragma once

#include <array>
#include <cassert>
#include <cstdint>

// The shared colour table every window and drawing takes its colours from, and the day and
// night-vision schemes that fill it.
namespace zephrune {

struct PreferencesState;

// A colour as the program stores it: red + 256 green + 65536 blue.
using Colour = std::int32_t;

constexpr Colour rgb(int red, int green, int blue) {
    return static_cast<Colour>(red + 256 * green + 65536 * blue);
}
constexpr int redOf(Colour colour) {
    return colour & 0xFF;
}
constexpr int greenOf(Colour colour) {
    return (colour >> 8) & 0xFF;
}
constexpr int blueOf(Colour colour) {
    return (colour >> 16) & 0xFF;
}

// Entries 1 to 63 (all 0, black, until filled). Entries 3 to 10, 41 and 42 are the user's (port
// categories, chart background, shoreline), filled from the preferences; the scheme fills the
// interface and drawing entries; 12 is a working entry of the graph windows; 32 to 34 belong to
// the clock pickers; the rest is unused.
struct ColourTable {
    static constexpr int kFirst = 1;
    static constexpr int kLast = 63;

    std::array<Colour, kLast + 1> entries{}; // index 0 unused

    Colour& operator[](int entry) {
        assert(entry >= kFirst && entry <= kLast);
        return entries[static_cast<std::size_t>(entry)];
    }
    Colour operator[](int entry) const {
        assert(entry >= kFirst && entry <= kLast);
        return entries[static_cast<std::size_t>(entry)];
    }

    friend bool operator==(const ColourTable&, const ColourTable&) = default;
};

// The colour entry of a port category: 2 x database + 1 for a main port, 2 x database + 2 for a
// subordinate port (database 1 to 4).
constexpr int portCategoryEntry(int database, bool subordinate) {
    return 2 * database + (subordinate ? 2 : 1);
}

// Fills the interface and drawing entries for the day scheme (`dayNightScheme` 0) or the night
// scheme (1): entries 1, 2, 11 to 26, 50 to 63 except 28 and those the clock pickers own. Copies
// (51 of 50, 54 of 53, 58 of 53 by day, 60 of 52) take the value just written. Any other scheme
// value changes nothing and gives false. Never touches the user's entries. Every entry the night
// scheme fills (but 1 and 2, the same in both schemes) is a red: no more green nor blue than red.
bool ApplyColourScheme(ColourTable& table, float dayNightScheme);

// The chart's fill (41) and coastline (42) in the night scheme, whatever the user chose by day.
inline constexpr Colour kNightChartFill = rgb(45, 0, 0);
inline constexpr Colour kNightCoastline = rgb(100, 40, 0);

// A port category's colour in the night scheme: a red, from dim to bright as the colour chosen
// for the day is dark or light, so that categories keep their order of brightness.
Colour nightPortMark(Colour colour);

// Copies the user's colours of the preferences into entries 3 to 10, 41 and 42: as they are in the
// day scheme; in the night scheme (`dayNightScheme` 1) the port colours through `nightPortMark`
// and the chart's own night fill and coastline. The preferences keep the user's colours.
void applyUserColours(ColourTable& table, const PreferencesState& preferences);

} // namespace zephrune
