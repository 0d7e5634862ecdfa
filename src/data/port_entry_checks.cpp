/*
 * Checks the text of entry boxes and port names. The entry checks read fixed layouts by 1-based
 * character positions through the helpers part and isChar. The range checks compare a typed number
 * with a ceiling that depends on the entry and the height unit. checkPortName looks for refused
 * characters before it tests for emptiness, length and Windows-1252 storability, so a name with
 * one refused character is reported for that character first.
 */
#include "data/port_entry_checks.h"

#include <QList>
#include <QString>

#include <cmath>
#include <string_view>

#include "engine/numeric.h"
#include "engine/port_entry_text.h"
#include "engine/win1252.h"

namespace zephrune {

namespace {

// Characters `first` to `first + count - 1` (1-based) of the text, those that exist.
QStringView part(QStringView text, qsizetype first, qsizetype count) {
    // A first position past the end gives an empty view, and the count is clipped to what remains:
    // for "12.5", first 4 with count 3 gives "5".
    const qsizetype start = first - 1;
    if (start >= text.size()) {
        return {};
    }
    return text.mid(start, std::min(count, text.size() - start));
}

// The position is 1-based, and a position outside the text gives false instead of indexing.
bool isChar(QStringView text, qsizetype position, QChar expected) {
    return position >= 1 && position <= text.size() && text[position - 1] == expected;
}

double leadingValue(QStringView text) {
    return basicVal(text.toString().toStdString());
}

} // namespace

// Only spaces are removed; tabs and other blanks stay.
QStringView trimSpaces(QStringView text) {
    while (!text.isEmpty() && text.front() == QLatin1Char(' ')) {
        text = text.mid(1);
    }
    while (!text.isEmpty() && text.back() == QLatin1Char(' ')) {
        text.chop(1);
    }
    return text;
}

// Spaces around the digits are allowed, so " 7 " passes, while an empty or all-space text fails.
bool isDigitsText(QStringView text) {
    const QStringView trimmed = trimSpaces(text);
    if (trimmed.isEmpty()) {
        return false;
    }
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool isSignText(QStringView text) {
    return text == QLatin1String("+") || text == QLatin1String("-");
}

EntryProblem checkEntry(EntryFormat format, QStringView text) {
    switch (format) {
    case EntryFormat::WholeNumber:
        return isDigitsText(text) ? EntryProblem::None : EntryProblem::NotWholeNumber;
    case EntryFormat::Decimal:
        // For "12.345", positions 1 to 2 hold digits, position 3 holds the dot and positions 4 to
        // 6 hold digits; "12." fails because its empty last part is not digits.
        return text.size() <= 6 && isDigitsText(part(text, 1, 2)) &&
                       isChar(text, 3, QLatin1Char('.')) && isDigitsText(part(text, 4, 3))
                   ? EntryProblem::None
                   : EntryProblem::NotDecimal;
    case EntryFormat::SignedHours:
        // For "+05", the sign comes first and then one or two digits, in at most three characters.
        return text.size() <= 3 && isSignText(part(text, 1, 1)) && isDigitsText(part(text, 2, 2))
                   ? EntryProblem::None
                   : EntryProblem::NotSignedHours;
    case EntryFormat::Minutes:
        if (!isDigitsText(text)) {
            return EntryProblem::NotTwoDigitMinutes;
        }
        // The digit count is not limited, so "075" passes the digit test and then fails as 75,
        // which is over 59.
        return leadingValue(text) > 59.0 ? EntryProblem::MinutesOver59 : EntryProblem::None;
    case EntryFormat::SignedHeight:
        // For "-1.25", a sign, one digit, a dot and up to two digits, in at most five characters.
        return text.size() <= 5 && isSignText(part(text, 1, 1)) && isDigitsText(part(text, 2, 1)) &&
                       isChar(text, 3, QLatin1Char('.')) && isDigitsText(part(text, 4, 2))
                   ? EntryProblem::None
                   : EntryProblem::NotSignedHeight;
    case EntryFormat::Multiplier:
        // A text such as "1.50" passes, and "0.00" then fails as a zero multiplier.
        if (!(text.size() <= 4 && isDigitsText(part(text, 1, 1)) &&
              isChar(text, 2, QLatin1Char('.')) && isDigitsText(part(text, 3, 2)))) {
            return EntryProblem::NotMultiplier;
        }
        return leadingValue(text) == 0.0 ? EntryProblem::ZeroMultiplier : EntryProblem::None;
    }
    return EntryProblem::None;
}

double highestEntry(RangedEntry entry, HeightUnit unit) {
    const bool z0 = entry == RangedEntry::Z0;
    switch (unit) {
    case HeightUnit::Feet:
        return 99.999;
    case HeightUnit::Fathoms:
        return z0 ? 54.680 : 27.340;
    case HeightUnit::Metres:
        break;
    }
    return z0 ? 2999.0 : 9999.0;
}

bool isEntryOutOfRange(RangedEntry entry, HeightUnit unit, QStringView text) {
    const QStringView shown = trimSpaces(text);
    // A shown value starting with '>' is out of range, whatever follows it.
    if (shown.startsWith(QLatin1Char('>'))) {
        return true;
    }
    // Compared in thousandths, the finest step a box shows: the digits read one by one may land
    // a hair past the limit they spell ("99.999").
    const std::optional<double> value = readEntryNumber(shown.toUtf8().toStdString());
    // 99.999 rounds to 99999, which equals the feet ceiling and passes, while 100.0 rounds to
    // 100000 and fails. Text that gives no number counts as in range.
    return value && (*value < 0.0 || std::llround(*value * 1000.0) >
                                         std::llround(highestEntry(entry, unit) * 1000.0));
}

bool isPortNameForbiddenCharacter(char32_t c) {
    return std::u32string_view(U"\\|/:*?<>\"").find(c) != std::u32string_view::npos;
}

bool isPortNameControlCharacter(char32_t c) {
    // Refuses the C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Returns the 1-based position in the trimmed name, or 0 when no character is refused.
int refusedCharacterPosition(QStringView name) {
    const QStringView trimmed = trimSpaces(name);
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (isRefusedInPortName(trimmed[i].unicode())) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

NameProblem checkPortName(QStringView name) {
    const QStringView trimmed = trimSpaces(name);
    if (const int position = refusedCharacterPosition(trimmed); position != 0) {
        return isPortNameControlCharacter(trimmed[position - 1].unicode())
                   ? NameProblem::ControlCharacter
                   : NameProblem::ForbiddenCharacter;
    }
    if (trimmed.isEmpty()) {
        return NameProblem::Empty;
    }
    // Length is counted in code points, so a surrogate pair counts as one character.
    if (trimmed.toString().toUcs4().size() > kMaxPortNameLength) {
        return NameProblem::TooLong;
    }
    if (!isWin1252Encodable(trimmed.toString().toStdString())) {
        return NameProblem::NotStorable;
    }
    return NameProblem::None;
}

} // namespace zephrune
