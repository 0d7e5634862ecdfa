#include "engine/height_list.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr float kMetres = 1.0f;
constexpr float kFeet = 0.3048f;
constexpr float kFathoms = 1.8288f;

// Where a list of heights shows a value, against positions counted by hand: a value an item shows
// to the hundredth selects it; any other takes a row of its own between the items around it (or
// past an end), in the list's order, rising or falling.
TEST(HeightList, AValueIsShownByItsItemOrOnARowOfItsOwnInItsPlace) {
    const HeightListGrid rising{-1000, 10000, 5}; // -10 .. 100 m
    const HeightListGrid falling{2000, 0, 5};     // 20.00 .. 0 m, as the sill list
    const HeightListGrid draft{0, 1000, 5};       // 0 .. 10 m
    const HeightListGrid feet{-3300, 32800, 5};   // -33 .. 328 ft
    struct Case {
        const char* what;
        HeightListGrid grid;
        float metres;
        float unit;
        long shown;
        int item;
        bool between;
        int row;
    };
    const Case cases[] = {
        {"an item", rising, 2.35f, kMetres, 235, 247, false, 247},
        {"6 ft in metres, 1.83", rising, 6 * kFeet, kMetres, 183, 237, true, 237},
        {"1.8288 m in feet, 6.00", feet, 1.8288f, kFeet, 600, 780, false, 780},
        {"1.50 m in fathoms, 0.82", draft, 1.5f, kFathoms, 82, 16, true, 17},
        {"below the first item", rising, -10.2f, kMetres, -1020, 0, true, 0},
        {"past the last item", draft, 12.0f, kMetres, 1200, 200, true, 201},
        {"a drying height", rising, -0.4567f, kMetres, -46, 191, true, 191},
        {"falling, an item", falling, 2.35f, kMetres, 235, 353, false, 353},
        {"falling, 2.06 between 2.10 and 2.05", falling, 2.06f, kMetres, 206, 359, true, 359},
        {"falling, 2.09 nearer 2.10", falling, 2.09f, kMetres, 209, 358, true, 359},
        {"falling, above the top", falling, 25.0f, kMetres, 2500, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.grid.count(), c.grid.falling() ? 401 : (c.grid.last - c.grid.first) / 5 + 1);
        EXPECT_EQ(ShownSignedHundredths(c.metres, c.unit), c.shown);
        const HeightListPlace place = PlaceHeightInList(c.grid, c.metres, c.unit);
        EXPECT_EQ(place.item, c.item);
        EXPECT_EQ(place.between, c.between);
        EXPECT_EQ(place.row, c.row);
    }
}

// A value shown finer than the hundredth beside the item whose hundredths it shares (a sill
// scroll-bar step, 2.005 m beside 2.00 m) goes on the side of the list's start when it lies there.
TEST(HeightList, ARowOfItsOwnBesideAnItemFollowsTheListsOrder) {
    const HeightListGrid falling{2000, 0, 5};
    const HeightListGrid rising{0, 2000, 5};
    EXPECT_EQ(OwnRowBeside(falling, 360, 2.005f, kMetres), 360); // above 2.00: before it
    EXPECT_EQ(OwnRowBeside(falling, 360, 1.998f, kMetres), 361);
    EXPECT_EQ(OwnRowBeside(rising, 40, 2.005f, kMetres), 41); // above 2.00: after it
    EXPECT_EQ(OwnRowBeside(rising, 40, 1.998f, kMetres), 40);
}

} // namespace
} // namespace zephrune
