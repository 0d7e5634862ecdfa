// The rules the atlas viewer's parts state, apart from the window: the zone the viewer shows, the
// zone an entry of its zone list gives, and when a chart on the page is the chart a press chose.
// The expected values come from the rules as the viewer's help and the zone list define them
// (entry i of the list stands for (52 - i) / 4 hours; zones lie within +-14 h), not from the code.
#include "data/preferences.h"
#include "streams/atlas_viewer_zone.h"
#include "streams/atlas_viewer_zoom.h"

#include <gtest/gtest.h>

#include <optional>

namespace zephrune {
namespace atlas_viewer_parts_test {
namespace {

constexpr float kNoZone = static_cast<float>(kNoCommonDisplayZone);

TEST(AtlasViewerZone, ShowsTheImposedZoneElseItsOwnElseTheReferencePortsElseUtc) {
    struct Case {
        const char* name;
        bool keep;                      // the main window imposes its zone on every port
        float common;                   // the zone it imposes (savedDisplayZone)
        float own;                      // the zone last chosen in the viewer's list
        std::optional<float> reference; // the reference port's display zone, when loaded
        float expected;
    };
    const Case cases[] = {
        {"imposed", true, 2.0f, -3.5f, 5.75f, 2.0f},
        {"imposed west", true, -9.5f, 1.0f, std::nullopt, -9.5f},
        {"imposed at the far end", true, 14.0f, 1.0f, 5.75f, 14.0f},
        {"imposed UTC", true, 0.0f, 1.0f, 5.75f, 0.0f},
        {"own, none imposed", false, 2.0f, -3.5f, 5.75f, -3.5f},
        {"own, the mode kept without a zone", true, kNoZone, -3.5f, 5.75f, -3.5f},
        {"own, the imposed zone out of range", true, 14.25f, 12.75f, 5.75f, 12.75f},
        {"reference port, none chosen", false, 2.0f, kNoStreamDisplayZone, 5.75f, 5.75f},
        {"reference port, own out of range", false, 2.0f, -14.25f, -4.0f, -4.0f},
        {"reference port, mode kept without a zone", true, kNoZone, kNoStreamDisplayZone, -4.0f,
         -4.0f},
        {"UTC, no atlas loaded", false, 2.0f, kNoStreamDisplayZone, std::nullopt, 0.0f},
        {"UTC, reference port unset", false, 2.0f, kNoStreamDisplayZone, 999999.0f, 0.0f},
        {"UTC, nothing is a zone", true, kNoZone, kNoStreamDisplayZone, 15.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtlasViewerZoneToShow({c.keep, c.common}, c.own, c.reference), c.expected);
    }
}

TEST(AtlasViewerZone, AnEntryGivesItsZoneAndTheEntryOnShowKeepsTheZoneOnShow) {
    struct Case {
        int entry;
        float shown;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {-1, 0.0f, std::nullopt},  // outside the list
        {105, 0.0f, std::nullopt}, // outside the list
        {52, 1.0f, 0.0f},          // UTC
        {0, 1.0f, 13.0f},          // the first entry: +13 h
        {104, 1.0f, -13.0f},       // the last entry: -13 h
        {3, 0.0f, 12.25f},         // (52 - 3) / 4
        {75, 0.0f, -5.75f},        // (52 - 75) / 4
        {0, 14.0f, 14.0f},         // +14 h shows the +13 h entry, which keeps it
        {0, 13.75f, 13.75f},       // as +13:45 does
        {104, -13.5f, -13.5f},     // and -13:30 the -13 h entry
        {1, 14.0f, 12.75f},        // another entry gives its own zone
        {48, 1.0f, 1.0f},          // the entry on show keeps the zone on show
        {47, 1.0f, 1.25f},         // the next one gives its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry " << c.entry << ", zone on show " << c.shown);
        EXPECT_EQ(AtlasViewerZoneList::zoneOfEntry(c.entry, c.shown), c.expected);
    }
}

TEST(AtlasViewerZoom, APressedChartIsFoundAgainOnlyAsTheSameChartAtTheSameSlot) {
    const PressedChart pressed{QStringLiteral("/atlases/Brest"), 4, QStringLiteral("PM+2.jpg"),
                               2461000.25};
    // Half the least spacing of two slots (0.05 h) is 0.025 h, 90 seconds, in Julian days.
    const double halfSpacing = 0.025 / 24.0;
    struct Case {
        const char* name;
        PressedChart shown;
        bool same;
    };
    const Case cases[] = {
        {"the same", pressed, true},
        {"the same slot built again, later",
         {pressed.atlasFolder, 4, pressed.fileName, pressed.instant + 0.9 * halfSpacing},
         true},
        {"the same slot built again, earlier",
         {pressed.atlasFolder, 4, pressed.fileName, pressed.instant - 0.9 * halfSpacing},
         true},
        {"another slot of the chart",
         {pressed.atlasFolder, 4, pressed.fileName, pressed.instant + 1.1 * halfSpacing},
         false},
        {"the chart a tide later",
         {pressed.atlasFolder, 4, pressed.fileName, pressed.instant + 0.5},
         false},
        {"another chart", {pressed.atlasFolder, 5, pressed.fileName, pressed.instant}, false},
        {"another file",
         {pressed.atlasFolder, 4, QStringLiteral("PM+3.jpg"), pressed.instant},
         false},
        {"another atlas",
         {QStringLiteral("/atlases/Iroise"), 4, pressed.fileName, pressed.instant},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSamePressedChart(pressed, c.shown), c.same);
        EXPECT_EQ(isSamePressedChart(c.shown, pressed), c.same);
    }
}

} // namespace
} // namespace atlas_viewer_parts_test
} // namespace zephrune
