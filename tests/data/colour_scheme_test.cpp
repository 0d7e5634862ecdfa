/*
 * Checks the day and night colour schemes and how they combine with the user's chosen colours.
 * ApplyColourScheme fills a ColourTable for scheme 0 (day) or 1 (night) and returns false for any
 * other value. applyUserColours fills the port, chart fill and coastline entries from the
 * preferences, using red variants when the preferences select night, and recolourForScheme redoes
 * the table of an AppState when the scheme switches. The tests fix exact day and night values and
 * check that no entry filled at night has more green or blue than red. They also check that a
 * scheme switch leaves the user's entries and the stored preferences as chosen.
 */
#include "data/colour_scheme.h"

#include <gtest/gtest.h>

#include "data/app_state.h"
#include "data/preferences.h"

namespace zephrune {
namespace {

TEST(ColourSchemeTest, DayAndNightEntries) {
    struct Case {
        ColourEntry entry;
        Colour day;
        Colour night;
    };
    // Each row gives the expected colour by day (scheme 0) and by night (scheme 1). Rows where
    // both are equal, such as ChartPicture, fix entries the night scheme keeps unchanged.
    const Case cases[] = {
        {ColourEntry::ChartPicture, rgb(0, 50, 0), rgb(0, 50, 0)},
        {ColourEntry::GraphBand, rgb(50, 50, 180), rgb(45, 0, 0)},
        {ColourEntry::GraphBackground, rgb(50, 50, 180), rgb(45, 0, 0)},
        {ColourEntry::GraphBandStrong, rgb(15, 0, 210), rgb(75, 0, 0)},
        {ColourEntry::BelowDatum, rgb(120, 100, 80), rgb(90, 35, 0)},
        {ColourEntry::WholeLine, rgb(0, 1, 5), 0},
        {ColourEntry::MeanLevel, rgb(150, 150, 50), rgb(190, 90, 0)},
        {ColourEntry::ScaleText, rgb(240, 240, 0), rgb(235, 110, 70)},
        {ColourEntry::SkySunUp, rgb(150, 150, 250), rgb(130, 20, 20)},
        {ColourEntry::SkyNight, 0, 0},
        {ColourEntry::WindowBackground, rgb(236, 233, 216), rgb(200, 0, 0)},
        {ColourEntry::CommandBackground, rgb(236, 233, 216), rgb(200, 0, 0)},
        {ColourEntry::Text, 0, 0},
        {ColourEntry::FieldBackground, rgb(255, 255, 255), rgb(255, 100, 100)},
        {ColourEntry::ResultBackground, rgb(255, 255, 255), rgb(255, 100, 100)},
        {ColourEntry::FrameTitle, rgb(50, 0, 0), rgb(50, 0, 0)},
        {ColourEntry::EmphasisedText, rgb(255, 0, 0), rgb(255, 170, 130)},
        {ColourEntry::TitleStrip, rgb(22, 46, 255), rgb(150, 0, 0)},
        {ColourEntry::TitleStripText, rgb(255, 255, 255), rgb(255, 255, 255)},
        {ColourEntry::IndicatorOn, rgb(242, 252, 124), rgb(255, 140, 90)},
        {ColourEntry::IndicatorText, 0, 0},
        {ColourEntry::IndicatorOff, rgb(190, 180, 100), rgb(150, 0, 0)},
        {ColourEntry::MoonLit, rgb(200, 200, 0), rgb(220, 110, 60)},
        {ColourEntry::MoonRim, rgb(80, 80, 80), rgb(90, 0, 0)},
    };
    ColourTable day;
    ColourTable night;
    ASSERT_TRUE(ApplyColourScheme(day, 0.0f));
    ASSERT_TRUE(ApplyColourScheme(night, 1.0f));
    for (const Case& c : cases) {
        // Streaming the entry names the failing row when a value differs.
        EXPECT_EQ(day[c.entry], c.day) << c.entry;
        EXPECT_EQ(night[c.entry], c.night) << c.entry;
    }
    // rgb packs red into the low byte, then green times 256 and blue times 65536: 236 + 59648 +
    // 14155776 = 14215660.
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
    // The marker rgb(1, 2, 3) fills every slot, so a slot still holding it after the night scheme
    // was not filled by the scheme and is skipped below.
    untouched.entries.fill(rgb(1, 2, 3));
    ColourTable filled = untouched;
    ASSERT_TRUE(ApplyColourScheme(filled, 1.0f));
    int checked = 0;
    // Every entry of the table, named or not, by its place in the table.
    for (std::size_t entry = ColourTable::kFirst;
         entry <= static_cast<std::size_t>(ColourTable::kLast); ++entry) {
        // The loop indexes entries by number while operator[] takes a ColourEntry, so the two
        // chart picture slots are recognised by their address.
        if (filled.entries[entry] == untouched.entries[entry] ||
            &filled.entries[entry] == &filled[ColourEntry::ChartPicture] ||
            &filled.entries[entry] == &filled[ColourEntry::ChartPictureDrawing]) {
            continue; // not filled by the scheme, or the chart picture (not drawn at night)
        }
        const Colour c = night.entries[entry];
        EXPECT_LE(greenOf(c), redOf(c)) << entry;
        EXPECT_LE(blueOf(c), redOf(c)) << entry;
        ++checked;
    }
    // At least 30 filled entries must have been checked, so the red test cannot pass merely
    // because nearly every slot was skipped.
    EXPECT_GE(checked, 30);
    for (ColourEntry entry :
         {ColourEntry::GraphBand, ColourEntry::GraphBackground, ColourEntry::GraphBandStrong,
          ColourEntry::BelowDatum, ColourEntry::QuarterLine, ColourEntry::HalfLine,
          ColourEntry::WholeLine, ColourEntry::MeanLevel, ColourEntry::ScaleText,
          ColourEntry::SkySunUp, ColourEntry::SkySunOnHorizon, ColourEntry::SkyCivilTwilight,
          ColourEntry::SkyNauticalTwilight, ColourEntry::SkyAstronomicalTwilight}) {
        // Each graph, datum, level line, scale and sky entry must take a different value at night
        // from its day value.
        EXPECT_NE(night[entry], day[entry]) << entry;
    }
}

TEST(ColourSchemeTest, UserEntriesAndUnknownSchemeAreLeftAlone) {
    ColourTable table;
    // 2.0 is neither scheme, so the call reports false and leaves the default table, all zero, as
    // it was.
    ASSERT_FALSE(ApplyColourScheme(table, 2.0f));
    EXPECT_EQ(table, ColourTable{}); // all 0 at start-up, still

    PreferencesState prefs;
    // Default preferences give the user entries their starting colours, such as red for the first
    // port category and light grey for the chart fill.
    applyUserColours(table, prefs);
    EXPECT_EQ(table[portCategoryEntry(1, false)], rgb(255, 0, 0));
    EXPECT_EQ(table[portCategoryEntry(3, true)], rgb(128, 255, 230));
    EXPECT_EQ(table[ColourEntry::FourthSubordinatePort], rgb(92, 239, 88));
    EXPECT_EQ(table[ColourEntry::ChartFill], rgb(192, 192, 192));
    EXPECT_EQ(table[ColourEntry::Coastline], rgb(0, 0, 64));

    ASSERT_TRUE(ApplyColourScheme(table, 1.0f));
    ColourTable before = table;
    // Switching to night and back to day must leave every listed entry unchanged: the scheme does
    // not write the port, chart fill and coastline entries, the dark moon or the clock entries.
    ASSERT_TRUE(ApplyColourScheme(table, 0.0f));
    for (ColourEntry entry :
         {ColourEntry::BuiltInMainPort, ColourEntry::BuiltInSubordinatePort,
          ColourEntry::Wxtide32MainPort, ColourEntry::Wxtide32SubordinatePort,
          ColourEntry::OwnMainPort, ColourEntry::OwnSubordinatePort, ColourEntry::FourthMainPort,
          ColourEntry::FourthSubordinatePort, ColourEntry::ChartFill, ColourEntry::Coastline,
          ColourEntry::MoonDark, ColourEntry::ClockShadow, ColourEntry::ClockDial,
          ColourEntry::ClockHands}) {
        EXPECT_EQ(table[entry], before[entry]) << entry;
    }
}

// At night the chart and the port marks are reds too: a dark fill, a coastline and marks brighter
// than it, the marks in the order of brightness of the day's colours. By day, and in the stored
// preferences, the user's colours stay as chosen.
TEST(ColourSchemeTest, UserEntriesFollowTheNightScheme) {
    PreferencesState prefs;
    // Red, yellow, black, white and others: the black and white colours become the Wxtide32 main
    // and subordinate marks that are checked below.
    prefs.portColours = {rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 0, 0),       rgb(255, 255, 255),
                         rgb(0, 0, 255), rgb(0, 128, 0),   rgb(128, 255, 230), rgb(92, 239, 88)};
    // Kept so the test can show that applyUserColours leaves the chosen colours in the preferences
    // untouched, even at night.
    const PreferencesState chosen = prefs;
    ColourTable day;
    applyUserColours(day, prefs);
    prefs.dayNightScheme = 1.0f;
    ColourTable night;
    applyUserColours(night, prefs);
    EXPECT_EQ(prefs.portColours, chosen.portColours);
    EXPECT_EQ(day[ColourEntry::ChartFill], chosen.mapBackgroundColour);
    EXPECT_EQ(night[ColourEntry::ChartFill], kNightChartFill);
    EXPECT_EQ(night[ColourEntry::Coastline], kNightCoastline);
    const auto light = [](Colour c) { return redOf(c) + greenOf(c) + blueOf(c); };
    for (ColourEntry entry :
         {ColourEntry::BuiltInMainPort, ColourEntry::BuiltInSubordinatePort,
          ColourEntry::Wxtide32MainPort, ColourEntry::Wxtide32SubordinatePort,
          ColourEntry::OwnMainPort, ColourEntry::OwnSubordinatePort, ColourEntry::FourthMainPort,
          ColourEntry::FourthSubordinatePort, ColourEntry::ChartFill, ColourEntry::Coastline}) {
        SCOPED_TRACE(entry);
        EXPECT_LE(greenOf(night[entry]), redOf(night[entry]));
        EXPECT_LE(blueOf(night[entry]), redOf(night[entry]));
        if (entry != ColourEntry::ChartFill) {
            // Light is r + g + b, and each mark must exceed the fill's light by at least 90:
            // rgb(160, 0, 0), with a light of 160, needs a fill whose light is 70 or less.
            EXPECT_GE(light(night[entry]),
                      light(night[ColourEntry::ChartFill]) + 90); // stands out on the fill
        }
    }
    // Black stays the dimmest mark and white the brightest; yellow is brighter than red.
    EXPECT_EQ(night[ColourEntry::Wxtide32MainPort], rgb(160, 0, 0));
    // Black maps to rgb(160, 0, 0), light 160, and white to rgb(255, 80, 0), light 335, so their
    // order of brightness is kept.
    EXPECT_EQ(night[ColourEntry::Wxtide32SubordinatePort], rgb(255, 80, 0));
    // Yellow, the built-in subordinate port, stays brighter at night than red, the built-in main
    // port, as it is by day.
    EXPECT_GT(light(night[ColourEntry::BuiltInSubordinatePort]),
              light(night[ColourEntry::BuiltInMainPort]));

    // A switch of scheme recolours them, both ways.
    AppState state;
    state.preferences = chosen;
    state.preferences.dayNightScheme = 1.0f;
    // recolourForScheme rebuilds state.colours from state.preferences. Night gives the fixed night
    // fill, and going back to day restores the chosen map background and port colours.
    ASSERT_TRUE(recolourForScheme(state));
    EXPECT_EQ(state.colours[ColourEntry::ChartFill], kNightChartFill);
    state.preferences.dayNightScheme = 0.0f;
    ASSERT_TRUE(recolourForScheme(state));
    EXPECT_EQ(state.colours[ColourEntry::ChartFill], chosen.mapBackgroundColour);
    EXPECT_EQ(state.colours[ColourEntry::BuiltInMainPort], chosen.portColours[0]);
}

} // namespace
} // namespace zephrune
