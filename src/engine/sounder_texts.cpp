/*
 * Turns sounder and offset numbers into display text through one rounding and layout,
 * FormatSounderValue and hundredthsDigits. SounderDisplayText and TransducerDiagramOf first parse
 * NMEA value texts and fall back to "--" when parsing fails. The offset helpers divide metres by
 * the display unit factor, which safeFactor first makes positive.
 */
#include "engine/sounder_texts.h"

#include <cmath>

#include "engine/height_unit.h"
#include "engine/numeric.h"

namespace zephrune {

namespace {

// Hundredths as text: at least three digits, the separator before the last two.
std::string hundredthsDigits(long long hundredths, Language language) {
    // Callers pass 0 or more: 5 becomes "5", is padded to "005", and the separator goes in at
    // index 1, giving "0,05"; 1234 gives "12,34".
    std::string digits = std::to_string(hundredths);
    while (digits.size() < 3) {
        digits.insert(digits.begin(), '0');
    }
    digits.insert(digits.size() - 2, 1, language == Language::French ? ',' : '.');
    return digits;
}

// Two blanks in front below 10, two more below 100 (the diagram's columns).
std::string padded(double magnitude, const std::string& text) {
    std::string blanks;
    // Only the magnitude decides the padding: 3.6 gets four blanks, 45 two, 126 none.
    if (magnitude < 10.0) {
        blanks += "  ";
    }
    if (magnitude < 100.0) {
        blanks += "  ";
    }
    return blanks + text;
}

const char* unitSuffix(float unitFactor) {
    switch (heightUnitOf(unitFactor).value_or(HeightUnit::Metres)) {
    case HeightUnit::Feet:
        return " ft";
    case HeightUnit::Fathoms:
        return " fath";
    case HeightUnit::Metres:
        break;
    }
    return " m";
}

float safeFactor(float unitFactor) {
    // Zero, negative and NaN factors (the comparison is false for NaN) become 1, so the divisions
    // below stay finite.
    return unitFactor > 0.0F ? unitFactor : 1.0F;
}

} // namespace

std::string FormatSounderValue(double value, Language language) {
    // The 1e9 bound keeps the hundredths far inside long long for the cast below.
    if (!std::isfinite(value) || std::fabs(value) >= 1e9) {
        return kNoSounderValue;
    }
    if (value < 0.0) {
        return "-" + FormatSounderValue(-value, language);
    }
    // Rounded to four decimals first, then the rest dropped: 12.345 gives 123450, then 1234.5,
    // floored to 1234, "12,34".
    const double hundredths = std::floor(roundHalfEven(value * 10000.0) / 100.0);
    return hundredthsDigits(static_cast<long long>(hundredths), language);
}

std::string SounderDisplayText(SounderDisplay display, const std::string& valueText,
                               Language language) {
    const std::optional<double> number = NmeaNumber(valueText);
    if (!number) {
        return kNoSounderValue;
    }
    const double value = *number;
    switch (display) {
    case SounderDisplay::DepthMetres:
        return FormatSounderValue(value, language) + " m";
    case SounderDisplay::DepthFeet:
        return FormatSounderValue(value, language) + " ft";
    case SounderDisplay::DepthFathoms:
        return FormatSounderValue(value, language) + " fath";
    case SounderDisplay::SpeedKnots:
        return FormatSounderValue(value, language) + " knts";
    case SounderDisplay::SpeedKmh:
        return FormatSounderValue(value, language) + " km/h";
    case SounderDisplay::TrueHeading:
    case SounderDisplay::MagneticHeading: {
        // This branch skips FormatSounderValue, so it bounds the value itself before the cast.
        if (std::fabs(value) >= 1e9) {
            return kNoSounderValue;
        }
        auto degrees = static_cast<long long>(roundHalfEven(value));
        if (display == SounderDisplay::TrueHeading) {
            // At most one turn is brought in: 359.5 rounds to 360 and stays, 365 becomes 5, -10
            // becomes 350.
            if (degrees > 360) {
                degrees -= 360;
            } else if (degrees < 0) {
                degrees += 360;
            }
        }
        return std::to_string(degrees) + "°";
    }
    case SounderDisplay::WaterTemperature: {
        const std::string magnitude = FormatSounderValue(std::fabs(value), language);
        // Checked before cutting, since "--" would otherwise lose a character.
        if (magnitude == kNoSounderValue) {
            return kNoSounderValue;
        }
        const char* sign = value < 0.0 ? "-" : (value > 0.0 ? "+" : "");
        // Dropping the last character cuts the second decimal without rounding: 15.27 gives
        // "15,27", then "+15,2°C"; 0 gives "0,0°C" with no sign.
        return sign + magnitude.substr(0, magnitude.size() - 1) + "°C";
    }
    }
    return kNoSounderValue;
}

TransducerDiagram TransducerDiagramOf(const NmeaFieldTexts& fields, Language language) {
    TransducerDiagram diagram;
    const double offset = NmeaNumber(fields.dptOffset).value_or(0.0);
    diagram.offsetClass = offset > 0.0 ? 1 : (offset < 0.0 ? -1 : 0);
    const std::optional<double> depth = NmeaNumber(fields.dptDepth);
    if (!depth) {
        return diagram;
    }
    diagram.texts.push_back(
        {"D.B.T. :   " + padded(*depth, FormatSounderValue(*depth, language)) + " m",
         DiagramColour::Green, 3500, 1870});
    if (diagram.offsetClass == 0) {
        return diagram;
    }
    const double offsetSize = std::fabs(offset);
    // A negative offset has a blank after its minus and sits at the left, (30, 1870) instead of
    // (3510, 1400).
    const std::string offsetSign = diagram.offsetClass == 1 ? "+" : "- ";
    diagram.texts.push_back(
        {"Offset : " + padded(offsetSize, offsetSign + FormatSounderValue(offsetSize, language)) +
             " m",
         DiagramColour::Yellow, diagram.offsetClass == -1 ? 30 : 3510,
         diagram.offsetClass == -1 ? 1870 : 1400});
    // 3.6 and 0.4 give +4,00; a sum of exactly 0 takes the "- " sign.
    const double sum = *depth + offset;
    const double sumSize = std::fabs(sum);
    const std::string sumText =
        padded(sumSize, (sum > 0.0 ? "+" : "- ") + FormatSounderValue(sumSize, language));
    if (diagram.offsetClass == -1) {
        diagram.texts.push_back({"D.B.Q. : " + sumText + " m", DiagramColour::Red, 5, 2670});
    } else {
        diagram.texts.push_back({"D.B.S. : " + sumText + " m", DiagramColour::Red, 5, 1870});
    }
    return diagram;
}

int OffsetScaleMaximum(float unitFactor) {
    // 126 m in hundredths of the unit: 12600 for metres, 12600 / 0.3048 ≈ 41338.6, so 41339 for
    // feet, and 6890 for fathoms.
    return static_cast<int>(roundHalfEven(12600.0 / safeFactor(unitFactor)));
}

int HundredthsOfUnit(double metres, float unitFactor) {
    if (!std::isfinite(metres)) {
        return 0;
    }
    // 2.5 m in feet is 250 / 0.3048 ≈ 820.2, so 820; anything past the top becomes the top.
    const double hundredths = std::fabs(roundHalfEven(100.0 * metres / safeFactor(unitFactor)));
    const int top = OffsetScaleMaximum(unitFactor);
    return hundredths > top ? top : static_cast<int>(hundredths);
}

std::string OffsetValueText(double metres, float unitFactor, bool withSign, Language language) {
    if (!std::isfinite(metres) || std::fabs(metres) >= 1e9) {
        return kNoSounderValue;
    }
    const auto hundredths =
        static_cast<long long>(std::fabs(roundHalfEven(100.0 * metres / safeFactor(unitFactor))));
    std::string text = hundredthsDigits(hundredths, language) + unitSuffix(unitFactor);
    if (withSign) {
        // The sign comes from metres before rounding: -0.001 reads "- 0,00" signed, "-0,00"
        // unsigned.
        text = (metres >= 0.0 ? "+ " : "- ") + text;
    } else if (metres < 0.0) {
        text = "-" + text;
    }
    return text;
}

std::string HundredthsText(int hundredths, float unitFactor, Language language) {
    // Widened before negating, so the most negative int does not overflow.
    return (hundredths < 0 ? "-" : "") +
           hundredthsDigits(hundredths < 0 ? -static_cast<long long>(hundredths) : hundredths,
                            language) +
           unitSuffix(unitFactor);
}

} // namespace zephrune
