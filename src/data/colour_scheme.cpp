#include "data/colour_scheme.h"

#include "data/preferences.h"

namespace zephrune {

namespace {

struct SchemeColours {
    Colour windowBackground; // 50
    Colour fieldBackground;  // 53
    Colour emphasisedText;   // 56
    Colour titleStrip;       // 57
    Colour titleStripText;   // 58 at night; by day the value of 53
    Colour indicatorOn;      // 59
    Colour indicatorOff;     // 61
    // The daily graph: background 13, three-hour bands 11 and 14, below chart datum 15, height
    // and hour lines 16 (quarters), 17 (halves) and 18 (whole units), mean level 19, scale texts
    // 20.
    Colour graphBackground;
    Colour graphBand;
    Colour graphBandStrong;
    Colour belowDatum;
    Colour quarterLine;
    Colour halfLine;
    Colour wholeLine;
    Colour meanLevel;
    Colour scaleText;
    // The moon picture: the sky from day (21) through sunrise or sunset (22), the civil (23),
    // nautical (24) and astronomical (25) twilights to night (26); the lit part 62, the rim 63.
    Colour sky[6];
    Colour moonLit;
    Colour moonRim;
};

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
                                  rgb(255, 200, 255),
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

bool ApplyColourScheme(ColourTable& t, float dayNightScheme) {
    const bool day = dayNightScheme == 0.0f;
    if (!day && dayNightScheme != 1.0f) {
        return false;
    }
    const SchemeColours& s = day ? kDay : kNight;

    // The same in both schemes; 12 is a working entry of the graph windows.
    t[1] = rgb(0, 50, 0);
    t[2] = rgb(0, 50, 0);
    t[12] = 0;

    // The daily graph and the moon picture.
    t[13] = s.graphBackground;
    t[11] = s.graphBand;
    t[14] = s.graphBandStrong;
    t[15] = s.belowDatum;
    t[16] = s.quarterLine;
    t[17] = s.halfLine;
    t[18] = s.wholeLine;
    t[19] = s.meanLevel;
    t[20] = s.scaleText;
    for (int i = 0; i < 6; ++i) {
        t[21 + i] = s.sky[i];
    }
    t[62] = s.moonLit;
    t[63] = s.moonRim;

    // Interface entries, in the order in which copies read their sources.
    t[50] = s.windowBackground;
    t[51] = t[50];
    t[52] = rgb(0, 0, 0);
    t[53] = s.fieldBackground;
    t[54] = t[53];
    t[55] = rgb(50, 0, 0);
    t[56] = s.emphasisedText;
    t[57] = s.titleStrip;
    t[58] = day ? t[53] : s.titleStripText;
    t[59] = s.indicatorOn;
    t[60] = t[52];
    t[61] = s.indicatorOff;
    return true;
}

Colour nightPortMark(Colour colour) {
    // Brightness as the eye sees it, 0 to 255.
    const int light = (299 * redOf(colour) + 587 * greenOf(colour) + 114 * blueOf(colour)) / 1000;
    return rgb(160 + 95 * light / 255, 80 * light / 255, 0);
}

void applyUserColours(ColourTable& table, const PreferencesState& preferences) {
    const bool night = preferences.dayNightScheme == 1.0f;
    for (int i = 0; i < 8; ++i) {
        const Colour chosen = preferences.portColours[static_cast<std::size_t>(i)];
        table[3 + i] = night ? nightPortMark(chosen) : chosen;
    }
    table[41] = night ? kNightChartFill : preferences.mapBackgroundColour;
    table[42] = night ? kNightCoastline : preferences.shorelineColour;
}

} // namespace zephrune
