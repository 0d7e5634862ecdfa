#include "data/colour_scheme.h"

#include <gtest/gtest.h>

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
        {11, rgb(50, 50, 180), rgb(50, 50, 180)},
        {18, rgb(0, 1, 5), rgb(0, 1, 5)},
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
        {59, rgb(242, 252, 124), rgb(236, 255, 59)},
        {60, 0, 0},
        {61, rgb(190, 180, 100), rgb(150, 0, 0)},
        {62, rgb(200, 200, 0), rgb(200, 200, 0)},
        {63, rgb(80, 80, 80), rgb(80, 80, 80)},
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

} // namespace
} // namespace zephrune
