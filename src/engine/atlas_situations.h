#pragma once

#include "engine/language.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The situations of a tidal-stream chart: its offset from high water at the atlas's reference
// port, from 13 hours before to 13 hours after in steps of half an hour, and the labels the atlas
// wizard gives them. No Qt.
namespace zephrune {

// 53 situations: index 0 is -13 h, index 26 high water, index 52 +13 h.
inline constexpr int kSituationCount = 53;
inline constexpr int kHighWaterSituation = 26;

// The offset in hours of situation `index` (0..52): (index - 26) / 2.
double situationOffset(int index);

// The situation of an offset: its index when the offset is exactly one of the 53 values, nothing
// otherwise (a value read from a file that is not a multiple of half an hour, out of range, or not
// a number).
std::optional<int> situationIndex(double hoursFromHighWater);

// The list label of a situation, in French as the wizard builds it: "PM- " for a negative offset,
// "PM+" otherwise, the whole hours on two digits, " heures ", then "00" or "30"
// ("PM- 00 heures 30" for -0.5, "PM+00 heures 00" for 0).
std::string frenchSituationLabel(int index);

// The English label made from a French one: "HW- 05 : 30" for "PM- 05 heures 30", "HW+12 : 00"
// for "PM+12 heures 00". A label whose third character is neither sign gives "HW" followed by
// that character alone; a label too short for its sign or its fields gives what it holds.
std::string formatAtlasHourLabel(std::string_view frenchLabel);

// The label of situation `index` in `language`.
std::string situationLabel(int index, Language language);

// The label that names a chart in the wizard's missing-corner messages, which differs from the
// list label: French "PM - " or "PM+", a blank below 10 hours, the hours, "heures 30" or
// "heures 00" ("PM -  5heures 30", "PM+12heures 00"); English "HW - " or "HW+", "0" below 10
// hours, the hours, " : 30" or " : 00" ("HW - 05 : 30", "HW+12 : 00").
std::string missingCornerLabel(int index, Language language);

// One chart of the wizard's work list or of a chart catalogue, as far as the ordering needs it.
struct SituatedChart {
    double hoursFromHighWater = 0.0;
    bool included = true;
};

// The rows of the wizard's chart lists (steps 3 and 4) and of the import's chart list: for each
// situation from -13 h to +13 h, the first chart (by position) that carries its offset, kept when
// `included` (when `onlyIncluded`); positions whose offset is not one of the 53 values, and later
// charts of an offset already taken, never appear. Each row is the position in `charts`.
std::vector<int> chartRowsByOffset(const std::vector<SituatedChart>& charts, bool onlyIncluded);

// What the first step of the wizard makes of a reference port, from its amplitudes in
// millimetres (single precision, as read from the port's constants).
enum class ReferencePortJudgement {
    Accepted,            // semi-diurnal (F <= 0.25) or diurnal (F >= 3): no word
    NoTide,              // the ten amplitudes are all zero (message 7)
    NoSemidiurnalTide,   // M2 + S2 = 0 (message 8)
    MixedSemidiurnalAsk, // 0.25 < F < 1.5: the user is asked (question 9)
    MixedDiurnalRefused, // 1.5 <= F < 3 (message 10)
};

// F = (K1 + O1) / (M2 + S2) in single precision. `anyAmplitude` is false when the ten amplitudes
// of the port are all zero; that is told before the form factor is looked at.
ReferencePortJudgement judgeTideForm(bool anyAmplitude, float k1, float o1, float m2, float s2);

} // namespace zephrune
