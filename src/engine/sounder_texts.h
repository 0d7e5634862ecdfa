#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/nmea.h"

// The texts of the echo-sounder windows, made from the NMEA value texts (engine/nmea.h): the eight
// value displays, the transducer diagram and the offset dialog's values. UTF-8, decimal comma in
// French and point in English. "--" stands for no value.
namespace zephrune {

inline constexpr const char* kNoSounderValue = "--";

// A value of 0 or more in hundredths, the third and later decimals dropped after rounding to four
// decimals (halves to even): at least three digits with the separator before the last two.
// 3.7 -> "3,70"; 12.345 -> "12,34"; 0.05 -> "0,05". A negative value gets a "-" in front of its
// magnitude's text; a value that is not finite or not below 1e9 gives "--".
std::string FormatSounderValue(double value, Language language);

enum class SounderDisplay {
    DepthMetres,  // "3,70 m"
    DepthFeet,    // "12,10 ft"
    DepthFathoms, // "2,00 fath"
    TrueHeading, // whole degrees, halves to even, one turn brought in: 359.5 -> "360°", 365 -> "5°"
    MagneticHeading,  // whole degrees as rounded: 365 -> "365°"
    WaterTemperature, // sign, one decimal (the second cut off): 15.27 -> "+15,2°C", 0 -> "0,0°C"
    SpeedKnots,       // "5,25 knts"
    SpeedKmh,         // "9,72 km/h"
};

// The text of one value display for a value text of NmeaFieldTexts: "--" when it is empty or not
// a number.
std::string SounderDisplayText(SounderDisplay display, const std::string& valueText,
                               Language language);

// The transducer diagram: which picture (the sign class of the DPT offset) and the texts drawn
// over it, at twips within the 5655 x 3615 diagram.
enum class DiagramColour { Green, Yellow, Red };
struct DiagramText {
    std::string text;
    DiagramColour colour = DiagramColour::Green;
    int left = 0; // twips
    int top = 0;  // twips
};
struct TransducerDiagram {
    int offsetClass = 0; // 1 transducer below the water line, -1 offset to the keel, 0 none
    std::vector<DiagramText> texts;
};
// Depth "3.6", offset "0.4" (French): class 1, "D.B.T. :       3,60 m", "Offset :     +0,40 m",
// "D.B.S. :     +4,00 m". No depth: the picture alone; offset 0 or none: the depth line alone.
TransducerDiagram TransducerDiagramOf(const NmeaFieldTexts& fields, Language language);

// The offset dialogs. The display unit factor is 1 (metres), 0.3048 (feet) or 1.8288 (fathoms);
// the true depth is kept in hundredths of the display unit, from 0 to the hundredths of 126 m.
int OffsetScaleMaximum(float unitFactor);
// |100 × metres / unitFactor| rounded, halves to even, kept within 0..OffsetScaleMaximum.
int HundredthsOfUnit(double metres, float unitFactor);
// "3,45 m", a value below 0 "-0,40 m"; signed: "+ 0,50 m" for 0 and above, "- 0,20 m" below 0
// (the sign of the value before rounding). The suffix is " m", " ft" or " fath" by the unit factor.
std::string OffsetValueText(double metres, float unitFactor, bool withSign, Language language);
// The true-depth field: hundredths of the unit, "4,25 m"; a true depth below 0 (the keel deeper
// than the water the sounder reads) keeps its sign, "-0,30 m".
std::string HundredthsText(int hundredths, float unitFactor, Language language);

} // namespace zephrune
