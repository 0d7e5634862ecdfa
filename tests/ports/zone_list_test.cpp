#include "ui/zone_list.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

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

// A typed zone chooses the whole hour it names, not the first entry that begins with it (the
// positive zones run from 45 minutes down to 00 in the list).
TEST(ZoneListTyping, ATypedHourChoosesTheWholeHour) {
    struct Case {
        Language language;
        const char* typed;
        const char* chosen; // nullptr: none
    };
    const Case cases[] = {
        {Language::English, "+01", "+01 Hours 00 Min"},
        {Language::English, "+01 Hours 3", "+01 Hours 30 Min"},
        {Language::English, "+01 hours 45", "+01 Hours 45 Min"},
        {Language::French, "+12", "+12 Heures 00 Min"},
        {Language::French, "+13", "+13 Heures 00 Min"},
        {Language::French, "+1", "+13 Heures 00 Min"},
        {Language::English, "+0", "+09 Hours 00 Min"},
        {Language::English, "+00", "+00 Hours 00 Min"},
        {Language::English, "- 00", "- 00 Hours 15 Min"},
        {Language::English, "- 03", "- 03 Hours 00 Min"},
        {Language::French, "- 09 Heures 3", "- 09 Heures 30 Min"},
        {Language::English, "- 13", "- 13 Hours 00 Min"},
        {Language::English, "x", nullptr},
        {Language::English, "+14", nullptr},
    };
    for (const Case& c : cases) {
        const QStringList items = timeZoneListTexts(c.language);
        const int entry = zoneEntryForTyped(items, QString::fromLatin1(c.typed));
        if (c.chosen == nullptr) {
            EXPECT_EQ(entry, -1) << c.typed;
        } else {
            ASSERT_GE(entry, 0) << c.typed;
            EXPECT_EQ(items[entry], QString::fromLatin1(c.chosen)) << c.typed;
        }
    }
    EXPECT_EQ(zoneEntryForTyped({"+01", "+02"}, u"+01"), -1); // not a zone list
}

// Typed in a closed list, the zone is the user's choice: the list's `activated` handlers run.
TEST(ZoneListTyping, TypingInTheListChoosesTheZone) {
    QComboBox list;
    list.addItems(timeZoneListTexts(Language::English));
    takeTypedZones(&list);
    takeTypedZones(&list); // once is enough
    QSignalSpy activated(&list, &QComboBox::activated);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::keyClicks(&list, "+01");
    EXPECT_EQ(list.currentText(), "+01 Hours 00 Min");
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).toInt(), 48);
}

} // namespace
} // namespace zephrune
