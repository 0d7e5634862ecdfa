#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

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
// A colour's brightness as the eye sees it, 0 (black) to 255 (white).
constexpr int brightnessOf(Colour colour) {
    return (299 * redOf(colour) + 587 * greenOf(colour) + 114 * blueOf(colour)) / 1000;
}

// The entries of the colour table, by their role. Numbers 1 to 63 as the table numbers them;
// the entries no window reads or writes (27, 29 to 31, 35 to 40, 43 to 49) have no name.
enum class ColourEntry : int {
    ChartPicture = 1,        // background of the main window's chart picture
    ChartPictureDrawing = 2, // drawing colour of the chart picture
    // The user's port category colours, a main and a subordinate port of each database
    // (`PortDatabaseId`), filled from the preferences.
    BuiltInMainPort = 3,
    BuiltInSubordinatePort = 4,
    Wxtide32MainPort = 5,
    Wxtide32SubordinatePort = 6,
    OwnMainPort = 7,
    OwnSubordinatePort = 8,
    FourthMainPort = 9,
    FourthSubordinatePort = 10,
    // The tide graphs.
    GraphBand = 11,       // time lines and bands (the daily graph's at 3, 9, 15 and 21 h)
    GraphPortCurve = 12,  // working entry: the category colour of the port whose curve is drawn
    GraphBackground = 13, // background of the graphs and of their scale strips
    GraphBandStrong = 14, // time lines and bands (the daily graph's at 0, 6, 12 and 18 h)
    BelowDatum = 15,      // below chart datum, on a graph that goes below zero
    QuarterLine = 16,     // height lines at the quarters of the height unit
    HalfLine = 17,        // height lines at the halves
    WholeLine = 18,       // height lines at whole units
    MeanLevel = 19,       // mean-level line of the daily graph
    ScaleText = 20,       // texts of the graph scales
    // The sky behind the moon picture, by the sun's altitude.
    SkySunUp = 21,                // sun above the horizon
    SkySunOnHorizon = 22,         // sun rising or setting
    SkyCivilTwilight = 23,        // down to 6 degrees below the horizon
    SkyNauticalTwilight = 24,     // down to 12 degrees below
    SkyAstronomicalTwilight = 25, // down to 18 degrees below
    SkyNight = 26,                // lower
    MoonDark = 28,                // dark part of the moon picture (never filled: black)
    // The clock pickers' face, filled by the pickers themselves.
    ClockShadow = 32, // shadows of the dots, ticks, numerals and hands
    ClockDial = 33,   // the dial behind the hands
    ClockHands = 34,  // the dots, ticks, numerals and hands
    ChartFill = 41,   // the user's background colour of the chart drawing
    Coastline = 42,   // the user's shoreline colour
    // The windows.
    WindowBackground = 50,  // windows and their buttons, frames, labels, options
    CommandBackground = 51, // buttons of the calculator, echo-sounder and offset windows
    Text = 52,              // text of every window
    FieldBackground = 53,   // entry fields, lists, combo boxes, rich-text boxes
    ResultBackground = 54,  // result labels, the calendars' date labels, file lists
    FrameTitle = 55,        // frame titles of the sill and anchoring calculators
    EmphasisedText = 56,    // emphasised labels (headings, instructions, results)
    TitleStrip = 57,        // title strips of the wait panels, highlighted texts
    TitleStripText = 58,    // text on TitleStrip
    IndicatorOn = 59,       // indicator "on", highlighted value boxes, help balloons
    IndicatorText = 60,     // text on IndicatorOn
    IndicatorOff = 61,      // indicator "off"
    // The moon picture.
    MoonLit = 62, // lit part
    MoonRim = 63, // outline
};

// The entry's name as written above ("WindowBackground"), for messages and test output.
const char* colourEntryName(ColourEntry entry);
std::ostream& operator<<(std::ostream& out, ColourEntry entry);

// Entries 1 to 63 (all 0, black, until filled). The user's entries (port categories, chart
// fill, coastline) are filled from the preferences; the scheme fills the interface and drawing
// entries; GraphPortCurve is a working entry of the graph windows; the clock entries belong to the
// clock pickers; the rest is unused. The entry's number serves only here, as the index.
struct ColourTable {
    static constexpr int kFirst = 1;
    static constexpr int kLast = 63;

    std::array<Colour, kLast + 1> entries{}; // index 0 unused

    Colour& operator[](ColourEntry entry) { return entries[indexOf(entry)]; }
    Colour operator[](ColourEntry entry) const { return entries[indexOf(entry)]; }

    friend bool operator==(const ColourTable&, const ColourTable&) = default;

private:
    static std::size_t indexOf(ColourEntry entry) {
        const int index = static_cast<int>(entry);
        assert(index >= kFirst && index <= kLast);
        return static_cast<std::size_t>(index);
    }
};

// The colour entry of a port category: the main or the subordinate port colour of database 1 to 4
// (`PortDatabaseId`).
constexpr ColourEntry portCategoryEntry(int database, bool subordinate) {
    constexpr ColourEntry kEntries[4][2] = {
        {ColourEntry::BuiltInMainPort, ColourEntry::BuiltInSubordinatePort},
        {ColourEntry::Wxtide32MainPort, ColourEntry::Wxtide32SubordinatePort},
        {ColourEntry::OwnMainPort, ColourEntry::OwnSubordinatePort},
        {ColourEntry::FourthMainPort, ColourEntry::FourthSubordinatePort}};
    assert(database >= 1 && database <= 4);
    return kEntries[database - 1][subordinate ? 1 : 0];
}

// Fills the interface and drawing entries for the day scheme (`dayNightScheme` 0) or the night
// scheme (1): the chart picture's two entries, the graph and sky entries, and the window and moon
// entries but MoonDark. Copies (CommandBackground of WindowBackground, ResultBackground of
// FieldBackground, TitleStripText of FieldBackground by day, IndicatorText of Text) take the value
// just written. Any other scheme value changes nothing and gives false. Never touches the user's
// entries nor the clock's. Every entry the night scheme fills (but the chart picture's, the same in
// both schemes) is a red: no more green nor blue than red.
bool ApplyColourScheme(ColourTable& table, float dayNightScheme);

// The chart's fill (ChartFill) and coastline (Coastline) in the night scheme, whatever the user
// chose by day.
inline constexpr Colour kNightChartFill = rgb(45, 0, 0);
inline constexpr Colour kNightCoastline = rgb(100, 40, 0);

// A port category's colour in the night scheme: a red, from dim to bright as the colour chosen
// for the day is dark or light, so that categories keep their order of brightness.
Colour nightPortMark(Colour colour);

// Copies the user's colours of the preferences into the port category entries, ChartFill and
// Coastline: as they are in the day scheme; in the night scheme (`dayNightScheme` 1) the port
// colours through `nightPortMark` and the chart's own night fill and coastline. The preferences
// keep the user's colours.
void applyUserColours(ColourTable& table, const PreferencesState& preferences);

// The colours of what leaves the screen (a page printed or saved as PDF, a picture file, a picture
// put on the clipboard): `table` with the entries of the day scheme (ApplyColourScheme 0) and the
// user's day colours of `preferences` (the port categories, ChartFill and Coastline), whatever
// the scheme on the screen; the other entries as they are. Paper and pictures are never in night
// colours.
ColourTable outputColours(ColourTable table, const PreferencesState& preferences);

} // namespace zephrune
