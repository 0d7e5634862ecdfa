#pragma once

#include <QStringList>
#include <QStringView>

#include "data/port_entry_checks.h"
#include "data/port_form_fields.h"

// The checks the port form makes when the user leaves one of its controls, as pure functions of
// what the control shows: the ten-constituent boxes, the correction boxes, the position, zone,
// reliability and port lists, and the two name boxes. They never change the control; the form
// words the problem in the current language, gives the focus back and carries out the follow-up
// action. The same formats serve the validation before saving (port_entry_checks.h).
namespace zephrune {

// Why leaving a control is refused.
enum class LeftControlProblem {
    None,
    Entry,         // a box's text fails its format (`entry` says how)
    ListNotChosen, // a list holds no chosen entry
    NameRequired,  // a name box holds nothing but blanks
};

struct LeftControlVerdict {
    LeftControlProblem problem = LeftControlProblem::None;
    EntryProblem entry = EntryProblem::None;

    bool passes() const { return problem == LeftControlProblem::None; }
};

// What the control of `field` shows as it is left: `text`, the box's text or the list's shown
// text (its placeholder while nothing is chosen); `listChosen`, for a list, whether an entry is
// chosen. `metric`: the height unit is the metre (Z0 and the amplitudes are then whole numbers).
//
// The rules:
// - a box or list (not the reference list, the edit form's port list or a name box) whose text,
//   with blanks at both ends removed, is "--" shows an unset value and passes;
// - a list passes when an entry is chosen, whatever text it shows;
// - a box passes when its text passes its format (entryFormatOf), the overflow marks (">30m",
//   ">23", ...) included, which fail;
// - a name box passes when it holds more than blanks;
// - the kinds and the constituent list are not checked here.
LeftControlVerdict checkLeftControl(PortField field, QStringView text, bool listChosen,
                                    bool metric);

// What the form does after the user has read a refusal, before the focus goes back.
enum class LeftControlFollowUp {
    None,
    BlankFiveCharacters, // an empty reference list, port list or edit-form name becomes 5 blanks
    BlankNewName,        // the create form's name box becomes blanks (as many as it takes)
    ClearStandardZone,   // before the beep: the standard time list loses its choice ("--")
};

// The follow-up of a refusal of `field` whose control showed `text`.
LeftControlFollowUp followUpOf(PortField field, QStringView text);

// ---- Typing in a list --------------------------------------------------------------------------

// The entry of `items` that a typed text chooses in a list whose entries carry blanks and marks
// for their alignment ("   48°", "  5'"): the first whose text, blanks at both ends and a
// trailing degree or minute mark removed, begins with `typed` (case ignored). -1 when none does
// or `typed` is empty.
int entryStartingWith(const QStringList& items, QStringView typed);

// The entry of `items` whose text, blanks at both ends removed, is `typed` with blanks at both
// ends removed (case ignored): a name typed whole chooses its port. -1 when none is.
int entryNamed(const QStringList& items, QStringView typed);

} // namespace zephrune
