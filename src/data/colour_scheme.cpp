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
};

constexpr SchemeColours kDay = {rgb(236, 233, 216), rgb(255, 255, 255), rgb(255, 0, 0),
                                rgb(22, 46, 255),   rgb(255, 255, 255), rgb(242, 252, 124),
                                rgb(190, 180, 100)};
constexpr SchemeColours kNight = {rgb(200, 0, 0), rgb(255, 100, 100), rgb(255, 200, 255),
                                  rgb(150, 0, 0), rgb(255, 255, 255), rgb(236, 255, 59),
                                  rgb(150, 0, 0)};

} // namespace

bool ApplyColourScheme(ColourTable& t, float dayNightScheme) {
    const bool day = dayNightScheme == 0.0f;
    if (!day && dayNightScheme != 1.0f) {
        return false;
    }
    const SchemeColours& s = day ? kDay : kNight;

    // The same in both schemes: chart picture, moon picture, graphs and sky.
    t[1] = rgb(0, 50, 0);
    t[2] = rgb(0, 50, 0);
    t[62] = rgb(200, 200, 0);
    t[63] = rgb(80, 80, 80);
    t[11] = rgb(50, 50, 180);
    t[12] = 0;
    t[13] = rgb(50, 50, 180);
    t[14] = rgb(15, 0, 210);
    t[15] = rgb(120, 100, 80);
    t[16] = rgb(50, 50, 150);
    t[17] = rgb(25, 25, 75);
    t[18] = rgb(0, 1, 5);
    t[19] = rgb(150, 150, 50);
    t[20] = rgb(240, 240, 0);
    t[21] = rgb(150, 150, 250);
    t[22] = rgb(120, 120, 200);
    t[23] = rgb(90, 90, 150);
    t[24] = rgb(60, 60, 100);
    t[25] = rgb(30, 30, 50);
    t[26] = rgb(0, 0, 0);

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

void applyUserColours(ColourTable& table, const PreferencesState& preferences) {
    for (int i = 0; i < 8; ++i) {
        table[3 + i] = preferences.portColours[static_cast<std::size_t>(i)];
    }
    table[41] = preferences.mapBackgroundColour;
    table[42] = preferences.shorelineColour;
}

} // namespace zephrune
