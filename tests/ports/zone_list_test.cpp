#include "ui/zone_list.h"

#include <limits>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(ZoneList, EntriesRunFromPlusToMinusThirteenHours) {
    const QStringList french = timeZoneListTexts(Language::French);
    const QStringList english = timeZoneListTexts(Language::English);
    ASSERT_EQ(french.size(), 105);
    ASSERT_EQ(english.size(), 105);
    EXPECT_EQ(french[0], "+13 Heures 00 Min");
    EXPECT_EQ(french[1], "+12 Heures 45 Min");
    EXPECT_EQ(french[52], "+00 Heures 00 Min");
    EXPECT_EQ(french[53], "- 00 Heures 15 Min");
    EXPECT_EQ(french[103], "- 12 Heures 45 Min");
    EXPECT_EQ(french[104], "- 13 Heures 00 Min");
    EXPECT_EQ(english[29], "+05 Hours 45 Min");
    EXPECT_EQ(english[104], "- 13 Hours 00 Min");
}

// Any zone is written exactly, to the minute, in the list's form.
TEST(ZoneList, ZoneTextsAreExactBeyondTheList) {
    struct Case {
        double zone;
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {14.0, Language::French, "+14 Heures 00 Min"},
        {14.0, Language::English, "+14 Hours 00 Min"},
        {13.75, Language::English, "+13 Hours 45 Min"},
        {-14.0, Language::French, "- 14 Heures 00 Min"},
        {5.75, Language::English, "+05 Hours 45 Min"},
        {-9.5, Language::English, "- 09 Hours 30 Min"},
        {0.0, Language::French, "+00 Heures 00 Min"},
        {-0.25, Language::French, "- 00 Heures 15 Min"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoneText(c.zone, c.language), QString::fromLatin1(c.text)) << c.zone;
    }
}

TEST(ZoneList, EveryRealZoneHasAnEntry) {
    struct Case {
        double zone;
        int entry;
    };
    const Case cases[] = {
        {0.0, 52},  {1.0, 48}, {5.75, 29},   {-3.5, 66}, {13.0, 0},  {-13.0, 104},
        {13.75, 0}, {14.0, 0}, {-14.0, 104}, {12.75, 1}, {-9.5, 90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoneListEntryOfZone(c.zone), c.entry) << c.zone;
        EXPECT_TRUE(zoneListEntryStandsFor(c.entry, c.zone)) << c.zone;
    }
    EXPECT_FLOAT_EQ(zoneOfZoneListEntry(29), 5.75f);
    EXPECT_FLOAT_EQ(zoneOfZoneListEntry(104), -13.0f);
    // The +13 h entry also stands for +14 h, but not for +12.75 h.
    EXPECT_FALSE(zoneListEntryStandsFor(0, 12.75));
}

TEST(ZoneListEntry, NotANumberIsTheUtcEntry) {
    EXPECT_EQ(zoneListEntryOfZone(std::numeric_limits<double>::quiet_NaN()), kZoneListUtcEntry);
    EXPECT_EQ(zoneListEntryOfZone(1.0e300), 0);
    EXPECT_EQ(zoneListEntryOfZone(-1.0e300), kZoneListSize - 1);
}

} // namespace
} // namespace zephrune
