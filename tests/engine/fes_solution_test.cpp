#include "engine/fes_solution.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Node and record of a position (latitude, longitude West positive, as the port form and the
// chart hold it, folded into 0..360 or not): record = 2881 x 8 (lat + 90) + 8 lonEast + 1.
TEST(FesNode, RecordOfAPosition) {
    struct Case {
        float latitude, longitudeWest;
        float nodeLatitude, nodeEast;
        std::int32_t record;
    };
    const Case cases[] = {
        {47.5f, 3.25f, 47.5f, 356.75f, 3171955},                        // 47 30' N 3 15' W
        {47.5f, 363.25f - 360.0f, 47.5f, 356.75f, 3171955},             // the same, folded
        {47.0f + 29 / 60.f, 3.0f + 16 / 60.f, 47.5f, 356.75f, 3171955}, // snapped to that node
        {0.0f + 4 / 60.f, 0.0f, 0.125f, 0.0f, 2881 * 721 + 1},          // 0 4' N -> 0.125 N
        {-90.0f, 0.0f, -90.0f, 0.0f, 1},                                // South Pole: row 0
        {90.0f, 0.0f, 90.0f, 0.0f, 2881 * 1440 + 1},                    // North Pole: row 1440
        {0.0f, 180.0f, 0.0f, 180.0f, 2881 * 720 + 1441},                // 180 W
        {0.0f, -180.0f, 0.0f, 180.0f, 2881 * 720 + 1441},               // 180 E, unfolded
        {0.0f, 359.983337f, 0.0f, 0.0f, 2881 * 720 + 1},                // 0 1' E folded: column 0
        {0.0f, -1 / 60.f, 0.0f, 0.0f, 2881 * 720 + 1},                  // 0 1' E unfolded
    };
    for (const Case& c : cases) {
        const FesGridPoint node = FesGridPointFor(c.latitude, c.longitudeWest);
        EXPECT_EQ(node.FesGridLatitude, c.nodeLatitude) << c.latitude << " " << c.longitudeWest;
        EXPECT_EQ(node.FesGridLongitude, c.nodeEast) << c.latitude << " " << c.longitudeWest;
        EXPECT_EQ(node.FesRecordNumber, c.record) << c.latitude << " " << c.longitudeWest;
        EXPECT_TRUE(node.insideGrid());
    }
}

// The node as a port position: West positive in -180 < value <= 180.
TEST(FesNode, PositionOfANode) {
    struct Case {
        float nodeEast;
        float west;
    };
    for (const Case& c :
         {Case{356.75f, 3.25f}, Case{3.25f, -3.25f}, Case{0.0f, 0.0f}, Case{180.0f, 180.0f},
          Case{180.125f, 179.875f}, Case{179.875f, -179.875f}}) {
        FesGridPoint node;
        node.FesGridLatitude = -12.375f;
        node.FesGridLongitude = c.nodeEast;
        const FesNodePosition p = FesNodePositionOf(node);
        EXPECT_EQ(p.latitude, -12.375f);
        EXPECT_EQ(p.longitudeWest, c.west) << c.nodeEast;
    }
}

// Standard time in whole hours from the longitude; a boundary belongs to the zone East of it.
TEST(FesNode, StandardZoneFromLongitude) {
    struct Case {
        float west;
        int zone;
    };
    for (const Case& c : {Case{-7.5f, 1}, Case{7.5f, 0}, Case{-7.375f, 0}, Case{22.5f, -1},
                          Case{180.0f, -12}, Case{-179.875f, 12}, Case{3.25f, 0}, Case{-172.5f, 12},
                          Case{172.5f, -11}, Case{0.0f, 0}, Case{-180.0f + 1e-3f, 12}}) {
        EXPECT_EQ(FesStandardZone(c.west), c.zone) << c.west;
    }
}

// The set of a node: the seven waves at their places, a negative phase turned positive, every
// other value 0.
TEST(FesNode, ConstituentSetOfANode) {
    const FesNodeValues node = {
        {{21, 260}, {66, -35}, {70, 75}, {300, -360}, {1234, 0}, {520, 359}, {41, kFesNoData}}};
    const ConstituentSet set = FesConstituentSet(node);
    EXPECT_EQ(set.z0, 0.0f);
    const struct {
        int index;
        ConstituentPair pair;
    } expected[] = {{8, {21, 260}},  {10, {66, 325}},  {18, {70, 75}},        {33, {300, 0}},
                    {38, {1234, 0}}, {45, {520, 359}}, {67, {41, kFesNoData}}};
    ConstituentSet rest = set;
    for (const auto& e : expected) {
        EXPECT_EQ(set.pairs[e.index], e.pair) << e.index;
        rest.pairs[e.index] = {};
    }
    EXPECT_EQ(rest, ConstituentSet{});
    EXPECT_FALSE(FesNodeComplete(node));
    FesNodeValues whole = node;
    whole[6].phase = 10;
    EXPECT_TRUE(FesNodeComplete(whole));
}

} // namespace
} // namespace zephrune
