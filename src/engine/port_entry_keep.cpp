/*
 * Puts back, into the values the port form collected, every value whose text the user left as it
 * was shown, taking it from the port as read so that it keeps its exact bits. keepValuesAsRead
 * first restores the coordinates, comparing them by their list entries. It then restores the
 * fields of the record kind, comparing each typed text with its shown text. For a main port, the
 * whole constituent set is rebuilt from the read set, with the ten-constituent table written over
 * it.
 */
#include "engine/port_entry_keep.h"

namespace zephrune {

namespace {

// T is deduced from both arguments, so value and read must be the same type. When unchanged is
// false, the collected value stays as it is.
template <typename T> void keep(T& value, const T& read, bool unchanged) {
    if (unchanged) {
        value = read;
    }
}

} // namespace

PortData keepValuesAsRead(const PortData& read, const PortEntryTexts& shown,
                          const PortEntryTexts& typed, PortRecordKind kind, PortData collected,
                          const std::string* shownList, const std::string* typedList) {
    // Pointers to members let one loop handle both coordinates. A read coordinate with no indexes
    // (unset or not finite) is never restored, even when the collected one has none either: both
    // empty optionals compare equal, so the has_value test is what excludes them.
    for (float PortData::*coordinate : {&PortData::latitude, &PortData::longitude}) {
        const auto before = positionIndexes(read.*coordinate);
        keep(collected.*coordinate, read.*coordinate,
             before.has_value() && before == positionIndexes(collected.*coordinate));
    }
    switch (kind) {
    case PortRecordKind::Main: {
        // With both lists given, the extended list alone decides. Equal texts bring back the whole
        // read set and the ten-table derived from it. Different texts leave collected exactly as
        // the form built it, with no per-field restore.
        if (shownList != nullptr && typedList != nullptr) {
            if (*shownList == *typedList) {
                collected.constituents = read.constituents;
                collected.tenTable = tenTableFromSet(read.constituents);
            }
            break;
        }
        TenConstituentTable& ten = collected.tenTable;
        // The table is derived from the read constituents rather than taken from read.tenTable, so
        // every restored value comes from the same set that is written back below.
        const TenConstituentTable before = tenTableFromSet(read.constituents);
        keep(ten.meanLevel, before.meanLevel, typed.z0 == shown.z0);
        for (std::size_t i = 0; i < 10; ++i) {
            keep(ten.amplitudes[i], before.amplitudes[i],
                 typed.amplitudes[i] == shown.amplitudes[i]);
            keep(ten.phases[i], before.phases[i], typed.phases[i] == shown.phases[i]);
        }
        // Starting from the read set keeps each constituent outside the ten as read. Only z0 and
        // the ten pairs at the slots given by kTenConstituentPositions are overwritten, and the
        // result replaces whatever constituents collected held.
        ConstituentSet set = read.constituents;
        set.z0 = ten.meanLevel;
        for (std::size_t i = 0; i < 10; ++i) {
            set.pairs[static_cast<std::size_t>(kTenConstituentPositions[i])] = {ten.amplitudes[i],
                                                                                ten.phases[i]};
        }
        collected.constituents = set;
        break;
    }
    case PortRecordKind::ForeignSubordinate: {
        ForeignCorrectionSet& c = collected.foreign;
        const ForeignCorrectionSet& r = read.foreign;
        keep(c.hwTimeMinutes, r.hwTimeMinutes, typed.hwTime == shown.hwTime);
        keep(c.hwHeightRatio, r.hwHeightRatio, typed.hwRatio == shown.hwRatio);
        keep(c.hwHeightOffset, r.hwHeightOffset, typed.hwOffset == shown.hwOffset);
        keep(c.lwTimeMinutes, r.lwTimeMinutes, typed.lwTime == shown.lwTime);
        keep(c.lwHeightRatio, r.lwHeightRatio, typed.lwRatio == shown.lwRatio);
        keep(c.lwHeightOffset, r.lwHeightOffset, typed.lwOffset == shown.lwOffset);
        break;
    }
    case PortRecordKind::FrenchSubordinate: {
        FrenchCorrectionSet& c = collected.french;
        const FrenchCorrectionSet& r = read.french;
        // Each correction is paired with its own text field, so one edited box restores none of
        // the others.
        keep(c.hwTimeSpring, r.hwTimeSpring, typed.hwTimeSpring == shown.hwTimeSpring);
        keep(c.hwTimeNeap, r.hwTimeNeap, typed.hwTimeNeap == shown.hwTimeNeap);
        keep(c.lwTimeSpring, r.lwTimeSpring, typed.lwTimeSpring == shown.lwTimeSpring);
        keep(c.lwTimeNeap, r.lwTimeNeap, typed.lwTimeNeap == shown.lwTimeNeap);
        keep(c.hwHeightSpring, r.hwHeightSpring, typed.hwHeightSpring == shown.hwHeightSpring);
        keep(c.hwHeightNeap, r.hwHeightNeap, typed.hwHeightNeap == shown.hwHeightNeap);
        keep(c.lwHeightSpring, r.lwHeightSpring, typed.lwHeightSpring == shown.lwHeightSpring);
        keep(c.lwHeightNeap, r.lwHeightNeap, typed.lwHeightNeap == shown.lwHeightNeap);
        break;
    }
    }
    return collected;
}

} // namespace zephrune
