/*
 * Fills the shared colour table with a day or a night-vision scheme and with the user's own
 * colours. Two constant SchemeColours records hold the values that differ between the schemes.
 * ApplyColourScheme picks one of them by the scheme value and writes it into the interface, graph
 * and moon entries, always writing a source entry before any entry that copies it.
 * applyUserColoursOf then writes the port category, chart fill and coastline entries, passing the
 * port colours through nightPortMark at night. outputColours runs both steps for the day scheme on
 * a copy of a table, and colourEntryName gives each entry's spelling for messages and streams.
 */
#include "data/colour_scheme.h"

#include "data/preferences.h"

#include <ostream>

namespace zephrune {

namespace {

// The two constants below are filled by position, in the order of these fields, so reordering the
// fields would silently swap colours between entries.
struct SchemeColours {
    Colour windowBackground; // WindowBackground
    Colour fieldBackground;  // FieldBackground
    Colour emphasisedText;   // EmphasisedText
    Colour titleStrip;       // TitleStrip
    Colour titleStripText;   // TitleStripText at night; by day FieldBackground
    Colour indicatorOn;      // IndicatorOn
    Colour indicatorOff;     // IndicatorOff
    // The daily graph, in the order of the entries GraphBackground, GraphBand, GraphBandStrong,
    // BelowDatum, QuarterLine, HalfLine, WholeLine, MeanLevel and ScaleText.
    Colour graphBackground;
    Colour graphBand;
    Colour graphBandStrong;
    Colour belowDatum;
    Colour quarterLine;
    Colour halfLine;
    Colour wholeLine;
    Colour meanLevel;
    Colour scaleText;
    // The moon picture: the sky from day (SkySunUp) through sunrise or sunset, the civil,
    // nautical and astronomical twilights to night (SkyNight); the lit part, the rim.
    Colour sky[6];
    Colour moonLit;
    Colour moonRim;
};

// The sky array follows the order of kSky in ApplyColourScheme: index 0 is SkySunUp and index 5 is
// SkyNight. The titleStripText value is never read by day, because that entry copies
// FieldBackground instead.
constexpr SchemeColours kDay = {rgb(236, 233, 216),
                                rgb(255, 255, 255),
                                rgb(255, 0, 0),
                                rgb(22, 46, 255),
                                rgb(255, 255, 255),
                                rgb(242, 252, 124),
                                rgb(190, 180, 100),
                                // daily graph
                                rgb(50, 50, 180),
                                rgb(50, 50, 180),
                                rgb(15, 0, 210),
                                rgb(120, 100, 80),
                                rgb(50, 50, 150),
                                rgb(25, 25, 75),
                                rgb(0, 1, 5),
                                rgb(150, 150, 50),
                                rgb(240, 240, 0),
                                // moon picture
                                {rgb(150, 150, 250), rgb(120, 120, 200), rgb(90, 90, 150),
                                 rgb(60, 60, 100), rgb(30, 30, 50), rgb(0, 0, 0)},
                                rgb(200, 200, 0),
                                rgb(80, 80, 80)};

// Night vision: dark reds only, nothing blue or green, the brightest parts (texts, the moon's
// lit part) dimmed, so that the screen never dazzles eyes used to the dark.
constexpr SchemeColours kNight = {rgb(200, 0, 0),
                                  rgb(255, 100, 100),
                                  // an emphasised text: a light red, as far from the window's red
                                  // as the day's red from the day's window
                                  rgb(255, 170, 130),
                                  rgb(150, 0, 0),
                                  rgb(255, 255, 255),
                                  rgb(255, 140, 90),
                                  rgb(150, 0, 0),
                                  // daily graph
                                  rgb(45, 0, 0),
                                  rgb(45, 0, 0),
                                  rgb(75, 0, 0),
                                  rgb(90, 35, 0),
                                  rgb(95, 0, 0),
                                  rgb(25, 0, 0),
                                  rgb(0, 0, 0),
                                  rgb(190, 90, 0),
                                  rgb(235, 110, 70),
                                  // moon picture
                                  {rgb(130, 20, 20), rgb(110, 15, 15), rgb(85, 10, 10),
                                   rgb(60, 5, 5), rgb(35, 0, 0), rgb(0, 0, 0)},
                                  rgb(220, 110, 60),
                                  rgb(90, 0, 0)};
} // namespace

// A value with no case falls out of the switch to "unnamed": the unnamed numbers (for example
// static_cast<ColourEntry>(27)), and any enumerator added to the enum but not listed here.
const char* colourEntryName(ColourEntry entry) {
    switch (entry) {
// #name turns the enumerator into its own spelling, so ChartPicture returns "ChartPicture". The
// macro is undefined right after the list.
#define ZEPHRUNE_COLOUR_ENTRY_NAME(name)                                                           \
    case ColourEntry::name:                                                                        \
        return #name;
        ZEPHRUNE_COLOUR_ENTRY_NAME(ChartPicture)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ChartPictureDrawing)
        ZEPHRUNE_COLOUR_ENTRY_NAME(BuiltInMainPort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(BuiltInSubordinatePort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(Wxtide32MainPort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(Wxtide32SubordinatePort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(OwnMainPort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(OwnSubordinatePort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(FourthMainPort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(FourthSubordinatePort)
        ZEPHRUNE_COLOUR_ENTRY_NAME(GraphBand)
        ZEPHRUNE_COLOUR_ENTRY_NAME(GraphPortCurve)
        ZEPHRUNE_COLOUR_ENTRY_NAME(GraphBackground)
        ZEPHRUNE_COLOUR_ENTRY_NAME(GraphBandStrong)
        ZEPHRUNE_COLOUR_ENTRY_NAME(BelowDatum)
        ZEPHRUNE_COLOUR_ENTRY_NAME(QuarterLine)
        ZEPHRUNE_COLOUR_ENTRY_NAME(HalfLine)
        ZEPHRUNE_COLOUR_ENTRY_NAME(WholeLine)
        ZEPHRUNE_COLOUR_ENTRY_NAME(MeanLevel)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ScaleText)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkySunUp)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkySunOnHorizon)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkyCivilTwilight)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkyNauticalTwilight)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkyAstronomicalTwilight)
        ZEPHRUNE_COLOUR_ENTRY_NAME(SkyNight)
        ZEPHRUNE_COLOUR_ENTRY_NAME(MoonDark)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ClockShadow)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ClockDial)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ClockHands)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ChartFill)
        ZEPHRUNE_COLOUR_ENTRY_NAME(Coastline)
        ZEPHRUNE_COLOUR_ENTRY_NAME(WindowBackground)
        ZEPHRUNE_COLOUR_ENTRY_NAME(CommandBackground)
        ZEPHRUNE_COLOUR_ENTRY_NAME(Text)
        ZEPHRUNE_COLOUR_ENTRY_NAME(FieldBackground)
        ZEPHRUNE_COLOUR_ENTRY_NAME(ResultBackground)
        ZEPHRUNE_COLOUR_ENTRY_NAME(FrameTitle)
        ZEPHRUNE_COLOUR_ENTRY_NAME(EmphasisedText)
        ZEPHRUNE_COLOUR_ENTRY_NAME(TitleStrip)
        ZEPHRUNE_COLOUR_ENTRY_NAME(TitleStripText)
        ZEPHRUNE_COLOUR_ENTRY_NAME(IndicatorOn)
        ZEPHRUNE_COLOUR_ENTRY_NAME(IndicatorText)
        ZEPHRUNE_COLOUR_ENTRY_NAME(IndicatorOff)
        ZEPHRUNE_COLOUR_ENTRY_NAME(MoonLit)
        ZEPHRUNE_COLOUR_ENTRY_NAME(MoonRim)
#undef ZEPHRUNE_COLOUR_ENTRY_NAME
    }
    return "unnamed";
}

// Streams the entry's name rather than its number, so messages and test output show
// "WindowBackground" and not 50.
std::ostream& operator<<(std::ostream& out, ColourEntry entry) {
    return out << colourEntryName(entry);
}

bool ApplyColourScheme(ColourTable& t, float dayNightScheme) {
    // The comparison is exact, so only 0.0f and 1.0f are accepted. A value such as 0.5f returns
    // false before any entry is written, leaving the table as it was.
    const bool day = dayNightScheme == 0.0f;
    if (!day && dayNightScheme != 1.0f) {
        return false;
    }
    const SchemeColours& s = day ? kDay : kNight;

    // The same in both schemes; GraphPortCurve is a working entry of the graph windows.
    t[ColourEntry::ChartPicture] = rgb(0, 50, 0);
    t[ColourEntry::ChartPictureDrawing] = rgb(0, 50, 0);
    // The working entry is reset to 0 (black) each time a scheme is applied.
    t[ColourEntry::GraphPortCurve] = 0;

    // The daily graph and the moon picture.
    t[ColourEntry::GraphBackground] = s.graphBackground;
    t[ColourEntry::GraphBand] = s.graphBand;
    t[ColourEntry::GraphBandStrong] = s.graphBandStrong;
    t[ColourEntry::BelowDatum] = s.belowDatum;
    t[ColourEntry::QuarterLine] = s.quarterLine;
    t[ColourEntry::HalfLine] = s.halfLine;
    t[ColourEntry::WholeLine] = s.wholeLine;
    t[ColourEntry::MeanLevel] = s.meanLevel;
    t[ColourEntry::ScaleText] = s.scaleText;
    // kSky maps each index of the scheme's sky array to its entry. For example, s.sky[2] goes into
    // SkyCivilTwilight.
    constexpr ColourEntry kSky[6] = {ColourEntry::SkySunUp,
                                     ColourEntry::SkySunOnHorizon,
                                     ColourEntry::SkyCivilTwilight,
                                     ColourEntry::SkyNauticalTwilight,
                                     ColourEntry::SkyAstronomicalTwilight,
                                     ColourEntry::SkyNight};
    for (int i = 0; i < 6; ++i) {
        t[kSky[i]] = s.sky[i];
    }
    t[ColourEntry::MoonLit] = s.moonLit;
    t[ColourEntry::MoonRim] = s.moonRim;

    // Interface entries, in the order in which copies read their sources.
    t[ColourEntry::WindowBackground] = s.windowBackground;
    // This copy reads the WindowBackground value written on the line above. Placing it earlier
    // would copy the previous scheme's colour instead.
    t[ColourEntry::CommandBackground] = t[ColourEntry::WindowBackground];
    t[ColourEntry::Text] = rgb(0, 0, 0);
    t[ColourEntry::FieldBackground] = s.fieldBackground;
    // Must follow FieldBackground for the same reason. TitleStripText below also reads
    // FieldBackground by day.
    t[ColourEntry::ResultBackground] = t[ColourEntry::FieldBackground];
    t[ColourEntry::FrameTitle] = rgb(50, 0, 0);
    t[ColourEntry::EmphasisedText] = s.emphasisedText;
    t[ColourEntry::TitleStrip] = s.titleStrip;
    // By day the strip text takes the white field background. At night it uses the scheme's own
    // value instead, because the night field background is a red.
    t[ColourEntry::TitleStripText] = day ? t[ColourEntry::FieldBackground] : s.titleStripText;
    t[ColourEntry::IndicatorOn] = s.indicatorOn;
    t[ColourEntry::IndicatorText] = t[ColourEntry::Text];
    t[ColourEntry::IndicatorOff] = s.indicatorOff;
    return true;
}

// Only the colour's perceived brightness survives: red runs from 160 up to 255, green from 0 up to
// 80, and blue is always 0. Integer division truncates. For example, black gives rgb(160, 0, 0),
// white gives rgb(255, 80, 0), and rgb(255, 0, 0) has brightness 76, giving rgb(188, 23, 0).
Colour nightPortMark(Colour colour) {
    const int light = brightnessOf(colour);
    return rgb(160 + 95 * light / 255, 80 * light / 255, 0);
}

namespace {

// The user's colours of `preferences` in the day scheme, or in the night one (`night`).
void applyUserColoursOf(ColourTable& table, const PreferencesState& preferences, bool night) {
    // Reads preference slots 0 to 7 in pairs: i / 2 + 1 gives database 1 to 4, and odd i selects
    // the subordinate port. For example, i = 5 maps to database 3, subordinate, which is
    // OwnSubordinatePort.
    for (int i = 0; i < 8; ++i) {
        const Colour chosen = preferences.portColours[static_cast<std::size_t>(i)];
        table[portCategoryEntry(i / 2 + 1, i % 2 == 1)] = night ? nightPortMark(chosen) : chosen;
    }
    // At night the user's chart colours are replaced by the fixed night constants. The preferences
    // themselves are left unchanged.
    table[ColourEntry::ChartFill] = night ? kNightChartFill : preferences.mapBackgroundColour;
    table[ColourEntry::Coastline] = night ? kNightCoastline : preferences.shorelineColour;
}

} // namespace

void applyUserColours(ColourTable& table, const PreferencesState& preferences) {
    // Day or night here follows the preferences' nightVision flag, not the scheme value last
    // passed to ApplyColourScheme.
    applyUserColoursOf(table, preferences, preferences.nightVision());
}

// Because the table is taken by value, the caller's on-screen table is never changed. Entries
// neither step writes (the clock entries, MoonDark and the unused numbers) keep their values from
// the given table.
ColourTable outputColours(ColourTable table, const PreferencesState& preferences) {
    // The result is not checked because 0.0f is always accepted.
    ApplyColourScheme(table, 0.0f);
    applyUserColoursOf(table, preferences, false);
    return table;
}

} // namespace zephrune
