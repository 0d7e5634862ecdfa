/*
 * Turns port values into the texts of the port form and reads such texts back into values. Each
 * text function rounds half to even after scaling by heightUnitFactor. It gives kUnsetText for an
 * unset value and a fixed marker beyond its range. The read functions trim blanks and tabs and
 * give no value for a malformed text or one above 1e9. portEntryTexts builds every text of a port.
 * collectPortEntryTexts reads back the fields of one record kind and reports the first field that
 * fails. Positions are split into degree, minute and hemisphere indexes for list boxes.
 */
#include "engine/port_entry_text.h"

#include "engine/numeric.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zephrune {

namespace {

// The decimal digits of a whole number >= 0, filled with "0" in front to `width` characters.
std::string filledDigits(double whole, int width) {
    // %0*.0f rounds to a whole number and pads with zeros to width; whole 42 and width 5 give
    // "00042".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*.0f", width, whole);
    return buffer;
}

// n thousandths (any sign) as "dd.ddd", at least five digits, minus sign in front when negative.
std::string thousandthsText(double n) {
    // For example, n = -1234 gives digits "01234", split after two, so "-01.234"; n = 123456 gives
    // "123.456". A negative zero shows no sign.
    const std::string digits = filledDigits(std::fabs(n), 5);
    const std::size_t split = digits.size() - 3;
    return (n < 0.0 ? "-" : "") + digits.substr(0, split) + "." + digits.substr(split);
}

// n hundredths >= 0 as "d.dd" (at least three digits).
std::string hundredthsDecimal(double n) {
    // For example, n = 5 gives "005" and so "0.05"; n = 123 gives "1.23".
    const std::string digits = filledDigits(n, 3);
    const std::size_t split = digits.size() - 2;
    return digits.substr(0, split) + "." + digits.substr(split);
}

double factorOf(HeightUnit unit) {
    return static_cast<double>(heightUnitFactor(unit));
}

// No field holds a number this large; beyond it a text is not read (it would not fit a float).
constexpr double kLargestEntry = 1e9;

// Only blanks and tabs are trimmed; any other character stays and makes the readers fail.
std::string_view trimmedEntry(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Unsigned digits only (at least one), after trimming; an empty text is 0.
std::optional<double> readDigits(std::string_view text) {
    // For example, " 07 " reads 7 and "7a" reads nothing. An empty box reads 0, so a blank minutes
    // box counts as zero minutes.
    text = trimmedEntry(text);
    if (text.empty()) {
        return 0.0;
    }
    double value = 0.0;
    for (char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10.0 + (c - '0');
    }
    if (value > kLargestEntry) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// In Metres the text is the whole number of z0Cm, for example 1234.5 shows "1234". In other units,
// 10·z0Cm/factor is shown as thousandths: with factor 1, 1234 gives 12340, so "12.340". The
// overflow check runs in float, before the text is built.
std::string z0EntryText(float z0Cm, HeightUnit unit) {
    if (isUnsetEntry(z0Cm)) {
        return std::string(kUnsetText);
    }
    if (unit == HeightUnit::Metres) {
        if (std::fabs(z0Cm) > 2999.0f) {
            return ">30m";
        }
        return std::to_string(static_cast<long long>(roundHalfEven(z0Cm)));
    }
    const float factor = heightUnitFactor(unit);
    if (std::fabs(z0Cm / factor) > 9999.9f) {
        return ">100";
    }
    return thousandthsText(roundHalfEven(10.0 * static_cast<double>(z0Cm) / factorOf(unit)));
}

// In Metres this shows the rounded whole number. Otherwise it shows amplitudeMm/factor as
// thousandths: with factor 1, 1234 shows "01.234", which readAmplitudeEntry multiplies back by
// 1000.
std::string amplitudeEntryText(float amplitudeMm, HeightUnit unit) {
    if (isUnsetEntry(amplitudeMm)) {
        return std::string(kUnsetText);
    }
    if (unit == HeightUnit::Metres) {
        if (std::fabs(amplitudeMm) > 9999.0f) {
            return ">10m";
        }
        return std::to_string(static_cast<long long>(roundHalfEven(amplitudeMm)));
    }
    const double inUnit = static_cast<double>(amplitudeMm) / factorOf(unit);
    if (std::fabs(inUnit) > 99999.0) {
        return ">100";
    }
    return thousandthsText(roundHalfEven(inUnit));
}

// Whole degrees, halves to even: 123.6 shows "124" and 122.5 shows "122".
std::string phaseEntryText(float phaseDegrees) {
    if (isUnsetEntry(phaseDegrees)) {
        return std::string(kUnsetText);
    }
    return std::to_string(static_cast<long long>(roundHalfEven(phaseDegrees)));
}

TimeEntryTexts timeEntryTexts(double minutes, TimeOverflowStyle style) {
    if (isUnsetEntry(minutes)) {
        return {std::string(kUnsetText), std::string(kUnsetText)};
    }
    if (std::fabs(minutes) > 1439.0) {
        return style == TimeOverflowStyle::Create ? TimeEntryTexts{">23", "59"}
                                                  : TimeEntryTexts{">24", "00"};
    }
    const double whole = roundHalfEven(std::fabs(minutes));
    const double hours = std::floor(whole / 60.0);
    const double rest = whole - 60.0 * hours;
    return {(minutes < 0.0 ? "-" : "+") + filledDigits(hours, 2), filledDigits(rest, 2)};
}

std::string heightCorrectionText(float metres, HeightUnit unit) {
    if (isUnsetEntry(metres)) {
        return std::string(kUnsetText);
    }
    const float factor = heightUnitFactor(unit);
    if (std::fabs(metres / factor) > 9.99f) {
        return ">9.99";
    }
    // For example, 1.25 with factor 1 gives 125, so "+1.25", and zero gives "+0.00". The float
    // check above turns 9.994 into the marker even though it would round to 9.99.
    const double n = roundHalfEven(std::fabs(100.0 * static_cast<double>(metres) / factorOf(unit)));
    return (metres >= 0.0f ? "+" : "-") + hundredthsDecimal(n);
}

std::string multiplierText(float ratio) {
    if (isUnsetEntry(ratio)) {
        return std::string(kUnsetText);
    }
    if (std::fabs(ratio) > 9.99f) {
        return ">10";
    }
    // Unlike height corrections, a positive ratio has no plus sign: 0.5 gives 50, so "0.50".
    const double n = roundHalfEven(100.0 * std::fabs(static_cast<double>(ratio)));
    return (ratio < 0.0f ? "-" : "") + hundredthsDecimal(n);
}

std::optional<double> readEntryNumber(std::string_view text) {
    text = trimmedEntry(text);
    if (text.empty()) {
        return 0.0;
    }
    std::size_t pos = 0;
    double sign = 1.0;
    // Accepts an optional sign, digits, and a point followed by digits. "-.5" gives -0.5 and "5."
    // gives 5, while a lone "." or a lone sign has no digits and fails.
    if (text[pos] == '+' || text[pos] == '-') {
        sign = text[pos] == '-' ? -1.0 : 1.0;
        ++pos;
    }
    double value = 0.0;
    bool digits = false;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        value = value * 10.0 + (text[pos] - '0');
        digits = true;
    }
    if (pos < text.size() && text[pos] == '.') {
        double scale = 0.1;
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos) {
            value += (text[pos] - '0') * scale;
            scale /= 10.0;
            digits = true;
        }
    }
    // The 1e9 limit applies to the magnitude, since the sign is applied only afterwards.
    if (!digits || value > kLargestEntry) {
        return std::nullopt;
    }
    return sign * value;
}

std::optional<double> readZ0Entry(std::string_view text, HeightUnit unit) {
    const auto value = readEntryNumber(text);
    if (!value || unit == HeightUnit::Metres) {
        return value;
    }
    // The inverse of z0EntryText: "12.340" with factor 1 reads back 1234. In Metres the text
    // already holds the stored number.
    return *value * factorOf(unit) * 100.0;
}

std::optional<double> readAmplitudeEntry(std::string_view text, HeightUnit unit) {
    const auto value = readEntryNumber(text);
    if (!value || unit == HeightUnit::Metres) {
        return value;
    }
    return *value * factorOf(unit) * 1000.0;
}

std::optional<double> readHeightCorrection(std::string_view text, HeightUnit unit) {
    const auto value = readEntryNumber(text);
    if (!value) {
        return value;
    }
    // Only the factor is undone; the ×100 in heightCorrectionText serves only the hundredths
    // display.
    return *value * factorOf(unit);
}

// Only the hours box may carry a sign, and it applies to the whole time: "-01" and "36" give -96.
// The minutes box is not range-checked, so "75" adds 75 minutes.
std::optional<double> readTimeEntryMinutes(std::string_view hours, std::string_view minutes) {
    hours = trimmedEntry(hours);
    double sign = 1.0;
    if (!hours.empty() && (hours.front() == '+' || hours.front() == '-')) {
        sign = hours.front() == '-' ? -1.0 : 1.0;
        hours.remove_prefix(1);
        if (hours.empty()) {
            return std::nullopt; // a lone sign is not a number yet
        }
    }
    const auto h = readDigits(hours);
    const auto m = readDigits(minutes);
    if (!h || !m) {
        return std::nullopt;
    }
    return sign * (*h * 60.0 + *m);
}

namespace {

// The order of these names is the slot order of the ten-constituent table and its texts.
constexpr std::array<std::string_view, 10> kTenNames = {"Sa", "K1", "O1",  "Q1", "M2",
                                                        "N2", "S2", "MN4", "M4", "MS4"};

// One text read into `target` by `read`, or the failure naming the field.
template <typename Read>
bool readInto(float& target, const Read& read, std::string& failedField, const std::string& name) {
    // Once a field has failed, later reads are skipped, so failedField names the first bad field.
    // On failure the target keeps its earlier value.
    if (!failedField.empty()) {
        return false;
    }
    const std::optional<double> value = read();
    if (!value) {
        failedField = name;
        return false;
    }
    target = static_cast<float>(*value);
    return true;
}

} // namespace

std::string_view tenConstituentName(int index) {
    // at() throws std::out_of_range for an index outside 0 to 9.
    return kTenNames.at(static_cast<std::size_t>(index));
}

// Every text is built whatever the record kind, so the texts of unused corrections come from
// whatever those sets hold.
PortEntryTexts portEntryTexts(const PortData& port, HeightUnit unit, TimeOverflowStyle style) {
    PortEntryTexts texts;
    const TenConstituentTable& ten = port.tenTable;
    texts.z0 = z0EntryText(ten.meanLevel, unit);
    for (std::size_t i = 0; i < 10; ++i) {
        texts.amplitudes[i] = amplitudeEntryText(ten.amplitudes[i], unit);
        texts.phases[i] = phaseEntryText(ten.phases[i]);
    }
    const ForeignCorrectionSet& foreign = port.foreign;
    texts.hwTime = timeEntryTexts(foreign.hwTimeMinutes, style);
    texts.hwRatio = multiplierText(foreign.hwHeightRatio);
    texts.hwOffset = heightCorrectionText(foreign.hwHeightOffset, unit);
    texts.lwTime = timeEntryTexts(foreign.lwTimeMinutes, style);
    texts.lwRatio = multiplierText(foreign.lwHeightRatio);
    texts.lwOffset = heightCorrectionText(foreign.lwHeightOffset, unit);
    const FrenchCorrectionSet& french = port.french;
    const auto hours = [style](float value) {
        // French times are stored in hours and shown as hours and minutes, so they are multiplied
        // by 60. An unset value passes through unscaled so that timeEntryTexts still recognises
        // it.
        return timeEntryTexts(isUnsetEntry(value) ? value : 60.0 * static_cast<double>(value),
                              style);
    };
    texts.hwTimeSpring = hours(french.hwTimeSpring);
    texts.hwTimeNeap = hours(french.hwTimeNeap);
    texts.lwTimeSpring = hours(french.lwTimeSpring);
    texts.lwTimeNeap = hours(french.lwTimeNeap);
    texts.hwHeightSpring = heightCorrectionText(french.hwHeightSpring, unit);
    texts.hwHeightNeap = heightCorrectionText(french.hwHeightNeap, unit);
    texts.lwHeightSpring = heightCorrectionText(french.lwHeightSpring, unit);
    texts.lwHeightNeap = heightCorrectionText(french.lwHeightNeap, unit);
    return texts;
}

Outcome<PortData> collectPortEntryTexts(const PortEntryTexts& texts, HeightUnit unit,
                                        PortRecordKind kind, PortData port) {
    std::string failed;
    TenConstituentTable& ten = port.tenTable;
    const bool main = kind == PortRecordKind::Main;
    const bool foreignKind = kind == PortRecordKind::ForeignSubordinate;
    const bool frenchKind = kind == PortRecordKind::FrenchSubordinate;
    // The ten-table is read only for a main port; for other kinds it stays as passed in.
    if (main) {
        readInto(
            ten.meanLevel, [&] { return readZ0Entry(texts.z0, unit); }, failed, "Z0");
        for (std::size_t i = 0; i < 10; ++i) {
            const std::string name(kTenNames[i]);
            readInto(
                ten.amplitudes[i], [&] { return readAmplitudeEntry(texts.amplitudes[i], unit); },
                failed, "Amplitude " + name);
            readInto(
                ten.phases[i], [&] { return readEntryNumber(texts.phases[i]); }, failed,
                "Phase " + name);
        }
    }
    // These factories build the callbacks that readInto invokes. Each one captures its text by
    // reference and is called in the same statement.
    const auto minutes = [](const TimeEntryTexts& time) {
        return [&time] { return readTimeEntryMinutes(time.hours, time.minutes); };
    };
    const auto hours = [](const TimeEntryTexts& time) {
        // The inverse of the ×60 in portEntryTexts: "+01" and "30" read 90 minutes, which gives
        // 1.5.
        return [&time]() -> std::optional<double> {
            const auto value = readTimeEntryMinutes(time.hours, time.minutes);
            return value ? std::optional<double>(*value / 60.0) : std::nullopt;
        };
    };
    const auto number = [](const std::string& text) {
        return [&text] { return readEntryNumber(text); };
    };
    const auto height = [unit](const std::string& text) {
        return [&text, unit] { return readHeightCorrection(text, unit); };
    };
    ForeignCorrectionSet& foreign = port.foreign;
    // Both correction sets are reset before reading, so each kind keeps only its own corrections
    // and a main port has neither.
    foreign = ForeignCorrectionSet{};
    FrenchCorrectionSet& french = port.french;
    french = FrenchCorrectionSet{};
    if (foreignKind) {
        readInto(foreign.hwTimeMinutes, minutes(texts.hwTime), failed, "HwTime");
        readInto(foreign.hwHeightRatio, number(texts.hwRatio), failed, "HwRatio");
        readInto(foreign.hwHeightOffset, height(texts.hwOffset), failed, "HwOffset");
        readInto(foreign.lwTimeMinutes, minutes(texts.lwTime), failed, "LwTime");
        readInto(foreign.lwHeightRatio, number(texts.lwRatio), failed, "LwRatio");
        readInto(foreign.lwHeightOffset, height(texts.lwOffset), failed, "LwOffset");
    }
    if (frenchKind) {
        readInto(french.hwTimeSpring, hours(texts.hwTimeSpring), failed, "HwTimeSpring");
        readInto(french.hwTimeNeap, hours(texts.hwTimeNeap), failed, "HwTimeNeap");
        readInto(french.lwTimeSpring, hours(texts.lwTimeSpring), failed, "LwTimeSpring");
        readInto(french.lwTimeNeap, hours(texts.lwTimeNeap), failed, "LwTimeNeap");
        readInto(french.hwHeightSpring, height(texts.hwHeightSpring), failed, "HwHeightSpring");
        readInto(french.hwHeightNeap, height(texts.hwHeightNeap), failed, "HwHeightNeap");
        readInto(french.lwHeightSpring, height(texts.lwHeightSpring), failed, "LwHeightSpring");
        readInto(french.lwHeightNeap, height(texts.lwHeightNeap), failed, "LwHeightNeap");
    }
    if (!failed.empty()) {
        // The detail is the field label, such as "Amplitude M2" or "HwTime", for the caller to
        // word.
        return Outcome<PortData>::failure(ErrorCode::BadValue, failed);
    }
    return port;
}

std::optional<PositionIndexes> positionIndexes(float degrees) {
    if (isUnsetEntry(degrees) || !std::isfinite(degrees)) {
        return std::nullopt;
    }
    // Rounding to whole minutes first lets a carry reach the degrees: 12.9999 gives 779.994, which
    // rounds to 780, so 13°0'. Minutes therefore stay within 0 to 59. A negative zero has
    // hemisphere 0.
    const double minutes = roundHalfEven(std::fabs(static_cast<double>(degrees)) * 60.0);
    PositionIndexes indexes;
    indexes.degrees = static_cast<int>(std::floor(minutes / 60.0));
    indexes.minutes = static_cast<int>(minutes - 60.0 * indexes.degrees);
    indexes.hemisphere = degrees < 0.0f ? 1 : 0;
    return indexes;
}

float positionFromIndexes(const PositionIndexes& indexes) {
    // The float built from these indexes need not equal the stored coordinate bit for bit, which
    // is why keepValuesAsRead compares indexes instead.
    const double value = indexes.degrees + indexes.minutes / 60.0;
    return static_cast<float>(indexes.hemisphere == 1 ? -value : value);
}

std::string degreeItemText(int degrees) {
    const std::string digits = std::to_string(degrees);
    // One digit gets five leading blanks, two digits three and three digits one: 7 becomes five
    // blanks then "7".
    const std::size_t blanks = digits.size() == 1 ? 5 : digits.size() == 2 ? 3 : 1;
    return std::string(blanks, ' ') + digits + "\xC2\xB0";
}

std::string minuteItemText(int minutes) {
    const std::string digits = std::to_string(minutes);
    // One digit gets three leading blanks and longer numbers get one, before the apostrophe.
    return std::string(digits.size() == 1 ? 3 : 1, ' ') + digits + "'";
}

std::optional<int> reliabilityEntry(int code) {
    // Codes -1 to kReliabilityItems - 2 map to entries 0 to kReliabilityItems - 1, so -1 becomes
    // entry 0; any other code has no entry.
    if (code < -1 || code > kReliabilityItems - 2) {
        return std::nullopt;
    }
    return code + 1;
}

int reliabilityOfEntry(int entry) {
    // The inverse of reliabilityEntry; a negative entry, such as no selection, gives
    // kReliabilityUnset.
    return entry < 0 ? kReliabilityUnset : entry - 1;
}

} // namespace zephrune
