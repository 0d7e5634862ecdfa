/*
 * Checks the option lists that fillDegreeList and fillMinuteList put into a QComboBox for the
 * latitude, longitude and minutes of a position. It checks how many entries each list holds, that
 * none is chosen at first, the placeholder and entry texts, and how typed digits choose an entry.
 * Both tests build each fresh list through filledList, with the same placeholders.
 */
#include "ui/position_lists.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

// Picks which fill filledList makes.
enum class Kind { Latitude, Longitude, Minutes };

std::unique_ptr<QComboBox> filledList(Kind kind) {
    auto list = std::make_unique<QComboBox>();
    switch (kind) {
    case Kind::Latitude:
        fillDegreeList(list.get(), DegreeRange::Latitude, QStringLiteral("  --  "));
        break;
    case Kind::Longitude:
        fillDegreeList(list.get(), DegreeRange::Longitude, QStringLiteral("  --  "));
        break;
    case Kind::Minutes:
        fillMinuteList(list.get(), QStringLiteral(" -- "));
        // The list still holds 60 entries after this second fill, so filling again replaces the
        // entries rather than adding to them.
        fillMinuteList(list.get(), QStringLiteral(" -- ")); // filled again
        break;
    }
    return list;
}

TEST(PositionLists, FilledEntries) {
    const auto latitude = filledList(Kind::Latitude);
    const auto longitude = filledList(Kind::Longitude);
    const auto minutes = filledList(Kind::Minutes);
    // Each entry's index is its number, as the item texts below show, so each count includes both
    // ends: latitude 0 to 90 is 91, longitude 0 to 180 is 181, and minutes 0 to 59 is 60.
    ASSERT_EQ(latitude->count(), 91);
    ASSERT_EQ(longitude->count(), 181);
    ASSERT_EQ(minutes->count(), 60);
    EXPECT_EQ(latitude->currentIndex(), -1);
    EXPECT_EQ(minutes->currentIndex(), -1);
    EXPECT_EQ(latitude->placeholderText(), "  --  ");
    EXPECT_EQ(latitude->itemText(48), QString::fromUtf8("   48°"));
    EXPECT_EQ(longitude->itemText(180), QString::fromUtf8(" 180°"));
    EXPECT_EQ(minutes->itemText(7), "   7'");
}

// Typed digits choose the entry whose number they begin, adding up within the keyboard interval;
// a digit that continues no entry starts a new search. The choice is the user's (`activated`).
TEST(PositionLists, TypedDigitsChooseTheEntry) {
    struct Case {
        Kind kind;
        const char* typed;
        int chosen;
    };
    // Trace of "95" on latitude: "9" chooses 9. No entry begins with 95, since the list ends at
    // 90, so "5" starts again and chooses 5. "18" on longitude stops at 18, not 180.
    const Case cases[] = {
        {Kind::Latitude, "48", 48},  {Kind::Latitude, "9", 9},  {Kind::Latitude, "90", 90},
        {Kind::Latitude, "95", 5},   {Kind::Longitude, "1", 1}, {Kind::Longitude, "179", 179},
        {Kind::Longitude, "18", 18}, {Kind::Minutes, "5", 5},   {Kind::Minutes, "59", 59},
        {Kind::Minutes, "x7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto list = filledList(c.kind);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        QSignalSpy activated(list.get(), &QComboBox::activated);
        QTest::keyClicks(list.get(), QString::fromLatin1(c.typed));
        EXPECT_EQ(list->currentIndex(), c.chosen);
        ASSERT_FALSE(activated.isEmpty());
        EXPECT_EQ(activated.last().at(0).toInt(), c.chosen);
    }
}

} // namespace
} // namespace zephrune
