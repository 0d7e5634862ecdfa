/*
 * Checks the table of port form fields and the rules that open or close them. The field table must
 * give each field its own control name, which maps back to the same field, and each field must
 * have the entry format expected with and without metres. portFieldStates turns a
 * PortFieldSituation (form, kind, method, imported or analysed constants, limit degrees) into open
 * or closed fields plus flags for the reference, constituent list and subordinate kinds. The range
 * helpers walk fields by enum value, so every group tested as a range must be declared
 * contiguously in PortField.
 */
#include "data/port_form_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zephrune {
namespace {

using F = PortField;
using K = PortRecordKind;

// Walks the inclusive range by casting to int, so it checks every enum value between the two ends;
// with first after last the loop never runs and the result is false.
bool anyOpen(const PortFieldStates& states, F first, F last) {
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        if (states.isOpen(static_cast<F>(i))) {
            return true;
        }
    }
    return false;
}

// Same inclusive walk; an empty range gives true, so callers must pass the lower field first.
bool allOpen(const PortFieldStates& states, F first, F last) {
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        if (!states.isOpen(static_cast<F>(i))) {
            return false;
        }
    }
    return true;
}

TEST(PortFormFields, EveryFieldHasItsOwnControlAndComesBackFromIt) {
    std::set<std::string> names;
    for (const PortFieldInfo& info : portFields()) {
        // insert reports false on a second occurrence, so a control name shared by two fields
        // fails here and the message names it.
        EXPECT_TRUE(names.insert(std::string(info.control)).second) << info.control;
        EXPECT_EQ(portFieldOfControl(info.control), info.field) << info.control;
    }
    // Amplitude index 0 is Text2 and index 9 is Text11, and the phases continue from Text12 to
    // Text21, so the twenty boxes sit on consecutive controls.
    EXPECT_EQ(portFieldInfo(amplitudeField(0)).control, "Text2");
    EXPECT_EQ(portFieldInfo(amplitudeField(9)).control, "Text11");
    EXPECT_EQ(portFieldInfo(phaseField(0)).control, "Text12");
    EXPECT_EQ(portFieldInfo(phaseField(9)).control, "Text21");
    // An unknown control, either out of the numbered range or of another control type, yields an
    // empty result rather than a field.
    EXPECT_FALSE(portFieldOfControl("Text42"));
    EXPECT_FALSE(portFieldOfControl("Command1"));
}

// The format of each kind of box, in metres and in another unit.
TEST(PortFormFields, EachBoxHasTheFormatItsMessageNames) {
    // An empty format means the field takes no typed entry, as for the name, the reference and the
    // kind.
    struct Case {
        F field;
        std::optional<EntryFormat> metric;
        std::optional<EntryFormat> other;
    };
    using E = EntryFormat;
    const Case cases[] = {
        {F::Z0, E::WholeNumber, E::Decimal},
        {F::AmplitudeM2, E::WholeNumber, E::Decimal},
        {F::PhaseMS4, E::WholeNumber, E::WholeNumber},
        {F::ForeignHwHours, E::SignedHours, E::SignedHours},
        {F::ForeignLwMinutes, E::Minutes, E::Minutes},
        {F::ForeignHwRatio, E::Multiplier, E::Multiplier},
        {F::ForeignLwOffset, E::SignedHeight, E::SignedHeight},
        {F::FrenchLwSpringHours, E::SignedHours, E::SignedHours},
        {F::FrenchHwNeapMinutes, E::Minutes, E::Minutes},
        {F::FrenchLwNeapHeight, E::SignedHeight, E::SignedHeight},
        {F::NewPortName, std::nullopt, std::nullopt},
        {F::Reference, std::nullopt, std::nullopt},
        {F::MainKind, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The second argument is true for metres; Z0 is a whole number in metres but a decimal in
        // the other unit, while hours, minutes, multipliers and signed heights do not change.
        EXPECT_EQ(entryFormatOf(c.field, true), c.metric) << portFieldInfo(c.field).control;
        EXPECT_EQ(entryFormatOf(c.field, false), c.other) << portFieldInfo(c.field).control;
    }
}

// What each kind opens, in both forms and both methods.
TEST(PortFormFields, TheKindOpensItsOwnFieldsOnly) {
    struct Case {
        bool editForm;
        K kind;
        bool extended;
        // Expected state of each group for that row: the ten boxes, the French corrections, the
        // foreign corrections, the reference and the constituent list.
        bool tenBoxes, french, foreign, reference, list;
    };
    const Case cases[] = {
        {false, K::Main, false, true, false, false, false, false},
        {false, K::Main, true, false, false, false, false, true},
        {false, K::FrenchSubordinate, false, false, true, false, true, false},
        {false, K::ForeignSubordinate, true, false, false, true, true, false},
        {true, K::Main, false, true, false, false, false, false},
        {true, K::Main, true, false, false, false, false, true},
        {true, K::FrenchSubordinate, true, false, true, false, true, false},
        {true, K::ForeignSubordinate, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        PortFieldSituation situation;
        situation.editForm = c.editForm;
        situation.kind = c.kind;
        situation.extendedMethod = c.extended;
        const PortFieldStates s = portFieldStates(situation);
        const bool main = c.kind == K::Main;
        // Prints the form flag, the kind as an integer and the method, so a failing row can be
        // told apart.
        SCOPED_TRACE(::testing::Message() << c.editForm << static_cast<int>(c.kind) << c.extended);
        // Asserting both all-open and any-open for each group proves a group is never partly open.
        EXPECT_EQ(allOpen(s, F::Z0, F::PhaseMS4), c.tenBoxes);
        EXPECT_EQ(anyOpen(s, F::Z0, F::PhaseMS4), c.tenBoxes);
        EXPECT_EQ(allOpen(s, F::FrenchHwSpringHours, F::FrenchLwSpringHeight), c.french);
        EXPECT_EQ(anyOpen(s, F::FrenchHwSpringHours, F::FrenchLwSpringHeight), c.french);
        EXPECT_EQ(allOpen(s, F::ForeignHwHours, F::ForeignLwOffset), c.foreign);
        EXPECT_EQ(anyOpen(s, F::ForeignHwHours, F::ForeignLwOffset), c.foreign);
        EXPECT_EQ(s.isOpen(F::Reference), c.reference);
        EXPECT_EQ(s.referenceShown, c.reference);
        EXPECT_EQ(s.constituentListShown, c.list);
        // The constituent zone and the reliability follow the kind alone, open only for a main
        // port.
        EXPECT_EQ(s.isOpen(F::ConstituentZone), main);
        EXPECT_EQ(s.isOpen(F::Reliability), main);
        EXPECT_TRUE(allOpen(s, F::LatitudeDegrees, F::LongitudeHemisphere));
        EXPECT_TRUE(allOpen(s, F::MainKind, F::ForeignKind));
        EXPECT_TRUE(s.subordinateKindsShown);
        // Each form opens its own name box and never the other's.
        EXPECT_TRUE(s.isOpen(c.editForm ? F::EditedPortName : F::NewPortName));
        EXPECT_FALSE(s.isOpen(c.editForm ? F::NewPortName : F::EditedPortName));
    }
}

// The edit form before a port is loaded: only the port list, the new name and the standard time.
TEST(PortFormFields, TheEditFormWithoutAPortOpensOnlyThePortList) {
    PortFieldSituation situation;
    situation.editForm = true;
    situation.portLoaded = false;
    // Both an unset kind and Main give the same result, so with no port loaded the kind does not
    // matter.
    for (const std::optional<K> kind : {std::optional<K>(), std::optional<K>(K::Main)}) {
        situation.kind = kind;
        const PortFieldStates s = portFieldStates(situation);
        std::set<F> open;
        // Collecting every open field means any extra open field fails the comparison, not just
        // the three named.
        for (const PortFieldInfo& info : portFields()) {
            if (s.isOpen(info.field)) {
                open.insert(info.field);
            }
        }
        EXPECT_EQ(open, (std::set<F>{F::EditedPortName, F::StandardZone, F::EditedPort}));
        EXPECT_FALSE(s.referenceShown);
        EXPECT_FALSE(s.constituentListShown);
    }
}

// The create form with no kind chosen closes every entry field but the position and the name.
TEST(PortFormFields, NoKindChosenClosesEveryEntryField) {
    PortFieldSituation situation;
    const PortFieldStates s = portFieldStates(situation);
    // This range runs from the first amplitude box through the foreign group to the last French
    // box, covering every constant and correction box.
    EXPECT_FALSE(anyOpen(s, F::Z0, F::FrenchLwSpringHeight));
    EXPECT_FALSE(s.isOpen(F::Reference));
    EXPECT_FALSE(s.isOpen(F::ConstituentZone));
    EXPECT_FALSE(s.isOpen(F::Reliability));
    EXPECT_TRUE(allOpen(s, F::LatitudeDegrees, F::LongitudeHemisphere));
    EXPECT_TRUE(s.isOpen(F::NewPortName));
}

// Imported constants lock the constants, their zone, the reliability, the position and the kind.
TEST(PortFormFields, ImportedConstantsAreLocked) {
    // Import locks the same fields whichever method is chosen.
    for (const bool extended : {false, true}) {
        PortFieldSituation situation;
        situation.kind = K::Main;
        situation.extendedMethod = extended;
        situation.constantsImported = true;
        const PortFieldStates s = portFieldStates(situation);
        EXPECT_FALSE(anyOpen(s, F::Z0, F::FrenchLwSpringHeight));
        EXPECT_FALSE(anyOpen(s, F::LatitudeDegrees, F::LongitudeHemisphere));
        EXPECT_FALSE(s.isOpen(F::ConstituentZone));
        EXPECT_FALSE(s.isOpen(F::Reliability));
        EXPECT_FALSE(s.isOpen(F::FrenchKind));
        EXPECT_FALSE(s.isOpen(F::ForeignKind));
        EXPECT_FALSE(s.subordinateKindsShown);
        EXPECT_FALSE(s.constituentListShown);
        // Of the three kind fields only the main kind stays open, and the standard zone and new
        // name remain editable.
        EXPECT_TRUE(s.isOpen(F::MainKind));
        EXPECT_TRUE(s.isOpen(F::StandardZone));
        EXPECT_TRUE(s.isOpen(F::NewPortName));
    }
}

// Analysed constants make a main port only, and lock nothing: the ten boxes are open for the
// simplified method, the whole list replaces them for the extended one.
TEST(PortFormFields, AnalysedConstantsHideTheSubordinateKindsOnly) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        PortFieldSituation situation;
        situation.kind = K::Main;
        situation.extendedMethod = extended;
        situation.constantsAnalysed = true;
        const PortFieldStates s = portFieldStates(situation);
        EXPECT_FALSE(s.subordinateKindsShown);
        EXPECT_FALSE(s.isOpen(F::FrenchKind));
        EXPECT_FALSE(s.isOpen(F::ForeignKind));
        EXPECT_TRUE(s.isOpen(F::MainKind));
        // The ten boxes are open exactly when the simplified method is chosen, and the list field
        // exactly when the extended one is.
        EXPECT_EQ(allOpen(s, F::Z0, F::PhaseMS4), !extended);
        EXPECT_EQ(s.constituentListShown, extended);
        EXPECT_EQ(s.isOpen(F::ConstituentList), extended);
        EXPECT_TRUE(allOpen(s, F::LatitudeDegrees, F::LongitudeHemisphere));
        EXPECT_TRUE(s.isOpen(F::ConstituentZone));
        EXPECT_TRUE(s.isOpen(F::Reliability));
        // No foreign or French correction opens, since the kind stays Main.
        EXPECT_FALSE(anyOpen(s, F::ForeignHwHours, F::FrenchLwSpringHeight));
        EXPECT_FALSE(s.referenceShown);
    }
}

// 90 degrees of latitude and 180 of longitude lock their minutes, and only them.
TEST(PortFormFields, AtTheLimitDegreesTheMinutesAreLocked) {
    PortFieldSituation situation;
    situation.kind = K::Main;
    situation.latitudeAtPole = true;
    // Not const because the states are computed again for the second flag.
    PortFieldStates s = portFieldStates(situation);
    EXPECT_FALSE(s.isOpen(F::LatitudeMinutes));
    EXPECT_TRUE(s.isOpen(F::LatitudeDegrees));
    EXPECT_TRUE(s.isOpen(F::LongitudeMinutes));
    // The pole flag is cleared first, so each case tests a single flag.
    situation.latitudeAtPole = false;
    situation.longitudeAt180 = true;
    s = portFieldStates(situation);
    EXPECT_TRUE(s.isOpen(F::LatitudeMinutes));
    EXPECT_FALSE(s.isOpen(F::LongitudeMinutes));
    EXPECT_TRUE(s.isOpen(F::LongitudeHemisphere));
}

} // namespace
} // namespace zephrune
