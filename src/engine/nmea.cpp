/*
 * Reads NMEA 0183 depth, temperature, heading and speed sentences and TXT messages from a received
 * stream. NmeaReader::read puts the unfinished sentence kept from the previous call before the new
 * text and cuts the result at '$', CR and LF. It hands each sentence to ParseNmeaSentence, which
 * checks length, checksum and letter case, sets or clears the type's seen flag and fills
 * NmeaFieldTexts through readValues. Values stay text in each fresh NmeaRead; SounderDepthOf and
 * SounderDptOffsetOf turn them into metres afterwards. Only m_tail carries state from one read to
 * the next.
 */
#include "engine/nmea.h"

#include <algorithm>
#include <charconv>

namespace zephrune {

namespace {

std::string_view trimmed(std::string_view text) {
    // Only blanks and tabs are trimmed; an all-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // -1 for any other character, which NmeaChecksumMatches treats as a bad checksum.
    return -1;
}

// The fields of a sentence body (between "$" and "*"), split at every ",".
std::vector<std::string_view> splitFields(std::string_view body) {
    // n commas give n + 1 fields, empty ones included, so the vector is never empty: an empty body
    // gives one empty field. Example: "SDDBT,12.3,f" gives SDDBT, 12.3 and f.
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = body.find(',', from);
        if (comma == std::string_view::npos) {
            fields.push_back(body.substr(from));
            return fields;
        }
        fields.push_back(body.substr(from, comma - from));
        from = comma + 1;
    }
}

// One value field and, when the sentence carries it, its unit field.
struct ValueField {
    std::size_t valueIndex;
    // Member pointer to the NmeaFieldTexts string this value goes to.
    std::string NmeaFieldTexts::*text;
    char unit; // 0: no unit field
};

void readValues(const std::vector<std::string_view>& fields, NmeaFieldTexts& texts,
                std::initializer_list<ValueField> layout) {
    for (const ValueField& field : layout) {
        if (field.valueIndex >= fields.size()) {
            return; // the sentence ends here: what was read stays
        }
        std::string& text = texts.*field.text;
        const std::string_view value = trimmed(fields[field.valueIndex]);
        // The first numeric value of a field in a read is kept, and later sentences do not
        // overwrite it. A non-numeric value leaves the text as it was.
        if (text.empty() && NmeaNumber(value)) {
            text = std::string(value);
        }
        if (field.unit == 0) {
            continue;
        }
        const std::size_t unitIndex = field.valueIndex + 1;
        if (unitIndex >= fields.size()) {
            return;
        }
        const std::string_view unit = trimmed(fields[unitIndex]);
        // The unit must be exactly the expected character, case included ('f' feet, 'F' fathoms
        // for DBT). Otherwise the text held for the field is cleared, whichever sentence set it.
        if (unit.size() != 1 || unit[0] != field.unit) {
            text.clear();
        }
    }
}

void readMessage(const std::vector<std::string_view>& fields, NmeaRead& into) {
    // Fields 1 and 2 (sentence count and number) are not used.
    if (fields.size() < 5) {
        return;
    }
    const std::string_view message = trimmed(fields[4]);
    if (message.empty()) {
        return;
    }
    std::string identifier(trimmed(fields[3]));
    if (identifier.empty()) {
        identifier = "    ";
    }
    // Example: identifier 01 and text LOW give "01 : LOW".
    into.messages.push_back(identifier + " : " + std::string(message));
}

bool upperCaseOf(std::string_view type, std::string_view expected) {
    if (type.size() != expected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < type.size(); ++i) {
        char c = type[i];
        // Only ASCII a..z are folded; expected is compared as given, so it must be upper case.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != expected[i]) {
            return false;
        }
    }
    return true;
}

// The type named by a sentence's address (the five characters after "$", up to the first "," or
// "*"), letter case ignored; Other when the address is not five characters or names another type.
NmeaSentence addressedType(std::string_view sentence) {
    // The search starts at 1 to skip the '$'; with no ',' or '*', the address runs to the end.
    // Example: "$SDDBT,..." gives SDDBT, and its last three characters DBT are compared.
    const std::size_t end = sentence.find_first_of(",*", 1);
    const std::string_view address =
        sentence.substr(1, (end == std::string_view::npos ? sentence.size() : end) - 1);
    if (address.size() != 5) {
        return NmeaSentence::Other;
    }
    for (const NmeaSentence sentence : {NmeaSentence::Dbt, NmeaSentence::Dpt, NmeaSentence::Mtw,
                                        NmeaSentence::Vhw, NmeaSentence::Txt}) {
        if (upperCaseOf(address.substr(2), NmeaSentenceType(sentence))) {
            return sentence;
        }
    }
    return NmeaSentence::Other;
}

// The status flag of a type in `into` (an NmeaRead, const or not); nothing for TXT and the types
// not read.
template <typename Read> auto seenFlagOf(NmeaSentence kind, Read& into) -> decltype(&into.dbtSeen) {
    // Read may be const or not, and the return type follows it: bool* for ParseNmeaSentence, const
    // bool* for seen.
    switch (kind) {
    case NmeaSentence::Dbt:
        return &into.dbtSeen;
    case NmeaSentence::Dpt:
        return &into.dptSeen;
    case NmeaSentence::Mtw:
        return &into.mtwSeen;
    case NmeaSentence::Vhw:
        return &into.vhwSeen;
    case NmeaSentence::Txt:
    case NmeaSentence::Other:
        break;
    }
    return nullptr;
}

} // namespace

std::string_view NmeaSentenceType(NmeaSentence sentence) {
    switch (sentence) {
    case NmeaSentence::Dbt:
        return "DBT";
    case NmeaSentence::Dpt:
        return "DPT";
    case NmeaSentence::Mtw:
        return "MTW";
    case NmeaSentence::Vhw:
        return "VHW";
    case NmeaSentence::Txt:
        return "TXT";
    case NmeaSentence::Other:
        break;
    }
    // Other has no type text and gives an empty view.
    return {};
}

bool NmeaRead::seen(NmeaSentence sentence) const {
    const bool* const flag = seenFlagOf(sentence, *this);
    // False for TXT and Other, which have no flag.
    return flag != nullptr && *flag;
}

bool NmeaChecksumMatches(std::string_view sentence) {
    if (sentence.empty() || sentence.front() != '$') {
        return false;
    }
    // The first '*' ends the checksummed part, and two characters must follow it.
    const std::size_t star = sentence.find('*');
    if (star == std::string_view::npos || star + 3 > sentence.size()) {
        return false;
    }
    const int high = hexValue(sentence[star + 1]);
    const int low = hexValue(sentence[star + 2]);
    if (high < 0 || low < 0) {
        return false;
    }
    unsigned char sum = 0;
    // XOR of every character strictly between '$' and '*'; hex digits of either case are accepted.
    // Example: body "A" gives 0x41, matched by "*41".
    for (std::size_t i = 1; i < star; ++i) {
        sum ^= static_cast<unsigned char>(sentence[i]);
    }
    return sum == high * 16 + low;
}

std::optional<double> NmeaNumber(std::string_view text) {
    // The sign is taken by hand and applied at the end, so from_chars sees only digits and one
    // point. The loop needs at least one digit, so "", "-" and "1e3" are refused.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + text.size();
    // chars_format::fixed reads no exponent, and the whole remaining text must be used.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

void ParseNmeaSentence(std::string_view sentence, bool withMessages, NmeaRead& into) {
    // Counted before any check, so refused and ignored sentences are included.
    ++into.sentences;
    // The status of a type follows the last sentence of it in the read: a well-formed one sets
    // it, a malformed one clears it.
    const NmeaSentence kind = addressedType(sentence);
    // The type comes from the address before the checksum is checked, so a bad sentence of a known
    // type still clears that type's flag.
    bool* const seen = seenFlagOf(kind, into);
    const auto refuse = [&into, seen] {
        ++into.malformed;
        if (seen != nullptr) {
            *seen = false;
        }
    };
    if (sentence.size() > kNmeaMaxSentence || !NmeaChecksumMatches(sentence)) {
        refuse();
        return;
    }
    // The checksum check guarantees a '*', so body is everything between '$' and it.
    const std::string_view body = sentence.substr(1, sentence.find('*') - 1);
    const std::vector<std::string_view> fields = splitFields(body);
    // Other types, and TXT while messages are off, are dropped without counting as malformed or
    // touching any flag.
    if (kind == NmeaSentence::Other || (kind == NmeaSentence::Txt && !withMessages)) {
        return; // not one of ours (another type, a proprietary sentence)
    }
    // A kind other than Other means the address, which equals fields.front(), has five characters,
    // so substr(2) is its type. addressedType matched it case-folded, so a lower-case type is
    // refused here.
    const std::string_view type = fields.front().substr(2);
    if (std::any_of(type.begin(), type.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        refuse(); // the type is written upper case
        return;
    }
    // Example: "$SDDBT" straight followed by '*' and its checksum has only the address field.
    if (fields.size() < 2) {
        refuse(); // no field at all
        return;
    }
    // The flag is set once the sentence is well-formed, even when none of its values is numeric.
    if (seen != nullptr) {
        *seen = true;
    }
    NmeaFieldTexts& texts = into.fields;
    switch (kind) {
    case NmeaSentence::Dbt:
        // Value then unit: DBT feet is field 1 with unit 2, metres 3 with 4, fathoms 5 with 6.
        readValues(fields, texts,
                   {{1, &NmeaFieldTexts::dbtFeet, 'f'},
                    {3, &NmeaFieldTexts::dbtMetres, 'M'},
                    {5, &NmeaFieldTexts::dbtFathoms, 'F'}});
        break;
    case NmeaSentence::Dpt:
        // DPT values carry no unit field.
        readValues(fields, texts,
                   {{1, &NmeaFieldTexts::dptDepth, 0},
                    {2, &NmeaFieldTexts::dptOffset, 0},
                    {3, &NmeaFieldTexts::dptMaxRange, 0}});
        break;
    case NmeaSentence::Mtw:
        readValues(fields, texts, {{1, &NmeaFieldTexts::waterTemperature, 'C'}});
        break;
    case NmeaSentence::Vhw:
        readValues(fields, texts,
                   {{1, &NmeaFieldTexts::trueHeading, 'T'},
                    {3, &NmeaFieldTexts::magneticHeading, 'M'},
                    {5, &NmeaFieldTexts::speedKnots, 'N'},
                    {7, &NmeaFieldTexts::speedKmh, 'K'}});
        break;
    case NmeaSentence::Txt:
        readMessage(fields, into);
        break;
    case NmeaSentence::Other:
        break;
    }
}

NmeaRead NmeaReader::read(std::string_view received) {
    // The part cut off at the end of the previous read goes before the new text, so a sentence
    // split across reads is parsed whole.
    std::string text = m_tail;
    text.append(received);
    m_tail.clear();
    NmeaRead result;
    std::size_t position = 0;
    // Each turn starts past the previous "$", so the loop ends within text.size() turns.
    while (position < text.size()) {
        // Text before the first '$' is skipped.
        const std::size_t start = text.find('$', position);
        if (start == std::string::npos) {
            break;
        }
        // A sentence ends at CR, LF or the next '$'.
        const std::size_t end = text.find_first_of("\r\n$", start + 1);
        std::string_view sentence(text.data() + start,
                                  (end == std::string::npos ? text.size() : end) - start);
        const std::size_t star = sentence.find('*');
        // Only a sentence with no terminator and no complete checksum waits for more text. One
        // with two characters after '*' is parsed now, even without a line end.
        if (end == std::string::npos &&
            (star == std::string_view::npos || star + 3 > sentence.size())) {
            // Cut by the moment of reading: finished by the next read, unless already too long.
            if (sentence.size() <= kNmeaMaxSentence) {
                m_tail = std::string(sentence);
            } else {
                ParseNmeaSentence(sentence, m_withMessages, result); // refused: too long
            }
            break;
        }
        if (star != std::string_view::npos && star + 3 <= sentence.size()) {
            // Blanks after the checksum are not part of the sentence; anything else is.
            if (trimmed(sentence.substr(star + 3)).empty()) {
                // Example: "...*4A" followed by two blanks becomes "...*4A"; "...*4Ax" stays whole
                // and counts against kNmeaMaxSentence.
                sentence = sentence.substr(0, star + 3);
            }
        }
        ParseNmeaSentence(sentence, m_withMessages, result);
        // The next search starts at the terminator; if that is a '$', it begins the next sentence.
        position = end == std::string::npos ? text.size() : end;
    }
    return result;
}

std::optional<float> SounderDepthOf(const NmeaFieldTexts& fields) {
    // Sources in priority order, with factors to metres: 0.3048 m per foot, 1.8288 m per fathom.
    const struct {
        const std::string* text;
        double factor;
    } order[] = {{&fields.dptDepth, 1.0},
                 {&fields.dbtMetres, 1.0},
                 {&fields.dbtFeet, 0.3048},
                 {&fields.dbtFathoms, 1.8288}};
    for (const auto& source : order) {
        // The first non-empty source decides: a value that fails or is out of range gives no depth
        // instead of trying the next. Example: dptDepth and dbtMetres empty and dbtFeet "10" give
        // 3.048.
        if (source.text->empty()) {
            continue;
        }
        const std::optional<double> value = NmeaNumber(*source.text);
        if (!value) {
            return std::nullopt;
        }
        const float depth = static_cast<float>(*value * source.factor);
        // Zero, negative and NaN depths fail the negated test, and so does any depth above
        // kSounderMaxDepth.
        if (!(depth > 0.0F) || depth > kSounderMaxDepth) {
            return std::nullopt;
        }
        return depth;
    }
    return std::nullopt;
}

std::optional<float> SounderDptOffsetOf(const NmeaFieldTexts& fields) {
    const std::optional<double> value = NmeaNumber(fields.dptOffset);
    // An empty text is not a number and gives nothing. The bounds are inclusive, and negative
    // offsets are kept.
    if (!value || *value < -kSounderMaxDepth || *value > kSounderMaxDepth) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

} // namespace zephrune
