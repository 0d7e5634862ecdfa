/*
 * Tests keepValuesAsRead, which merges a port as read from storage with the values collected back
 * from its form texts. A field whose text is unchanged keeps the stored value bit for bit, and a
 * changed text gives its collected value. readPort builds a port whose values lose precision in
 * the form's texts and which includes a constituent the ten-entry table does not show. Each test
 * shows the port with portEntryTexts, collects the texts with collectPortEntryTexts, then merges
 * with keepValuesAsRead.
 */
#include "engine/port_entry_keep.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Every value here carries more precision than its form text: the latitude falls on a half minute,
// amplitudes and phases have decimals, and pairs[20] is not in the ten-entry table.
PortData readPort() {
    PortData port;
    port.name = "Kerlouan";
    port.latitude = 48.375f; // 48 deg 22.5 min: the lists show whole minutes
    port.longitude = 4.5083f;
    port.constituents.z0 = 401.3f;
    port.constituents.pairs[38] = {2050.4f, 123.6f}; // M2
    port.constituents.pairs[18] = {75.25f, 80.4f};   // K1
    port.constituents.pairs[20] = {12.5f, 33.3f};    // a constituent outside the ten
    // The table is derived from the set, so the shown table and the full constituent set start out
    // consistent.
    port.tenTable = tenTableFromSet(port.constituents);
    port.foreign = {-75.4f, 0.137f, 1.074f, 12.0f, -0.31f, 0.97f};
    port.french = {0.51f, 0.25f, 0.104f, -0.2f, -1.5f, 0.75f, 0.33f, -0.07f};
    return port;
}

// Reading back the texts shown rounds; keeping what the user did not touch gives the values as
// read, bit for bit, and never drops the constituents the table does not show.
TEST(PortEntryKeep, UntouchedValuesComeBackAsRead) {
    const PortData read = readPort();
    for (const HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        const PortEntryTexts shown = portEntryTexts(read, unit, TimeOverflowStyle::Edit);
        for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                          PortRecordKind::FrenchSubordinate}) {
            auto collected = collectPortEntryTexts(shown, unit, kind, read);
            ASSERT_TRUE(collected.ok()) << collected.detail();
            PortData rounded = *collected;
            // The collected port is forced to the rounded position and, for a main port, to a set
            // rebuilt from the ten-entry table alone. Each value the merge must restore therefore
            // differs from the one read, and pairs[20] is missing until the merge brings it back.
            rounded.latitude = positionFromIndexes(*positionIndexes(read.latitude));
            rounded.longitude = positionFromIndexes(*positionIndexes(read.longitude));
            if (kind == PortRecordKind::Main) {
                rounded.constituents = setFromTenTable(rounded.tenTable);
            }
            // Passing the shown texts as both the shown and the typed texts stands for a form the
            // user did not change.
            const PortData kept = keepValuesAsRead(read, shown, shown, kind, rounded);
            EXPECT_EQ(kept.latitude, read.latitude);
            EXPECT_EQ(kept.longitude, read.longitude);
            if (kind == PortRecordKind::Main) {
                EXPECT_EQ(kept.constituents, read.constituents);
            } else if (kind == PortRecordKind::ForeignSubordinate) {
                EXPECT_EQ(kept.foreign, read.foreign);
            } else {
                EXPECT_EQ(kept.french, read.french);
            }
        }
    }
}

// A changed text gives its new value; the other values stay as read.
TEST(PortEntryKeep, ChangedTextsGiveTheirNewValues) {
    const PortData read = readPort();
    const PortEntryTexts shown = portEntryTexts(read, HeightUnit::Metres, TimeOverflowStyle::Edit);
    PortEntryTexts typed = shown;
    typed.phases[4] = "125"; // M2
    typed.hwRatio = "1.10";
    auto collected = collectPortEntryTexts(typed, HeightUnit::Metres, PortRecordKind::Main, read);
    ASSERT_TRUE(collected.ok());
    // The typed phase reaches its constituent. Its amplitude keeps the decimal 2050.4, which the
    // whole-number text does not show, and the unshown pairs[20] and z0 stay as read.
    const PortData main = keepValuesAsRead(read, shown, typed, PortRecordKind::Main, *collected);
    EXPECT_EQ(main.constituents.pairs[38].phase, 125.0f);
    EXPECT_EQ(main.constituents.pairs[38].amplitude, 2050.4f);
    EXPECT_EQ(main.constituents.pairs[20], read.constituents.pairs[20]);
    EXPECT_EQ(main.constituents.z0, 401.3f);

    auto foreign =
        collectPortEntryTexts(typed, HeightUnit::Metres, PortRecordKind::ForeignSubordinate, read);
    ASSERT_TRUE(foreign.ok());
    // The same typed texts collected as a foreign subordinate change only the ratio. It is
    // compared within float units in the last place because it comes from parsing "1.10". The
    // stored -75.4 min time and the 0.97 low-water ratio stay as read.
    const PortData sub =
        keepValuesAsRead(read, shown, typed, PortRecordKind::ForeignSubordinate, *foreign);
    EXPECT_FLOAT_EQ(sub.foreign.hwHeightRatio, 1.1f);
    EXPECT_EQ(sub.foreign.hwTimeMinutes, -75.4f);
    EXPECT_EQ(sub.foreign.lwHeightRatio, 0.97f);
}

} // namespace
} // namespace zephrune
