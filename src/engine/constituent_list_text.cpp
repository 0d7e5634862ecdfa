#include "engine/constituent_list_text.h"

#include "engine/numeric.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zephrune {

namespace {

constexpr std::array<std::string_view, kConstituentCount> kLabelNames = {
    "Sa",     "Ssa",    "MSm",    "Mm",     "MSf",    "Mf",      "2Q1",    "sigma1", "Q1",
    "rho1",   "O1",     "MS1",    "MP1",    "M1",     "chi1",    "pi1",    "P1",     "S1",
    "K1",     "psi1",   "phi1",   "theta1", "J1",     "OO1",     "2MN2S2", "2NS2",   "3M2S2",
    "OQ2",    "MNS2",   "MnuS2",  "2MK2",   "2N2",    "mu2",     "N2",     "nu2",    "OP2",
    "gamma2", "M(SK)2", "M2",     "M(KS)2", "MKS2",   "lambda2", "L2",     "NKM2",   "T2",
    "S2",     "R2",     "K2",     "MSN2",   "KJ2",    "2SM2",    "SKM2",   "2MK3",   "M3",
    "SO3",    "MS3",    "MK3",    "SP3",    "S3",     "SK3",     "2MmuS4", "2MNS4",  "N4",
    "3MS4",   "MN4",    "Mnu4",   "2MSK4",  "M4",     "2MKS4",   "SN4",    "3MN4",   "NK4",
    "MT4",    "MS4",    "MK4",    "2SNM4",  "2MSN4",  "S4",      "SK4",    "3MNK6",  "3MNS6",
    "3MnuS6", "4MK6",   "2NM6",   "4MS6",   "2MN6",   "2Mnu6",   "3MSK6",  "M6",     "3MKS6",
    "MSN6",   "4MN6",   "MNK6",   "2MT6",   "2MS6",   "2MK6",    "2SN6",   "3MSN6",  "3MKN6",
    "2SM6",   "MSK6",   "2(MN)8", "3MN8",   "3Mnu8",  "M8",      "2MSN8",  "3MS8",   "3MK8",
    "4MSN8",  "2(MS)8", "4MN10",  "M10",    "3MSN10", "4MS10",   "5MSN10", "3M2S10",
};

// "General Number": the single's plain decimal form, up to seven significant digits, no trailing
// zeros, no point for a whole number.
std::string generalNumber(float value) {
    // Zero returns early because %g would print -0.0f as "-0".
    if (value == 0.0f) {
        return "0";
    }
    char buffer[48];
    // For example, 12.5f gives "12.5", 1234567.0f gives "1234567" and 1.0e-5f gives "1e-05", which
    // becomes "1E-05".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text = buffer;
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        } else if (c == ',') {
            c = '.'; // the text reads the same under any C locale
        }
    }
    return text;
}

// A fixed number of decimals with at least `integerDigits` digits before the point.
std::string fixedNumber(float value, int integerDigits, int decimals) {
    char buffer[64];
    // The absolute value is printed so the zero padding below goes after any minus sign added at
    // the end.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(static_cast<double>(value)));
    std::string text = buffer;
    for (char& c : text) {
        if (c == ',') {
            c = '.'; // the text reads the same under any C locale
        }
    }
    const std::size_t point = text.find('.');
    // For example, 0.5 with two integer digits and six decimals prints "0.500000"; the point is at
    // 1, so one zero is inserted, giving "00.500000".
    if (point != std::string::npos && static_cast<int>(point) < integerDigits) {
        text.insert(0, static_cast<std::size_t>(integerDigits) - point, '0');
    }
    // A value that rounds to zero is written without a sign.
    const bool negative = value < 0.0f && text.find_first_not_of("0.") != std::string::npos;
    return negative ? "-" + text : text;
}

} // namespace

std::string_view constituentListLabelName(int constituent) {
    assert(constituent >= 0 && constituent < kConstituentCount);
    return kLabelNames[static_cast<std::size_t>(constituent)];
}

std::string constituentListLabel(int line) {
    assert(line >= 0 && line < kConstituentListLines);
    std::string tag;
    if (line == 0) {
        tag = "Zo";
    } else {
        tag = (line % 2 == 1 ? "A" : "G");
        tag += constituentListLabelName((line - 1) / 2);
    }
    // The longest tag, "Alambda2", has eight characters, so padding never cuts a name and every
    // prefix is 1 + 9 + 2 = 12 characters.
    tag.resize(9, ' ');
    return " " + tag + ": ";
}

std::string FormatConstituentList(const ConstituentSet& set, HeightUnit unit) {
    const float factor = heightUnitFactor(unit);
    // Metres show the stored number unchanged. Other units multiply amplitudes by 0.001 / factor
    // and Z0 by ten times that, the inverses of the parse scales.
    const float multiplier = unit == HeightUnit::Metres ? 1.0f : 0.001f / factor;
    const auto height = [unit](float shown) {
        switch (unit) {
        case HeightUnit::Feet:
            return fixedNumber(shown, 2, 6);
        case HeightUnit::Fathoms:
            return fixedNumber(shown, 1, 9);
        case HeightUnit::Metres:
            break;
        }
        return generalNumber(shown);
    };
    const float z0Shown =
        unit == HeightUnit::Metres ? set.z0 * multiplier : multiplier * set.z0 * 10.0f;
    std::string text = constituentListLabel(0) + height(z0Shown);
    text.reserve(static_cast<std::size_t>(kConstituentListLines) * 26);
    for (int i = 0; i < kConstituentCount; ++i) {
        const ConstituentPair& pair = set.pairs[static_cast<std::size_t>(i)];
        text += '\n';
        text += constituentListLabel(1 + 2 * i);
        text += height(multiplier * pair.amplitude);
        text += '\n';
        text += constituentListLabel(2 + 2 * i);
        // Phases are written in general form in every unit and read back unscaled.
        text += generalNumber(pair.phase);
    }
    return text;
}

Outcome<ConstituentSet> ParseConstituentList(std::string_view text, HeightUnit unit) {
    const double factor = static_cast<double>(heightUnitFactor(unit));
    const double amplitudeScale =
        unit == HeightUnit::Metres ? 1.0 : static_cast<double>(static_cast<float>(factor * 1000));
    const double z0Scale =
        unit == HeightUnit::Metres ? 1.0 : static_cast<double>(static_cast<float>(factor * 100));
    std::array<float, kConstituentListLines> values{};
    // The first value is read from index 11 of the text. Each later value is read from 13 past the
    // previous newline, which skips the newline and the twelve-character label.
    std::size_t start = 11;
    for (int line = 0; line < kConstituentListLines; ++line) {
        std::string_view value;
        std::size_t end = std::string_view::npos;
        if (start < text.size()) {
            end = text.find('\n', start);
            // Without a further newline the value runs to the end of the text. Lines starting past
            // the end read an empty view.
            value = text.substr(start, end == std::string_view::npos ? end : end - start);
        }
        const double read = basicVal(value);
        double scale = 1.0;
        if (line == 0) {
            scale = z0Scale;
        } else if (line % 2 == 1) {
            scale = amplitudeScale;
        }
        // The value is rounded half to even and must fit int16: 32767.4 passes while 32767.6
        // rounds to 32768 and fails. NaN fails the comparison too. The message is the line number,
        // where 0 is Z0.
        const double stored = roundHalfEven(read * scale);
        if (!(stored >= std::numeric_limits<std::int16_t>::min() &&
              stored <= std::numeric_limits<std::int16_t>::max())) {
            return Outcome<ConstituentSet>::failure(ErrorCode::BadValue, std::to_string(line));
        }
        values[static_cast<std::size_t>(line)] = static_cast<float>(stored);
        // When no newline was found, start moves to the end so every remaining line reads empty.
        start = end == std::string_view::npos ? text.size() : end + 13;
    }
    ConstituentSet set;
    set.z0 = values[0];
    for (std::size_t i = 0; i < static_cast<std::size_t>(kConstituentCount); ++i) {
        // Interleaved lines give each pair its amplitude and phase.
        set.pairs[i] = {values[1 + 2 * i], values[2 + 2 * i]};
    }
    return set;
}

} // namespace zephrune
