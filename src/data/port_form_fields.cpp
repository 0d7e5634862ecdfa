/*
 * Ties each port-form field to its control's object name and control kind, and derives a field's
 * entry format, typed-length limit and range from its place in the enumeration. Lookups by field
 * index straight into the table, and the static_assert keeps that valid; lookups by control name
 * or by record-field name scan rows in order. portFieldStates turns a PortFieldSituation into the
 * fields that are open and the parts that are shown, starting from every field closed. The range
 * tests rely on Z0, the amplitudes and the phases being contiguous in the enumeration.
 */
#include "data/port_form_fields.h"

#include <cassert>

namespace zephrune {

namespace {

using F = PortField;
using C = PortFieldControl;

// Row i must describe field i, because portFieldInfo indexes by the enumeration value. The control
// numbers do not follow the field order (Text24 is NewPortName, Text43 is ForeignLwOffset), so a
// field cannot be derived from the number in its control's name.
constexpr std::array<PortFieldInfo, kPortFieldCount> kFields = {{
    {F::Z0, "Text1", C::Box},
    {F::AmplitudeSa, "Text2", C::Box},
    {F::AmplitudeQ1, "Text3", C::Box},
    {F::AmplitudeO1, "Text4", C::Box},
    {F::AmplitudeK1, "Text5", C::Box},
    {F::AmplitudeN2, "Text6", C::Box},
    {F::AmplitudeM2, "Text7", C::Box},
    {F::AmplitudeS2, "Text8", C::Box},
    {F::AmplitudeMN4, "Text9", C::Box},
    {F::AmplitudeM4, "Text10", C::Box},
    {F::AmplitudeMS4, "Text11", C::Box},
    {F::PhaseSa, "Text12", C::Box},
    {F::PhaseQ1, "Text13", C::Box},
    {F::PhaseO1, "Text14", C::Box},
    {F::PhaseK1, "Text15", C::Box},
    {F::PhaseN2, "Text16", C::Box},
    {F::PhaseM2, "Text17", C::Box},
    {F::PhaseS2, "Text18", C::Box},
    {F::PhaseMN4, "Text19", C::Box},
    {F::PhaseM4, "Text20", C::Box},
    {F::PhaseMS4, "Text21", C::Box},
    {F::ForeignHwHours, "Text22", C::Box},
    {F::ForeignHwMinutes, "Text23", C::Box},
    {F::ForeignHwRatio, "Text25", C::Box},
    {F::ForeignHwOffset, "Text26", C::Box},
    {F::ForeignLwHours, "Text27", C::Box},
    {F::ForeignLwMinutes, "Text28", C::Box},
    {F::ForeignLwRatio, "Text29", C::Box},
    {F::ForeignLwOffset, "Text43", C::Box},
    {F::FrenchHwSpringHours, "Text30", C::Box},
    {F::FrenchHwSpringMinutes, "Text31", C::Box},
    {F::FrenchHwNeapHours, "Text32", C::Box},
    {F::FrenchHwNeapMinutes, "Text33", C::Box},
    {F::FrenchHwSpringHeight, "Text34", C::Box},
    {F::FrenchHwNeapHeight, "Text35", C::Box},
    {F::FrenchLwNeapHours, "Text36", C::Box},
    {F::FrenchLwNeapMinutes, "Text37", C::Box},
    {F::FrenchLwSpringHours, "Text38", C::Box},
    {F::FrenchLwSpringMinutes, "Text39", C::Box},
    {F::FrenchLwNeapHeight, "Text40", C::Box},
    {F::FrenchLwSpringHeight, "Text41", C::Box},
    {F::NewPortName, "Text24", C::Box},
    {F::EditedPortName, "Text44", C::Box},
    {F::Reference, "Combo1", C::List},
    {F::LatitudeDegrees, "Combo2", C::List},
    {F::LatitudeMinutes, "Combo7", C::List},
    {F::LatitudeHemisphere, "Combo3", C::List},
    {F::LongitudeDegrees, "Combo8", C::List},
    {F::LongitudeMinutes, "Combo9", C::List},
    {F::LongitudeHemisphere, "Combo4", C::List},
    {F::StandardZone, "Combo5", C::List},
    {F::ConstituentZone, "Combo6", C::List},
    {F::Reliability, "Combo11", C::List},
    {F::EditedPort, "Combo10", C::List},
    {F::MainKind, "Option1", C::Option},
    {F::FrenchKind, "Option2", C::Option},
    {F::ForeignKind, "Option3", C::Option},
    {F::ConstituentList, "RichTextBox1", C::ListBox},
}};

// Runs at compile time. A field added to the enumeration without a row at the same place, or rows
// put in another order, fails the build instead of shifting every lookup by one.
constexpr bool rowsFollowTheEnumeration() {
    for (int i = 0; i < kPortFieldCount; ++i) {
        if (static_cast<int>(kFields[static_cast<std::size_t>(i)].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowTheEnumeration(), "one row per field, in the enumeration's order");

// Lists the times first and the heights after. The enumeration instead puts the high-water heights
// between the high-water and low-water times, so this array cannot be built from an enumeration
// range.
constexpr std::array<PortField, 12> kFrench = {
    F::FrenchHwSpringHours, F::FrenchHwSpringMinutes, F::FrenchHwNeapHours,
    F::FrenchHwNeapMinutes, F::FrenchLwNeapHours,     F::FrenchLwNeapMinutes,
    F::FrenchLwSpringHours, F::FrenchLwSpringMinutes, F::FrenchHwSpringHeight,
    F::FrenchHwNeapHeight,  F::FrenchLwNeapHeight,    F::FrenchLwSpringHeight,
};

constexpr std::array<PortField, 8> kForeign = {
    F::ForeignHwHours, F::ForeignHwMinutes, F::ForeignHwRatio, F::ForeignHwOffset,
    F::ForeignLwHours, F::ForeignLwMinutes, F::ForeignLwRatio, F::ForeignLwOffset,
};

// The standard zone comes first, then latitude and longitude, each as degrees, minutes and
// hemisphere.
constexpr std::array<PortField, 7> kRequiredLists = {
    F::StandardZone,     F::LatitudeDegrees,  F::LatitudeMinutes,     F::LatitudeHemisphere,
    F::LongitudeDegrees, F::LongitudeMinutes, F::LongitudeHemisphere,
};

// Inclusive at both ends, and it compares the underlying values. It is meaningful only for a run
// of fields that is contiguous in the enumeration.
bool between(PortField field, PortField first, PortField last) {
    return static_cast<int>(field) >= static_cast<int>(first) &&
           static_cast<int>(field) <= static_cast<int>(last);
}

} // namespace

const std::array<PortFieldInfo, kPortFieldCount>& portFields() {
    return kFields;
}

const PortFieldInfo& portFieldInfo(PortField field) {
    return kFields[static_cast<std::size_t>(field)];
}

// A linear scan with exact, case-sensitive matching, so "text30" finds nothing.
std::optional<PortField> portFieldOfControl(std::string_view control) {
    for (const PortFieldInfo& info : kFields) {
        if (info.control == control) {
            return info.field;
        }
    }
    return std::nullopt;
}

// The amplitude fields follow AmplitudeSa in the form's box order, so box 3 gives AmplitudeK1 and
// box 9 gives AmplitudeMS4.
PortField amplitudeField(int box) {
    assert(box >= 0 && box < 10);
    return static_cast<PortField>(static_cast<int>(F::AmplitudeSa) + box);
}

PortField phaseField(int box) {
    assert(box >= 0 && box < 10);
    return static_cast<PortField>(static_cast<int>(F::PhaseSa) + box);
}

// Only Z0 and the amplitudes depend on the unit; every other box has a fixed format. Names, lists,
// options and the constituent list match no case and get nothing, which checkLeftControl treats as
// a pass.
std::optional<EntryFormat> entryFormatOf(PortField field, bool metric) {
    if (between(field, F::Z0, F::AmplitudeMS4)) {
        return metric ? EntryFormat::WholeNumber : EntryFormat::Decimal;
    }
    if (between(field, F::PhaseSa, F::PhaseMS4)) {
        return EntryFormat::WholeNumber;
    }
    switch (field) {
    case F::ForeignHwHours:
    case F::ForeignLwHours:
    case F::FrenchHwSpringHours:
    case F::FrenchHwNeapHours:
    case F::FrenchLwNeapHours:
    case F::FrenchLwSpringHours:
        return EntryFormat::SignedHours;
    case F::ForeignHwMinutes:
    case F::ForeignLwMinutes:
    case F::FrenchHwSpringMinutes:
    case F::FrenchHwNeapMinutes:
    case F::FrenchLwNeapMinutes:
    case F::FrenchLwSpringMinutes:
        return EntryFormat::Minutes;
    case F::ForeignHwRatio:
    case F::ForeignLwRatio:
        return EntryFormat::Multiplier;
    case F::ForeignHwOffset:
    case F::ForeignLwOffset:
    case F::FrenchHwSpringHeight:
    case F::FrenchHwNeapHeight:
    case F::FrenchLwNeapHeight:
    case F::FrenchLwSpringHeight:
        return EntryFormat::SignedHeight;
    default:
        return std::nullopt;
    }
}

// Compares through the enumeration's ordering, so it gives the same result as between on the same
// run.
std::optional<RangedEntry> rangedEntryOf(PortField field) {
    if (field == PortField::Z0) {
        return RangedEntry::Z0;
    }
    if (field >= PortField::AmplitudeSa && field <= PortField::AmplitudeMS4) {
        return RangedEntry::Amplitude;
    }
    return std::nullopt;
}

// Z0, the amplitudes and the phases return early because a WholeNumber or Decimal format carries
// no length of its own. The break below is therefore never reached by a real box, and the final 0
// is reached only by a field that has no format.
int typedLengthLimit(PortField field, bool metric) {
    if (field == F::Z0) {
        return metric ? 3 : 6;
    }
    if (between(field, F::AmplitudeSa, F::AmplitudeMS4)) {
        return metric ? 4 : 6;
    }
    if (between(field, F::PhaseSa, F::PhaseMS4)) {
        return 4;
    }
    const std::optional<EntryFormat> format = entryFormatOf(field, metric);
    if (!format) {
        return 0;
    }
    switch (*format) {
    case EntryFormat::SignedHours:
        return 3;
    case EntryFormat::Minutes:
        return 2;
    case EntryFormat::Multiplier:
        return 4;
    case EntryFormat::SignedHeight:
        return 5;
    case EntryFormat::WholeNumber:
    case EntryFormat::Decimal:
        break;
    }
    return 0;
}

// Matches the fixed table first, by exact name. StandardZone and DisplayZone both map to the
// standard time list, each time difference maps to its hours box, and a position maps to its
// degrees list.
std::optional<PortField> fieldOfRecordValue(std::string_view recordField,
                                            const ConstituentSet& constituents) {
    struct Row {
        std::string_view name;
        PortField field;
    };
    static constexpr Row kRows[] = {
        {"StandardZone", F::StandardZone},
        {"DisplayZone", F::StandardZone},
        {"ConstituentZone", F::ConstituentZone},
        {"Latitude", F::LatitudeDegrees},
        {"Longitude", F::LongitudeDegrees},
        {"HighWaterTimeDifference", F::ForeignHwHours},
        {"HighWaterHeightOffset", F::ForeignHwOffset},
        {"HighWaterHeightRatio", F::ForeignHwRatio},
        {"LowWaterTimeDifference", F::ForeignLwHours},
        {"LowWaterHeightOffset", F::ForeignLwOffset},
        {"LowWaterHeightRatio", F::ForeignLwRatio},
        {"HighWaterTimeSpring", F::FrenchHwSpringHours},
        {"HighWaterTimeNeap", F::FrenchHwNeapHours},
        {"HighWaterHeightSpring", F::FrenchHwSpringHeight},
        {"HighWaterHeightNeap", F::FrenchHwNeapHeight},
        {"LowWaterTimeSpring", F::FrenchLwSpringHours},
        {"LowWaterTimeNeap", F::FrenchLwNeapHours},
        {"LowWaterHeightSpring", F::FrenchLwSpringHeight},
        {"LowWaterHeightNeap", F::FrenchLwNeapHeight},
        {"Z0", F::Z0},
    };
    for (const Row& row : kRows) {
        if (row.name == recordField) {
            return row.field;
        }
    }
    // Any name that is neither in the table nor "Amplitude" or "Phase" gives nothing.
    const bool amplitude = recordField == "Amplitude";
    if (!amplitude && recordField != "Phase") {
        return std::nullopt;
    }
    // Walks the boxes in the form's order, not the table's. Box b reads the pair at
    // kTenConstituentPositions[kTenTableIndexOfBox[b]]; for example, box 1 (Q1) uses table index
    // 3.
    for (int box = 0; box < 10; ++box) {
        const int table = kTenTableIndexOfBox[static_cast<std::size_t>(box)];
        const ConstituentPair& pair = constituents.pairs[static_cast<std::size_t>(
            kTenConstituentPositions[static_cast<std::size_t>(table)])];
        // The value alone is placed in the first pair of an otherwise default-constructed set, and
        // that set is tested. The first box whose set fails is the one returned.
        ConstituentSet one;
        (amplitude ? one.pairs[0].amplitude : one.pairs[0].phase) =
            amplitude ? pair.amplitude : pair.phase;
        if (!firstConstituentValueOutOfRange(one).empty()) {
            return amplitude ? amplitudeField(box) : phaseField(box);
        }
    }
    // When none of the ten boxes' values fails its test, the whole constituent list is named
    // instead.
    return F::ConstituentList;
}

const std::array<PortField, 12>& frenchCorrectionFields() {
    return kFrench;
}

const std::array<PortField, 8>& foreignCorrectionFields() {
    return kForeign;
}

const std::array<PortField, 7>& requiredListFields() {
    return kRequiredLists;
}

// Starts with every field closed and the PortFieldStates defaults, then opens fields stage by
// stage. Any field the steps never set stays closed.
PortFieldStates portFieldStates(const PortFieldSituation& s) {
    PortFieldStates states;
    const auto set = [&states](PortField field, bool open) {
        states.open[static_cast<std::size_t>(field)] = open;
    };
    set(F::NewPortName, !s.editForm);
    set(F::EditedPortName, s.editForm);
    set(F::EditedPort, s.editForm);

    // The create form always counts as loaded. In the edit form, until a port is loaded, only the
    // name boxes, the port list and the standard zone are open.
    const bool loaded = !s.editForm || s.portLoaded;
    const bool positionOpen = loaded && !s.constantsImported;
    for (PortField field :
         {F::LatitudeDegrees, F::LatitudeHemisphere, F::LongitudeDegrees, F::LongitudeHemisphere}) {
        set(field, positionOpen);
    }
    set(F::StandardZone, true);
    set(F::LatitudeMinutes, positionOpen && !s.latitudeAtPole);
    set(F::LongitudeMinutes, positionOpen && !s.longitudeAt180);
    for (PortField field : {F::MainKind, F::FrenchKind, F::ForeignKind}) {
        set(field, loaded);
    }
    // Both sources of constants allow only a main port, so both hide the French and foreign
    // options. They also close those options, overriding what the loop above opened.
    states.subordinateKindsShown = !s.constantsImported && !s.constantsAnalysed;
    if (!states.subordinateKindsShown) {
        set(F::FrenchKind, false);
        set(F::ForeignKind, false);
    }
    // Returns before the kind-dependent fields. With no kind chosen or no port loaded, the
    // constants, their zone, the reliability, the reference and the corrections stay closed, and
    // the reference stays hidden.
    if (!s.kind || !loaded) {
        return states;
    }
    const bool main = *s.kind == PortRecordKind::Main;
    // Imported constants lock the constituent zone and the reliability; analysed constants do not.
    const bool constantsOpen = main && !s.constantsImported;
    set(F::ConstituentZone, constantsOpen);
    set(F::Reliability, constantsOpen);
    set(F::Reference, !main);
    states.referenceShown = !main;
    states.constituentListShown = main && s.extendedMethod && !s.constantsImported;
    set(F::ConstituentList, states.constituentListShown);
    // Covers Z0 and all twenty amplitude and phase boxes, which open only under the
    // ten-constituent method. For example, a main port with the extended method and no import gets
    // the list open and every box closed.
    for (int i = static_cast<int>(F::Z0); i <= static_cast<int>(F::PhaseMS4); ++i) {
        set(static_cast<PortField>(i), constantsOpen && !s.extendedMethod);
    }
    // Each subordinate kind opens only its own correction boxes. The other kind's boxes are closed
    // explicitly, as are all of them for a main port.
    for (PortField field : kFrench) {
        set(field, *s.kind == PortRecordKind::FrenchSubordinate);
    }
    for (PortField field : kForeign) {
        set(field, *s.kind == PortRecordKind::ForeignSubordinate);
    }
    return states;
}

} // namespace zephrune
