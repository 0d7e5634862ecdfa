#pragma once

#include "engine/height_unit.h"
#include "engine/outcome.h"
#include "engine/port_types.h"

#include <array>

#include <optional>
#include <string>
#include <string_view>

// The texts of the port form's entry fields and their reading back. Every value is stored in its
// storage unit (Z0 centimetres, amplitudes millimetres, phases degrees, foreign time differences
// minutes, French times hours, height corrections metres, ratios as they are) and shown in the
// height unit of the preferences. A value the form has not been given is `kUnsetEntry`, shown
// "--". A value too large for its field is shown by a fixed overflow text (">30m", ">10m", ">100",
// ">9.99", ">10", ">23" or ">24"). Neither kind of text is ever read back as a number.
//
// Rounding is to the nearest, halves to even (engine/numeric.h). The decimal separator is always
// a point, in both languages.
namespace zephrune {

// An entry the form has not been given (a position, zone, constant or correction).
inline constexpr float kUnsetEntry = 999999.0f;
inline constexpr std::string_view kUnsetText = "--";

constexpr bool isUnsetEntry(double value) {
    return value == static_cast<double>(kUnsetEntry);
}

// ---- Display ------------------------------------------------------------------------------------

// Z0 (cm). Metres: ">30m" beyond 2999 cm in absolute value, else the whole centimetres ("250").
// Feet and fathoms: ">100" when |Z0 / factor| > 9999.9 (single precision), else thousandths of
// the unit, at least five digits, written "dd.ddd" (250 cm in feet: "08.202"). A negative value
// in feet or fathoms keeps a minus sign in front ("-01.640").
std::string z0EntryText(float z0Cm, HeightUnit unit);

// An amplitude (mm). Metres: ">10m" beyond 9999 mm, else whole millimetres. Feet and fathoms:
// ">100" when |amplitude / factor| > 99999, else thousandths of the unit as "dd.ddd" (1000 mm in
// feet: "03.281").
std::string amplitudeEntryText(float amplitudeMm, HeightUnit unit);

// A phase (degrees), whole degrees with its sign when negative ("124", "-12").
std::string phaseEntryText(float phaseDegrees);

// The two boxes of a time difference: sign and hours ("+01", "-00"), and minutes ("30").
struct TimeEntryTexts {
    std::string hours;
    std::string minutes;

    friend bool operator==(const TimeEntryTexts&, const TimeEntryTexts&) = default;
};

// How a time difference beyond a day is shown: ">23" and "59" in the create form, ">24" and "00"
// in the edit form.
enum class TimeOverflowStyle { Create, Edit };

// A time difference in minutes: unset "--" and "--"; beyond 1439 min in absolute value the
// overflow texts of `style`; else the absolute value rounded to whole minutes, "+" or "-" and the
// hours on two digits, and the minutes on two digits (-75 min: "-01" and "15"; -30: "-00", "30").
TimeEntryTexts timeEntryTexts(double minutes, TimeOverflowStyle style);

// A height correction (metres), in hundredths of the unit with its sign: "+0.00", "-1.64"
// (-0.5 m in feet); ">9.99" when |x / factor| > 9.99 (single precision).
std::string heightCorrectionText(float metres, HeightUnit unit);

// A height ratio: "1.00", "0.85"; ">10" beyond 9.99; no sign (a negative ratio, which no check
// admits, keeps its minus sign).
std::string multiplierText(float ratio);

// ---- Reading
// -------------------------------------------------------------------------------------

// Reads a number field: blanks around it are ignored, then an optional sign, digits and an
// optional point followed by digits; reading stops at the first other character (a comma stops
// it: "12,5" reads 12). An empty text reads 0. A text with no digit in front (the placeholder
// "--", an overflow text such as ">10", a lone sign, letters) gives nothing: it is not a number;
// nor does a number beyond 1e9 in absolute value, which no field holds.
std::optional<double> readEntryNumber(std::string_view text);

// Z0 typed in the height unit, to centimetres: metres take the text as centimetres; feet and
// fathoms multiply by factor x 100 ("01.000" in feet: 30.48 cm).
std::optional<double> readZ0Entry(std::string_view text, HeightUnit unit);

// An amplitude typed in the height unit, to millimetres (feet: factor x 1000, "01.000" gives
// 304.8 mm).
std::optional<double> readAmplitudeEntry(std::string_view text, HeightUnit unit);

// A height correction typed in the height unit, to metres (value x factor).
std::optional<double> readHeightCorrection(std::string_view text, HeightUnit unit);

// A time difference from its two boxes, in minutes. The hours box holds "+" or "-" or nothing,
// then digits; the sign applies to the minutes too ("-00" and "30": -30; "-01" and "15": -75;
// "01" and "30": 90). An empty hours box is zero hours. The minutes box holds digits only (an
// empty box is 0). Anything else in either box (a placeholder, an overflow text, a lone sign, a
// second sign) gives nothing.
std::optional<double> readTimeEntryMinutes(std::string_view hours, std::string_view minutes);

// ---- The whole form
// ------------------------------------------------------------------------------

// The texts of the form's value fields, each constituent at its place in the ten-constituent
// table (Sa, K1, O1, Q1, M2, N2, S2, MN4, M4, MS4); the form lays its boxes out in another order.
struct PortEntryTexts {
    std::string z0;
    std::array<std::string, 10> amplitudes;
    std::array<std::string, 10> phases;
    // Foreign method.
    TimeEntryTexts hwTime;
    std::string hwRatio;
    std::string hwOffset;
    TimeEntryTexts lwTime;
    std::string lwRatio;
    std::string lwOffset;
    // French method.
    TimeEntryTexts hwTimeSpring;
    TimeEntryTexts hwTimeNeap;
    TimeEntryTexts lwTimeSpring;
    TimeEntryTexts lwTimeNeap;
    std::string hwHeightSpring;
    std::string hwHeightNeap;
    std::string lwHeightSpring;
    std::string lwHeightNeap;

    friend bool operator==(const PortEntryTexts&, const PortEntryTexts&) = default;
};

// The texts that show the ten-constituent table and both correction sets of `port` (French
// times are hours, shown as 60 x hours minutes).
PortEntryTexts portEntryTexts(const PortData& port, HeightUnit unit, TimeOverflowStyle style);

// Reads back the texts a port of `kind` uses into `port`, in storage units: a main port's
// ten-constituent table, a subordinate port's own correction set. The other correction set
// becomes neutral (foreign 0, 0, 1, 0, 0, 1; French all 0), and a subordinate port's table (its
// main port's, shown read-only) is left as it is. A text that is not a number (a placeholder, an
// overflow text) fails with BadValue and the field's name as detail ("Z0", "Amplitude Sa",
// "Phase K1", "HwTime", "LwRatio", "HwTimeSpring", ...).
Outcome<PortData> collectPortEntryTexts(const PortEntryTexts& texts, HeightUnit unit,
                                        PortRecordKind kind, PortData port);

// The names of the ten constituents in table order, as the form's captions write them.
std::string_view tenConstituentName(int index);

// ---- Lists
// -----------------------------------------------------------------------------------------

// A latitude or longitude in the form's three lists: degrees, minutes and hemisphere (0 North or
// West, 1 South or East). The value is rounded to whole minutes, halves to even.
struct PositionIndexes {
    int degrees = 0;
    int minutes = 0;
    int hemisphere = 0;

    friend bool operator==(const PositionIndexes&, const PositionIndexes&) = default;
};

// Nothing for an unset value.
std::optional<PositionIndexes> positionIndexes(float degrees);
// degrees + minutes / 60, negative for hemisphere 1.
float positionFromIndexes(const PositionIndexes& indexes);

// The texts of the degree lists ("     5°", "   45°", " 180°"), the minute lists ("   5'",
// " 45'") as the form shows them (UTF-8).
std::string degreeItemText(int degrees);
std::string minuteItemText(int minutes);

// The reliability list: entry = code + 1 (code -1 "not given" is entry 0, code 4 "FES 2004"
// entry 5); nothing for an unset or unknown code.
inline constexpr int kReliabilityItems = 6;
std::optional<int> reliabilityEntry(int code);
int reliabilityOfEntry(int entry);

} // namespace zephrune
