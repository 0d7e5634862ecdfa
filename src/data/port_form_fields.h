#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "data/port_entry_checks.h"
#include "engine/port_types.h"

// The port form's fields below the windows: what each field holds, the control that shows it, the
// format its text must pass, and the rules that say which fields are open for typing. The form
// applies these states to its controls; nothing here knows a widget.
namespace zephrune {

// Every field of the port form a rule or a message speaks of. The amplitude and phase boxes run
// in the form's box order (Sa, Q1, O1, K1, N2, M2, S2, MN4, M4, MS4), not the table's.
enum class PortField {
    Z0, // `Text1`, mean level
    AmplitudeSa,
    AmplitudeQ1,
    AmplitudeO1,
    AmplitudeK1,
    AmplitudeN2,
    AmplitudeM2,
    AmplitudeS2,
    AmplitudeMN4,
    AmplitudeM4,
    AmplitudeMS4, // `Text2` .. `Text11`
    PhaseSa,
    PhaseQ1,
    PhaseO1,
    PhaseK1,
    PhaseN2,
    PhaseM2,
    PhaseS2,
    PhaseMN4,
    PhaseM4,
    PhaseMS4,              // `Text12` .. `Text21`
    ForeignHwHours,        // `Text22`
    ForeignHwMinutes,      // `Text23`
    ForeignHwRatio,        // `Text25`
    ForeignHwOffset,       // `Text26`
    ForeignLwHours,        // `Text27`
    ForeignLwMinutes,      // `Text28`
    ForeignLwRatio,        // `Text29`
    ForeignLwOffset,       // `Text43`
    FrenchHwSpringHours,   // `Text30`
    FrenchHwSpringMinutes, // `Text31`
    FrenchHwNeapHours,     // `Text32`
    FrenchHwNeapMinutes,   // `Text33`
    FrenchHwSpringHeight,  // `Text34`
    FrenchHwNeapHeight,    // `Text35`
    FrenchLwNeapHours,     // `Text36`
    FrenchLwNeapMinutes,   // `Text37`
    FrenchLwSpringHours,   // `Text38`
    FrenchLwSpringMinutes, // `Text39`
    FrenchLwNeapHeight,    // `Text40`
    FrenchLwSpringHeight,  // `Text41`
    NewPortName,           // `Text24`, create form: the name of the new port
    EditedPortName,        // `Text44`, edit form: the new name of the edited port
    Reference,             // `Combo1`, the reference port of a subordinate port
    LatitudeDegrees,       // `Combo2`
    LatitudeMinutes,       // `Combo7`
    LatitudeHemisphere,    // `Combo3`
    LongitudeDegrees,      // `Combo8`
    LongitudeMinutes,      // `Combo9`
    LongitudeHemisphere,   // `Combo4`
    StandardZone,          // `Combo5`
    ConstituentZone,       // `Combo6`, the zone of the harmonic constants
    Reliability,           // `Combo11`
    EditedPort,            // `Combo10`, edit form: the port being edited
    MainKind,              // `Option1`
    FrenchKind,            // `Option2`
    ForeignKind,           // `Option3`
    ConstituentList,       // `RichTextBox1`, the whole constituent set (extended method)
};

inline constexpr int kPortFieldCount = static_cast<int>(PortField::ConstituentList) + 1;

// What kind of control shows a field.
enum class PortFieldControl { Box, List, Option, ListBox };

struct PortFieldInfo {
    PortField field;
    std::string_view control; // the control's object name
    PortFieldControl kind;
};

// One row per field, in the order of the enumeration.
const std::array<PortFieldInfo, kPortFieldCount>& portFields();
const PortFieldInfo& portFieldInfo(PortField field);
// The field shown by the control named `control` ("Text30", "Combo5"), nothing for any other name.
std::optional<PortField> portFieldOfControl(std::string_view control);

// The ten-constituent table index (Sa, K1, O1, Q1, M2, N2, S2, MN4, M4, MS4) of each of the form's
// amplitude and phase boxes (Sa, Q1, O1, K1, N2, M2, S2, MN4, M4, MS4).
inline constexpr std::array<int, 10> kTenTableIndexOfBox = {0, 3, 2, 1, 5, 4, 6, 7, 8, 9};

// The amplitude or phase box of the form's box `box` (0 Sa .. 9 MS4).
PortField amplitudeField(int box);
PortField phaseField(int box);

// The format a box's text must pass, in metres (`metric`) or another unit; nothing for the
// lists, the options, the name boxes and the constituent list. Z0 and the amplitudes are whole
// numbers in metres (centimetres) and "##.###" otherwise; phases are whole numbers in every unit.
std::optional<EntryFormat> entryFormatOf(PortField field, bool metric);

// The range a box's value has (isEntryOutOfRange): Z0, the amplitudes; nothing for another field.
std::optional<RangedEntry> rangedEntryOf(PortField field);

// The typed-length limit of a box, in characters: how many the user may type (ui/typing_limit.h);
// a text the form itself shows may be longer. Z0 3 in metres, 6 in feet and fathoms ("##.###");
// amplitudes 4 and 6; phases 4; hours "+01" 3, minutes 2, multipliers "1.00" 4, height
// corrections "+0.12" 5, in every unit. 0 for a control with no limit (the name boxes, the lists).
int typedLengthLimit(PortField field, bool metric);

// The field that shows a value of a port's record, by the record field's name as the limits
// name it (firstRecordValueOutOfRange): a correction its hours box, a zone its list, a position
// its degrees list, "Z0" the mean level box; "Amplitude" and "Phase" the box of the first of the
// ten constituents of `constituents` beyond its limit, else the constituent list. Nothing for
// another name.
std::optional<PortField> fieldOfRecordValue(std::string_view recordField,
                                            const ConstituentSet& constituents);

// The boxes of each subordinate method in the order a save checks them: per time hours then
// minutes, then the heights (French), or the high water then the low water (foreign).
const std::array<PortField, 12>& frenchCorrectionFields();
const std::array<PortField, 8>& foreignCorrectionFields();
// The lists a save requires of every port, in the order it checks them.
const std::array<PortField, 7>& requiredListFields();

// ---- Which fields are open ---------------------------------------------------------------------

// What the field states depend on.
struct PortFieldSituation {
    bool editForm = false;
    // The kind chosen by the options; nothing while none is (the edit form before a port is
    // loaded).
    std::optional<PortRecordKind> kind;
    bool extendedMethod = false; // the constituent list replaces the ten-constituent boxes
    bool portLoaded = true;      // edit form: a port is loaded (the create form always has one)
    // The constants came from an import (FES 2004): the constants, their zone, the reliability
    // and the position are locked, and only a main port can be made.
    bool constantsImported = false;
    // The constants came from the harmonic analysis: only a main port can be made, but its
    // constants, their zone, the reliability and the position stay open, by the method in use.
    bool constantsAnalysed = false;
    bool latitudeAtPole = false; // latitude degrees 90: its minutes are 0 and locked
    bool longitudeAt180 = false; // longitude degrees 180: likewise
};

struct PortFieldStates {
    std::array<bool, kPortFieldCount> open{}; // typing or choosing allowed
    bool referenceShown = false;              // `Combo1` and its caption
    bool constituentListShown = false;        // the whole constituent set replaces the boxes
    bool subordinateKindsShown = true;        // `Option2` and `Option3`

    bool isOpen(PortField field) const { return open[static_cast<std::size_t>(field)]; }
};

// The rules:
// - the main-port fields (constituent zone, reliability, and the ten-constituent boxes unless
//   the extended method shows the whole list) are open for a main port, the reference list for
//   a subordinate one, the correction boxes of its own method for a subordinate port;
// - with no kind chosen every entry field is closed and the reference list hidden;
// - the position and the kinds are open in the create form, and in the edit form once a port is
//   loaded; a position's minutes are locked at 90 (180) degrees; the standard time is always
//   open;
// - imported constants lock the constants, their zone, the reliability and the position, and
//   hide the subordinate kinds; analysed constants hide them too, and lock nothing;
// - the name boxes are always open; the edit form's port list is always open.
PortFieldStates portFieldStates(const PortFieldSituation& situation);

} // namespace zephrune
