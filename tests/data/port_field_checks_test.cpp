/*
 * Tests the rules the port form applies when the user leaves a control, what the form does after a
 * refusal, and how typed text picks an entry from a list. `checkLeftControl` returns a verdict
 * holding the refusal kind and, for typed entries, the format problem. The format depends on the
 * field and on the metric flag. `followUpOf` is checked alone for the action tied to a refused
 * control. `entryStartingWith` and `entryNamed` each return an index into a list, or -1 when
 * nothing matches.
 */
#include "data/port_field_checks.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// One leave case: `listChosen` says whether a list has an entry selected, and `metric` selects
// whole-number metres or the "##.###" form. In these cases `entry` is not `None` only when
// `problem` is `Entry`.
struct LeaveCase {
    PortField field;
    const char* text;
    bool listChosen;
    bool metric;
    LeftControlProblem problem;
    EntryProblem entry;
};

// Leaving each kind of control of the port form, with what the user is told. The unset mark "--"
// is never questioned but in the port lists and the name boxes; the overflow marks are.
TEST(PortFieldChecks, LeavingAControlPassesOrIsRefusedForTheReasonTheUserIsTold) {
    using F = PortField;
    using L = LeftControlProblem;
    using E = EntryProblem;
    // The same text can pass or fail by the metric flag alone: "12.3" passes for `AmplitudeSa`
    // when not metric, while "12.5" fails `AmplitudeM2` when metric.
    const LeaveCase cases[] = {
        // Z0 and amplitudes: whole numbers in metres, "##.###" otherwise.
        {F::Z0, "350", false, true, L::None, E::None},
        {F::Z0, " 123", false, true, L::None, E::None},
        {F::Z0, "--", false, true, L::None, E::None},
        {F::Z0, " -- ", false, false, L::None, E::None},
        {F::Z0, "", false, true, L::Entry, E::NotWholeNumber},
        {F::AmplitudeM2, "12.5", false, true, L::Entry, E::NotWholeNumber},
        {F::AmplitudeM2, "-12", false, true, L::Entry, E::NotWholeNumber},
        {F::AmplitudeM2, "1 2", false, true, L::Entry, E::NotWholeNumber},
        {F::AmplitudeM2, ">30m", false, true, L::Entry, E::NotWholeNumber},
        {F::AmplitudeSa, "02.275", false, false, L::None, E::None},
        {F::AmplitudeSa, "12.3", false, false, L::None, E::None},
        {F::AmplitudeSa, "2.275", false, false, L::Entry, E::NotDecimal},
        {F::AmplitudeSa, "12,275", false, false, L::Entry, E::NotDecimal},
        {F::AmplitudeSa, "12.", false, false, L::Entry, E::NotDecimal},
        // Phases: whole numbers in every unit, no range.
        {F::PhaseK1, "9999", false, false, L::None, E::None},
        {F::PhaseK1, "360", false, true, L::None, E::None},
        {F::PhaseK1, "45.5", false, false, L::Entry, E::NotWholeNumber},
        // Corrections, the same in every unit.
        {F::ForeignHwHours, "+99", false, true, L::None, E::None},
        {F::ForeignHwHours, "+1", false, true, L::None, E::None},
        {F::ForeignHwHours, "01", false, true, L::Entry, E::NotSignedHours},
        {F::FrenchLwNeapHours, "+a", false, false, L::Entry, E::NotSignedHours},
        {F::FrenchLwNeapHours, ">23", false, false, L::Entry, E::NotSignedHours},
        {F::ForeignLwMinutes, "59", false, true, L::None, E::None},
        {F::ForeignLwMinutes, "60", false, true, L::Entry, E::MinutesOver59},
        {F::FrenchHwSpringMinutes, "-5", false, true, L::Entry, E::NotTwoDigitMinutes},
        {F::FrenchHwSpringMinutes, "", false, true, L::Entry, E::NotTwoDigitMinutes},
        {F::FrenchHwSpringHeight, "+0.12", false, true, L::None, E::None},
        {F::FrenchHwSpringHeight, "0.12", false, true, L::Entry, E::NotSignedHeight},
        {F::ForeignLwOffset, "+12.5", false, false, L::Entry, E::NotSignedHeight},
        {F::ForeignLwOffset, ">9.99", false, false, L::Entry, E::NotSignedHeight},
        {F::ForeignHwRatio, "0.01", false, true, L::None, E::None},
        {F::ForeignHwRatio, "0.00", false, true, L::Entry, E::ZeroMultiplier},
        {F::ForeignHwRatio, ".50", false, true, L::Entry, E::NotMultiplier},
        {F::ForeignLwRatio, "--", false, true, L::None, E::None},
        // The lists: a chosen entry passes, an unset one is not questioned.
        {F::LatitudeDegrees, "   48\xC2\xB0", true, true, L::None, E::None},
        {F::LatitudeDegrees, "   --   ", false, true, L::None, E::None},
        {F::LatitudeDegrees, "", false, true, L::ListNotChosen, E::None},
        {F::StandardZone, "              --              ", false, true, L::None, E::None},
        {F::Reliability, "typed", false, true, L::ListNotChosen, E::None},
        {F::ConstituentZone, "+01 Hours", false, true, L::ListNotChosen, E::None},
        // The port lists are questioned even when they show "--".
        {F::Reference, "Brest", true, true, L::None, E::None},
        {F::Reference, "Bres", false, true, L::ListNotChosen, E::None},
        {F::Reference, "--", false, true, L::ListNotChosen, E::None},
        {F::EditedPort, "", false, true, L::ListNotChosen, E::None},
        // The names: anything but blanks.
        {F::NewPortName, "Port Tudy", false, true, L::None, E::None},
        {F::NewPortName, "--", false, true, L::None, E::None},
        {F::NewPortName, "   ", false, true, L::NameRequired, E::None},
        {F::EditedPortName, "", false, true, L::NameRequired, E::None},
        // Not checked on leaving.
        {F::MainKind, "", false, true, L::None, E::None},
        {F::ConstituentList, "", false, true, L::None, E::None},
    };
    // Both parts of the verdict are compared, so a refusal for the wrong format reason fails even
    // when the refusal kind is right.
    for (const LeaveCase& c : cases) {
        // The control's name from `portFieldInfo` goes in the trace, so a failure names the
        // control and the text.
        SCOPED_TRACE(std::string(portFieldInfo(c.field).control) + " \"" + c.text + "\"");
        const LeftControlVerdict verdict =
            checkLeftControl(c.field, QString::fromUtf8(c.text), c.listChosen, c.metric);
        EXPECT_EQ(verdict.problem, c.problem);
        EXPECT_EQ(verdict.entry, c.entry);
        // `passes()` must agree with `problem` alone, whatever `entry` holds.
        EXPECT_EQ(verdict.passes(), c.problem == L::None);
    }
}

// `followUpOf` depends on the text too. An empty `Reference` or `EditedPortName` gives
// `BlankFiveCharacters`, but "Bres" or blanks alone give `None`. `NewPortName` gives
// `BlankNewName` both when empty and when blank.
TEST(PortFieldChecks, ARefusalIsFollowedByTheActionOfItsControl) {
    using F = PortField;
    using U = LeftControlFollowUp;
    const struct {
        F field;
        const char* text;
        U followUp;
    } cases[] = {
        {F::Reference, "", U::BlankFiveCharacters},
        {F::Reference, "Bres", U::None},
        {F::EditedPort, "", U::BlankFiveCharacters},
        {F::EditedPortName, "", U::BlankFiveCharacters},
        {F::EditedPortName, "  ", U::None},
        {F::NewPortName, "", U::BlankNewName},
        {F::NewPortName, "   ", U::BlankNewName},
        {F::ConstituentZone, "", U::ClearStandardZone},
        {F::StandardZone, "", U::None},
        {F::AmplitudeM2, "12.5", U::None},
    };
    // The expected follow-up is compared only; whether the control is refused is left to the test
    // above.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(portFieldInfo(c.field).control) + " \"" + c.text + "\"");
        EXPECT_EQ(followUpOf(c.field, QString::fromUtf8(c.text)), c.followUp);
    }
}

// `entryStartingWith` returns the first list entry the typed text begins. `entryNamed` returns the
// entry whose name equals the text without regard to case or surrounding blanks. Both return -1 on
// empty or unmatched text.
TEST(PortFieldChecks, TypedDigitsAndNamesChooseTheirEntry) {
    QStringList degrees;
    // The degree list has 91 entries, 0 to 90, so each index equals its degree.
    for (int d = 0; d <= 90; ++d) {
        // As the position lists show them: right-aligned with blanks, a degree mark.
        const QString digits = QString::number(d);
        // One digit gets five leading blanks and two digits get three: 4 becomes "     4°" and 48
        // becomes "   48°". A match must therefore skip the entry's blanks.
        degrees << QString(digits.size() == 1 ? 5 : 3, QLatin1Char(' ')) + digits + QChar(0x00B0);
    }
    // Indices 0 to 2, so "5" expects 1 and "59" expects 2, not the minute value.
    const QStringList minutes = {QStringLiteral("   0'"), QStringLiteral("   5'"),
                                 QStringLiteral("  59'")};
    // "Brest" and "Brest (Port de commerce)" share a start, so a prefix picks the first in list
    // order unless the text reaches past "Brest".
    const QStringList ports = {QStringLiteral("Bayonne"), QStringLiteral("Brest"),
                               QStringLiteral("Brest (Port de commerce)"),
                               QStringLiteral("Le Conquet")};
    const struct {
        const QStringList* items;
        const char* typed;
        int startingWith;
        // `named` is the expected `entryNamed` index, and -1 means no entry is named.
        int named;
    } cases[] = {
        {&degrees, "4", 4, -1},     {&degrees, "48", 48, -1},   {&degrees, "9", 9, -1},
        {&degrees, "90", 90, -1},   {&degrees, "91", -1, -1},   {&degrees, "", -1, -1},
        {&degrees, "x", -1, -1},    {&minutes, "5", 1, -1},     {&minutes, "59", 2, -1},
        {&ports, "br", 1, -1},      {&ports, "Brest", 1, 1},    {&ports, " brest ", -1, 1},
        {&ports, "Brest (", 2, -1}, {&ports, "Nantes", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(entryStartingWith(*c.items, QString::fromUtf8(c.typed)), c.startingWith);
        EXPECT_EQ(entryNamed(*c.items, QString::fromUtf8(c.typed)), c.named);
    }
}

} // namespace
} // namespace zephrune
