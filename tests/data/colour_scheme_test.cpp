#include "data/colour_scheme.h"

#include <gtest/gtest.h>

#include "data/app_state.h"
#include "data/preferences.h"

namespace zephrune {
namespace {

TEST(ColourSchemeTest, DayAndNightEntries) {
    struct Case {
        int entry;
        Colour day;
        Colour night;
    };
    const Case cases[] = {
        {1, rgb(0, 50, 0), rgb(0, 50, 0)},
        {11, rgb(50, 50, 180), rgb(45, 0, 0)},
        {13, rgb(50, 50, 180), rgb(45, 0, 0)},
        {14, rgb(15, 0, 210), rgb(75, 0, 0)},
        {15, rgb(120, 100, 80), rgb(90, 35, 0)},
        {18, rgb(0, 1, 5), 0},
        {19, rgb(150, 150, 50), rgb(190, 90, 0)},
        {20, rgb(240, 240, 0), rgb(235, 110, 70)},
        {21, rgb(150, 150, 250), rgb(130, 20, 20)},
        {26, 0, 0},
        {50, rgb(236, 233, 216), rgb(200, 0, 0)},
        {51, rgb(236, 233, 216), rgb(200, 0, 0)},
        {52, 0, 0},
        {53, rgb(255, 255, 255), rgb(255, 100, 100)},
        {54, rgb(255, 255, 255), rgb(255, 100, 100)},
        {55, rgb(50, 0, 0), rgb(50, 0, 0)},
        {56, rgb(255, 0, 0), rgb(255, 200, 255)},
        {57, rgb(22, 46, 255), rgb(150, 0, 0)},
        {58, rgb(255, 255, 255), rgb(255, 255, 255)},
        {59, rgb(242, 252, 124), rgb(255, 140, 90)},
        {60, 0, 0},
        {61, rgb(190, 180, 100), rgb(150, 0, 0)},
        {62, rgb(200, 200, 0), rgb(220, 110, 60)},
        {63, rgb(80, 80, 80), rgb(90, 0, 0)},
    };
    ColourTable day;
    ColourTable night;
    ASSERT_TRUE(ApplyColourScheme(day, 0.0f));
    ASSERT_TRUE(ApplyColourScheme(night, 1.0f));
    for (const Case& c : cases) {
        EXPECT_EQ(day[c.entry], c.day) << c.entry;
        EXPECT_EQ(night[c.entry], c.night) << c.entry;
    }
    EXPECT_EQ(rgb(236, 233, 216), 236 + 256 * 233 + 65536 * 216);
}

// Night vision: every entry the night scheme fills is a red (no more green nor blue than red),
// and the daily graph and the moon picture, which are blue and yellow by day, change.
TEST(ColourSchemeTest, NightSchemeFillsOnlyReds) {
    ColourTable day;
    ColourTable night;
    ASSERT_TRUE(ApplyColourScheme(day, 0.0f));
    ASSERT_TRUE(ApplyColourScheme(night, 1.0f));
    ColourTable untouched;
    untouched.entries.fill(rgb(1, 2, 3));
    ColourTable filled = untouched;
    ASSERT_TRUE(ApplyColourScheme(filled, 1.0f));
    int checked = 0;
    for (int entry = ColourTable::kFirst; entry <= ColourTable::kLast; ++entry) {
        if (filled[entry] == untouched[entry] || entry == 1 || entry == 2) {
            continue; // not filled by the scheme, or the chart picture (not drawn at night)
        }
        const Colour c = night[entry];
        EXPECT_LE(greenOf(c), redOf(c)) << entry;
        EXPECT_LE(blueOf(c), redOf(c)) << entry;
        ++checked;
    }
    EXPECT_GE(checked, 30);
    for (int entry = 11; entry <= 25; ++entry) {
        if (entry != 12) {
            EXPECT_NE(night[entry], day[entry]) << entry;
        }
    }
}

TEST(ColourSchemeTest, UserEntriesAndUnknownSchemeAreLeftAlone) {
    ColourTable table;
    ASSERT_FALSE(ApplyColourScheme(table, 2.0f));
    EXPECT_EQ(table, ColourTable{}); // all 0 at start-up, still

    PreferencesState prefs;
    applyUserColours(table, prefs);
    EXPECT_EQ(table[portCategoryEntry(1, false)], rgb(255, 0, 0));
    EXPECT_EQ(table[portCategoryEntry(3, true)], rgb(128, 255, 230));
    EXPECT_EQ(table[10], rgb(92, 239, 88));
    EXPECT_EQ(table[41], rgb(192, 192, 192));
    EXPECT_EQ(table[42], rgb(0, 0, 64));

    ASSERT_TRUE(ApplyColourScheme(table, 1.0f));
    ColourTable before = table;
    ASSERT_TRUE(ApplyColourScheme(table, 0.0f));
    for (int entry : {3, 4, 5, 6, 7, 8, 9, 10, 41, 42, 28, 32, 33, 34}) {
        EXPECT_EQ(table[entry], before[entry]) << entry;
    }
}

// At night the chart and the port marks are reds too: a dark fill, a coastline and marks brighter
// than it, the marks in the order of brightness of the day's colours. By day, and in the stored
// preferences, the user's colours stay as chosen.
TEST(ColourSchemeTest, UserEntriesFollowTheNightScheme) {
    PreferencesState prefs;
    prefs.portColours = {rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 0, 0),       rgb(255, 255, 255),
                         rgb(0, 0, 255), rgb(0, 128, 0),   rgb(128, 255, 230), rgb(92, 239, 88)};
    const PreferencesState chosen = prefs;
    ColourTable day;
    applyUserColours(day, prefs);
    prefs.dayNightScheme = 1.0f;
    ColourTable night;
    applyUserColours(night, prefs);
    EXPECT_EQ(prefs.portColours, chosen.portColours);
    EXPECT_EQ(day[41], chosen.mapBackgroundColour);
    EXPECT_EQ(night[41], kNightChartFill);
    EXPECT_EQ(night[42], kNightCoastline);
    const auto light = [](Colour c) { return redOf(c) + greenOf(c) + blueOf(c); };
    for (int entry : {3, 4, 5, 6, 7, 8, 9, 10, 41, 42}) {
        SCOPED_TRACE(entry);
        EXPECT_LE(greenOf(night[entry]), redOf(night[entry]));
        EXPECT_LE(blueOf(night[entry]), redOf(night[entry]));
        if (entry != 41) {
            EXPECT_GE(light(night[entry]), light(night[41]) + 90); // stands out on the fill
        }
    }
    // Black stays the dimmest mark and white the brightest; yellow is brighter than red.
    EXPECT_EQ(night[5], rgb(160, 0, 0));
    EXPECT_EQ(night[6], rgb(255, 80, 0));
    EXPECT_GT(light(night[4]), light(night[3]));

    // A switch of scheme recolours them, both ways.
    AppState state;
    state.preferences = chosen;
    state.preferences.dayNightScheme = 1.0f;
    ASSERT_TRUE(recolourForScheme(state));
    EXPECT_EQ(state.colours[41], kNightChartFill);
    state.preferences.dayNightScheme = 0.0f;
    ASSERT_TRUE(recolourForScheme(state));
    EXPECT_EQ(state.colours[41], chosen.mapBackgroundColour);
    EXPECT_EQ(state.colours[3], chosen.portColours[0]);
}

} // namespace
} // namespace zephrune
