#include "ui/zone_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <string>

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
// positive zones run from 45 minutes down to 00 in the list). The zone is typed as a mariner
// writes it: "-03" or "-3" as well as the list's "- 03", "+5" or "5" for "+05"; a sign and one
// digit are that hour (typing on, "+1" then "+13", reaches the two-digit hours).
TEST(ZoneListTyping, ATypedHourChoosesTheWholeHour) {
    struct Case {
        const char* typed;
        const char* chosen; // in English, "Hours" becoming "Heures" in French; nullptr: none
    };
    const Case cases[] = {
        {"-03", "- 03 Hours 00 Min"},
        {"-3", "- 03 Hours 00 Min"},
        {"- 03", "- 03 Hours 00 Min"},
        {"- 3", "- 03 Hours 00 Min"},
        {"-12", "- 12 Hours 00 Min"},
        {"- 13", "- 13 Hours 00 Min"},
        {"-0", "- 00 Hours 15 Min"},
        {"- 00", "- 00 Hours 15 Min"},
        {"-", "- 00 Hours 15 Min"},
        {"-09 Hours 3", "- 09 Hours 30 Min"},
        {"-9 hours 4", "- 09 Hours 45 Min"},
        {"+01", "+01 Hours 00 Min"},
        {"1", "+01 Hours 00 Min"},
        {"+1", "+01 Hours 00 Min"},
        {"+5", "+05 Hours 00 Min"},
        {"5", "+05 Hours 00 Min"},
        {"+ 5", "+05 Hours 00 Min"},
        {"+12", "+12 Hours 00 Min"},
        {"12", "+12 Hours 00 Min"},
        {"+13", "+13 Hours 00 Min"},
        {"+0", "+00 Hours 00 Min"},
        {"+00", "+00 Hours 00 Min"},
        {"0", "+00 Hours 00 Min"},
        {"+", "+13 Hours 00 Min"},
        {"+01 Hours 3", "+01 Hours 30 Min"},
        {"+01 hours 45", "+01 Hours 45 Min"},
        {"+05 Hours 45", "+05 Hours 45 Min"},
        {"x", nullptr},
        {" ", nullptr},
        {"+14", nullptr},
        {"-14", nullptr},
        {"-003", nullptr},
        {"+1x", nullptr},
    };
    for (const Language language : {Language::French, Language::English}) {
        const QStringList items = timeZoneListTexts(language);
        for (const Case& c : cases) {
            QString typed = QString::fromLatin1(c.typed);
            QString chosen = QString::fromLatin1(c.chosen);
            if (language == Language::French) {
                typed.replace(QStringLiteral("ours"), QStringLiteral("eures"));
                chosen.replace(QStringLiteral("Hours"), QStringLiteral("Heures"));
            }
            SCOPED_TRACE(typed.toStdString());
            const int entry = zoneEntryForTyped(items, typed);
            if (c.chosen == nullptr) {
                EXPECT_EQ(entry, -1);
            } else {
                ASSERT_GE(entry, 0);
                EXPECT_EQ(items[entry], chosen);
            }
        }
    }
    // The hours counted independently of the list: "-3" is three hours west of Greenwich, entry
    // 52 + 4 x 3 of the list that runs in quarter hours from +13 h.
    EXPECT_EQ(zoneEntryForTyped(timeZoneListTexts(Language::English), u"-3"), 52 + 4 * 3);
    EXPECT_EQ(zoneEntryForTyped(timeZoneListTexts(Language::French), u"+5"), 52 - 4 * 5);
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

// Key by key, the zone a mariner writes reaches its entry in a closed list and in an open one,
// whatever the first keys chose on the way ("-" alone, "-0").
TEST(ZoneListTyping, AZoneTypedKeyByKeyReachesItsEntry) {
    struct Case {
        const char* typed;
        int entry;
    };
    const Case cases[] = {{"-03", 64}, {"-3", 64}, {"- 03", 64}, {"-12", 100},
                          {"+5", 32},  {"1", 48},  {"+13", 0},   {"-0", 53}};
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (open ? " open" : " closed"));
            QComboBox list; // a list of its own: no typing carried over from the last case
            list.addItems(timeZoneListTexts(Language::French));
            takeTypedZones(&list);
            list.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
            if (open) {
                list.showPopup();
                QTest::keyClicks(list.view(), c.typed);
                EXPECT_EQ(list.view()->currentIndex().row(), c.entry);
                list.hidePopup();
            } else {
                QTest::keyClicks(&list, c.typed);
                EXPECT_EQ(list.currentIndex(), c.entry);
            }
        }
    }
}

} // namespace
} // namespace zephrune
