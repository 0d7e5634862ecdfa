#pragma once

#include <QStringView>

#include "engine/height_unit.h"

// The checks of what the user types into the port form, as pure functions of the box text. They
// never change the text; the form words the problem in the current language.
//
// "Blanks" are spaces only (a tab or a line feed is an ordinary character). "Characters i to j"
// of a text are those of them that exist, counted from 1, so a short text gives a shorter or
// empty part; an empty part fails every digit test.
namespace zephrune {

// True when the text, with the blanks at both ends removed, is not empty and holds only the
// digits 0 to 9 (no sign, point, comma or inner blank); any number of digits.
bool isDigitsText(QStringView text);

// True when the text is exactly "+" or "-".
bool isSignText(QStringView text);

// The formats of the port form's boxes. Each reads the whole text: a text longer than its
// format fails, so that a longer text (pasted, or typed where the box had no limit) is never read
// by its first characters ("+012" is not "+01", "+0.123456" is not "+0.12").
enum class EntryFormat {
    WholeNumber,  // metric Z0 and amplitudes, phases in every unit: isDigitsText
    Decimal,      // Z0 and amplitudes in feet or fathoms, "##.###": characters 1-2 digits,
                  // character 3 ".", characters 4-6 digits; at most 6 characters
    SignedHours,  // "+01": character 1 a sign, characters 2-3 digits (one digit is enough); at
                  // most 3 characters
    Minutes,      // digits whose value is at most 59
    SignedHeight, // "+0.12": a sign, one digit, ".", characters 4-5 digits; at most 5 characters
    Multiplier,   // "1.00": one digit, ".", characters 3-4 digits, and a value other than 0; at
                  // most 4 characters
};

// Why a text fails its format; each has its own message.
enum class EntryProblem {
    None,
    NotWholeNumber,
    NotDecimal,
    NotSignedHours,
    NotTwoDigitMinutes, // not digits (the 59-minute test is not reached)
    MinutesOver59,
    NotSignedHeight,
    NotMultiplier,  // not "#.##" (the zero test is not reached)
    ZeroMultiplier, // "0.00", "0.0": a ratio of 0 would make every height 0 and divide by 0
};

// The first problem of `text` in `format`, or None. The overflow marks the form shows for values
// too large for a box (">30m", ">10", ">23", ">9.99", ">100") and the unset mark "--" fail every
// format, so a value that was never typed or cannot be shown is never saved from its text.
EntryProblem checkEntry(EntryFormat format, QStringView text);

// ---- The ranges of the Z0 and amplitude boxes ---------------------------------------------------

// The boxes whose values have a range of their own, in the height unit the form shows.
enum class RangedEntry { Z0, Amplitude };

// The largest value a box of `entry` saves, in the unit the form shows it: centimetres (Z0) or
// millimetres (amplitudes) in metres, else feet or fathoms. It is the largest value the box shows
// as a number (beyond it, the overflow mark: ">30m" past 2999 cm, ">10m" past 9999 mm, ">100"
// past 99.999 feet or fathoms) that a port record holds (Z0 within 10,000 cm, amplitudes within
// 50,000 mm, engine/port_types.h): Z0 2999 cm, 99.999 feet, 54.680 fathoms; amplitudes 9999 mm,
// 99.999 feet, 27.340 fathoms. The smallest is 0: the formats take no sign.
double highestEntry(RangedEntry entry, HeightUnit unit);

// Whether `text` shows a value outside the range of its box: the overflow mark (a text whose first
// character past the blanks is ">"), or a number (read as engine/port_entry_text.h reads the
// boxes) below 0 or above highestEntry. Any other text (a number within the range, a text that is
// no number) is left to the format check.
bool isEntryOutOfRange(RangedEntry entry, HeightUnit unit, QStringView text);

// ---- Port names --------------------------------------------------------------------------------

// The longest port name a record can hold, in characters (one byte each in Windows-1252).
constexpr int kMaxPortNameLength = 90;

enum class NameProblem {
    None,
    ForbiddenCharacter, // one of \ | / : * ? < > or the double quote
    ControlCharacter,   // a control character (isPortNameControlCharacter)
    Empty,              // nothing but blanks
    TooLong,            // more than 90 characters after trimming (90 passes)
    NotStorable,        // a character Windows-1252 cannot hold
};

// The one rule on the characters of a port name, for every way a name is made (typed or pasted in
// the port form, saved, imported with a port directory, proposed by the harmonic analysis from a
// station file): a name holds none of \ | / : * ? < > and the double quote, and no control
// character. A control character is one below 32 (tab, line feed, ...), DEL (127) or a C1
// control (128 to 159, what Windows-1252's five unassigned bytes read as): no list shows it, and
// it would make two names that look alike differ.
bool isPortNameForbiddenCharacter(char32_t c);
bool isPortNameControlCharacter(char32_t c);
inline bool isRefusedInPortName(char32_t c) {
    return isPortNameForbiddenCharacter(c) || isPortNameControlCharacter(c);
}

// Checks a port name as the user typed it; the blanks at both ends do not count. A forbidden or
// control character is found first (whichever comes first in the name), then the other problems
// in the order of the enumeration.
NameProblem checkPortName(QStringView name);

// The position (1-based, in the name without its blanks at both ends) of the first character
// that isRefusedInPortName, 0 when there is none.
int refusedCharacterPosition(QStringView name);

// The text with the blanks at both ends removed (spaces only, as the record files pad names).
QStringView trimSpaces(QStringView text);

} // namespace zephrune
