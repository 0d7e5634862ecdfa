#pragma once

#include "engine/height_unit.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <string>
#include <string_view>

// The constituent list of the port form: Z0 and the amplitude and phase of the 116 constituents
// as editable text, 233 lines.
//
// Layout. Lines are separated by one line feed (no carriage return, none after the last line).
// Line 0 holds Z0; constituent i (0..115, constituent order) has its amplitude on line 1 + 2i and
// its phase on line 2 + 2i. Each line is a 12-character label, then the value:
//
//     " Zo       : 250"         one blank, the tag padded to 9 characters, ": "
//     " ASa      : 1234"        "A" + label name: amplitude
//     " GSa      : 123.4"       "G" + label name: phase
//
// Values, by the height unit: metres write Z0 in centimetres and amplitudes in millimetres as
// plain numbers of up to seven significant digits ("250", "12.5"); feet write them in feet with
// at least two integer digits and six decimals ("01.000656"); fathoms in fathoms with nine
// decimals ("0.166776575"). Phases are always plain numbers of degrees. The multiplier from the
// stored value to the shown one is computed once in single precision (0.001 / factor), and each
// shown value is a single-precision product, so that a whole stored value written and read back
// is the same value in every unit.
//
// Reading finds each value by its place, never by its label: the value of line 0 starts at
// character 11, every later value 13 characters after the line feed that ends the line before it,
// and runs to the next line feed (or the end of the text). Blanks, tabs and line feeds inside a
// value are skipped; then a sign, digits, a point and digits, and an exponent (E or D) are read up
// to the first character that cannot continue the number ("15 mm" reads 15, "12,5" reads 12, a
// value with no number in front reads 0). Each value is converted to its storage unit (feet and
// fathoms: Z0 x factor x 100, amplitude x factor x 1000, in double precision) and rounded to a
// whole number, halves to even: stored values are whole centimetres, millimetres and degrees.
namespace zephrune {

// The 116 label names in constituent order ("Sa", "Ssa", "MSm", ..., "3M2S10"); twenty-two of
// them are written differently from the constituent names shown elsewhere ("Ssa" for "SSa",
// "sigma1" for "Sigma1", "MnuS2" for "MNUS2", ...).
std::string_view constituentListLabelName(int constituent);

inline constexpr int kConstituentListLines = 1 + 2 * kConstituentCount; // 233
inline constexpr int kConstituentListLabelWidth = 12;

// The label of line `line` (0..232), 12 characters.
std::string constituentListLabel(int line);

// The list of `set` in `unit`.
std::string FormatConstituentList(const ConstituentSet& set, HeightUnit unit);

// Reads a list back. Every stored value must lie within a signed 16-bit integer (the largest
// amplitude it allows is 32.767 m): a value beyond it fails with BadValue and the 0-based line
// number as detail, and nothing is read. A text with fewer lines reads 0 for the missing values.
Outcome<ConstituentSet> ParseConstituentList(std::string_view text, HeightUnit unit);

} // namespace zephrune
